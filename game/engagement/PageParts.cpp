/*
 * Small helpers that pages share for pop-ups, stored flags, buttons, one-time rewards and links.
 * They keep no state of their own and reach the store, tweener and link opener through the engine
 * passed in. Each copes with its service or object being absent, by a plain fallback or by doing
 * nothing, so callers need not check first.
 */
#include "game/engagement/PageParts.h"

#include <string>

#include "game/ads/AdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/os/LinkOpener.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Button.h"

namespace apex {

// The pop-up has to rest at its parent's origin, since it is put 1000 units above and brought to
// local zero. Without a tweener it is placed there at once.
void DropPopUpIn(engine::Engine& e, engine::GameObject* popUp) {
    if (!popUp) return;
    popUp->transform().setLocalPosition({0, 1000, 0});
    engine::TweenArgs a;
    a.duration = 0.4f;
    a.ease = engine::Ease::spring;
    a.local = true;
    if (engine::Tweener* tw = engine::Tweener::of(e)) tw->moveTo(*popUp, glm::vec3(0.f), a);
    else popUp->transform().setLocalPosition({0, 0, 0});
}

// Only the exact text "true" counts; a missing key or store reads as false.
bool StoredTrue(engine::Engine& e, std::string_view key) {
    engine::KeyValueStore* store = e.store();
    return store && store->getString(key, "false") == "true";
}

std::string StoredText(engine::Engine& e, std::string_view key) {
    engine::KeyValueStore* store = e.store();
    if (!store || !store->hasKey(key)) return "(none)";
    std::string text = store->getString(key);
    return text.empty() ? std::to_string(store->getInt(key)) : text;  // a number reads as no text
}

void SetInteractable(engine::GameObject* button, bool on) {
    if (!button) return;
    if (auto* b = button->getComponent<engine::Button>()) b->interactable = on;
}

bool IsInteractable(engine::GameObject* button) {
    auto* b = button ? button->getComponent<engine::Button>() : nullptr;
    return b && b->interactable;
}

void MarkAndPayOnce(engine::Engine& e, const std::string& key, int coins, RewardDescType desc) {
    AdManager* m = AdManager::instance;
    engine::KeyValueStore* store = e.store();
    // Read before mark runs, because mark sets the same key and would make every call look like a
    // repeat.
    const bool before = StoredTrue(e, key);
    auto mark = [&] {
        // The key is set even when nothing is paid, as with 0 coins, so a later call with coins
        // finds it marked and pays none.
        const bool ok = !store || store->setString(key, "true");
        if (m && coins > 0) {
            if (before) engine::log::info("---- " + key + " before: no coins this time");
            else m->startSequence(m->AddCoinsWithDelay(2, coins, desc));
        }
        return ok;
    };
    // Passing mark to the store lets its writes go through as one group; its result tells the
    // store whether the key was written.
    if (store) store->writeTogether(mark);
    else mark();
}

void OpenLink(engine::Engine& e, std::string_view url) {
    if (engine::LinkOpener* opener = engine::LinkOpener::of(e)) opener->open(url);
    else engine::log::info("---- Link: " + std::string(url));
}

}  // namespace apex
