#pragma once
// The configuration host of a run: the --config-host option, else the
// "config_host" key of settings.json in the data folder, else the maker's.
#include <filesystem>
#include <string>

namespace apex {

inline constexpr const char* kSettingsFile = "settings.json";

// Sets XMLReader::ConfigHost. A settings file that cannot be read or holds
// a bad value gets an error line and changes nothing.
void applyRemoteSettings(const std::string& optionHost, const std::filesystem::path& dataDir);

// "http(s)://..." without trailing slashes, or "" when it is not one.
std::string normaliseHost(std::string host);

}  // namespace apex
