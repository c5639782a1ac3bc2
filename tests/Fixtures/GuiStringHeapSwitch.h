// The debug GUI's string heap in tests, with a switch: while it lives, GUIStringAllocator is a face
// over the system heap (large enough for lines of 65,535 units) that counts the blocks it gives
// and has alive, and that refuses every block while `refuse` is set, or the next one once
// `refuseAfter` more were asked for (-1: never; reaching it sets `refuse`). The allocator it replaced comes back when it
// goes. Make it after the GUI's heap (GuiTestHeap) and let it go before.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "GuiFramework/GUIAllocators.h"

namespace ZKTest {

class GuiStringHeapSwitch : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    GuiStringHeapSwitch() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()), m_previous(GuiFramework::GUIStringAllocator) {
        GuiFramework::GUIStringAllocator = this;
    }
    ~GuiStringHeapSwitch() { GuiFramework::GUIStringAllocator = m_previous; }
    GuiStringHeapSwitch(const GuiStringHeapSwitch&) = delete;
    GuiStringHeapSwitch& operator=(const GuiStringHeapSwitch&) = delete;

    void* Allocate(zk_size_t size) override { return Counted(Refusing() ? nullptr : ZKForwardingAllocatorTo::Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Counted(Refusing() ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void Free(void* block) override {
        if (block != nullptr) --liveBlocks;
        ZKForwardingAllocatorTo::Free(block);
    }

    bool refuse = false;
    zk_int32 refuseAfter = -1;
    // Blocks given since construction, and those not yet freed.
    zk_int32 allocations = 0;
    zk_int32 liveBlocks = 0;
    zk_int32 refusals = 0;

private:
    bool Refusing() {
        if (refuseAfter == 0) {
            refuse = true;
            refuseAfter = -1;
        } else if (refuseAfter > 0) {
            --refuseAfter;
        }
        if (refuse) ++refusals;
        return refuse;
    }
    void* Counted(void* block) {
        if (block != nullptr) {
            ++allocations;
            ++liveBlocks;
        }
        return block;
    }

    ZKKR::ZKAllocator* m_previous;
};

}  // namespace ZKTest
