// The session library's surveillance over the loopback hub: the process's user comes from the hub
// client. (The hub's server switch reaches another process's user only: in one process the
// installed user is the hub's default user, which the switch does not address.)
#include <gtest/gtest.h>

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
    int Posted(const char16_t* eventName) const {
        return log.Count(std::u16string(u"イベント<") + eventName + u">を登録しました");
    }

    std::unique_ptr<plat::steam::LoopbackHub> hub;
    std::unique_ptr<plat::steam::LoopbackClient> client;
};

TEST_F(SteamLoopbackSurveillance, TheHubClientsUserIsTheLocalPlayerAndSignsIn) {
    ASSERT_TRUE(ZKJT::JTSurveillance::Initialize(nullptr));
    EXPECT_TRUE(ZKJT::JTSurveillance::IsSignedIn());
    const ZKJT::JTPlayerDataHandle local = ZKJT::GetCurrentPlayer();
    EXPECT_EQ(local.GetSteamId(), kCarol);
    ZKTX::ZKWString name;
    EXPECT_EQ(JTTestSupport::Text(*local.GetName(&name)), u"Carol");

    EXPECT_EQ(Posted(u"EVENT_SIGN_IN"), 1);
}

}  // namespace SteamLoopbackSurveillanceTest
