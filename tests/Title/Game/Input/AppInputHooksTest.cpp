// The application's input hooks: the input object and the input manager it takes its devices from
// are made together or not at all.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Platform/DInput/DInputTesting.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/Game/Input/AppInput.h"

namespace {

// The default heap, refusing every block of at least the given size.
class RefusingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit RefusingHeap(zk_size_t limit) : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()), m_limit(limit) {}
    void* Allocate(zk_size_t size) override { return size >= m_limit ? nullptr : GetTarget()->Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return size >= m_limit ? nullptr : GetTarget()->AllocateAligned(size, alignment);
    }

private:
    zk_size_t m_limit;
};

TEST(AppInputHooks, AHeapThatCannotHoldTheInputObjectLeavesNoInputManagerBehind) {
    plat::dinput::testing::Reset();
    RefusingHeap heap(sizeof(AppInput));
    AppSubsystems subsystems;
    EXPECT_FALSE(subsystems.InitializeInput(&heap, nullptr, 0));
    EXPECT_FALSE(subsystems.HasInput());
    EXPECT_EQ(subsystems.GetAppInput(), nullptr);
    EXPECT_EQ(plat::dinput::testing::LiveObjectCount(), 0) << "the manager's input object was released";
    plat::dinput::testing::Reset();
}

}  // namespace
