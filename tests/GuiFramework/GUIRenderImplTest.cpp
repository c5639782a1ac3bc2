// The device-level back end's own operations on a recording device context: its blend table
// (subtract and reverse subtract the other way round from the draw context's), the state reset
// with filters and addressing, and the viewport it reads once for the transform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/GUIRecordingDrawContext.h"
#include "GuiFramework/GUIRenderImpl.h"
#include "GuiFramework/GUITransform.h"
#include "GuiFramework/GUIVertex.h"
#include "GuiFramework/GUIViewport.h"

namespace GUIRenderImplTest {

using Lines = std::vector<std::string>;

// Supplies the device context the base class asks for and offers no draw system. It borrows the
// device and does not delete it, so the device must outlive it. The tests declare the device first
// for that reason.
class DeviceRender : public GuiFramework::GUIRenderImpl {
public:
    explicit DeviceRender(IDrawContext* device) : m_device(device) {}
    DrawSystem* GetDrawSystem() override { return nullptr; }

protected:
    IDrawContext* GetDeviceContext() override { return m_device; }

private:
    IDrawContext* m_device;
};

TEST(GUIRenderImpl, BlendModesFourAndFiveTakeSubtractAndReverseSubtract) {
    ZKTest::GUIRecordingDrawContext device;
    DeviceRender render(&device);
    // The two modes differ in one entry, state 27, which is 1 for mode 4 and 2 for mode 5. Modes 0
    // and 6 together add a single entry.
    render.SetBlendMode(4);
    render.SetBlendMode(5);
    render.SetBlendMode(0);
    render.SetBlendMode(6);
    EXPECT_EQ(device.log, (Lines{"state 25=1", "state 27=1", "state 29=4", "state 30=1",  //
                                 "state 25=1", "state 27=2", "state 29=4", "state 30=1",  //
                                 "state 25=0"}));
}

TEST(GUIRenderImpl, ResetAlsoSetsLinearFiltersAndClampedAddressingOnFourStages) {
    ZKTest::GUIRecordingDrawContext device;
    DeviceRender render(&device);
    render.ResetRenderStates();
    // One combined entry comes first, then six sampler settings for each of four stages, 25 in
    // all. Stage 3 therefore starts at 1 + 3 * 6 = 19 and ends at 24.
    ASSERT_EQ(device.log.size(), 1u + 4u * 6u);
    EXPECT_EQ(device.log[0], "states 1=2 0=0 6=0 3=0");
    EXPECT_EQ(device.log[19], "sampler 3 5=2");
    EXPECT_EQ(device.log[24], "sampler 3 2=2");
}

TEST(GUIRenderImpl, TransformReadsTheViewportOnce) {
    ZKTest::GUIRecordingDrawContext device;
    DeviceRender render(&device);
    const GuiFramework::GUITransform transform{0xFFFFFFFFu, 0.0f, 0.0f};
    EXPECT_FALSE(render.IsViewportCached());
    render.SetTransform(&transform);
    // The second call uploads constants again, two uploads per call, but takes the viewport from
    // the cache, so the read count stays at 1.
    render.SetTransform(&transform);
    EXPECT_TRUE(render.IsViewportCached());
    EXPECT_EQ(device.viewportReads, 1);
    ASSERT_EQ(device.constants.size(), 4u);
    // With no translation the origin lands at -1, 1, the top left corner in clip coordinates.
    EXPECT_EQ(device.constants[0].values[12], -1.0f);
    EXPECT_EQ(device.constants[0].values[13], 1.0f);
}

TEST(GUIRenderImpl, DrawsAndViewportGoThroughTheDevice) {
    ZKTest::GUIRecordingDrawContext device;
    DeviceRender render(&device);
    GuiFramework::GUIVertex vertices[3] = {};
    EXPECT_TRUE(render.DrawPrimitive(2, 3, vertices, 28));
    // An unknown primitive type is refused before it reaches the device, so the log below holds
    // one draw.
    EXPECT_FALSE(render.DrawPrimitive(9, 3, vertices, 28));
    GuiFramework::GUIViewport viewport{};
    ASSERT_TRUE(render.GetViewport(&viewport));
    EXPECT_EQ(viewport.width, 800.0f);
    render.SetTexture(1, nullptr);
    EXPECT_EQ(device.log, (Lines{"draw 4 3", "texture 1 none"}));

    // Without a device context the calls fail with false instead of using the null pointer.
    DeviceRender detached(nullptr);
    EXPECT_FALSE(detached.DrawPrimitive(2, 3, vertices, 28));
    EXPECT_FALSE(detached.GetViewport(&viewport));
}

}  // namespace GUIRenderImplTest
