// The preview target: its four targets and their sizes, the camera switch and blend, the
// picture's state machine and pulses, what a drawing records on the draw context (the scaling
// quad's half-pixel shift, the clear, the light set) and the camera from the montage rows.
#include "Title/Source/Game/Character/Model/Asm/ChrAsmPreviewTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"
#include "Title/Source/Graphics/Draw/PreviewLightBlock.h"

namespace ChrAsmPreviewTargetTest {

// What a drawing leaves on the context.
class RecordingContext : public IDrawContext {
public:
    // Surfaces are appended in push order and the list is not emptied between drawings, so tests
    // read a running total: one drawing adds two entries, and a refused drawing leaves the size as
    // it was.
    bool PushRenderTarget(zk_int32, ZKGR::ZKSurface* surface) override {
        targets.push_back(surface);
        return true;
    }
    bool PopRenderTarget(zk_int32) override { return true; }
    // Unlike the colour targets, a second push overwrites the first, so a test sees the depth
    // surface of the latest push.
    bool PushDepthStencil(ZKGR::ZKSurface* surface) override {
        depth = surface;
        return true;
    }
    // Keeps the arguments of the latest clear; an earlier clear in the same drawing would be
    // overwritten and go unnoticed.
    void Clear(zk_uint32 flags, zk_uint32 colour, zk_float32 depthValue, zk_uint32, const RECT*) override {
        clearFlags = flags;
        clearColour = colour;
        clearDepth = depthValue;
    }
    void PushRenderState(zk_int32 index) override { pushed.push_back(index); }
    void PopRenderState(zk_int32 index) override { popped.push_back(index); }
    // The count is taken as vertices of five floats each (position x, y, z, then u, v). A quad of
    // 4 vertices therefore copies 20 floats, which matches a stride of 20 bytes. The data is
    // copied because the caller's array need not outlive the call.
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        stripType = type;
        stripStride = stride;
        strip.assign(static_cast<const zk_float32*>(data), static_cast<const zk_float32*>(data) + count * 5);
        return true;
    }
    // The preview light block's two constant sets are counted apart from the copies.
    void CallWithDeviceContext(DeviceContextFunction function, void*, void*) override {
        // The function is compared by address and not called, so no device work happens here.
        // Whatever is not one of the two constant functions counts as a copy, so a new kind of
        // callback in the drawing would raise copies and break the check for exactly one.
        if (function == ApplySceneLightConstants || function == ApplySceneFogConstants) ++lightSets;
        else ++copies;
    }
    // Hands out the same 256-byte buffer on every call, so a second allocation overlays the first.
    // Larger requests, or alignments above 16, get null.
    void* AllocScratch(zk_uint32 size, zk_uint32 alignment) override {
        return size <= sizeof(scratch) && alignment <= 16 ? scratch : nullptr;
    }

    std::vector<ZKGR::ZKSurface*> targets;
    ZKGR::ZKSurface* depth = nullptr;
    zk_uint32 clearFlags = 0;
    zk_uint32 clearColour = 0;
    zk_float32 clearDepth = 0.0f;
    std::vector<zk_int32> pushed;
    std::vector<zk_int32> popped;
    zk_int32 stripType = -1;
    zk_uint32 stripStride = 0;
    std::vector<zk_float32> strip;
    zk_int32 copies = 0;
    zk_int32 lightSets = 0;
    alignas(16) unsigned char scratch[256];
};

// Gives each test a headless device and an assembly whose model already counts as complete. The
// device is declared first, so it is built before the assembly and destroyed after it.
class PreviewTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.Ready());
        ASSERT_TRUE(assembly.Initialize(ChrAsmInitParams()));
        ChrAsmModelStatus* status = assembly.GetModel()->GetStatus();
        ASSERT_NE(status, nullptr);
        // These flags are forced by hand because nothing is loaded here. Drawing is refused for an
        // incomplete model, so without them the drawing tests would record nothing; the final
        // assertion stops a test early if the flags no longer suffice.
        status->progressive = true;
        status->faceReady = true;
        status->resourcesChanged = false;
        status->equipmentBusy = false;
        ASSERT_TRUE(assembly.GetModel()->IsComplete());
    }

    ZKTest::HeadlessDrawDeviceScope device;
    ChrAsmCtrl assembly;
};

