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

namespace RunReportNetworkTest {

bool Has(const std::string& text) {
    return RunReport::ToJson().find(text) != std::string::npos;
}

TEST(RunReportNetwork, TheServiceRunsOnTheNetworkHeapUntilTheApplicationStopsIt) {
    constexpr zk_size_t kHeapSize = 64 << 10;
    std::vector<zk_uint8> block(kHeapSize);
    RegularHeapMemory network(kAppHeapNetwork);
    ASSERT_TRUE(network.CreateOnBuffer(block.data(), kHeapSize, "NetworkHeap"));
    ASSERT_TRUE(AppMemoryManager::RegisterHeap(&network));
    ASSERT_FALSE(ZKNW::IsNetworkStarted());
    RunReport::Clear();

    ASSERT_TRUE(GetAppSubsystems()->StartNetworkService());
    EXPECT_EQ(ZKNW::GetNetworkAllocator(), network.GetAllocator());
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));  // a log appender's start takes the same heap
    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));
    RunReport::Sample(RunReport::Phase::AfterLastFrame);
    EXPECT_TRUE(Has("\"networkService\": \"started\""));
    EXPECT_TRUE(Has("\"networkServiceHeap\": \"NetworkHeap\""));

    GetAppSubsystems()->StopNetworkService();
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
    EXPECT_EQ(ZKNW::GetDefaultNetworkServiceSettings().parentAllocator, GetSystemHeapAllocator());
    RunReport::Sample(RunReport::Phase::AfterShutdown);
    EXPECT_TRUE(Has("\"networkService\": \"stopped\""));
    RunReport::Clear();
    AppMemoryManager::UnregisterHeap(&network);
    network.Release();
}

}  // namespace RunReportNetworkTest
