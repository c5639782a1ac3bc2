// The offline online-platform client: one local user, or a platform that is not running.
#include <gtest/gtest.h>

#include <string>
#include <thread>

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

// Records each shutdown callback with the thread it arrived on; may unregister another receiver
// from inside its handler.
class ShutdownReceiver {
public:
    ShutdownReceiver() : callback(this, &ShutdownReceiver::OnShutdown) {}

    void OnShutdown(SteamShutdown_t*) {
        ++calls;
        thread = std::this_thread::get_id();
        if (victim != nullptr) victim->callback.Unregister();
    }

    int32_t calls = 0;
    std::thread::id thread;
    ShutdownReceiver* victim = nullptr;
    CCallback<ShutdownReceiver, SteamShutdown_t> callback;
};

TEST_F(SteamApiFixture, AShutdownCallbackReachesEveryRegisteredReceiverInsideRunCallbacksOnItsThread) {
    ShutdownReceiver first;
    ShutdownReceiver second;
    EXPECT_EQ(first.callback.GetICallback(), 704);
    EXPECT_EQ(testing::RegisteredCount(SteamShutdown_t::k_iCallback), 2);

    testing::PostShutdown();
    EXPECT_EQ(first.calls, 0);  // nothing outside RunCallbacks
    std::thread runner([] { SteamAPI_RunCallbacks(); });
    const std::thread::id runnerId = runner.get_id();
    runner.join();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.thread, runnerId);

    SteamAPI_RunCallbacks();  // delivered once only
    EXPECT_EQ(first.calls, 1);

    testing::PostCallback(705, nullptr, 0);  // another id reaches no shutdown receiver
    SteamAPI_RunCallbacks();
    EXPECT_EQ(first.calls + second.calls, 2);
}

TEST_F(SteamApiFixture, AnUnregisteredReceiverGetsNothingEvenWhenRemovedDuringTheDelivery) {
    {
        ShutdownReceiver gone;
        EXPECT_EQ(testing::RegisteredCount(SteamShutdown_t::k_iCallback), 1);
    }
    EXPECT_EQ(testing::RegisteredCount(SteamShutdown_t::k_iCallback), 0);  // the destructor unregisters

    ShutdownReceiver first;
    ShutdownReceiver second;
    // Whichever is called first removes the other, which then must not be called.
    first.victim = &second;
    second.victim = &first;
    testing::PostShutdown();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(first.calls + second.calls, 1);
    EXPECT_EQ(testing::RegisteredCount(SteamShutdown_t::k_iCallback), 1);

    first.callback.Unregister();
    second.callback.Unregister();
    EXPECT_FALSE(first.callback.IsRegistered());
    testing::PostShutdown();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(first.calls + second.calls, 1);
}

}  // namespace SteamApiTest
