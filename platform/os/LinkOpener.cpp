/*
 * Checks a link, records it, translates market links to web ones and passes the result to a helper
 * program as a single argument. With launch off it stops after the record and a log line.
 */
#include "platform/os/LinkOpener.h"

#include <cctype>

#include "platform/core/Log.h"
#include "platform/os/Spawn.h"

namespace engine {

namespace {

// Only s is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

LinkOpener::LinkOpener() : launcher_(spawnDetached) {}

bool LinkOpener::acceptable(std::string_view url) {
    if (url.empty() || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    for (std::string_view scheme : {"http://", "https://", "market://"})
        if (startsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
    return false;
}

std::string LinkOpener::desktopLink(std::string_view url) {
    constexpr std::string_view market = "market://details?";
    // Tested before the general market case, which would match too. The text after the question
    // mark is kept, so id=x stays the query.
    if (startsWithNoCase(url, market))
        return "https://play.google.com/store/apps/details?" + std::string(url.substr(market.size()));
    if (startsWithNoCase(url, "market://")) return "https://play.google.com/store/" + std::string(url.substr(9));
    return std::string(url);
}

LinkOpener::Result LinkOpener::open(std::string_view url) {
    if (!acceptable(url)) {
        log::error("Link refused (only http, https and market links open): '" +
                   std::string(url.substr(0, 200)) + "'");
        return Result::Refused;
    }
    // Records the link as given, before translation and whether or not it then opens.
    history_.emplace_back(url);
    const std::string target = desktopLink(url);
    if (!launch) {
        log::info("Link (not opened in this run): " + target);
        return Result::Logged;
    }
    if (!launcher_ || !launcher_({program, target})) {
        log::error("Link could not be opened: " + program + " did not start for " + target);
        return Result::Failed;
    }
    log::info("Link opened: " + target);
    return Result::Opened;
}

}  // namespace engine
