// The run report's network fields: "started" or "stopped" for the class library's network service,
// the name of the application heap its allocator belongs to while it runs, and whether the session
// library was prepared at start-up.
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/App/RunReportSamplers.h"

namespace RunReportSamplers {

void SampleNetwork(RunReport::Phase) {
    RunReport::SetBool("sessionLibrary.preInitialized", GetAppSubsystems()->IsSurveillancePreInitialized());
    const bool started = ZKNW::IsNetworkStarted();
    RunReport::SetString("networkService", started ? "started" : "stopped");
    if (!started) return;
    ZKKR::ZKAllocator* allocator = ZKNW::GetNetworkAllocator();
    for (zk_int32 id = 0; id < AppMemoryManager::GetIdTableSize(); ++id) {
        HeapMemory* heap = AppMemoryManager::GetHeap(id);
        if (heap != nullptr && heap->GetAllocator() == allocator) RunReport::SetString("networkServiceHeap", heap->GetName());
    }
}

}  // namespace RunReportSamplers
