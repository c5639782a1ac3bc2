// Black-out: requests and fades, the four moving layers, and the replay over the three filter
// textures from what was recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FilterBinderWriter.h"
#include "Fixtures/MemoryFilterManager.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Graphics/Filter/AppFilterTestSupport.h"
#include "Title/Source/Graphics/Filter/AppBlackOutFilter.h"

namespace AppBlackOutFilterTest {

using namespace AppFilterTestSupport;

// The tests work on the black-out filter at three levels. Requests, fades and slots are read back
// directly from a filter without device or services, MakeVertices is fed hand-built commands, and
// the draw tests record a filter and replay it on a headless device. Placements are matrices with
// identity axes and the position in row 3, which is the form the filter takes its layers and
// reference in. What Record stores must stay independent of the live filter, because the replay
// runs after the next update has changed it.
Matrix44 At(zk_float32 x, zk_float32 y, zk_float32 z) {
    Matrix44 m = Matrix44::Identity();
    m.row[3] = Vector4{x, y, z, 1.0f};
    return m;
}

TEST(BlackOut, FadesInOnTheFirstRequestAndOutOnlyWhenEveryRequestIsReleased) {
    // Neither an allocator nor filter services are needed here: the test counts requests, steps
    // fades and records, but replays nothing.
    AppBlackOutFilter filter(nullptr, nullptr);
    filter.PushRequest(0, At(0, 0, 0), 4.0f);
    EXPECT_TRUE(filter.IsActive());
    EXPECT_TRUE(filter.IsFadingIn());
    EXPECT_FLOAT_EQ(filter.GetFadeTimer(), 0.5f);
    // The fade value is taken before the timer steps, so the fade-in ends on 1 - 2 x the last timer.
    for (zk_float32 expected : {0.0f, 0.25f, 0.5f, 0.75f}) {
        // Each value is 1 - 2 x the timer before the step: timers 0.5, 0.375, 0.25 and 0.125 give
        // 0, 0.25, 0.5 and 0.75.
        filter.Update(0.125f);
        EXPECT_FLOAT_EQ(filter.GetFadeValue(), expected);
    }
    // An exact comparison works because 0.5 and 0.125 are exact in binary, so four steps land on 0
    // without a rounding rest.
    EXPECT_EQ(filter.GetFadeTimer(), 0.0f);
    filter.Update(0.125f);
    EXPECT_FLOAT_EQ(filter.GetFadeValue(), 0.75f) << "no timer, no change";

    filter.PushRequest(1, At(0, 0, 0), 4.0f);  // overlapping
    EXPECT_EQ(filter.GetRequestCount(), 2);
    filter.ReleaseRequest();
    EXPECT_EQ(filter.GetFadeTimer(), 0.0f) << "one request still holds it";
    EXPECT_TRUE(filter.IsActive());
    // The count drops from 1 to 0 here, and that is what turns the direction round and winds the
    // timer up to 0.5 again.
    filter.ReleaseRequest();
    EXPECT_FALSE(filter.IsFadingIn());
    EXPECT_FLOAT_EQ(filter.GetFadeTimer(), 0.5f);

    // A request during the fade-out does not interrupt it.
    filter.Update(0.25f);
    // Fading out, the value is 2 x the timer before the step: 2 x 0.5 = 1, then 2 x 0.25 = 0.5. It
    // starts from 1 although the fade-in stopped at 0.75.
    EXPECT_FLOAT_EQ(filter.GetFadeValue(), 1.0f);
    filter.PushRequest(2, At(0, 0, 0), 4.0f);
    EXPECT_FALSE(filter.IsFadingIn());
    filter.Update(0.25f);
    EXPECT_FLOAT_EQ(filter.GetFadeValue(), 0.5f);
    EXPECT_FALSE(filter.IsActive()) << "the half second has run out";
    // Inactive: nothing is recorded until the next request, which shows it again.
    GXDrawPassTestSupport::Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 1, 2, nullptr);
    EXPECT_FALSE(filter.Record(&list, 54, 0, nullptr, 16.0f / 9.0f));
    // The request pushed during the fade-out is still counted, so it is released first. The next
    // push is then a first request again and starts a new fade-in.
    filter.ReleaseRequest();
    filter.PushRequest(3, At(0, 0, 0), 4.0f);
    EXPECT_TRUE(filter.IsActive());
    EXPECT_TRUE(filter.IsFadingIn());
    EXPECT_TRUE(filter.Record(&list, 54, 0, nullptr, 16.0f / 9.0f));

    // Reset drops the held request at once, without the half second of fading that a release would
    // start.
    filter.Reset();
    EXPECT_FALSE(filter.IsActive());
    EXPECT_EQ(filter.GetRequestCount(), 0);
}