TEST_F(PreviewTargetTest, DoubleResolutionDrawsAtTwiceTheSizeIntoTargetsOfTheGivenFormats) {
    ChrAsmPreviewTarget target(nullptr, &assembly);
    // The last argument turns doubling on: a final picture of 256 x 512 gets a large target and
    // depth of 512 x 1024, while the final surface and texture keep 256 x 512.
    ASSERT_TRUE(target.Start(1, 256, 512, 1));
    ASSERT_TRUE(target.IsCreated());
    ASSERT_NE(target.GetLargeTarget(), nullptr);
    EXPECT_EQ(target.GetLargeTarget()->GetWidth(), 512u);
    EXPECT_EQ(target.GetLargeTarget()->GetHeight(), 1024u);
    // The render target made with surface format 6 reads back the texture code of the same layout.
    EXPECT_EQ(target.GetLargeTarget()->GetFormat(), ChrAsmPreviewTarget::kFinalFormat);
    EXPECT_EQ(target.GetLargeDepth()->GetWidth(), 512u);
    EXPECT_EQ(target.GetLargeDepth()->GetSurfaceFormat(), ChrAsmPreviewTarget::kDepthFormat);
    EXPECT_EQ(target.GetFinalSurface()->GetWidth(), 256u);
    EXPECT_EQ(target.GetFinalSurface()->GetHeight(), 512u);
    EXPECT_EQ(target.GetFinalSurface()->GetSurfaceFormat(), ChrAsmPreviewTarget::kColourFormat);
    EXPECT_EQ(target.GetFinalTexture()->GetWidth(), 256u);
    EXPECT_EQ(target.GetFinalTexture()->GetHeight(), 512u);
    EXPECT_EQ(target.GetFinalTexture()->GetFormat(), ChrAsmPreviewTarget::kFinalFormat);
    EXPECT_EQ(assembly.GetModel()->GetTint().x, 1.0f);
    EXPECT_FLOAT_EQ(PreviewLightBlock::Current().GetLight().applied.diffuse.w, 1.177f) << "the block applied";

    // Without doubling the large target has the final size.
    ASSERT_TRUE(target.CreateTargets(64, 32, 0));
    EXPECT_EQ(target.GetLargeTarget()->GetWidth(), 64u);
    EXPECT_EQ(target.GetLargeDepth()->GetHeight(), 32u);

    // A size that cannot be made leaves nothing made and nothing drawn.
    for (const auto size : {std::pair<int, int>{0, 64}, {64, -1}, {0x10000, 8}}) {
        // The first failing size meets the 64 x 32 targets made just before, so this also checks
        // that a failed call drops the existing targets instead of keeping them. The sizes cover a
        // zero width, a negative height and a width of 65536.
        EXPECT_FALSE(target.CreateTargets(size.first, size.second, 1)) << size.first;
        EXPECT_FALSE(target.IsCreated());
        EXPECT_EQ(target.GetLargeTarget(), nullptr);
        EXPECT_EQ(target.GetFinalTexture(), nullptr);
    }
    // The model is complete here, so it is the lack of targets that keeps the state idle and the
    // context untouched.
    RecordingContext context;
    target.Draw(&context);
    EXPECT_EQ(target.GetDrawState(), ChrAsmPreviewTarget::kIdle);
    EXPECT_TRUE(context.targets.empty());
}

TEST_F(PreviewTargetTest, WithoutADeviceNoTargetIsMade) {
    // With no current device Start still returns true, so its result does not prove that targets
    // exist; callers have to ask IsCreated. The fixture's device is put back before the target
    // goes out of scope.
    ZKGR::SetCurrentDrawDevice(nullptr);
    ChrAsmPreviewTarget target(nullptr, &assembly);
    EXPECT_TRUE(target.Start(1, 64, 64, 1));
    EXPECT_FALSE(target.IsCreated());
    ZKGR::SetCurrentDrawDevice(device.Get());
}

