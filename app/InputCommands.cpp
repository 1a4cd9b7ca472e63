// Input as the window hands it to the game: fingers at canvas pixels, the
// gamepad's stick, the wheel and the canvas size. A recording of play in a
// window is written in these, so its replay sees what the player's frames saw.
#include "app/Commands.h"
#include "platform/core/Engine.h"

namespace apex {
namespace {

constexpr double kFarOff = 100000;  // a drag may leave the window

const CommandRows inputRows{{
    {"finger",
     {Arg::choice("ACTION", {"down", "move", "up", "cancel"}), Arg::integer("ID", 0, 9), Arg::number("X", -kFarOff, kFarOff),
      Arg::number("Y", -kFarOff, kFarOff)},
     "a finger (or the left mouse button) at canvas pixel X, Y (origin bottom left), seen on the next frame",
     [](CommandCall& c) {
         auto& in = c.engine().input();
         const int id = static_cast<int>(c.integer(1));
         const glm::vec2 p(static_cast<float>(c.number(2)), static_cast<float>(c.number(3)));
         const std::string& action = c.text(0);
         if (action == "down") in.touchBegin(id, p);
         else if (action == "move") in.touchMove(id, p);
         else in.touchEnd(id, p, action == "cancel");
         return std::string();
     }},
    {"pad", {Arg::number("X", -1, 1), Arg::number("Y", -1, 1)}, "hold the gamepad's stick (or d-pad) at X, Y",
     [](CommandCall& c) {
         c.engine().input().setGamepadAxes(static_cast<float>(c.number(0)), static_cast<float>(c.number(1)));
         return std::string();
     }},
    {"scroll", {Arg::number("AMOUNT", -100, 100)}, "the mouse wheel turns by AMOUNT on the next frame (a notch is 0.1)",
     [](CommandCall& c) {
         c.engine().input().addScroll(static_cast<float>(c.number(0)));
         return std::string();
     }},
    {"screen", {Arg::integer("WIDTH", 1, 16384), Arg::integer("HEIGHT", 1, 16384)},
     "the canvas becomes WIDTH x HEIGHT pixels, as a resized or full-screen window",
     [](CommandCall& c) {
         c.engine().screen().width = static_cast<int>(c.integer(0));
         c.engine().screen().height = static_cast<int>(c.integer(1));
         return std::string();
     }},
}};

}  // namespace
}  // namespace apex
