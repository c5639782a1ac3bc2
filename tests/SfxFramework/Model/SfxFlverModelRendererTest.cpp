// The effect model renderers of the framework: the blend selector's modes and the neutral
// renderer.
#include "SfxFramework/Source/Model/SfxFlverModelRenderer.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace SfxFlverModelRendererTest {

// One test compares the blend selector's result with a table for selectors 0 to 7, where the index
// is the selector: 3 and 5 share mode 5, while 0, 6 and 7 give 255. The other calls the neutral
// renderer's methods in turn and checks that it stores what it is given and changes nothing else.
TEST(SfxModelBlendMode, MapsTheAppearanceSelectors) {
    const zk_uint8 expected[] = {255, 0, 2, 5, 4, 5, 255, 255};
    for (zk_uint8 selector = 0; selector < 8; ++selector)
        EXPECT_EQ(SfxModelBlendMode(selector), expected[selector]) << int(selector);
}

TEST(SfxFlverModelRenderer, TheNeutralRendererAcceptsEverythingAndDrawsNothing) {
    SfxFlverModelRenderer renderer(ZKKR::GetDefaultHeap());
    // These addresses point at no real objects, so the renderer may store and return them but must
    // not follow them.
    auto* system = reinterpret_cast<SfxSystem*>(0x10);
    auto* model = reinterpret_cast<Flver::FlverModelData*>(0x20);
    EXPECT_TRUE(renderer.Initialize(system, model));
    EXPECT_EQ(renderer.GetSource(), system);
    EXPECT_EQ(renderer.GetModel(), model);
    EXPECT_EQ(renderer.SetModelState(3.0f), 0);
    // The sevens are a marker: a write to x by QueryModel would show.
    Vector4 extent{7, 7, 7, 7};
    const Matrix44 world = Matrix44::Identity();
    renderer.QueryModel(&extent, &world);
    EXPECT_EQ(extent.x, 7.0f);
    renderer.SetWorldMatrix(world);
    renderer.SetFlags(-1);
    renderer.SetOption(5);
    renderer.Draw(nullptr, SfxModelInstanceRecord{});
    renderer.Release();
}

}  // namespace SfxFlverModelRendererTest
