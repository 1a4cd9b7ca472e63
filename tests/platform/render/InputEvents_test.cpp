/*
 * Feeds hand-made SDL events to InputEvents and reads the results from the engine's Input, with no
 * window involved. Key, pointer, touch and gamepad events go through handle() and are read after
 * frame(), which moves both the Input and InputEvents on by one frame. Full screen, quitting and
 * pausing are checked straight after handle(), without a frame between. Edges such as keyDown or a
 * touch's Began last one frame, so the number of frame() calls between an event and its check
 * matters throughout.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/core/Engine.h"
#include "platform/render/InputEvents.h"

using namespace engine;

namespace {

// An engine with an 800 by 600 screen and the event translator on top of it. The translator is
// built from the engine, so it has to stay declared after it.
struct Events {
    Engine e;
    InputEvents in{e};
    // The screen size is what positions are worked out from: the mouse's y is flipped against 600,
    // and a finger's fractions are scaled by 800 and 600.
    Events() {
        e.screen().width = 800;
        e.screen().height = 600;
    }
    // With repeat set, the event is the one SDL sends again while a key is held down.
    void key(SDL_Keycode k, bool down, bool repeat = false) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.keysym.sym = k;
        ev.key.repeat = repeat ? 1 : 0;
        in.handle(ev);
    }
    // Coordinates are SDL's, with y counting down from the top. The which argument names the
    // mouse; SDL_TOUCH_MOUSEID there marks a press SDL made up from a finger.
    void mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event ev{};
        ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.button = button;
        ev.button.x = x;
        ev.button.y = y;
        ev.button.which = which;
        in.handle(ev);
    }
    void mouseMove(int x, int y, Uint32 which = 0) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = x;
        ev.motion.y = y;
        ev.motion.which = which;
        in.handle(ev);
    }
    // Positions are fractions of the window from 0 to 1, with y down from the top. A device of
    // SDL_MOUSE_TOUCHID marks a finger SDL made up from the mouse.
    void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.touchId = device;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = x;
        ev.tfinger.y = y;
        in.handle(ev);
    }
    // Takes the raw stick value from -32768 to 32767; on the vertical axis negative is up.
    void axis(Uint8 a, Sint16 value) {
        SDL_Event ev{};
        ev.type = SDL_CONTROLLERAXISMOTION;
        ev.caxis.axis = a;
        ev.caxis.value = value;
        in.handle(ev);
    }
    void padButton(Uint8 b, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        ev.cbutton.button = b;
        in.handle(ev);
    }
    // As the window does it: the engine's frame, then the next frame's events.
    void frame() {
        // What was handled before this call shows in the Input after it. A release that came in
        // the same frame as its press shows one call later.
        e.input().beginFrame();
        in.newFrame();
    }
};

}  // namespace

// Takes each key through press, auto-repeat and release. Two SDL keys may share one game key, as
// Escape and the Android back key do for Back.
TEST(InputEvents, KeysMapToTheGameKeys) {
    struct Case {
        SDL_Keycode sdl;
        Key key;
    } cases[] = {
        {SDLK_SPACE, Key::Space}, {SDLK_ESCAPE, Key::Back}, {SDLK_AC_BACK, Key::Back}, {SDLK_t, Key::T},
        {SDLK_h, Key::H},         {SDLK_p, Key::P},         {SDLK_UP, Key::Up},        {SDLK_DOWN, Key::Down},
        {SDLK_LEFT, Key::Left},   {SDLK_RIGHT, Key::Right}, {SDLK_w, Key::W},          {SDLK_a, Key::A},
        {SDLK_s, Key::S},         {SDLK_d, Key::D},         {SDLK_RETURN, Key::Return}, {SDLK_KP_ENTER, Key::Return},
        {SDLK_m, Key::M},         {SDLK_r, Key::R},         {SDLK_TAB, Key::Tab},
        {SDLK_q, Key::Q},         {SDLK_e, Key::E},
    };
    for (const Case& c : cases) {
        // A new engine for each row, so a key held over from an earlier row cannot make this one
        // pass.
        Events ev;
        ev.key(c.sdl, true);
        ev.frame();
        EXPECT_TRUE(ev.e.input().keyDown(c.key)) << SDL_GetKeyName(c.sdl);
        // The repeat arrives in the same frame as the release and must not hide it.
        ev.key(c.sdl, true, true);  // auto-repeat changes nothing
        ev.key(c.sdl, false);
        ev.frame();
        EXPECT_TRUE(ev.e.input().keyUp(c.key)) << SDL_GetKeyName(c.sdl);
    }
    Events ev;
    ev.key(SDLK_z, true);  // not a game key
    ev.frame();
    // Walks the key values from 0 up to Key::Count, so it relies on Count standing after the last
    // key.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) EXPECT_FALSE(ev.e.input().key(static_cast<Key>(k)));
}

// Press and release both arrive before the first frame. They are spread over two frames, Down and
// Began in the first, Up and Ended in the second, and the third shows nothing. Without this a
// quick tap would be lost to code that looks once a frame.
TEST(InputEvents, APressAndReleaseBetweenFramesStillShowsThePress) {
    Events ev;
    Input& in = ev.e.input();
    ev.key(SDLK_SPACE, true);
    ev.key(SDLK_SPACE, false);
    ev.mouseButton(true, 10, 10);
    ev.mouseButton(false, 12, 10);
    ev.frame();
    EXPECT_TRUE(in.keyDown(Key::Space));
    EXPECT_TRUE(in.mouseButtonDown(0));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    ev.frame();
    EXPECT_TRUE(in.keyUp(Key::Space));
    EXPECT_TRUE(in.mouseButtonUp(0));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    // The touch ends where the button was let go, at x 12 and not 10; y is 600 - 1 - 10 = 589.
    EXPECT_EQ(in.touches()[0].position, glm::vec2(12, 589));
    ev.frame();
    EXPECT_FALSE(in.key(Key::Space));
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputEvents, F11FlipsFullScreenAndCloseQuits) {
    Events ev;
    ev.key(SDLK_F11, true);
    EXPECT_TRUE(ev.e.screen().fullScreen);
    // Neither the repeat nor the release flips the screen back; the next real press does.
    ev.key(SDLK_F11, true, true);
    ev.key(SDLK_F11, false);
    EXPECT_TRUE(ev.e.screen().fullScreen);
    ev.key(SDLK_F11, true);
    EXPECT_FALSE(ev.e.screen().fullScreen);
    EXPECT_FALSE(ev.e.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ev.in.handle(quit);
    EXPECT_TRUE(ev.e.quitRequested());
}

// The left button drives the mouse state and a touch side by side, through Began, Moved and Ended,
// and the touch is gone the frame after it ended.
TEST(InputEvents, LeftMouseIsAlsoOneTouchWithTheOriginBottomLeft) {
    Events ev;
    ev.mouseButton(true, 100, 50);
    ev.frame();
    Input& in = ev.e.input();
    EXPECT_TRUE(in.mouseButtonDown(0));
    // SDL's row 50 from the top becomes 600 - 1 - 50 = 549 from the bottom.
    EXPECT_EQ(in.mousePosition(), glm::vec2(100, 549));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches()[0].position, glm::vec2(100, 549));

    ev.mouseMove(130, 40);
    ev.frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    // The mouse went from row 50 to row 40, which is up the screen, so the delta in y is +10.
    EXPECT_EQ(in.touches()[0].deltaPosition, glm::vec2(30, 10));

    ev.mouseButton(false, 130, 40);
    ev.frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(in.mouseButtonUp(0));
    ev.frame();
    EXPECT_EQ(in.touchCount(), 0);

    // The right button and a mouse that merely moves make no touch.
    ev.mouseButton(true, 10, 10, SDL_BUTTON_RIGHT);
    ev.mouseMove(20, 20);
    ev.frame();
    EXPECT_TRUE(in.mouseButton(1));
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputEvents, FingersBecomeTouchesOnceEach) {
    Events ev;
    Input& in = ev.e.input();
    // With y flipped, (0.25, 0.25) becomes (0.25 * 800, 0.75 * 600) = (200, 450), and (0.5, 1)
    // becomes (400, 0) at the bottom edge.
    ev.finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f);
    ev.finger(SDL_FINGERDOWN, 78, 0.5f, 1.f);
    // What SDL makes up in the other direction is not doubled: a mouse press
    // that came from a finger, and a finger that came from the mouse.
    ev.mouseButton(true, 200, 150, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    ev.finger(SDL_FINGERDOWN, 5, 0.9f, 0.9f, SDL_MOUSE_TOUCHID);
    ev.frame();
    ASSERT_EQ(in.touchCount(), 2);
    // Touches carry small numbers counted from 0, not SDL's own ids 77 and 78.
    EXPECT_EQ(in.touches()[0].fingerId, 0);
    EXPECT_EQ(in.touches()[0].position, glm::vec2(200, 450));
    EXPECT_EQ(in.touches()[1].fingerId, 1);
    EXPECT_EQ(in.touches()[1].position, glm::vec2(400, 0));

    ev.finger(SDL_FINGERUP, 77, 0.25f, 0.25f);
    // The first frame shows the lifted finger as ended and the second drops it, which frees its
    // number.
    ev.frame();
    ev.frame();
    ASSERT_EQ(in.touchCount(), 1);
    // The lowest free number goes to the next finger, as phones count them.
    ev.finger(SDL_FINGERDOWN, 99, 0.1f, 0.5f);
    ev.frame();
    ASSERT_EQ(in.touchCount(), 2);
    // The new finger stands second in the list though its number is 0: the list keeps the order of
    // arrival.
    EXPECT_EQ(in.touches()[1].fingerId, 0);
}

TEST(InputEvents, GamepadStickHasADeadZoneAndButtonsPressKeys) {
    struct Case {
        float in, out;
    } zone[] = {{0.f, 0.f}, {0.15f, 0.f}, {-0.2f, 0.f}, {0.6f, 0.5f}, {-1.f, -1.f}, {1.f, 1.f}};
    // The table fits a dead zone of 0.2 with the rest stretched to reach 1: 0.6 gives (0.6 - 0.2)
    // / 0.8 = 0.5. The sign is kept.
    for (const Case& c : zone) EXPECT_NEAR(InputEvents::deadZone(c.in), c.out, 1e-5f) << c.in;

    Events ev;
    Input& in = ev.e.input();
    ev.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    ev.frame();
    EXPECT_NEAR(in.axis("Horizontal"), 1.f, 1e-4f);
    EXPECT_EQ(in.axis("Vertical"), 0.f);
    ev.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    ev.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // up on the stick
    ev.frame();
    EXPECT_EQ(in.axis("Horizontal"), 0.f);
    EXPECT_NEAR(in.axis("Vertical"), 1.f, 1e-4f);
    // The dead zone is round: a slight diagonal counts, a small one does not.
    ev.axis(SDL_CONTROLLER_AXIS_LEFTX, 6000);
    // 6000 is about 0.18 of full travel, inside the zone on one axis alone, but the two together
    // make a length of about 0.26, which is outside it. With 3000 the length is about 0.13 and
    // both axes read 0.
    ev.axis(SDL_CONTROLLER_AXIS_LEFTY, -6000);
    ev.frame();
    EXPECT_GT(in.axis("Horizontal"), 0.f);
    ev.axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);
    ev.axis(SDL_CONTROLLER_AXIS_LEFTY, -3000);
    ev.frame();
    EXPECT_EQ(in.axis("Horizontal"), 0.f);
    EXPECT_EQ(in.axis("Vertical"), 0.f);
    // The pad's arrows win over a resting stick.
    ev.padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    ev.frame();
    EXPECT_EQ(in.axis("Horizontal"), -1.f);
    ev.padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    ev.frame();
    EXPECT_EQ(in.axis("Horizontal"), 0.f);

    ev.padButton(SDL_CONTROLLER_BUTTON_A, true);
    ev.padButton(SDL_CONTROLLER_BUTTON_B, true);
    ev.frame();
    EXPECT_TRUE(in.keyDown(Key::Space));
    EXPECT_TRUE(in.keyDown(Key::Back));
    // Space stays held while either the key or the button is down.
    ev.key(SDLK_SPACE, true);
    // The button goes up in the same frame as the key goes down, so Space passes from one to the
    // other without being let go.
    ev.padButton(SDL_CONTROLLER_BUTTON_A, false);
    ev.frame();
    EXPECT_TRUE(in.key(Key::Space));
    ev.key(SDLK_SPACE, false);
    ev.frame();
    EXPECT_FALSE(in.key(Key::Space));
}

TEST(InputEvents, WheelScrollsAndLosingFocusLetsGo) {
    Events ev;
    Input& in = ev.e.input();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The movement is given in preciseY alone. Two notches come out as 0.2 on the axis, and the
    // next frame reads 0 again.
    wheel.wheel.preciseY = 2.f;
    ev.in.handle(wheel);
    ev.frame();
    EXPECT_NEAR(in.axis("Mouse ScrollWheel"), 0.2f, 1e-6f);
    ev.frame();
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), 0.f);

    ev.key(SDLK_w, true);
    ev.mouseButton(true, 5, 5);
    ev.frame();
    // No release events follow the loss of focus, so the held key and button have to be let go by
    // this event itself. The touch ends as Cancelled and not as Ended.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ev.in.handle(focus);
    ev.frame();
    EXPECT_FALSE(in.key(Key::W));
    EXPECT_FALSE(in.mouseButton(0));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Cancelled);
}

TEST(InputEvents, BackgroundForegroundMinimiseAndFocusAreTheApplicationPausing) {
    struct Case {
        Uint32 type;
        Uint8 window;
        bool paused;
    };
    // The rows alternate between paused and running and share one engine, so each event has to
    // change the state the row before it left.
    const Case cases[] = {
        {SDL_APP_WILLENTERBACKGROUND, 0, true},
        {SDL_APP_DIDENTERFOREGROUND, 0, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, false},
    };
    Events ev;
    for (const Case& c : cases) {
        // Names the failing row by one number, the event type times 100 plus the window event.
        SCOPED_TRACE(c.type * 100 + c.window);
        SDL_Event e{};
        e.type = c.type;
        e.window.event = c.window;
        ev.in.handle(e);
        EXPECT_EQ(ev.e.applicationPaused(), c.paused);
    }
}
