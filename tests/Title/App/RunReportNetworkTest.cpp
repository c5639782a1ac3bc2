// The application starts the class library's network service on its network heap and stops it
// last; the run report shows it running on that heap, then stopped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/App/RunReport.h"
#include "Title/Source/Network/Session/NetMultiplayHistory.h"

namespace RunReportNetworkTest {

// The JSON is built anew on each call and searched for the exact text, so the space after a colon
// matters and a change to the report's layout breaks these checks.
bool Has(const std::string& text) {
    return RunReport::ToJson().find(text) != std::string::npos;
}

TEST(RunReportNetwork, TheServiceRunsOnTheNetworkHeapUntilTheApplicationStopsIt) {
    constexpr zk_size_t kHeapSize = 64 << 10;
    // The heap lives inside this buffer. It is declared before the heap object and so is freed
    // after it.
    std::vector<zk_uint8> block(kHeapSize);
    RegularHeapMemory network(kAppHeapNetwork);
    ASSERT_TRUE(network.CreateOnBuffer(block.data(), kHeapSize, "NetworkHeap"));
    ASSERT_TRUE(AppMemoryManager::RegisterHeap(&network));
    // The service is process-wide: had an earlier test left it running, the start below would not
    // prove which heap it was started on.
    ASSERT_FALSE(ZKNW::IsNetworkStarted());
    RunReport::Clear();

    ASSERT_TRUE(GetAppSubsystems()->StartNetworkService());
    EXPECT_EQ(ZKNW::GetNetworkAllocator(), network.GetAllocator());
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));  // a log appender's start takes the same heap
    // This gives back only the extra start made just above. The application's own start still
    // holds the service, which is why the sample that follows reads "started".
    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));
    RunReport::Sample(RunReport::Phase::AfterLastFrame);
    EXPECT_TRUE(Has("\"networkService\": \"started\""));
    EXPECT_TRUE(Has("\"networkServiceHeap\": \"NetworkHeap\""));

    GetAppSubsystems()->StopNetworkService();
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
    // The default settings must let go of the network heap, since it is released below and a later
    // start with defaults would otherwise build on it.
    EXPECT_EQ(ZKNW::GetDefaultNetworkServiceSettings().parentAllocator, GetSystemHeapAllocator());
    RunReport::Sample(RunReport::Phase::AfterShutdown);
    EXPECT_TRUE(Has("\"networkService\": \"stopped\""));
    RunReport::Clear();
    // The order matters: the service has stopped using the heap, then the heap leaves the
    // manager's register, and only then is it released.
    AppMemoryManager::UnregisterHeap(&network);
    network.Release();
}

TEST(RunReportSession, OfflineTheSessionFieldsAreZeroOrEmptyAndNoPhantomIsShown) {
    RunReport::Clear();
    // The flows of tests run before this one in the process leave their phases and reports behind.
    NetMultiplayHistory::Clear();
    RunReport::Sample(RunReport::Phase::AfterLastFrame);
    // Each text pairs a field with its value, so a field that is missing fails just as a wrong
    // value does.
    for (const char* field : {"\"role\": 0", "\"members\": 0", "\"lobbyMembers\": 0", "\"phases\": []",
                              "\"reports\": []", "\"packetsSent\": []", "\"packetsReceived\": []"})
        EXPECT_TRUE(Has(field)) << field;
    // The phantom is left out altogether when there is none, unlike the fields above, which stay
    // and show zero or an empty list.
    EXPECT_FALSE(Has("\"phantom\"")) << RunReport::ToJson();
    RunReport::Clear();
}

}  // namespace RunReportNetworkTest

#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSurveillance.h"
#include "Fixtures/FakeNetLayer.h"
#include "Platform/Steam/SteamTesting.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"

