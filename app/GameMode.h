#pragma once
// The game mode as the command line and the driver name it.
#include <string>
#include <vector>

#include "game/core/StaticVariables.h"

namespace apex {

inline std::vector<std::string> gameModeChoices() { return {"career", "timer", "multiplayer"}; }

// One of gameModeChoices(); anything else reads as Career.
inline e_GameMode gameModeFromChoice(const std::string& name) {
    if (name == "timer") return e_GameMode::TimerAttack;
    if (name == "multiplayer") return e_GameMode::Multiplayer;
    return e_GameMode::Career;
}

// The name of a mode among gameModeChoices().
inline const char* gameModeChoice(e_GameMode mode) {
    if (mode == e_GameMode::TimerAttack) return "timer";
    if (mode == e_GameMode::Multiplayer) return "multiplayer";
    return "career";
}

}  // namespace apex