TEST_F(PreviewTargetTest, ACameraSwitchesAtOnceOrBlendsAndRedrawsWhileItBlends) {
    ChrAsmPreviewTarget target(nullptr, &assembly);
    ASSERT_TRUE(target.Start(1, 64, 64, 0));
    // A zero duration switches at once: no previous camera is kept, and -1 stands for "no blend"
    // in both the previous id and the duration.
    target.SetCamera(3, 0.0f);
    EXPECT_EQ(target.GetCameraId(), 3);
    EXPECT_EQ(target.GetPreviousCameraId(), -1);
    EXPECT_EQ(target.GetBlendDuration(), -1.0f);
    EXPECT_TRUE(target.IsRedrawRequested());
    target.SetCamera(4, 0.00005f);
    EXPECT_EQ(target.GetPreviousCameraId(), -1) << "below the shortest blend";

    // The camera in use, 4, becomes the start of the blend and 5 is current from this call on,
    // even though the view has yet to move.
    target.SetCamera(5, 0.5f);
    EXPECT_EQ(target.GetCameraId(), 5);
    EXPECT_EQ(target.GetPreviousCameraId(), 4);
    EXPECT_FLOAT_EQ(target.GetBlendDuration(), 0.5f);
    // 0.5 - 0.3 leaves 0.2 seconds, so the blend goes on, a redraw stays requested and pulse 1
    // stays 0. The next 0.3 seconds exceed the remainder, and the previous camera is dropped back
    // to -1.
    target.Update(0.3f);
    EXPECT_EQ(target.GetPreviousCameraId(), 4);
    EXPECT_FLOAT_EQ(target.GetBlendRemaining(), 0.2f);
    EXPECT_TRUE(target.IsRedrawRequested());
    EXPECT_EQ(target.GetPulse(1), 0);
    target.Update(0.3f);
    EXPECT_EQ(target.GetPreviousCameraId(), -1) << "the blend is over";
}

// Walks the whole cycle: Draw moves idle to drawn, one Update moves it to finished and shows the
// model again, and a second Update returns to idle and raises both pulses. After that Draw does
// nothing until a redraw is requested.
TEST_F(PreviewTargetTest, OneDrawingAndTwoUpdatesMakeThePictureCurrentUntilARedrawIsAsked) {
    ChrAsmPreviewTarget target(nullptr, &assembly);
    ASSERT_TRUE(target.Start(1, 128, 64, 1));
    RecordingContext context;
    target.Draw(&context);
    EXPECT_EQ(target.GetDrawState(), ChrAsmPreviewTarget::kDrawn);
    EXPECT_EQ(target.GetCountdown(), 0);
    EXPECT_TRUE(assembly.GetModel()->IsHidden()) << "kept out of the scene meanwhile";

    // What the drawing recorded: the large target with its depth, the final surface, black.
    ASSERT_EQ(context.targets.size(), 2u);
    EXPECT_EQ(context.targets[0], target.GetLargeTarget()->GetSurface(0));
    EXPECT_EQ(context.depth, target.GetLargeDepth());
    EXPECT_EQ(context.targets[1], target.GetFinalSurface());
    EXPECT_EQ(context.clearColour, 0xFF000000u);
    EXPECT_EQ(context.clearFlags, DrawContextEnums::kClearTarget | DrawContextEnums::kClearDepth);
    EXPECT_EQ(context.clearDepth, 1.0f);
    // Just the counts are compared, so this catches a missing pop but not states popped in a
    // different order.
    EXPECT_EQ(context.pushed.size(), 4u);
    EXPECT_EQ(context.popped.size(), 4u) << "every saved state restored";
    // Two calls are one for the light constants plus one for the fog constants.
    EXPECT_EQ(context.lightSets, 2) << "the preview light and fog bound once";
    EXPECT_EQ(context.copies, 1) << "the surface copied into the final texture";
    EXPECT_EQ(context.stripType, DrawContextEnums::kTriangleStrip);
    EXPECT_EQ(context.stripStride, 20u);
    // These are the final size, not the doubled 256 x 128 of the large target, because the quad is
    // drawn into the final surface.
    const zk_float32 w = 128.0f;
    const zk_float32 h = 64.0f;
    // Clip space spans 2 units over w pixels, so half a pixel is 1/w across and 1/h up. For 128 x
    // 64 the first vertex is x = -1 - 0.0078125 = -1.0078125 and y = -1 + 0.015625 = -0.984375.
    // The strip runs bottom left, bottom right, top left, top right, with v = 1 at the bottom.
    const zk_float32 expected[4][5] = {{-1.0f - 1.0f / w, -1.0f + 1.0f / h, 0.0f, 0.0f, 1.0f},
                                       {1.0f - 1.0f / w, -1.0f + 1.0f / h, 0.0f, 1.0f, 1.0f},
                                       {-1.0f - 1.0f / w, 1.0f + 1.0f / h, 0.0f, 0.0f, 0.0f},
                                       {1.0f - 1.0f / w, 1.0f + 1.0f / h, 0.0f, 1.0f, 0.0f}};
    // Asserted rather than expected, since the loops below index all 20 floats and would read past
    // the end of a shorter strip.
    ASSERT_EQ(context.strip.size(), 20u);
    for (int v = 0; v < 4; ++v)
        for (int c = 0; c < 5; ++c) EXPECT_FLOAT_EQ(context.strip[v * 5 + c], expected[v][c]) << v << "," << c;

    // A second drawing waits for the state machine.
    target.Draw(&context);
    // The state is still drawn, so the call is ignored; a second drawing would have made this 4.
    EXPECT_EQ(context.targets.size(), 2u);
    target.Update(0.016f);
    EXPECT_EQ(target.GetDrawState(), ChrAsmPreviewTarget::kFinished);
    EXPECT_FALSE(assembly.GetModel()->IsHidden());
    target.Update(0.016f);
    EXPECT_EQ(target.GetDrawState(), ChrAsmPreviewTarget::kIdle);
    EXPECT_EQ(target.GetPulse(0), 1);
    EXPECT_EQ(target.GetPulse(1), 1);
    target.Draw(&context);
    EXPECT_EQ(context.targets.size(), 2u) << "the picture is current";

    // Pulse 1 falls as soon as the redraw is asked for, before anything is drawn, so a reader
    // stops treating the old picture as current.
    target.RequestRedraw();
    EXPECT_EQ(target.GetPulse(1), 0);
    target.Draw(&context);
    EXPECT_EQ(context.targets.size(), 4u);

    // Stopping shows a model that was hidden for a drawing again.
    target.Stop();
    EXPECT_FALSE(assembly.GetModel()->IsHidden());
    EXPECT_EQ(target.GetPulse(0), 0);
}