TEST(BlackOut, SlotsReachTheirLayersAndTintsTheirBlocks) {
    AppBlackOutFilter filter(nullptr, nullptr);
    // These are the values a new filter starts with, before any SetTints call.
    EXPECT_FLOAT_EQ(filter.GetBlock(0).strength, 2.6f);
    EXPECT_FLOAT_EQ(filter.GetBlock(1).tint.x, 0.341f);
    // Slot 3 lands in block 1 at index 1 (3 / 2 = 1, remainder 1). A request fills the first
    // matrix and the depth range of its layer.
    filter.PushRequest(3, At(1, 2, 3), 7.0f);
    EXPECT_EQ(filter.GetBlock(1).first[1].row[3].x, 1.0f);
    EXPECT_EQ(filter.GetBlock(1).depthRange[1], 7.0f);
    // Slot 4 lies past the four layers and sets the shared reference, against which the layer
    // depths are weighed.
    filter.PushRequest(4, At(0, 0, 9), 1.0f);
    EXPECT_EQ(filter.GetReference().row[3].z, 9.0f);
    // SetLayer writes the second matrix, the angle and the vector. Slot 2 is block 1, index 0; the
    // layer then moves by the difference between its second and first matrix.
    filter.SetLayer(2, At(5, 0, 0), 0.5f, Vector4{2, 3, 4, 5});
    EXPECT_EQ(filter.GetBlock(1).second[0].row[3].x, 5.0f);
    EXPECT_EQ(filter.GetBlock(1).angle[0], 0.5f);
    EXPECT_EQ(filter.GetBlock(1).vector[0].y, 3.0f);
    filter.SetLayer(5, At(0, 0, 0), 0.0f, Vector4{6, 7, 8, 9});
    EXPECT_EQ(filter.GetReferenceVector().x, 6.0f);
    EXPECT_EQ(filter.GetReference().row[3].z, 9.0f) << "slot 5 sets only the vector";
    // Colour channels come in as bytes and are divided by 255, so 51 becomes 0.2 and 102 becomes
    // 0.4, while the tint's w is set to 1. The strengths 1.5 and 0.25 follow their colours and are
    // stored unscaled.
    filter.SetTints(255, 0, 51, 1.5f, 0, 102, 255, 0.25f, 2.0f, 3.0f, 0.5f);
    EXPECT_FLOAT_EQ(filter.GetBlock(0).tint.z, 0.2f);
    EXPECT_FLOAT_EQ(filter.GetBlock(0).tint.w, 1.0f);
    EXPECT_FLOAT_EQ(filter.GetBlock(1).tint.y, 0.4f);
    EXPECT_FLOAT_EQ(filter.GetBlock(1).strength, 0.25f);
    EXPECT_FLOAT_EQ(filter.GetZoomScale(), 3.0f);
}

// A recorded block with every layer at rest: identity matrices, vector (1, 1, 1, 1), angle 0.
AppBlackOutCommand RestingCommand(zk_float32 aspect) {
    // Value-initialisation zeroes whatever is not assigned below, which is where the angles of 0
    // come from.
    AppBlackOutCommand command{};
    for (AppBlackOutLayers& block : command.blocks) {
        for (int k = 0; k < 2; ++k) {
            // Equal first and second matrices mean no movement, since a layer is shifted by their
            // difference.
            block.first[k] = At(0, 0, 0);
            block.second[k] = At(0, 0, 0);
            block.vector[k] = Vector4{1, 1, 1, 1};
            // With layer and reference both at depth 0 the weight is 1 - (0 - 0) / 1 = 1.
            block.depthRange[k] = 1.0f;
        }
    }
    command.reference = At(0, 0, 0);
    command.aspect = aspect;
    command.movementScale = 1.0f;
    command.zoomScale = 1.0f;
    command.layerSize = 0.8f;
    return command;
}

