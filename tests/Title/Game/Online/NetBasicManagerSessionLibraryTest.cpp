// The basic manager's bridge to the session library: the library's parts stop in its order when
// the basic manager goes.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSurveillance.h"
#include "Fixtures/FakeNetLayer.h"
#include "Platform/Steam/SteamTesting.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

namespace NetBasicManagerSessionLibraryTest {

struct Lines {
    std::mutex mutex;
    std::vector<std::u16string> texts;
    static void Receive(zk_int32, const zk_wchar* message, void* context) {
        Lines* self = static_cast<Lines*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->texts.push_back(message);
    }
    int IndexOf(const std::u16string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == text) return static_cast<int>(i);
        return -1;
    }
};

TEST(NetBasicManagerSessionLibrary, TheSessionManagerStopsBeforeTheEventsAndTheRestAfterTheGamesManagers) {
    ZKTest::NetworkHeapFixture network;
    ASSERT_TRUE(network.IsLive());
    NetManagerRegistry* previous = GetNetManagerRegistry();
    SetNetManagerRegistry(nullptr);
    plat::steam::testing::Reset();
    ASSERT_TRUE(SteamAPI_Init());
    Lines lines;
    {
        NetBasicManager basic;
        basic.Start();
        ASSERT_TRUE(basic.IsSessionManagerStarted());
        EXPECT_NE(ZKJTD::SteamSurveillance::FindInstance(), nullptr);
        // Listen in on the library in the bridge's place until its stop clears the callback.
        ZKJT::SetLogCallback(&Lines::Receive, &lines);
    }
    const int mainJoined = lines.IndexOf(u"Tessaline MainスレッドのJOIN完了");
    const int eventStopped = lines.IndexOf(u"Tessaline Eventスレッドの停止");
    EXPECT_GE(mainJoined, 0);
    EXPECT_GT(eventStopped, mainJoined);
    // The log callback goes before the surveillance and the event manager: nothing of theirs is heard.
    EXPECT_EQ(lines.IndexOf(u"Tessaline SurveillanceスレッドのJOIN完了"), -1);
    EXPECT_EQ(ZKJTD::SteamSurveillance::FindInstance(), nullptr);
    EXPECT_EQ(ZKJTD::SessionManager::FindInstance(), nullptr);
    SteamAPI_Shutdown();
    plat::steam::testing::Reset();
    SetNetManagerRegistry(previous);
}

}  // namespace NetBasicManagerSessionLibraryTest
