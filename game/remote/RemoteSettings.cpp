/*
 * Settles which host the run fetches its configuration from, storing it in XMLReader::ConfigHost:
 * the built-in host goes in first, so an early return keeps it, and the settings file is read only
 * when no option was given.
 */
#include "game/remote/RemoteSettings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/remote/XMLReader.h"
#include "platform/core/Log.h"

namespace apex {

std::string normaliseHost(std::string host) {
    const bool web = host.rfind("http://", 0) == 0 || host.rfind("https://", 0) == 0;
    if (!web || host.find_first_of(" \t\r\n") != std::string::npos) return "";
    while (host.size() > 8 && host.back() == '/') host.pop_back();
    return host;
}

void applyRemoteSettings(const std::string& optionHost, const std::filesystem::path& dataDir) {
    XMLReader::ConfigHost = kDefaultConfigHost;
    if (!optionHost.empty()) {
        XMLReader::ConfigHost = optionHost;
        return;
    }
    const std::filesystem::path file = dataDir / kSettingsFile;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Exceptions are off in this parse, so broken or empty text gives a discarded value, which the
    // next test catches.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::log::error("settings: " + file.string() + " is not a JSON object; the configuration host stays " +
                           XMLReader::ConfigHost);
        return;
    }
    auto it = doc.find("config_host");
    if (it == doc.end()) return;
    const std::string host = it->is_string() ? normaliseHost(it->get<std::string>()) : "";
    if (host.empty()) {
        engine::log::error("settings: \"config_host\" must be an http:// or https:// location, not " + it->dump() +
                           "; it stays " + XMLReader::ConfigHost);
        return;
    }
    XMLReader::ConfigHost = host;
}

}  // namespace apex
