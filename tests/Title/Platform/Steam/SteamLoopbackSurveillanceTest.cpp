// The session library's surveillance over the loopback hub: the process's user comes from the hub
// client, and the hub's server switch signs it out and in again.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSurveillance.h"
#include "Platform/Steam/Loopback/SteamLoopbackClient.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Steam/Loopback/SteamLoopbackHub.h"

namespace SteamLoopbackSurveillanceTest {

constexpr uint64_t kCarol = 0x0110000100000303ull;

class SteamLoopbackSurveillance : public JTTestSupport::SessionLibraryTest {
protected:
    void SetUp() override {
        // Earlier suites of this program ran the library on heaps that are gone by now.
        ASSERT_TRUE(ZKJTD::LibrarySettings::GetInstance()->RebindAllocator());
        SessionLibraryTest::SetUp();
        // The allocator a library first used in this process would take: an earlier test of this
        // executable may have left it bound to a network heap that is gone.
        ZKJTD::LibrarySettings::GetInstance()->allocator = GetHeapAllocator(kAppHeapNetwork);
        hub = plat::steam::LoopbackHub::ListenLoopback(0);
        ASSERT_TRUE(hub);
        client = plat::steam::LoopbackClient::Connect(hub->Port(), kCarol, "Carol", nullptr);
        ASSERT_TRUE(client);
        client->InstallAsProcessUser();
        ASSERT_TRUE(SteamAPI_Init());
        ASSERT_TRUE(ZKJT::JTEventManager::Initialize());
    }
    void TearDown() override {
        ZKJT::JTSurveillance::Finalize();
        SteamAPI_Shutdown();
        client.reset();
        hub.reset();
        SessionLibraryTest::TearDown();
        plat::steam::testing::Reset();
    }
    // Runs the platform's callbacks until the condition holds; false after 10 s without it.
    bool Until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            SteamAPI_RunCallbacks();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            client->WaitForActivity(50);
        }
    }
    int Posted(const char16_t* eventName) const {
        return log.Count(std::u16string(u"イベント<") + eventName + u">を登録しました");
    }

    std::unique_ptr<plat::steam::LoopbackHub> hub;
    std::unique_ptr<plat::steam::LoopbackClient> client;
};

TEST_F(SteamLoopbackSurveillance, TheHubClientsUserIsTheLocalPlayerAndTheServerSwitchSignsItOutAndIn) {
    ASSERT_TRUE(ZKJT::JTSurveillance::Initialize(nullptr));
    EXPECT_TRUE(ZKJT::JTSurveillance::IsSignedIn());
    const ZKJT::JTPlayerDataHandle local = ZKJT::GetCurrentPlayer();
    EXPECT_EQ(local.GetSteamId(), kCarol);
    ZKTX::ZKWString name;
    EXPECT_EQ(JTTestSupport::Text(*local.GetName(&name)), u"Carol");

    EXPECT_EQ(Posted(u"EVENT_SIGN_IN"), 1);

    ASSERT_TRUE(hub->SetServersConnected(kCarol, false));
    ASSERT_TRUE(Until([&] { return Posted(u"EVENT_SIGN_OUT") == 1; }));
    EXPECT_FALSE(ZKJT::JTSurveillance::IsSignedIn());
    ASSERT_TRUE(hub->SetServersConnected(kCarol, true));
    ASSERT_TRUE(Until([&] { return Posted(u"EVENT_SIGN_IN") == 2; }));
    EXPECT_TRUE(ZKJT::JTSurveillance::IsSignedIn());
}

}  // namespace SteamLoopbackSurveillanceTest
