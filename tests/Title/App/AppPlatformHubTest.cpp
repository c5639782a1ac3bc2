// The game joins the platform hub only when PLAT_STEAM_HUB names one: without the variable nothing
// happens, a variable that names no loopback hub and user, or a hub nobody serves, fails the start
// with its reason.
#include "Title/Source/App/AppPlatformHub.h"

#include <gtest/gtest.h>

#include <string>

#include "Fixtures/ScopedEnv.h"

namespace AppPlatformHubTest {

TEST(AppPlatformHub, WithoutTheVariableTheGameStaysOfflineAndABadHubFailsTheStart) {
    {
        ZKTest::ScopedEnv hub("PLAT_STEAM_HUB", nullptr);
        std::string error;
        EXPECT_TRUE(AppPlatformHub::Connect(error));
        EXPECT_TRUE(error.empty());
        EXPECT_FALSE(AppPlatformHub::IsConnected());
    }
    ZKTest::ScopedEnv id("PLAT_STEAM_ID", "0x0110000100000C01");
    struct Case {
        const char* hub;
        const char* reason;
    };
    const Case cases[] = {
        {"localhost:4000", "name no hub on 127.0.0.1"},
        {"127.0.0.1:x", "name no hub on 127.0.0.1"},
        // Port 1 on the loopback address: nobody listens there.
        {"127.0.0.1:1", "cannot be reached"},
    };
    for (const Case& c : cases) {
        ZKTest::ScopedEnv hub("PLAT_STEAM_HUB", c.hub);
        std::string error;
        EXPECT_FALSE(AppPlatformHub::Connect(error)) << c.hub;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.hub << ": " << error;
        EXPECT_FALSE(AppPlatformHub::IsConnected());
    }
    AppPlatformHub::Disconnect();
}

}  // namespace AppPlatformHubTest
