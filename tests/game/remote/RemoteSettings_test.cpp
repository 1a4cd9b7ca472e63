/*
 * Runs applyRemoteSettings over a table of option and settings-file pairs, checking which host
 * lands in XMLReader::ConfigHost and whether a settings error is logged. The cases share one
 * temporary directory and that static host.
 */
#include "game/remote/RemoteSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "game/remote/XMLReader.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

using namespace apex;

TEST(RemoteSettings, TheOptionWinsThenTheSettingsFileThenTheMakersHost) {
    engine::log::setConsoleEnabled(false);
    testing_support::TempDir dir;
    // The stream is a temporary, so it is flushed and closed before the settings are read.
    auto write = [&](const std::string& text) { std::ofstream(dir.path() / kSettingsFile) << text; };
    struct Case {
        std::string option, file, host;
        bool errorLine;
    };
    const std::vector<Case> cases = {
        {"", "", kDefaultConfigHost, false},
        {"", R"({"config_host": "http://127.0.0.1:8080/"})", "http://127.0.0.1:8080", false},
        {"http://a.test", R"({"config_host": "http://b.test"})", "http://a.test", false},
        {"", R"({"other": 1})", kDefaultConfigHost, false},
        {"", R"({"config_host": "ftp://b.test"})", kDefaultConfigHost, true},
        {"", R"({"config_host": 8080})", kDefaultConfigHost, true},
        {"", "{not json", kDefaultConfigHost, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(dir.path() / kSettingsFile);
        // An empty string stands for no file at all, not for an empty file.
        if (!c.file.empty()) write(c.file);
        engine::log::Capture log;
        applyRemoteSettings(c.option, dir.path());
        EXPECT_EQ(XMLReader::ConfigHost, c.host);
        EXPECT_EQ(log.contains("[error] settings:"), c.errorLine);
        // Nothing of the settings file is lost by reading it.
        if (!c.file.empty()) {
            EXPECT_TRUE(std::filesystem::exists(dir.path() / kSettingsFile));
        }
    }
    // The host is static and would otherwise carry over into later tests.
    XMLReader::ConfigHost = kDefaultConfigHost;
}
