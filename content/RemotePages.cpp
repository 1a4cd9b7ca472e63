/*
 * Assembles the interface objects of the remote configuration and cross-promotion, and connects
 * their buttons to the components that act on them. Each page builder adds its component to an
 * object, builds the visible parts below it and stores pointers to those parts in the component.
 * Clicks travel back through a Ref that is tested before use. The configuration objects are kept
 * across scene loads, while the pages belong to the canvas or page they are given.
 */
#include "content/RemotePages.h"

#include "content/MenuKit.h"
#include "content/models/Icons.h"
#include "game/remote/ExitPopUp.h"
#include "game/remote/LCMoreGames.h"
#include "game/remote/MenuAdPage.h"
#include "game/remote/WebViewController.h"
#include "game/remote/XMLReader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace apex {

using engine::GameObject;

void addRemoteConfiguration(engine::Engine& e) {
    // Both objects are made together, so an existing reader stands for the bridge as well.
    if (XMLReader::instance) return;
    // The native side sends its messages to this object by name.
    GameObject& web = e.createObject("WebViewController");
    web.addComponent<WebViewController>();
    e.keepOnLoad(web);
    // Kept, so the pictures still arrive after the menu has opened.
    GameObject& reader = e.createObject("XMLReader");
    reader.addComponent<XMLReader>();
    e.keepOnLoad(reader);
}

void addMenuAdPage(MenuKit& k, GameObject& canvas) {
    engine::Engine& e = k.engine();
    GameObject& holder = k.node("MenuAdPage", canvas, ui::kCentre, {0, 0}, {0, 0}).gameObject();
    auto& page = holder.addComponent<MenuAdPage>();
    engine::Image& dim = k.panel("MenuAd_Backdrop", holder, ui::kCentre, {0, 0}, {4000, 4000}, {0, 0, 0, 0.7f});
    // Page is the backdrop, not the holder: switching it off hides the frame, picture and close
    // button with it, while the object carrying the component stays active.
    page.Page = &dim.gameObject();
    // The frame is 20 units larger than the picture each way, which leaves a gold rim of 10 units
    // on every side.
    engine::Image& frame = k.panel("MenuAd_Frame", dim.gameObject(), ui::kCentre, {0, 10}, {990, 570}, ui::kGold);
    frame.raycastTarget = false;
    engine::Image& picture = k.panel("MenuAdImg", frame.gameObject(), ui::kCentre, {0, 0}, {970, 550}, ui::kWhite);
    picture.preserveAspect = true;
    // The listeners capture this Ref instead of the local reference, so a click does nothing once
    // get() returns null.
    engine::Ref<MenuAdPage> ref(&page);
    picture.gameObject().addComponent<engine::Button>().addListener([ref] {
        if (MenuAdPage* p = ref.get()) p->MenuAdClick();
    });
    page.MenuAdImg = &picture;
    // The frame's upper-right corner is at (495, 295) from the backdrop's centre, so this button
    // overlaps it. It hangs on the backdrop and is created after the frame, which puts it on top.
    GameObject& close = k.button("Btn_MenuAdClose", dim.gameObject(), ui::kCentre, {470, 270}, {84, 84}, "X", ui::kRed,
                                 [ref] {
                                     if (MenuAdPage* p = ref.get()) p->Close();
                                 },
                                 40);
    page.CloseBtn = &close;
    (void)e;
}

