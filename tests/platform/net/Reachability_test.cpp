#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

TEST(Reachability, TheProbeAnswersUntilSomethingSaysOtherwise) {
    engine::Engine e;
    EXPECT_TRUE(e.online());  // no probe: online
    bool network = false;
    int asked = 0;
    e.setReachabilityProbe([&] {
        ++asked;
        return network;
    });
    EXPECT_FALSE(e.online());
    network = true;
    EXPECT_TRUE(e.online());  // read again each time, no request made
    EXPECT_EQ(asked, 2);
    e.setOnline(false);       // --offline or the driver's `net offline`
    EXPECT_FALSE(e.online());
    EXPECT_EQ(asked, 2);
    // The system's own report is a plain answer either way.
    (void)engine::systemReportsOnline();
}