// Draws its passes only while shown, as the parts do.
class PassCountingPart : public ChrAsmModelBase {
public:
    void SetHidden(bool value) override { hidden = value; }
    // Recording depends on the hidden flag, so hiding the model before its passes are drawn would
    // leave the list empty. The test relies on this to pin the order: draw first, hide afterwards.
    void DrawPass(IDrawContext*, zk_int32 pass) override {
        if (!hidden) passes.push_back(pass);
    }
    bool hidden = false;
    std::vector<zk_int32> passes;
};

TEST_F(PreviewTargetTest, ThePictureShowsTheModelThatTheSceneDoesNotShowMeanwhile) {
    auto made = std::make_unique<PassCountingPart>();
    // Ownership moves into the model on the next line, so this plain pointer is kept for the
    // checks and is valid as long as the model holds the part.
    PassCountingPart* part = made.get();
    assembly.GetModel()->SetPart(2, std::move(made));
    ChrAsmPreviewTarget target(nullptr, &assembly);
    ASSERT_TRUE(target.Start(1, 32, 32, 0));
    RecordingContext context;
    target.Draw(&context);
    EXPECT_EQ(part->passes, (std::vector<zk_int32>{9, 4, 18})) << "every pass drawn into the picture";
    EXPECT_TRUE(part->hidden);
    EXPECT_TRUE(assembly.GetModel()->IsHidden());
    // A step of zero seconds is enough: the state machine advances per call, not by elapsed time.
    target.Update(0.0f);
    EXPECT_FALSE(part->hidden);
}

TEST_F(PreviewTargetTest, NothingIsDrawnForAnIncompleteModelAPendingResizeOrABusyFace) {
    ChrAsmPreviewTarget target(nullptr, &assembly);
    ASSERT_TRUE(target.Start(1, 64, 64, 0));
    RecordingContext context;
    ChrAsmModelStatus* status = assembly.GetModel()->GetStatus();
    // Each obstacle is set alone and undone before the next one, so every refused drawing has a
    // single cause. The shared check afterwards works because the target list accumulates over all
    // three calls.
    status->faceReady = false;
    target.Draw(&context);
    status->faceReady = true;
    status->faceBusy = 1;
    target.Draw(&context);
    status->faceBusy = 0;
    // The request is merely noted here; the old targets stay until Update, and drawing is held
    // back in between.
    target.RequestResize(32, 16, 1);
    target.Draw(&context);
    EXPECT_TRUE(context.targets.empty());
    EXPECT_EQ(target.GetDrawState(), ChrAsmPreviewTarget::kIdle);

    // The resize is made in the next idle update.
    target.Update(0.0f);
    EXPECT_FALSE(target.IsResizeRequested());
    EXPECT_EQ(target.GetWidth(), 32);
    // The requested width of 32 is doubled by the last argument of the request, while GetWidth
    // reports the undoubled 32.
    EXPECT_EQ(target.GetLargeTarget()->GetWidth(), 64u);
    target.Draw(&context);
    EXPECT_EQ(context.targets.size(), 2u);
}

