#pragma once
// Driver lines from a test, as a script would give them: one command a line,
// and a refused one fails the test with the driver's reason.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Driver.h"

namespace testing_support {

inline void runLines(apex::Driver& driver, const std::string& script) {
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::string error;
        ASSERT_TRUE(driver.execute(line, error)) << line << ": " << error;
    }
}

// `dump state` as JSON.
inline nlohmann::json stateOf(apex::Driver& driver) { return nlohmann::json::parse(driver.stateJson()); }

}  // namespace testing_support