namespace RunReportNetworkTest {

// The report's text of the library's threads: the list between "threads" and its closing bracket.
std::string ThreadsField() {
    const std::string json = RunReport::ToJson();
    const std::size_t start = json.find("\"threads\"");
    // A missing field gets its own answer, so a test can tell it from an empty list, which comes
    // back as "[]".
    if (start == std::string::npos) return "<absent>";
    // The list is taken to end at the first closing bracket, so a thread's name must not contain
    // one.
    const std::size_t end = json.find(']', start);
    std::string field;
    bool quoted = false;
    for (std::size_t i = json.find('[', start); i <= end; ++i) {
        if (json[i] == '"') quoted = !quoted;
        // Layout blanks are dropped but those inside quotes are kept, so [ "Tessaline Main" ]
        // becomes ["Tessaline Main"]. Escapes are not handled: every quote character opens or
        // closes a name.
        if (quoted || (json[i] != ' ' && json[i] != '\n')) field += json[i];
    }
    return field;
}

class RunReportSessionLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(network.IsLive());
        // Any registry left by other tests is set aside, so that each test starts with none and a
        // registry seen later comes from its own manager. TearDown puts the old one back.
        m_previousRegistry = GetNetManagerRegistry();
        SetNetManagerRegistry(nullptr);
        plat::steam::testing::Reset();
        RunReport::Clear();
    }
    void TearDown() override {
        RunReport::Clear();
        // This runs for every test, also the one that never starts Steam, so the tests themselves
        // need no clean-up. The testing state is reset after the shutdown, and the network heap, a
        // member, goes only after TearDown.
        SteamAPI_Shutdown();
        plat::steam::testing::Reset();
        SetNetManagerRegistry(m_previousRegistry);
    }

    ZKTest::NetworkHeapFixture network;

private:
    NetManagerRegistry* m_previousRegistry = nullptr;
};

TEST_F(RunReportSessionLibrary, TheBasicManagerRunsTheLibrarysThreadsUntilItGoes) {
    ASSERT_TRUE(SteamAPI_Init());
    {
        // The two objects refer to each other: the manager takes the link's address and the link
        // is then attached to the manager. The link is declared first, so it is still there while
        // the manager is destroyed.
        NetBasicManagerGame link;
        NetBasicManager basic(&link);
        link.Attach(&basic);
        basic.Initialize();
        EXPECT_NE(basic.GetSessionManager(), nullptr);
        // The sample has to be taken inside the block, because the manager's end takes the threads
        // and the registry with it.
        RunReport::Sample(RunReport::Phase::AfterLastFrame);
        // Every slot, the summon manager's among them.
        EXPECT_TRUE(Has("\"registrySlots\": [0, 1, 2, 3, 4, 5, 6, 7, 8]"));
        EXPECT_TRUE(Has("\"registryAfterLastFrame\": true"));
        EXPECT_EQ(ThreadsField(), "[\"Tessaline Main\",\"Tessaline Event\",\"Tessaline Surveillance\"]");
        EXPECT_TRUE(Has("\"signedIn\": true"));
    }
    // Gone with the basic manager, in the library's order: nothing of it is left running.
    EXPECT_EQ(ZKJTD::SteamSurveillance::FindInstance(), nullptr);
    EXPECT_EQ(ZKJTD::SessionManager::FindInstance(), nullptr);
    RunReport::Sample(RunReport::Phase::AfterShutdown);
    // The field is still written after the shutdown, now with no names in it.
    EXPECT_EQ(ThreadsField(), "[]");
    EXPECT_TRUE(Has("\"registry\": false"));
    EXPECT_TRUE(Has("\"registryAfterLastFrame\": true")) << "the frame limit's value stays";
    EXPECT_TRUE(Has("\"signedIn\": true"));  // the last state the surveillance showed
}

TEST_F(RunReportSessionLibrary, WithoutThePlatformTheLibraryStaysDown) {
    NetBasicManagerGame link;
    NetBasicManager basic(&link);
    link.Attach(&basic);
    // SteamAPI_Init was not called, so Initialize fails and the registry stays null, as SetUp left
    // it.
    EXPECT_FALSE(basic.Initialize());
    EXPECT_EQ(GetNetManagerRegistry(), nullptr);  // online play is not set up
    RunReport::Sample(RunReport::Phase::AfterLastFrame);
    EXPECT_EQ(ThreadsField(), "[]");
    // The sign-in field is absent here, not false: false is reported for a user known to be signed
    // out, as in the next test.
    EXPECT_FALSE(Has("\"signedIn\""));
}

TEST_F(RunReportSessionLibrary, ASignedOutUserIsReportedSignedOut) {
    ASSERT_TRUE(SteamAPI_Init());
    // The state is set before Initialize, so the library finds the user signed out from its start
    // and the sample cannot pick up an earlier signed-in state.
    plat::steam::testing::SetLoggedOn(false);
    NetBasicManagerGame link;
    NetBasicManager basic(&link);
    link.Attach(&basic);
    basic.Initialize();
    RunReport::Sample(RunReport::Phase::AfterLastFrame);
    EXPECT_TRUE(Has("\"signedIn\": false"));
}

}  // namespace RunReportNetworkTest
