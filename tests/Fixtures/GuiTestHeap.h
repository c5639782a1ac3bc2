// The debug GUI's heap in tests: a buffer heap (128 KiB unless a test needs more) that all three
// GUI allocators point at while it lives (the reflection and GUI modules are registered first). Leaks show as blocks
// still allocated when the test ends.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GuiFrameworkModule.h"
#include "Fixtures/BufferHeap.h"

namespace ZKTest {

class GuiTestHeap {
public:
    static constexpr zk_size_t kSize = 0x20000;

    explicit GuiTestHeap(zk_size_t size = kSize) : m_heap(size, 5016) {
        ZKRF::RegisterReflectionModule();
        GuiFramework::RegisterGuiFrameworkModule();
        GuiFramework::SetGUIAllocators(m_heap.get());
    }
    ~GuiTestHeap() { GuiFramework::SetGUIAllocators(nullptr); }
    GuiTestHeap(const GuiTestHeap&) = delete;
    GuiTestHeap& operator=(const GuiTestHeap&) = delete;

    ZKKR::ZKAllocator* get() { return m_heap.get(); }
    zk_uint32 BlockCount() { return m_heap->GetAllocatedBlockCount(); }

private:
    BufferHeap m_heap;
};

}  // namespace ZKTest
