/*
 * Checks how command line options are turned into apex::Options, without starting the game. The
 * parse helper builds an argument array as main would get it and passes it to parseOptions.
 * Accepted values are read back from the options, and refused ones must name their option in the
 * error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

// The program's command line after its name.
bool parse(std::vector<std::string> args, apex::Options& o, std::string& error) {
    std::vector<char*> argv{const_cast<char*>("apextide")};
    // The strings are this function's own copies, so the pointers stay good for the whole call.
    for (auto& a : args) argv.push_back(a.data());
    return apex::parseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

}  // namespace

TEST(ConfigHostOption, TakesWebLocationsOnly) {
    apex::Options o;
    std::string error;
    ASSERT_TRUE(parse({"--config-host", "http://127.0.0.1:8080//"}, o, error)) << error;
    // Both trailing slashes are cut off.
    EXPECT_EQ(o.configHost, "http://127.0.0.1:8080");
    EXPECT_FALSE(o.online.has_value());
    for (const char* bad : {"127.0.0.1:8080", "file:///etc", "http://a b", ""}) {
        apex::Options p;
        EXPECT_FALSE(parse({"--config-host", bad}, p, error)) << bad;
        EXPECT_NE(error.find("--config-host"), std::string::npos) << error;
    }
    EXPECT_FALSE(parse({"--config-host"}, o, error));
    ASSERT_TRUE(parse({"--offline"}, o, error));
    // An unset optional does not equal false, so this also proves that --offline set it.
    EXPECT_EQ(o.online, false);
}

TEST(SafeAreaOption, TakesFourPixelInsetsOrTheNotchPreset) {
    apex::Options o;
    std::string error;
    ASSERT_TRUE(parse({"--safe-area", "10,0,20,30", "--dpi", "420"}, o, error)) << error;
    // The order is left, top, right, bottom: 10,0,20,30 puts 20 on the right and 30 at the bottom.
    EXPECT_EQ(o.safeArea.left, 10);
    EXPECT_EQ(o.safeArea.right, 20);
    EXPECT_EQ(o.safeArea.bottom, 30);
    EXPECT_EQ(o.dpi, 420.f);
    apex::Options n;
    ASSERT_TRUE(parse({"--notch"}, n, error)) << error;
    EXPECT_EQ(n.safeArea.left, 132);
    EXPECT_EQ(n.safeArea.bottom, 63);
    for (const char* bad : {"1,2,3", "1,2,3,4,5", "a,b,c,d", "-1,0,0,0", "1,2,,4", "5000,0,0,0", ""}) {
        apex::Options p;
        EXPECT_FALSE(parse({"--safe-area", bad}, p, error)) << bad;
        EXPECT_NE(error.find("--safe-area"), std::string::npos) << error;
        // A refused list leaves the insets as they were, even when its first number was good, as
        // in 1,2,3.
        EXPECT_EQ(p.safeArea.left, 0) << bad;
    }
}