// The fixed values reach the block's records: the light's as it is applied, the fog's as it is
// bound; the direction is the light angles' (-30 degrees about x, 90 about y).
TEST_F(PreviewTargetTest, TheSharedLightAndFogTakeTheFixedValues) {
    // A static call that writes to the block returned by Current, with no preview target involved.
    // The values outlive this test, so others in the same process may find them set.
    ChrAsmPreviewTarget::SetupSharedLightAndFog();
    PreviewLightBlock& block = PreviewLightBlock::Current();
    EXPECT_FLOAT_EQ(block.lightColours[1].y, 0.392f);
    // -30 degrees times pi / 180 is -0.5235988; the angles are held in radians.
    EXPECT_FLOAT_EQ(block.lightAngles[1][0], -0.5235988f);
    EXPECT_FLOAT_EQ(block.specular[1].z, 0.706f);
    const SceneLightApplied& light = block.GetLight().applied;
    // For the direction, tilting (0, 0, 1) by -30 degrees about x gives (0, 0.5, 0.8660254), and
    // turning that by 90 degrees about y moves the z part to x: (0.8660254, 0.5, 0).
    const struct {
        const char* what;
        Vector4 value, expected;
    } cases[] = {
        {"ambient up", light.hemisphereUp, {0.5f, 0.5f, 0.5f, 0.0f}},
        {"ambient down", light.hemisphereDown, {0.5f, 0.5f, 0.5f, 0.0f}},
        {"diffuse", light.diffuse, {0.392f, 0.352f, 0.313f, 1.177f}},
        {"specular", light.specular, {0.784f, 0.784f, 0.706f, 1.0f}},
        {"scale", light.giColourScale, {1.0f, 1.0f, 1.0f, 1.0f}},
        {"direction", light.direction, {0.8660254f, 0.5f, 0.0f, 0.0f}},
    };
    // A tolerance is used because a component that should be zero, such as the direction's z,
    // comes out of float trigonometry as a tiny remainder, which a comparison relative to zero
    // would reject.
    for (const auto& c : cases) {
        EXPECT_NEAR(c.value.x, c.expected.x, 1e-6f) << c.what;
        EXPECT_NEAR(c.value.y, c.expected.y, 1e-6f) << c.what;
        EXPECT_NEAR(c.value.z, c.expected.z, 1e-6f) << c.what;
        EXPECT_NEAR(c.value.w, c.expected.w, 1e-6f) << c.what;
    }
    EXPECT_EQ(light.followCamera, 0);
    RecordingContext context;
    // Bind returns how many constant sets it issued: 2 with a context, 0 with null. The fog's
    // latched values are read after this call because binding is what fills them.
    EXPECT_EQ(block.Bind(&context), 2);
    EXPECT_EQ(context.lightSets, 2);
    EXPECT_FLOAT_EQ(block.GetFog().latched.distance, 1000.0f);
    EXPECT_EQ(block.Bind(nullptr), 0);
}

// Montage camera rows through a face generation manager: field of view at 0, eye at 4-12,
// target at 16-24.
class PreviewCameraTest : public ::testing::Test {
protected:
    static constexpr zk_size_t kHeapSize = 0x100000;
    void SetUp() override {
        void* block = std::malloc(kHeapSize);
        ASSERT_TRUE(faceGenHeap.CreateOnBuffer(block, kHeapSize, "FaceGen Heap"));
        // The block comes from malloc and this fixture does not free it itself; it is marked as
        // owned by the heap, which TearDown releases.
        faceGenHeap.MarkBlockOwned();
        ASSERT_TRUE(AppMemoryManager::RegisterHeap(&faceGenHeap));
    }
    void TearDown() override {
        // Unregistered before the release, so the manager does not keep an entry for a heap that
        // is already gone.
        AppMemoryManager::UnregisterHeap(&faceGenHeap);
        faceGenHeap.Release();
    }
    static ZKTest::ParamTableRow Row(zk_uint32 id, const zk_float32 (&values)[7]) {
        ZKTest::ParamTableRow row;
        row.id = id;
        row.data.resize(FaceGenManager::kMontageCameraRowSize);
        // Copies 28 bytes: field of view, three floats of eye and three of target. The row size
        // has to be at least that, or the copy would run past the row's data.
        std::memcpy(row.data.data(), values, sizeof(values));
        return row;
    }
    RegularHeapMemory faceGenHeap{FaceGenManager::kFaceGenHeapId};
};