TEST(BlackOut, LayersMoveTurnZoomAndWeighByDepth) {
    AppBlackOutVertex v[4];
    zk_float32 weights[4];
    // At rest on a square screen: size 0.1, half extents 0.05, times layer size x 4 = 0.16 around 0.5.
    AppBlackOutCommand command = RestingCommand(1.0f);
    AppBlackOutFilter::MakeVertices(command, v, weights);
    // The corners are in triangle-strip order, and the expected texture coordinates below depend
    // on that order.
    const zk_float32 corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, corners[i][0]);
        EXPECT_EQ(v[i].y, corners[i][1]);
        EXPECT_EQ(v[i].w, 1.0f);
        for (int layer = 0; layer < 4; ++layer) {
            EXPECT_NEAR(v[i].uv[layer][0], 0.5f + 0.16f * corners[i][0], 1e-6f) << i << "/" << layer;
            EXPECT_NEAR(v[i].uv[layer][1], 0.5f + 0.16f * corners[i][1], 1e-6f) << i << "/" << layer;
        }
    }
    for (zk_float32 w : weights) EXPECT_FLOAT_EQ(w, 1.0f);

    // Layer B0 (texture coordinate 1, first pair): moved, turned a quarter plus a whole turn,
    // zoomed, and weighed by its depth against the reference.
    command = RestingCommand(1.0f);
    AppBlackOutLayers& b = command.blocks[1];
    b.second[0] = At(2.0f, -1.0f, 3.0f);
    // 2.5 x pi is one whole turn plus a quarter, so the sine is 1 and the cosine 0. This shows
    // that an angle beyond a full turn needs no wrapping by the caller.
    b.angle[0] = 2.5f * 3.14159265f;
    b.vector[0] = Vector4{1.5f, 1.5f, 1, 1};  // size (0.5 + 0.5) x 0.5 x 0.1 = 0.05
    b.depthRange[0] = 4.0f;
    command.reference = At(0, 0, 5.0f);
    AppBlackOutFilter::MakeVertices(command, v, weights);
    // tx = -(2 - 0) x 0.1, ty = -(-1 - 0) x 0.1; corner (x, y) turned to (y, -x), times 0.025 x 3.2.
    for (int i = 0; i < 4; ++i) {
        const zk_float32 x = corners[i][0] * 0.025f, y = corners[i][1] * 0.025f;
        // For corner 0, x = y = -0.025, which gives u = -0.08 - 0.2 + 0.5 = 0.22 and v = 0.08 +
        // 0.1 + 0.5 = 0.68.
        EXPECT_NEAR(v[i].uv[2][0], y * 3.2f - 0.2f + 0.5f, 1e-5f) << i;
        EXPECT_NEAR(v[i].uv[2][1], -x * 3.2f + 0.1f + 0.5f, 1e-5f) << i;
    }
    EXPECT_FLOAT_EQ(weights[2], 0.5f);  // 1 - (5 - 3) / 4
    // Weights are not clamped: 1 - (5 - 0) / 1 = -4, so a layer far in front of the reference
    // counts negatively.
    EXPECT_FLOAT_EQ(weights[3], -4.0f);  // B1 at depth 0, range 1

    // The depth range 0 a layer starts with gives weight 1, whatever the depths, never NaN or
    // an infinity.
    for (zk_float32 z : {5.0f, 3.0f, 0.0f}) {
        // With the reference at depth 5, a plain division would give 0 / 0 for z = 5 and x / 0 for
        // z = 3 and z = 0, so the three depths cover both the NaN and the infinity.
        b.depthRange[0] = 0.0f;
        b.second[0] = At(2.0f, -1.0f, z);
        AppBlackOutFilter::MakeVertices(command, v, weights);
        EXPECT_EQ(weights[2], 1.0f) << z;
    }

    // A wide screen stretches the horizontal extent only: d = (16/9 - 1) / 2.
    command = RestingCommand(16.0f / 9.0f);
    AppBlackOutFilter::MakeVertices(command, v, weights);
    const zk_float32 d = (16.0f / 9.0f - 1.0f) * 0.5f;
    // d + 0.5 is half the aspect, 0.8889, so the horizontal half extent grows from 0.16 to 0.2844
    // and u is about 0.7844. The vertical one stays 0.16, giving v = 0.34.
    EXPECT_NEAR(v[1].uv[0][0], 0.5f + (d + 0.5f) * 0.1f * 3.2f, 1e-6f);
    EXPECT_NEAR(v[1].uv[0][1], 0.5f - 0.05f * 3.2f, 1e-6f);
}

// Draws with real resources on a headless device. The filter keeps using the programs, and the
// programs point to the filter manager, so a test calls LoadTextures only when it wants the
// textures to be found.
class BlackOutDraw : public ZKTest::HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the set-up would go on with no usable device.
        if (HasFatalFailure()) return;
        programs = std::make_unique<Programs>(&m_allocator, m_device,
                                              std::set<std::string>{"BlackOut_Vs.vpo", "BlackOut_Ps.fpo"});
        filter = std::make_unique<AppBlackOutFilter>(&m_allocator, programs.get());
        ASSERT_TRUE(filter->CreateResources());
    }
    void TearDown() override {
        // Users go before what they use: filter, programs, then filter manager, and the device
        // last, since the base class tears it down.
        filter.reset();
        programs.reset();
        filters.reset();
        HeadlessDeviceTest::TearDown();
    }
    void LoadTextures() {
        filters = std::make_unique<ZKTest::MemoryFilterManager>();
        filters->files[u"gamedata:/Filter/FilterResource.fltbnd"] = ZKTest::WriteFilterTextureBinder({
            {u"x800001.tpf", {ZKTest::FilterTexture2D("one", 4, 4)}},
            {u"x800002.tpf", {ZKTest::FilterTexture2D("two", 4, 4)}},
            {u"x800003.tpf", {ZKTest::FilterTexture2D("three", 4, 4)}},
        });
        // On failure this leaves LoadTextures alone; the calling test continues with
        // programs->filters still null.
        ASSERT_TRUE(filters->LoadFilterTextures());
        programs->filters = filters.get();
    }
    // The id must belong to a loaded texture, because the lookup result is dereferenced unchecked.
    ZKGR::ZKTextureBase* Texture(zk_int32 id) const { return filters->FindFilterTexture(id)->GetTexture2D(); }

    std::unique_ptr<ZKTest::MemoryFilterManager> filters;
    std::unique_ptr<Programs> programs;
    std::unique_ptr<AppBlackOutFilter> filter;
};

