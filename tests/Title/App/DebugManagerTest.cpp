// The debug manager: its settings, and when it loads and releases the simple shader set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/App/AppDebugManager.h"

namespace DebugManagerTest {

// The debug heap (15) registered for one test, so its allocator differs from every other id's.
class DebugHeap {
public:
    DebugHeap() : m_heap(DebugManager::kDebugHeapId), m_block(std::malloc(kSize)) {
        EXPECT_TRUE(m_heap.CreateOnBuffer(m_block, kSize, "DebugHeap"));
        EXPECT_TRUE(AppMemoryManager::RegisterHeap(&m_heap));
    }
    ~DebugHeap() {
        AppMemoryManager::UnregisterHeap(&m_heap);
        m_heap.Release();
        std::free(m_block);
    }
    DebugHeap(const DebugHeap&) = delete;
    DebugHeap& operator=(const DebugHeap&) = delete;
    ZKKR::ZKAllocator* Allocator() { return m_heap.GetAllocator(); }

private:
    static constexpr zk_size_t kSize = 64 << 10;
    RegularHeapMemory m_heap;
    void* m_block;
};

// Without a draw device the set loads nothing; with one, what it loads lives on the debug heap
// (the set's own loading is tested with the draw contexts).
class DebugManagerFixture : public ::testing::Test {
protected:
    DebugHeap debugHeap;
};

TEST_F(DebugManagerFixture, TheShaderSetLivesOnTheDebugHeapAndInitializeStillSucceedsWithoutADevice) {
    auto manager = std::make_unique<AppDebugManager>();
    EXPECT_EQ(manager->GetSetting32(), 416u);
    EXPECT_EQ(manager->GetSetting16(), 0u);
    EXPECT_EQ(manager->GetSetting8(), 1u);
    ASSERT_NE(debugHeap.Allocator(), GetHeapAllocator(kAppHeapSystem));
    EXPECT_EQ(manager->GetShaderSet().GetAllocator(), debugHeap.Allocator());

    DebugManager* base = manager.get();
    EXPECT_EQ(DebugManager::GetCurrentShaderSet(), nullptr);
    EXPECT_TRUE(base->Initialize());
    // Current from Initialize to Finalize: debug drawing anywhere binds its set.
    EXPECT_EQ(DebugManager::GetCurrent(), base);
    EXPECT_EQ(DebugManager::GetCurrentShaderSet(), &manager->GetShaderSet());
    EXPECT_EQ(manager->GetShaderSet().GetLoadedCount(), 0);
    EXPECT_EQ(manager->GetShaderSet().GetCombination(0).declaration, nullptr);
    base->Finalize();
    EXPECT_EQ(DebugManager::GetCurrent(), nullptr);
    base->Finalize();
    manager.reset();  // through the base's virtual destructor
}

// Every simple shader file present, served from memory.
bool ServeShader(Memory& memory, const zk_wchar* path) {
    const std::u16string name(path);
    static const zk_uint32 kVertex[2] = {0xFFFE0300u, 0x0000FFFFu};
    static const zk_uint32 kPixel[2] = {0xFFFF0300u, 0x0000FFFFu};
    return memory.CopyFrom(name.find(u"_F.fxo") != std::u16string::npos ? kPixel : kVertex, 8);
}

class DebugManagerDeviceTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        SimpleShaderSet::SetFileReader(&ServeShader);
    }
    void TearDown() override {
        SimpleShaderSet::SetFileReader(nullptr);
        GraphicsDeviceTest::TearDown();
    }
    DebugHeap debugHeap;
};

TEST_F(DebugManagerDeviceTest, InitializeLoadsTheSetOnTheDebugHeapAndFinalizeReleasesIt) {
    DebugManager manager;
    EXPECT_TRUE(manager.Initialize());
    EXPECT_EQ(manager.GetShaderSet().GetLoadedCount(), 8);
    EXPECT_EQ(ZKKR::GetAllocatorOf(manager.GetShaderSet().GetVertexShader(0)), debugHeap.Allocator());
    EXPECT_TRUE(manager.Initialize());  // a second start releases what the first loaded
    EXPECT_EQ(manager.GetShaderSet().GetLoadedCount(), 8);
    manager.Finalize();
    EXPECT_EQ(manager.GetShaderSet().GetLoadedCount(), 0);
    EXPECT_TRUE(manager.Initialize());  // the destructor releases the rest
}

}  // namespace DebugManagerTest
