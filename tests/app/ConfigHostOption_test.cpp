#include <gtest/gtest.h>

#include "app/Options.h"

TEST(ConfigHostOption, TakesWebLocationsOnly) {
    auto parse = [](std::vector<std::string> args, apex::Options& o, std::string& error) {
        std::vector<char*> argv{const_cast<char*>("apextide")};
        for (auto& a : args) argv.push_back(a.data());
        return apex::parseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
    };
    apex::Options o;
    std::string error;
    ASSERT_TRUE(parse({"--config-host", "http://127.0.0.1:8080//"}, o, error)) << error;
    EXPECT_EQ(o.configHost, "http://127.0.0.1:8080");
    EXPECT_FALSE(o.online.has_value());
    for (const char* bad : {"127.0.0.1:8080", "file:///etc", "http://a b", ""}) {
        apex::Options p;
        EXPECT_FALSE(parse({"--config-host", bad}, p, error)) << bad;
        EXPECT_NE(error.find("--config-host"), std::string::npos) << error;
    }
    EXPECT_FALSE(parse({"--config-host"}, o, error));
    ASSERT_TRUE(parse({"--offline"}, o, error));
    EXPECT_EQ(o.online, false);
}
