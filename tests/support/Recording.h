#pragma once
// Reading a recording of play (app/Recorder) in tests: its replay options,
// the state it says the play ended in, and states compared without the device.
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Recorder.h"

namespace testing_support {

// The rest of the first line that starts with `prefix`, or "".
inline std::string recordedLine(const std::string& recording, const std::string& prefix) {
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "";
}
inline std::string replayOptionsOf(const std::string& recording) {
    return recordedLine(recording, apex::Recorder::kOptionsLine);
}
inline std::string endStateOf(const std::string& recording) {
    return recordedLine(recording, apex::Recorder::kEndStateLine);
}

// The device is no part of play: a window has a sound output, a headless run
// none, and the push and game services name the device and the player after
// the save's folder.
inline nlohmann::json withoutDevice(nlohmann::json s) {
    const std::pair<const char*, const char*> fields[] = {
        {"Audio", "device"}, {"Audio", "voices"}, {"NotificationController", "userId"}, {"PlayServicesController", "playerId"}};
    for (auto& [block, field] : fields)
        if (s.contains(block)) s[block].erase(field);
    return s;
}

}  // namespace testing_support