TEST_F(BlackOutDraw, WithoutTheFilterTexturesNothingIsDrawnButRequestsStillCount) {
    filter->PushRequest(0, At(0, 0, 0), 1.0f);
    filter->PushRequest(1, At(0, 0, 0), 1.0f);
    EXPECT_EQ(filter->GetRequestCount(), 2);
    FilterContext context;
    context.programs = programs.get();
    RecordThenReplay(context, [&](GXDrawCommandList* list) {
        // Recording succeeds even though the textures cannot be found. That is noticed in the
        // replay, which then leaves the log empty, without even a state push.
        EXPECT_TRUE(filter->Record(list, 54, 0, nullptr, 16.0f / 9.0f));
    });
    EXPECT_TRUE(context.log.empty());
}

TEST_F(BlackOutDraw, ReplayBindsTheTexturesAndDrawsTheRecordedLayers) {
    LoadTextures();
    filter->PushRequest(0, At(0, 0, 0), 2.0f);
    // Four steps use up the fade-in and leave the fade value at 0.75, the number expected in c201.
    for (int i = 0; i < 4; ++i) filter->Update(0.125f);
    filter->SetTints(255, 0, 0, 1.5f, 0, 0, 255, 0.5f, 1.0f, 1.0f, 0.8f);
    FilterContext context;
    context.programs = programs.get();
    RecordThenReplay(
        context, [&](GXDrawCommandList* list) { EXPECT_TRUE(filter->Record(list, 54, 0, nullptr, 1.0f)); },
        [&] {
            // The next frame's update before this frame's replay.
            filter->SetTints(0, 255, 0, 9.0f, 0, 255, 0, 9.0f, 5.0f, 5.0f, 5.0f);
            filter->SetLayer(0, At(100, 0, 0), 1.0f, Vector4{3, 3, 3, 3});
            // The release and the half-second update finish a fade-out, so the live filter is
            // inactive with fade value 1 when the replay runs. Reading it instead of the recorded
            // command would change c201.
            filter->ReleaseRequest();
            filter->Update(0.5f);
        });
    // Stage order differs from id order: stage 0 takes 800002 and stage 1 takes 800001.
    EXPECT_EQ(context.textures[0], Texture(800002));
    EXPECT_EQ(context.textures[1], Texture(800001));
    EXPECT_EQ(context.textures[2], Texture(800003));
    ExpectVector(context.Pixel(201), {0.75f, 0, 0, 0}, "c201");
    // A0 placed and resting at depth 0 with range 2: weight 1; the other layers, never placed,
    // keep range 0 and weight 1.
    ExpectVector(context.Pixel(202), {1.0f, 1.0f, 1.0f, 1.0f}, "c202");
    ExpectVector(context.Pixel(203), {1, 0, 0, 1}, "c203");
    ExpectVector(context.Pixel(204), {0, 0, 1, 1}, "c204");
    // The two block strengths share one register, block 0 in x and block 1 in y.
    ExpectVector(context.Pixel(205), {1.5f, 0.5f, 0, 0}, "c205");
    // Has tests for presence, not order, so this list does not prove that the pushes come before
    // the sets or the pops after them.
    for (const char* line : {"vs BlackOut_Vs.vpo", "ps BlackOut_Ps.fpo", "push rs 65", "push rs 6", "rs 65=1",
                             "rs 6=0", "rs 25=1", "rs 29=4", "rs 30=5", "rs 0=1", "drawup 4 4 48 -1.000000",
                             "pop rs 6", "pop rs 65"})
        EXPECT_TRUE(context.Has(line)) << line;
    ASSERT_EQ(context.strip.size(), 4u * sizeof(AppBlackOutVertex));
    AppBlackOutVertex first;
    // The strip is kept as raw bytes, so the vertex is copied out rather than read through a cast
    // pointer.
    std::memcpy(&first, context.strip.data(), sizeof first);
    EXPECT_NEAR(first.uv[0][0], 0.5f - 0.16f, 1e-6f) << "layer A0 as recorded, not as moved after";
}

}  // namespace AppBlackOutFilterTest
