// The debug manager: its settings, and what it asks of the debug shader set when.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/App/AppDebugManager.h"

namespace DebugManagerTest {

// Records the shader set's calls and the allocator each was given.
struct ShaderSetRecorder {
    std::vector<std::string> calls;
    std::vector<ZKKR::ZKAllocator*> allocators;
    zk_int32 loaded = 4;

    DebugShaderSetHooks Hooks() {
        return DebugShaderSetHooks{
            [](ZKKR::ZKAllocator* allocator, void* context) -> zk_int32 {
                auto* self = static_cast<ShaderSetRecorder*>(context);
                self->calls.push_back("load");
                self->allocators.push_back(allocator);
                return self->loaded;
            },
            [](ZKKR::ZKAllocator* allocator, void* context) {
                auto* self = static_cast<ShaderSetRecorder*>(context);
                self->calls.push_back("release");
                self->allocators.push_back(allocator);
            },
            this};
    }
};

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

class DebugManagerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        hooks = recorder.Hooks();
        DebugShaderSet::SetHooks(&hooks);
    }
    void TearDown() override { DebugShaderSet::SetHooks(nullptr); }

    DebugHeap debugHeap;
    ShaderSetRecorder recorder;
    DebugShaderSetHooks hooks{};
};

TEST_F(DebugManagerFixture, InitializeReloadsTheShadersFinalizeAndDestructionReleaseThem) {
    auto manager = std::make_unique<AppDebugManager>();
    EXPECT_EQ(manager->GetSetting32(), 416u);
    EXPECT_EQ(manager->GetSetting16(), 0u);
    EXPECT_EQ(manager->GetSetting8(), 1u);
    ASSERT_NE(debugHeap.Allocator(), GetHeapAllocator(kAppHeapSystem));
    EXPECT_EQ(manager->GetShaderSet().GetAllocator(), debugHeap.Allocator());
    EXPECT_TRUE(recorder.calls.empty());

    DebugManager* base = manager.get();
    EXPECT_TRUE(base->Initialize());
    EXPECT_EQ(manager->GetShaderSet().GetLoadedCount(), 4);
    EXPECT_TRUE(base->Initialize());  // a second start releases what the first loaded
    base->Finalize();
    base->Finalize();  // nothing left to release
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"load", "release", "load", "release"}));

    EXPECT_TRUE(base->Initialize());
    recorder.calls.clear();
    manager.reset();  // through the base's virtual destructor
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"release"});
    for (ZKKR::ZKAllocator* allocator : recorder.allocators) EXPECT_EQ(allocator, debugHeap.Allocator());
}

TEST_F(DebugManagerFixture, WithoutAGraphicsDeviceTheSetLoadsNothingAndStillInitialises) {
    DebugShaderSet::SetHooks(nullptr);
    DebugManager manager;
    EXPECT_TRUE(manager.Initialize());
    EXPECT_EQ(manager.GetShaderSet().GetLoadedCount(), 0);
    manager.Finalize();
    EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace DebugManagerTest
