// The offline online-platform client: one local user, or a platform that is not running.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Steam/SteamApi.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamApiTest {

namespace testing = plat::steam::testing;

class SteamApiFixture : public ::testing::Test {
protected:
    void SetUp() override { testing::Reset(); }
    void TearDown() override {
        SteamAPI_Shutdown();
        testing::Reset();
    }
};

TEST_F(SteamApiFixture, OfflineTheClientStartsHandsOutItsInterfacesAndKeepsWhatTheGameSet) {
    EXPECT_EQ(SteamClient(), nullptr);  // nothing before start-up
    testing::SetMode(testing::Mode::Offline);
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_NE(SteamClient(), nullptr);
    ASSERT_NE(SteamUtils(), nullptr);

    static std::string s_warning;
    s_warning.clear();
    SteamClient()->SetWarningMessageHook([](int32_t, const char* text) { s_warning = text; });
    SteamUtils()->SetOverlayNotificationPosition(k_EPositionTopRight);
    SteamAPI_RunCallbacks();
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(testing::RaiseWarning(1, "slow"));
    EXPECT_EQ(s_warning, "slow");

    const testing::State state = testing::GetState();
    EXPECT_TRUE(state.initialized);
    EXPECT_TRUE(state.warningHookSet);
    EXPECT_EQ(state.overlayPosition, 1);
    EXPECT_EQ(state.runCallbacksCalls, 2);

    SteamAPI_Shutdown();
    EXPECT_EQ(SteamClient(), nullptr);
    EXPECT_EQ(SteamUtils(), nullptr);
    EXPECT_FALSE(testing::RaiseWarning(1, "gone"));
    EXPECT_EQ(testing::GetState().shutdownCalls, 1);
}

TEST_F(SteamApiFixture, APlatformThatIsNotRunningFailsStartUpAndHandsOutNothing) {
    testing::SetMode(testing::Mode::NotRunning);
    EXPECT_FALSE(SteamAPI_Init());
    EXPECT_EQ(SteamClient(), nullptr);
    EXPECT_EQ(SteamUtils(), nullptr);
    EXPECT_EQ(testing::GetState().initCalls, 1);
    EXPECT_FALSE(testing::GetState().initialized);
}

}  // namespace SteamApiTest
