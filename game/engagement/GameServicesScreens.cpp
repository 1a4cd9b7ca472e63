/*
 * Puts the games service's pages and toasts on screen. The service calls in through two callbacks
 * set in onCreate: Present switches and fills the pages, Announce queues toasts that are shown one
 * at a time. User input goes the other way, as Close and SignInClick only tell the service. Toast
 * times and slides use the unscaled clock, so they go on while the game is paused. Where several
 * toast places are given, the toast moves to the one that covers the fewest widgets.
 */
#include "game/engagement/GameServicesScreens.h"

#include <algorithm>
#include <ctime>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/StateWriter.h"
#include "platform/core/Transform.h"
#include "platform/services/games/GamesService.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace apex {

using engine::games::Screen;

GameServicesScreens* GameServicesScreens::instance = nullptr;

namespace {

// 12450 -> "12,450": big numbers read at a glance.
std::string grouped(long long v) {
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: for 12450 at i = 2, with 3
        // left. The i > 0 test keeps 123 from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

// Without a colour the label keeps the one it has; a label that is not set is skipped.
void setText(const engine::Ref<engine::Text>& t, const std::string& s, const glm::vec4* color = nullptr) {
    if (engine::Text* text = t.get()) {
        text->text = s;
        if (color) text->color = *color;
    }
}

}  // namespace

void GameServicesScreens::onCreate() {
    instance = this;
    if (engine::games::GamesService* s = service()) {
        // The callbacks hold a checked reference instead of `this`, so a call that comes after the
        // component is gone does nothing.
        engine::Ref<GameServicesScreens> self = this;
        s->presenter = [self](Screen screen) {
            if (GameServicesScreens* g = self.get()) g->Present(screen);
        };
        s->announce = [self](engine::games::Announcement a, const std::string& name) {
            if (GameServicesScreens* g = self.get()) g->Announce(a, name);
        };
    }
    // Everything starts hidden, however the scene was saved; Present and showNextToast bring the
    // objects up.
    for (const engine::ObjectRef& p : {AchievementsPage, LeaderboardPage, SignInPage, Toast})
        if (engine::GameObject* o = p.get()) o->setActive(false);
}

void GameServicesScreens::onRemoved() {
    if (instance == this) instance = nullptr;
    if (engine::games::GamesService* s = service()) {
        s->presenter = nullptr;
        s->announce = nullptr;
    }
    // The component may go while a page is open, and its hold on the keys must not outlive it.
    engine().input().releaseKeys(this);
}

void GameServicesScreens::onFrame() {
    const engine::Input& in = engine().input();
    // The sign-in prompt counts as showing too, so Back closes it before the accept keys are
    // looked at.
    if (IsShowing() && in.heldKeyDown(this, engine::Key::Back)) Close();
    // Keys and a pad answer the prompt too: Enter or the pad's A sign in.
    else if (engine::GameObject* p = SignInPage.get(); p && p->activeSelf() &&
             (in.heldKeyDown(this, engine::Key::Return) || in.heldKeyDown(this, engine::Key::Space)))
        SignInClick(true);
    if (engine::GameObject* t = Toast.get();
        t && t->activeSelf() && !ToastPlaces.empty() && engine().time().unscaledTime() >= toastRecheck_) {
        // Four looks a second are enough to follow a changing screen, without measuring every
        // place on every frame.
        toastRecheck_ = engine().time().unscaledTime() + 0.25;
        if (const std::size_t best = clearestToastPlace(*t); best != toastPlace_) restToast(*t, best, true);
    }
    // Under a page that takes the keys (a full-screen ad, a pop-up) the toast
    // keeps the rest of its time for when the page has gone.
    if (toastUntil_ >= 0 && in.keysHeld() && !IsShowing()) toastUntil_ += engine().time().unscaledDeltaTime();
    if (toastUntil_ >= 0 && engine().time().unscaledTime() >= toastUntil_) {
        // -1 means no toast is up. It is reset before the next one is tried: if the queue is empty
        // it stays so, and the next Announce shows its toast at once.
        toastUntil_ = -1;
        if (engine::GameObject* t = Toast.get()) t->setActive(false);
        showNextToast();
    }
}

void GameServicesScreens::Announce(engine::games::Announcement a, const std::string& name) {
    using engine::games::Announcement;
    switch (a) {
        case Announcement::SignedIn: toasts_.push_back({"Signed in", name, PlayerIcon}); break;
        case Announcement::SignedInAgain: toasts_.push_back({"Welcome back", name, PlayerIcon}); break;
        case Announcement::Unlocked: toasts_.push_back({"Achievement unlocked", name, UnlockedIcon}); break;
    }
    // While a toast is up the new one just waits in the queue; onFrame takes it when the time has
    // run out.
    if (toastUntil_ < 0) showNextToast();
}

void GameServicesScreens::showNextToast() {
    if (toasts_.empty()) return;
    // A copy, because the erase on the next line would leave a reference pointing at the wrong
    // entry or at none.
    const Pending p = toasts_.front();
    toasts_.erase(toasts_.begin());
    setText(Text_ToastTitle, p.title);
    setText(Text_ToastLine, p.line);
    if (engine::Image* icon = ToastIcon.get()) {
        icon->sprite = p.icon;
        // The tint is set for each toast, as the one icon object is reused: without the white, an
        // achievement icon would keep the player icon's colour.
        icon->color = p.icon == PlayerIcon ? PlayerIconColor : glm::vec4(1.f);
    }
    if (engine::GameObject* t = Toast.get()) {
        t->setActive(true);
        if (ToastPlaces.empty()) slideIn(t, ToastHome, 200);
        else restToast(*t, clearestToastPlace(*t), false);
    }
    // Set even when there is no toast object, so that the queue still empties.
    toastUntil_ = engine().time().unscaledTime() + ToastSeconds;
}

// Tries the places on the toast itself: it is moved to each one, its screen rectangle is read, and
// it is put back before returning, so nothing of this is drawn. Returns 0 when there are no places
// or nothing to measure with.
std::size_t GameServicesScreens::clearestToastPlace(engine::GameObject& toast) const {
    auto* rt = toast.getComponent<engine::RectTransform>();
    engine::UiSystem* ui = engine::UiSystem::of(engine());
    if (ToastPlaces.empty() || !rt || !ui) return 0;
    // Only anchorMin is remembered and later put back as both anchors, so the toast must be
    // anchored to a single point.
    const glm::vec2 anchor = rt->anchorMin(), at = rt->anchoredPosition();
    std::vector<engine::Rect> rects;
    for (const ToastPlace& p : ToastPlaces) {
        rt->setAnchors(p.anchor, p.anchor);
        rt->setAnchoredPosition(p.position);
        rects.push_back(rt->screenRect());
    }
    rt->setAnchors(anchor, anchor);
    rt->setAnchoredPosition(at);
    // One count per place, in the order of ToastPlaces: counts of 2, 0, 0 choose index 1. As ties
    // go to the earlier place, the list is also an order of preference.
    const std::vector<int> hidden = ui->coveredWidgets(rects, &toast);
    return static_cast<std::size_t>(std::min_element(hidden.begin(), hidden.end()) - hidden.begin());  // the first of the fewest
}

void GameServicesScreens::restToast(engine::GameObject& toast, std::size_t place, bool moving) {
    float from = 200;
    // Taken before the anchors change, since placing the toast below overwrites its position.
    const glm::vec3 was = toast.transform().localPosition();
    if (auto* rt = toast.getComponent<engine::RectTransform>(); rt && place < ToastPlaces.size()) {
        const ToastPlace& p = ToastPlaces[place];
        rt->setAnchors(p.anchor, p.anchor);
        rt->setAnchoredPosition(p.position);
        // The tween works in local positions, so the resting place is read back in that form once
        // the anchors have placed the toast.
        ToastHome = toast.transform().localPosition();
        if (p.anchor.y < 0.5f) from = -200;  // from below, at the bottom
    }
    // Remembered so that onFrame moves the toast only when a different place has become the best.
    toastPlace_ = place;
    toastRecheck_ = engine().time().unscaledTime() + 0.25;
    if (!moving) {
        slideIn(&toast, ToastHome, from);
        return;
    }
    toast.transform().setLocalPosition(was);  // from where it is now
    // A toast already in view glides straight across instead of coming in from the edge again.
    glideTo(&toast, ToastHome);
}

engine::games::GamesService* GameServicesScreens::service() const { return engine::games::GamesService::of(engine()); }

// The toast is left out on purpose of the pages looked at: onFrame lets its time run under these
// pages, but holds it under others that take the keys.
bool GameServicesScreens::IsShowing() const {
    for (const engine::ObjectRef& p : {AchievementsPage, LeaderboardPage, SignInPage})
        if (engine::GameObject* o = p.get(); o && o->activeSelf()) return true;
    return false;
}

// Hides nothing itself; the pages change in Present, when the service calls it.
void GameServicesScreens::Close() {
    if (engine::games::GamesService* s = service()) s->closeUI();
}

void GameServicesScreens::SignInClick(bool accept) {
    if (engine::games::GamesService* s = service()) s->answerSignIn(accept);
}

// Each page is set on or off by comparison with s, so at most one is open and Screen::None closes
// all three.
void GameServicesScreens::Present(Screen s) {
    if (engine::GameObject* a = AchievementsPage.get()) a->setActive(s == Screen::Achievements);
    if (engine::GameObject* l = LeaderboardPage.get()) l->setActive(s == Screen::Leaderboard);
    if (engine::GameObject* p = SignInPage.get()) p->setActive(s == Screen::SignIn);
    // The keys are held as long as any page is open, which is what lets onFrame's heldKeyDown see
    // Back and Enter for this object.
    if (s == Screen::None) engine().input().releaseKeys(this);
    else engine().input().holdKeys(this);
    // Filled at every opening, so the page shows the service's data as of now; it is not refreshed
    // while it stays open.
    if (s == Screen::Achievements) {
        fillAchievements();
        slideIn(AchievementsPanel.get(), glm::vec3(0.f));
    } else if (s == Screen::Leaderboard) {
        fillLeaderboard();
        slideIn(LeaderboardPanel.get(), glm::vec3(0.f));
    } else if (s == Screen::SignIn) {
        if (engine::games::GamesService* g = service()) setText(Text_SignInName, g->promptName());
        slideIn(SignInPanel.get(), glm::vec3(0.f));
    }
}

// `from` is the starting offset in y: 200 comes in from above, -200 from below.
void GameServicesScreens::slideIn(engine::GameObject* panel, glm::vec3 home, float from) {
    if (!panel) return;
    panel->transform().setLocalPosition(home + glm::vec3(0, from, 0));
    glideTo(panel, home);
}

void GameServicesScreens::glideTo(engine::GameObject* panel, glm::vec3 home) {
    engine::Tweener* tw = engine::Tweener::of(engine());
    if (!panel || !tw) return;
    // An earlier slide may still be running; two tweens on one panel would pull it to different
    // places.
    tw->stop(*panel);
    engine::TweenArgs a;
    a.duration = 0.4f;
    a.ease = engine::Ease::spring;
    a.local = true;
    a.unscaled = true;  // never held by a paused clock
    tw->moveTo(*panel, home, a);
}

// Takes seconds since 1970 and always gives UTC, whatever the device's time zone: 0 becomes "01
// Jan 1970 · 00:00 UTC". The dot is written as its two UTF-8 bytes.
std::string GameServicesScreens::whenText(std::int64_t epoch) {
    const std::time_t t = static_cast<std::time_t>(epoch);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%d %b %Y \xc2\xb7 %H:%M UTC", &tm);
    return buf;
}

void GameServicesScreens::fillAchievements() {
    engine::games::GamesService* s = service();
    if (!s) return;
    const auto list = s->achievements();
    // Counted over the whole list, so the total is right even if there are more achievements than
    // rows.
    const auto unlocked = std::count_if(list.begin(), list.end(), [](const auto& a) { return a.unlocked; });
    setText(Text_AchCount, std::to_string(unlocked) + " of " + std::to_string(list.size()) + " unlocked");
    for (std::size_t i = 0; i < AchievementRows.size(); ++i) {
        AchievementRow& row = AchievementRows[i];
        const bool has = i < list.size();
        // A row without an achievement has its face and icon objects switched off, and is then
        // skipped before list[i] could be read past the end.
        for (const engine::Ref<engine::Image>& img : {row.face, row.icon})
            if (engine::Image* im = img.get()) im->gameObject().setActive(has);
        if (!has) continue;
        const auto& a = list[i];
        if (engine::Image* face = row.face.get()) face->color = a.unlocked ? UnlockedFace : LockedFace;
        if (engine::Image* icon = row.icon.get()) {
            icon->sprite = a.unlocked ? UnlockedIcon : LockedIcon;
            icon->color = a.unlocked ? glm::vec4(1.f) : glm::vec4(1.f, 1.f, 1.f, 0.55f);
        }
        setText(row.name, a.info.name, a.unlocked ? &UnlockedText : &LockedText);
        setText(row.desc, a.info.description, &LockedText);
        setText(row.when, a.unlocked ? "Unlocked " + whenText(a.unlockedAt) : "Locked", a.unlocked ? &UnlockedTime : &LockedText);
    }
}

void GameServicesScreens::fillLeaderboard() {
    engine::games::GamesService* s = service();
    if (!s) return;
    const auto board = s->leaderboard(s->shownBoard());
    // With no board to show, the labels keep what they had.
    if (!board) return;
    setText(Text_BoardName, board->info.name);
    setText(Text_PlayerName, s->localPlayer().displayName);
    setText(Text_BestScore, board->best ? grouped(board->best->value) : "-");
    setText(Text_BestWhen, board->best ? "Best on " + whenText(board->best->at) + "   \xc2\xb7   " +
                                             std::to_string(board->history.size()) +
                                             (board->history.size() == 1 ? " submission" : " submissions")
                                       : "No score yet");
    if (engine::Text* none = Text_NoScores.get()) none->gameObject().setActive(board->history.empty());
    // The comparison comes first because the sizes are unsigned: with 10 rows, 12 scores leave 2
    // earlier ones, while 7 - 10 would wrap to a huge number.
    const std::size_t earlier = board->history.size() > ScoreRows.size() ? board->history.size() - ScoreRows.size() : 0;
    setText(Text_Earlier, earlier == 0 ? "" : "and " + std::to_string(earlier) + (earlier == 1 ? " earlier score" : " earlier scores"));
    // The latest first; the best among them marked.
    for (std::size_t i = 0; i < ScoreRows.size(); ++i) {
        ScoreRow& row = ScoreRows[i];
        const bool has = i < board->history.size();
        if (engine::GameObject* r = row.root.get()) r->setActive(has);
        if (!has) continue;
        // The history is read from its end: with 5 scores, row 0 shows index 4 and row 4 shows
        // index 0.
        const engine::games::Score& sc = board->history[board->history.size() - 1 - i];
        // Time and value must both match, so an equal score made at another time is not marked as
        // the best.
        const bool best = board->best && sc.at == board->best->at && sc.value == board->best->value;
        if (engine::Image* face = row.face.get()) face->color = best ? BestRowFace : RowFace;
        setText(row.score, grouped(sc.value));
        setText(row.when, whenText(sc.at));
        setText(row.tag, best ? "BEST" : "");
    }
}

void GameServicesScreens::writeState(engine::StateWriter& w) const {
    // Read from the objects' active flags, not from the last screen asked for, so the dump tells
    // what is really open.
    const char* shown = "none";
    if (engine::GameObject* a = AchievementsPage.get(); a && a->activeSelf()) shown = "achievements";
    if (engine::GameObject* l = LeaderboardPage.get(); l && l->activeSelf()) shown = "leaderboard";
    if (engine::GameObject* p = SignInPage.get(); p && p->activeSelf()) shown = "sign-in";
    w.set("shown", shown);
    const bool toast = Toast.get() && Toast.get()->activeSelf();
    w.set("toast", toast && Text_ToastTitle.get() ? Text_ToastTitle.get()->text + ": " + Text_ToastLine.get()->text : std::string());
    if (engine::Text* t = Text_AchCount.get()) w.set("Text_AchCount", t->text);
    if (engine::Text* t = Text_BestScore.get()) w.set("Text_BestScore", t->text);
}

}  // namespace apex