TEST_F(PreviewCameraTest, TheViewComesFromTheRowsAndBlendsLinearly) {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    AppResourceManager resources(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    FaceGenManager manager(faceGenHeap.GetAllocator());
    // Comes before the table is filled: the resource is fetched by its path below and given its
    // bytes by hand, in place of a file read.
    manager.LoadFaceEditData(&resources);
    ZKTest::ParamTableDescription table;
    table.namedRows = false;
    // Row 1 is 30 degrees with the eye at (0, 1, 2), row 2 is 60 degrees with the eye at (0, 2,
    // 4); both look at (0, 1, 0).
    table.rows.push_back(Row(1, {30.0f, 0.0f, 1.0f, 2.0f, 0.0f, 1.0f, 0.0f}));
    table.rows.push_back(Row(2, {60.0f, 0.0f, 2.0f, 4.0f, 0.0f, 1.0f, 0.0f}));
    ZKTest::ParamTableFile file = ZKTest::WriteParamTable(table);
    ParamFileResourceObject* resource =
        resources.GetParamFileResourceObject(u"param:/FaceEditParamMontageCamera.param", nullptr, 0);
    ASSERT_NE(resource, nullptr);
    resource->SetCopy(false);
    ASSERT_TRUE(resource->OnFileRead(file.bytes.data(), static_cast<zk_uint32>(file.bytes.size())));
    // No loader runs in this test, so the loaded state is set by hand once the bytes have been
    // parsed.
    resource->SetLoadState(kResourceLoadLoaded);

    // Built with null arguments and not started, which shows that SetupCamera needs neither an
    // assembly nor targets.
    ChrAsmPreviewTarget target(nullptr, nullptr);
    ViewParam view;
    target.SetCamera(7, 0.0f);
    EXPECT_FALSE(target.SetupCamera(view)) << "no such row";
    target.SetCamera(1, 0.0f);
    ASSERT_TRUE(target.SetupCamera(view));
    EXPECT_FLOAT_EQ(view.fieldOfView, 30.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(view.nearDistance, 0.1f);
    EXPECT_FLOAT_EQ(view.farDistance, 20.0f);
    // Row 3 of the world matrix holds the eye position. Row 2 holds the viewing direction: target
    // minus eye is (0, 0, -2), normalised to z = -1.
    EXPECT_FLOAT_EQ(view.world.row[3].y, 1.0f);
    EXPECT_FLOAT_EQ(view.world.row[3].z, 2.0f);
    EXPECT_FLOAT_EQ(view.world.row[2].z, -1.0f) << "looking at the target";

    // Half-way through a blend from 1 to 2 every value is the mean.
    ZKTest::HeadlessDrawDeviceScope device;
    ASSERT_TRUE(device.Ready());
    ChrAsmPreviewTarget blending(nullptr, nullptr);
    ASSERT_TRUE(blending.Start(1, 16, 16, 0));
    // The first camera is set without a blend so that the second call has camera 1 to start from.
    blending.SetCamera(1, 0.0f);
    blending.SetCamera(2, 1.0f);
    ASSERT_TRUE(blending.SetupCamera(view));
    EXPECT_FLOAT_EQ(view.fieldOfView, 30.0f * 0.017453292f) << "t = 0: the start camera";
    // Half of the 1 second blend is left, so t = 0.5: (30 + 60) / 2 = 45 degrees, eye y (1 + 2) /
    // 2 = 1.5 and eye z (2 + 4) / 2 = 3.
    blending.Update(0.5f);
    ASSERT_TRUE(blending.SetupCamera(view));
    EXPECT_FLOAT_EQ(view.fieldOfView, 45.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(view.world.row[3].y, 1.5f);
    EXPECT_FLOAT_EQ(view.world.row[3].z, 3.0f);
    EXPECT_EQ(view.width, 16u);
    // Runs while the resource manager and the heap still exist; the locals are destroyed after
    // this, and TearDown releases the heap last.
    manager.Finalize();
}

}  // namespace ChrAsmPreviewTargetTest