void addExitPopUp(MenuKit& k, GameObject& canvas, bool readsBackKey) {
    GameObject& holder = k.node("ExitPopUp", canvas, ui::kCentre, {0, 0}, {0, 0}).gameObject();
    auto& exit = holder.addComponent<ExitPopUp>();
    exit.readsBackKey = readsBackKey;
    engine::Image& dim = k.panel("ExitInNoNet", holder, ui::kCentre, {0, 0}, {4000, 4000}, {0, 0, 0, 0.65f});
    // As on the menu image page, the component sits on the holder above the part it shows, so
    // hiding the backdrop leaves the component's object active.
    exit.ExitInNoNet = &dim.gameObject();
    engine::Image& card = k.panel("PopUp", dim.gameObject(), ui::kCentre, {0, 0}, {760, 420}, ui::kNavySolid);
    exit.PopUp = &card.gameObject();
    k.panel("Rim", card.gameObject(), ui::kTop, {0, -4}, {760, 8}, ui::kGold).raycastTarget = false;
    k.label("Text_ExitTitle", card.gameObject(), {0, 110}, {700, 80}, "Leaving already?", 50, ui::kWhite, true);
    k.label("Text_ExitLine", card.gameObject(), {0, 30}, {700, 50}, "The sharks will miss you.", 30, ui::kMuted);
    engine::Ref<ExitPopUp> ref(&exit);
    // The two buttons mirror each other about the card's centre: this one spans x -310 to -30 and
    // the other 30 to 310, leaving a gap of 60.
    exit.YesBtn = &k.button("Btn_ExitYes", card.gameObject(), ui::kCentre, {-170, -110}, {280, 96}, "Quit", ui::kRed,
                            [ref] {
                                if (ExitPopUp* x = ref.get()) x->YesClick();
                            });
    exit.NoBtn = &k.button("Btn_ExitNo", card.gameObject(), ui::kCentre, {170, -110}, {280, 96}, "Stay", ui::kGreen,
                           [ref] {
                               if (ExitPopUp* x = ref.get()) x->NoClick();
                           });
}

void addLCMoreGames(MenuKit&, GameObject& lcPage) {
    // Nothing is drawn here; only the recipe is stored. It makes its own MenuKit from the
    // component's engine when it runs, so it does not depend on the caller's kit still existing.
    lcPage.addComponent<LCMoreGames>().buildPanel = [](LCMoreGames& mg) {
        MenuKit k(mg.engine());
        engine::Image& panel = k.panel("LCMoreGames", mg.gameObject(), ui::kCentre, {430, 40}, {250, 300}, ui::kNavy);
        // Only the pictures take clicks; the panel behind them lets pointers through.
        panel.raycastTarget = false;
        mg.Panel = &panel.gameObject();
        k.label("Text_MGTitle", panel.gameObject(), {0, 120}, {240, 40}, "Try this game", 26, ui::kGold, true);
        engine::Ref<LCMoreGames> ref(&mg);
        // All ten pictures share one position, so showing several at once would stack them with
        // the last on top.
        for (int i = 0; i < 10; ++i) {
            // The picture is the button: its Image shows the promoted game.
            engine::Image& picture = k.panel("Btn_MGGame" + std::to_string(i), panel.gameObject(), ui::kCentre,
                                             {0, -20}, {200, 200}, ui::kWhite);
            picture.preserveAspect = true;
            // The index is captured by value, so each button keeps its own number after the loop
            // ends.
            picture.gameObject().addComponent<engine::Button>().addListener([ref, i] {
                if (LCMoreGames* m = ref.get()) m->MGBtnClick(i);
            });
            // Appending in loop order makes a picture's place in MGList equal the index its click
            // passes to MGBtnClick. This holds only if the list is empty when the recipe starts.
            mg.MGList.push_back(&picture.gameObject());
        }
    };
}

engine::DesktopWebView::ButtonMaker webViewButtons() {
    // The maker captures nothing and takes the engine from the parent it is given, so it can be
    // stored and called at any time.
    return [](GameObject& parent, const engine::DesktopWebView::ButtonLook& look,
              std::function<void()> onClick) -> GameObject& {
        addInterfaceIcons(parent.engine());  // the view may open before any scene painted them
        MenuKit k(parent.engine());
        return k.iconButton(look.name, parent, ui::kCentre, look.pos, look.size, look.icon, look.caption, look.color,
                            std::move(onClick));
    };
}

}  // namespace apex
