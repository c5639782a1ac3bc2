// Process entry of the game. For now it brings up the class library's memory and reports it.
#include <cstdio>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

int main() {
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    void* probe = heap->Allocate(64);
    std::printf("Greyvault2: default heap %d ready, %u of %u bytes free\n", heap->GetHeapId(), heap->GetFreeSize(),
                heap->GetTotalSize());
    ZKKR::HeapDelete(probe, heap);
    std::printf("Greyvault2: shut down\n");
    return probe != nullptr ? 0 : 1;
}
