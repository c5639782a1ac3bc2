/*
 * Takes one scene lighting object from construction through Initialize, Latch, Apply and Finalize,
 * checking its state along the way. Apply receives a recording context that stores callbacks and
 * their blocks without running them, so the test can inspect order and contents afterwards.
 */
#include "Title/Source/Graphics/Draw/RaveloSceneLighting.h"

#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"

namespace RaveloSceneLightingTestDetail {

// Keeps the callbacks recorded on it; its scratch is plain heap memory.
class CallCountingContext : public IDrawContext {
public:
    void CallWithDeviceContext(DeviceContextFunction function, void* block, void*) override {
        functions.push_back(function);
        blocks.push_back(block);
    }
    // Reserves size Vector4 elements, not size bytes. Growing the outer vector moves the inner
    // ones without relocating their buffers, so pointers already held in blocks stay valid while
    // the context lives.
    void* AllocScratch(zk_uint32 size, zk_uint32) override {
        storage.emplace_back(size);
        return storage.back().data();
    }
    std::vector<DeviceContextFunction> functions;
    std::vector<void*> blocks;
    std::vector<std::vector<Vector4>> storage;
};

TEST(RaveloSceneLighting, LifecycleLatchAndApplyOfRecordZero) {
    RaveloSceneLighting lighting(GetSystemHeapAllocator());
    EXPECT_EQ(lighting.GetLights().GetCount(), 12);
    // The fog table is absent until the draw system initialises.
    EXPECT_EQ(lighting.GetFogRecord(0), nullptr);
    ViewParam view{};
    view.InitDefault();
    CallCountingContext before;
    lighting.Apply(&before, view);
    // With no fog records yet, Apply records a single callback; after Initialize it records two.
    EXPECT_EQ(before.functions.size(), 1u);

    ASSERT_TRUE(lighting.Initialize());
    EXPECT_EQ(lighting.GetLight(7)->index, 7);
    EXPECT_EQ(lighting.GetLight(7)->owner, &lighting.GetLights());
    lighting.GetLight(0)->mainDirection = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    lighting.GetFogRecord(0)->curve = 0.5f;
    lighting.Latch();
    // Record 3 follows record 0's direction; the fog latch ran too.
    EXPECT_FLOAT_EQ(lighting.GetLight(3)->applied.direction.z, 1.0f);
    // The curve of 0.5 set above reads back as an exponent of 1.5 once latched.
    EXPECT_FLOAT_EQ(lighting.GetFogRecord(0)->latched.curveExponent, 1.5f);
    EXPECT_FLOAT_EQ(lighting.GetMainLightDirection(view).z, 1.0f);

    CallCountingContext context;
    lighting.Apply(&context, view);
    // Must stop the test on a mismatch, since indexes 0 and 1 are read below.
    ASSERT_EQ(context.functions.size(), 2u);
    EXPECT_EQ(context.functions[0], &ApplySceneLightConstants);
    EXPECT_EQ(context.functions[1], &ApplySceneFogConstants);
    const auto* fog = static_cast<const SceneFogApplyBlock*>(context.blocks[1]);
    EXPECT_FLOAT_EQ(fog->cameraHeight, view.world.row[3].y);

    lighting.Finalize();
    EXPECT_EQ(lighting.GetFog().GetCount(), 0);
}

}  // namespace RaveloSceneLightingTestDetail
