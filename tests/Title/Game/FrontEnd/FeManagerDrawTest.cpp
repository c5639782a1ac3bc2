// The front-end manager's layout scenes on the headless device: the manager sets the layout
// scene system up on its launch heap with the render system it is given, draws every scene
// through it, and shuts it down with its heaps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Fixtures/FloWriter.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"

namespace FeManagerDrawTest {

class FeManagerDrawTest : public GraphicsTestSupport::GraphicsTest {
protected:
    static constexpr zk_size_t kMenuHeapSize = 0x400000;
    void SetUp() override {
        // The device has to exist before it can be made current, and the menu heap is then laid
        // over a buffer owned by the fixture.
        GraphicsTest::SetUp();
        ASSERT_NE(MakeDevice(ZKTest::SmallWindowedParams()), nullptr);
        ZKGR::SetCurrentDrawDevice(Device());
        m_block = std::make_unique<unsigned char[]>(kMenuHeapSize);
        ASSERT_TRUE(menuHeap.CreateOnBuffer(m_block.get(), kMenuHeapSize, "Menu"));
    }
    void TearDown() override {
        // The heap is released here, while its buffer still exists: m_block is declared after
        // menuHeap, so the buffer would otherwise be freed before the heap is destroyed.
        menuHeap.Release();
        GraphicsTest::TearDown();
    }
    RegularHeapMemory menuHeap{26};

private:
    std::unique_ptr<unsigned char[]> m_block;
};

TEST_F(FeManagerDrawTest, ScenesOnTheLaunchHeapDrawThroughTheRenderSystem) {
    // Taken before the manager touches the heap, this is the figure the last check needs to show
    // that everything was given back.
    const zk_uint32 menuFree = menuHeap.GetFreeSize();
    FeRenderSystem system(Allocator());
    auto manager = std::make_unique<FeManager>();
    manager->Initialize(&menuHeap, &system);
    ASSERT_TRUE(FeLayoutSystem::IsInitialized());
    EXPECT_EQ(FeLayoutSystem::GetAllocator(), GetFeHeapSet()->GetLaunchAllocator());
    EXPECT_EQ(FeLayoutSystem::GetSecondAllocator(), manager->GetBackAllocator());

    ZKTest::FloFileSpec spec;
    spec.groups = {ZKTest::FloGroupSpec{}};
    // The one scene in the file is the one CreateScene asks for below with 1, 0 and 0.
    spec.scenes = {{1, 0, 0, 0}};
    std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(spec);
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    FeLayoutSceneLinked* scene = FeLayoutSystem::CreateScene(&file, 1, 0, 0);
    ASSERT_TRUE(scene != nullptr && scene->Start());
    manager->Update(0.0f);
    {
        // The inner scope ends the draw context before the render system's counts are read.
        DrawContext draw(Device());
        draw.SetViewport(0, 0, 1280, 720, 0.0f, 1.0f);
        manager->Draw(&draw);
    }
    // The scene was made through the layout system and not through the manager, so a count of one
    // shows that the manager draws whatever scenes that system holds.
    EXPECT_EQ(system.GetFrameCounts().scenes, 1u);

    // The scene left behind goes with the layout system, and the heaps with the manager.
    manager.reset();
    EXPECT_FALSE(FeLayoutSystem::IsInitialized());
    EXPECT_EQ(menuHeap.GetFreeSize(), menuFree);
}

// Whoever sets the layout system up also shuts it down. The manager finds it running, keeps its
// allocators and leaves it running when destroyed.
TEST_F(FeManagerDrawTest, ALayoutSystemSetUpElsewhereIsLeftAlone) {
    FeRenderSystem system(Allocator());
    ASSERT_TRUE(FeLayoutSystem::Initialize(Allocator(), Allocator(), &system, nullptr));
    {
        FeManager manager;
        manager.Initialize(&menuHeap, &system);
        EXPECT_EQ(FeLayoutSystem::GetAllocator(), Allocator());
    }
    EXPECT_TRUE(FeLayoutSystem::IsInitialized());
    // The layout system is process-wide state and was given this test's render system, so it is
    // shut down before that object goes out of scope.
    FeLayoutSystem::Shutdown();
}

}  // namespace FeManagerDrawTest
