// The face texture: the fixed-point sum of the texture modes, its composition over the mean image
// and blend mask, and the job's states on the headless device: upload, the recorded tattoo bake,
// the countdown and the DXT result. The job is stepped on the test's thread; the manager it wakes
// has no thread, so nothing runs behind the test's back.
#include "Title/Source/Game/FaceGen/FaceGenTexture.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Fixtures/FaceGenWriters.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/FaceGen/AppFgResource.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"
#include "Title/Source/Game/FaceGen/FaceGenImage.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"
#include "Title/Source/Game/FaceGen/FaceGenTextureSynthesis.h"
#include "Title/Source/Graphics/AppModel/ModelDrawConstants.h"

namespace FaceGenTextureTest {

using ZKTest::Bytes;

// ---- The synthesis over explicit data ---------------------------------------------------------

FaceGenEgtMode Mode(zk_uint32 columns, zk_uint32 rows, float scale, std::vector<zk_int8> planes) {
    // The planes lie one after the other, red, green and blue, each columns x rows bytes. The
    // length is not checked here, so a test can pass planes that are too short on purpose.
    FaceGenEgtMode mode;
    mode.columns = columns;
    mode.rows = rows;
    mode.scale = scale;
    mode.planes.assign(planes.begin(), planes.end());
    return mode;
}

// Makes an n x 1 matrix, the shape in which the face's coefficient lists are held.
FaceGenMatrix Vector(std::vector<float> values) {
    FaceGenMatrix m;
    m.Resize(static_cast<zk_uint32>(values.size()), 1);
    for (zk_size_t i = 0; i < values.size(); ++i) m.values[i] = values[i];
    return m;
}

// Coefficient and scale each become a whole number of 1/256 steps, cut towards zero, before they
// are multiplied with the mode's byte. Precision lost in that step is part of the expected result:
// 0.02 x 256 = 5.12 counts as 5.
TEST(FaceGenTextureSynthesis, ModesAddInEightEightFixedPoint) {
    ZKTest::BufferHeap heap(1 << 20, 5201);
    struct Case {
        float coefficient;
        float scale;
        zk_int8 byte;
        float expected;
    };
    // The second row gives 0.003 x 256 = 0.768 and the fourth 0.0039 x 256 = 0.9984, both cut to
    // 0. NAN must also add nothing, which a plain conversion to an integer would not guarantee.
    const Case cases[] = {
        {0.5f, 0.02f, -100, -0.9765625f},  // G 128, S 5: 128 x 5 x -100 / 65536
        {0.003f, 1.0f, 100, 0.0f},         // G truncates to 0: the mode contributes nothing
        {-0.5f, 0.02f, -100, 0.9765625f},
        {1.0f, 0.0039f, 127, 0.0f},        // S truncates to 0
        {NAN, 1.0f, 100, 0.0f},
    };
    for (const Case& c : cases) {
        FaceGenEgtData egt;
        // Opposite values in the first and third plane with a zero between them show up planes
        // that are swapped or mixed.
        egt.symmetricModes.push_back(Mode(1, 1, c.scale, {c.byte, 0, static_cast<zk_int8>(-c.byte)}));
        const FaceGenMatrix ts = Vector({c.coefficient});
        // The image starts without a size; the accumulation gives it that of the modes.
        FaceGenImageFloatCh3 deltas(heap.get());
        ASSERT_TRUE(AccumulateFaceGenTextureDeltas(heap.get(), egt, &ts, nullptr, deltas)) << c.coefficient;
        ASSERT_EQ(deltas.GetWidth(), 1u);
        EXPECT_FLOAT_EQ(deltas.GetPlane(0)[0], c.expected) << c.coefficient;
        EXPECT_FLOAT_EQ(deltas.GetPlane(1)[0], 0.0f);
        EXPECT_FLOAT_EQ(deltas.GetPlane(2)[0], -c.expected);
    }
}

TEST(FaceGenTextureSynthesis, SymmetricAndAsymmetricModesSumPerTexelAndLargeSumsDoNotWrap) {
    ZKTest::BufferHeap heap(1 << 20, 5202);
    // 2 x 2 texels with a row gap of 1 byte: plane p starts at 4p, rows 3 bytes apart.
    FaceGenEgtData egt;
    // Plane 0 reads bytes 0, 1, 3 and 4, which hold 1, 2, 3 and 4. Plane starts are counted
    // without the gaps, so plane 1 begins at byte 4 and shares that byte with the last texel of
    // plane 0.
    FaceGenEgtMode gapped = Mode(2, 2, 1.0f, {1, 2, 0, 3, 4, 5, 6, 0, 7, 8, 9, 10, 0, 11});
    gapped.rowGap = 1;
    egt.symmetricModes.push_back(gapped);
    // This mode has no row gap although the symmetric one has, so the step from row to row must be
    // taken from each mode by itself.
    egt.asymmetricModes.push_back(Mode(2, 2, 1.0f, std::vector<zk_int8>(12, 1)));
    const FaceGenMatrix ts = Vector({1.0f});
    const FaceGenMatrix ta = Vector({2.0f});
    FaceGenImageFloatCh3 deltas(heap.get());
    ASSERT_TRUE(AccumulateFaceGenTextureDeltas(heap.get(), egt, &ts, &ta, deltas));
    // 256 x 256 x byte / 65536 = byte, plus 512 x 256 x 1 / 65536 = 2.
    EXPECT_FLOAT_EQ(deltas.GetPlane(0)[0], 3.0f);
    EXPECT_FLOAT_EQ(deltas.GetPlane(0)[1], 4.0f);
    EXPECT_FLOAT_EQ(deltas.GetPlane(0)[2], 5.0f) << "the second row starts past the gap";
    EXPECT_FLOAT_EQ(deltas.GetPlane(0)[3], 6.0f);

    // Two modes at the fixed-point limit: far beyond 32 bits, summed exactly.
    FaceGenEgtData big;
    // 1000 x 256 is far above the limit of 32767, to which both coefficient and scale are held.
    // One product is then 127 x 32767 x 32767, about 1.36 x 10^11, so the sum needs 64 bits.
    big.symmetricModes.push_back(Mode(1, 1, 1000.0f, {127, 127, -128}));
    big.symmetricModes.push_back(Mode(1, 1, 1000.0f, {127, 127, -128}));
    const FaceGenMatrix huge = Vector({1000.0f, 1000.0f});
    // The image still has 2 x 2 texels from the first part and must shrink to 1 x 1 here.
    ASSERT_TRUE(AccumulateFaceGenTextureDeltas(heap.get(), big, &huge, nullptr, deltas));
    EXPECT_FLOAT_EQ(deltas.GetPlane(0)[0], static_cast<float>(2.0 * 127 * 32767.0 * 32767.0 / 65536.0));
    EXPECT_FLOAT_EQ(deltas.GetPlane(2)[0], static_cast<float>(-2.0 * 128 * 32767.0 * 32767.0 / 65536.0));
}

// Each input breaks a single rule, so that a refusal can be put down to that rule. The last line
// checks that a refused call does not even resize the output.
TEST(FaceGenTextureSynthesis, ModesThatDoNotMatchTheCoefficientsOrEachOtherAreRefused) {
    ZKTest::BufferHeap heap(1 << 20, 5203);
    const FaceGenMatrix one = Vector({1.0f});
    const FaceGenMatrix two = Vector({1.0f, 1.0f});
    FaceGenEgtData egt;
    egt.symmetricModes.push_back(Mode(1, 1, 1.0f, {1, 1, 1}));
    FaceGenEgtData other = egt;
    // With this mode the count agrees with the two coefficients, which leaves the differing width,
    // 1 against 2, as the reason for the refusal.
    other.symmetricModes.push_back(Mode(2, 1, 1.0f, std::vector<zk_int8>(6, 1)));
    FaceGenEgtData cut;
    // 2 x 2 texels in three planes need 12 bytes; this mode has 11.
    cut.symmetricModes.push_back(Mode(2, 2, 1.0f, std::vector<zk_int8>(11, 1)));
    FaceGenEgtData none;
    FaceGenImageFloatCh3 deltas(heap.get());
    EXPECT_FALSE(AccumulateFaceGenTextureDeltas(heap.get(), egt, &two, nullptr, deltas)) << "50 against 40";
    EXPECT_FALSE(AccumulateFaceGenTextureDeltas(heap.get(), egt, &one, &one, deltas)) << "no asymmetric mode";
    // A missing vector counts as zero coefficients, which does not match the one symmetric mode.
    EXPECT_FALSE(AccumulateFaceGenTextureDeltas(heap.get(), egt, nullptr, nullptr, deltas));
    EXPECT_FALSE(AccumulateFaceGenTextureDeltas(heap.get(), other, &two, nullptr, deltas)) << "sizes differ";
    EXPECT_FALSE(AccumulateFaceGenTextureDeltas(heap.get(), cut, &one, nullptr, deltas)) << "planes cut short";
    // Zero coefficients do match zero modes here, but without a mode there is no size for the
    // image.
    EXPECT_FALSE(AccumulateFaceGenTextureDeltas(heap.get(), none, nullptr, nullptr, deltas)) << "no mode";
    EXPECT_EQ(deltas.GetWidth(), 0u) << "untouched";
}

TEST(FaceGenTextureSynthesis, TheMeanImageMustBeTheSameWholeMultipleOfTheModesOnBothAxes) {
    struct Case {
        zk_uint32 meanWidth, meanHeight, columns, rows, ratio;
    };
    // A ratio of 0 means that the sizes do not fit. 256 x 192 gives 2 and 1.5, 384 x 256 gives 3
    // and 2, and a mean image of 64 is smaller than the modes. Modes of size 0 must be caught
    // before the division.
    const Case cases[] = {{256, 256, 128, 128, 2}, {256, 192, 128, 128, 0}, {128, 128, 128, 128, 1},
                          {384, 256, 128, 128, 0}, {256, 256, 0, 0, 0},     {64, 64, 128, 128, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetFaceGenTextureRatio(c.meanWidth, c.meanHeight, c.columns, c.rows), c.ratio)
            << c.meanWidth << "x" << c.meanHeight;
}

// A float image of w x h whose channel c at (x, y) is values[c][y * w + x].
void FillDeltas(FaceGenImageFloatCh3& deltas, zk_uint32 w, zk_uint32 h, const std::vector<float> (&values)[3]) {
    // The loop below follows the length of each list, not the image size, so a list must not hold
    // more than w x h values.
    ASSERT_TRUE(deltas.Resize(w, h));
    for (zk_uint32 c = 0; c < 3; ++c)
        for (zk_size_t i = 0; i < values[c].size(); ++i) deltas.GetPlane(c)[i] = values[c][i];
}

// Colours are passed in the order in which the bytes are stored: blue, green, red, with no padding
// between rows.
void FillRgb(FaceGenImageRGB& image, zk_uint32 w, zk_uint32 h, zk_uint8 blue, zk_uint8 green, zk_uint8 red) {
    ASSERT_TRUE(image.Resize(w, h));
    for (zk_size_t i = 0; i < static_cast<zk_size_t>(w) * h; ++i) {
        image.GetPixels()[i * 3] = blue;
        image.GetPixels()[i * 3 + 1] = green;
        image.GetPixels()[i * 3 + 2] = red;
    }
}

TEST(FaceGenTextureSynthesis, WithoutAMaskEveryPixelTakesItsChannelsCornerDelta) {
    ZKTest::BufferHeap heap(1 << 20, 5204);
    FaceGenImageFloatCh3 deltas(heap.get());
    // The first value of each list is the corner delta. The others are decoys: a pixel that used
    // the 7 would get red 17 instead of 0.
    FillDeltas(deltas, 2, 2, {{-20.0f, 7, 8, 9}, {3.5f, -1, -2, -3}, {40.0f, 1, 1, 1}});
    FaceGenImageRGB mean(heap.get());
    FillRgb(mean, 4, 4, 250, 100, 10);
    FaceGenImageARGB out(heap.get());
    ASSERT_TRUE(out.Resize(4, 4));
    // Red is 10 - 20 = -10, limited to 0; green is 100 + 3.5, cut to 103; blue is 250 + 40 = 290,
    // limited to 255.
    ComposeFaceGenTexture(deltas, mean, nullptr, out);
    for (zk_size_t i = 0; i < 16; ++i) {
        // Delta channel 0 is red (byte 2), 1 green, 2 blue; limited to 0-255 and truncated.
        EXPECT_EQ(out.GetPixels()[i * 4 + 2], 0) << i;
        EXPECT_EQ(out.GetPixels()[i * 4 + 1], 103) << i;
        EXPECT_EQ(out.GetPixels()[i * 4 + 0], 255) << i;
        EXPECT_EQ(out.GetPixels()[i * 4 + 3], 0) << "alpha is the caller's";
    }
    float offset[4];
    // The offset is taken from the finished pixels minus the mean, so it contains the limiting and
    // cutting: blue gives 255 - 250 = 5, not the delta of 40. The order is red, green, blue, the
    // reverse of the pixel bytes.
    ComputeFaceGenColourOffset(out, mean, offset);
    EXPECT_FLOAT_EQ(offset[0], -10.0f / 255.0f);
    EXPECT_FLOAT_EQ(offset[1], 3.0f / 255.0f);
    EXPECT_FLOAT_EQ(offset[2], 5.0f / 255.0f);
    EXPECT_EQ(offset[3], 0.0f);
}

TEST(FaceGenTextureSynthesis, AnUpsampledDeltaInterpolatesUpToItsLastColumnAndTheMaskBlendsTowardsTheCorner) {
    ZKTest::BufferHeap heap(1 << 20, 5205);
    FaceGenImageFloatCh3 deltas(heap.get());
    // Red deltas 0, 10 on row 0 and 20, 30 on row 1.
    FillDeltas(deltas, 2, 2, {{0.0f, 10.0f, 20.0f, 30.0f}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    FaceGenImageRGB mean(heap.get());
    FillRgb(mean, 4, 4, 0, 0, 100);
    FaceGenImageRGB mask(heap.get());
    // The mask is stretched over the picture: each of its two pixels covers two columns and the
    // full height.
    FillRgb(mask, 2, 1, 0, 0, 0);
    // Skips the three bytes of the first pixel and takes byte 2, red, of the second; 51 / 255 =
    // 0.2.
    mask.GetPixels()[3 + 2] = 51;  // red weight 0.2 on the right half
    FaceGenImageARGB out(heap.get());
    ASSERT_TRUE(out.Resize(4, 4));
    ComposeFaceGenTexture(deltas, mean, &mask, out);
    // Returns an int so that a failed check prints a number, where a byte would be printed as a
    // character.
    auto red = [&](zk_uint32 x, zk_uint32 y) { return static_cast<int>(out.GetPixels()[(y * 4 + x) * 4 + 2]); };
    EXPECT_EQ(red(0, 0), 100);
    EXPECT_EQ(red(1, 0), 105) << "halfway to the second column";
    // The right half: (1 - 0.2) x d + 0.2 x the corner delta 0. At x 3 both samples are the last
    // column, never past the row.
    EXPECT_EQ(red(2, 0), 108);
    EXPECT_EQ(red(3, 0), 108);
    // Column 0 lies under the black mask pixel, so the interpolated delta (0 + 20) / 2 = 10
    // arrives in full.
    EXPECT_EQ(red(0, 1), 110) << "halfway down";
    EXPECT_EQ(red(3, 3), 124) << "the last row and column: 0.8 x 30";
    EXPECT_EQ(red(3, 1), 116) << "both axes: 0.8 x 20";
}

// ---- The job on the headless device -----------------------------------------------------------

// A model set of texture modes of scale 0.02 whose red plane is -100 everywhere (with flatRight,
// only in the left column; the others 0), 2 x 2 texels each, over a mean image of (blue, green,
// red) = (10, 20, 30).
struct TinyModelSet {
    // Builds the binder, opens it and loads it into a new set. A second call replaces the set, so
    // pointers from an earlier call, including its mean images, must no longer be used. The number
    // of modes has to equal the face's 50 symmetric texture coefficients for a synthesis to
    // succeed.
    FaceGenSam* Load(zk_uint32 modes, zk_int32 meanWidth = 4, zk_int32 meanHeight = 4, bool flatRight = false) {
        ZKTest::FaceGenEgtSpec egt;
        egt.rows = 2;
        egt.columns = 2;
        for (zk_uint32 i = 0; i < modes; ++i) {
            std::vector<zk_int8> planes(12, 0);
            // The first four of the twelve bytes are the red plane, stored row by row, so an odd t
            // is a texel of the right column.
            for (int t = 0; t < 4; ++t) planes[t] = flatRight && t % 2 == 1 ? 0 : -100;
            egt.symmetric.push_back({0.02f, planes});
        }
        Bytes pixels;
        for (zk_int32 i = 0; i < meanWidth * meanHeight; ++i) pixels.insert(pixels.end(), {10, 20, 30});
        image = ZKTest::WriteFaceBinder({{"face.egt", ZKTest::WriteFaceGenEgt(egt)},
                                         {"face_1_d.bmp", ZKTest::WriteFaceGenBmp(meanWidth, meanHeight, pixels)}});
        EXPECT_TRUE(binder.Open(image.data(), static_cast<zk_uint32>(image.size())));
        set = std::make_unique<FaceGenSam>(ZKKR::GetFallbackHeap());
        EXPECT_TRUE(set->Load(binder));
        EXPECT_EQ(set->GetMeanImageCount(), 1u);
        return set.get();
    }

    Bytes image;
    BinderMemoryReader binder{nullptr};
    // Declared last and therefore destroyed first, before the reader and the bytes it was loaded
    // from.
    std::unique_ptr<FaceGenSam> set;
};

// A "FaceGen Heap" for a manager without a thread (face parameters have coefficients only while
// one exists), and the tiny model set.
class FaceGenTextureJobTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    static constexpr zk_size_t kHeapSize = 0x100000;

    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        void* block = std::malloc(kHeapSize);
        ASSERT_TRUE(faceGenHeap.CreateOnBuffer(block, kHeapSize, "FaceGen Heap"));
        // Passes the block from malloc to the heap, which is why TearDown calls Release and has no
        // free of its own.
        faceGenHeap.MarkBlockOwned();
        // The heap must be registered before the parameters are created, or they would come
        // without the coefficients that the tests write to.
        ASSERT_TRUE(AppMemoryManager::RegisterHeap(&faceGenHeap));
        manager = std::make_unique<FaceGenManager>(faceGenHeap.GetAllocator());
        parameters = FaceGenParameter::Create(ZKKR::GetFallbackHeap());
        ASSERT_NE(parameters, nullptr);
        // The fixture's own reference, given back by the single Unref in TearDown.
        parameters->AddRef();
    }
    void TearDown() override {
        // Set, parameters and manager go first, and the heap is unregistered and released after
        // them, so nothing outlives the memory it may be using.
        model.set.reset();
        // TearDown also runs when an assertion in SetUp failed, so the parameters may not exist
        // yet.
        if (parameters != nullptr) parameters->Unref();
        manager.reset();
        AppMemoryManager::UnregisterHeap(&faceGenHeap);
        faceGenHeap.Release();
        GraphicsDeviceTest::TearDown();
    }

    void LoadModelSet(zk_uint32 modes, zk_int32 meanWidth = 4, zk_int32 meanHeight = 4) {
        sam = model.Load(modes, meanWidth, meanHeight);
    }
    // Fills in borrowed pointers to the fixture's objects without taking references. LoadModelSet
    // has to come first, otherwise the setup has neither model set nor mean image. The default of
    // 8 x 8 makes four whole DXT blocks.
    FaceGenTextureSetup Setup(zk_uint32 size = 8) const {
        FaceGenTextureSetup setup;
        setup.parameters = parameters;
        setup.meanImage = sam != nullptr ? sam->GetMeanImage(0) : nullptr;
        setup.modelSet = sam;
        setup.width = size;
        setup.height = size;
        return setup;
    }
    // The coefficient of texture mode 0 (the others 0).
    void SetFirstCoefficient(float value) {
        FaceGenMatrix& ts = parameters->GetCoefficients()->coefficients[kFaceGenTextureSymmetric];
        ts.values[0] = value;
    }
    // Copies the first bytes of level 0 as they lie in memory. The row pitch is not considered, so
    // offsets past the first row are right just for tightly packed rows.
    static std::vector<zk_uint8> Level0(Texture2D* texture, zk_uint32 bytes) {
        IDirect3DTexture9* native = texture->GetTexture2D()->GetNativeTexture();
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(native->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        const auto* bits = static_cast<const zk_uint8*>(locked.pBits);
        std::vector<zk_uint8> out(bits, bits + bytes);
        native->UnlockRect(0);
        return out;
    }

    RegularHeapMemory faceGenHeap{FaceGenManager::kFaceGenHeapId};
    std::unique_ptr<FaceGenManager> manager;
    FaceGenParameter* parameters = nullptr;
    TinyModelSet model;
    FaceGenSam* sam = nullptr;
};

// Walks the short way through the states: idle, synthesised, compression pending, finished. Each
// Step moves the job on by one state, and the test looks at the result of each before taking the
// next.
TEST_F(FaceGenTextureJobTest, WithoutATattooTheFaceGoesFromSynthesisStraightToItsCompressedTexture) {
    LoadModelSet(50);
    SetFirstCoefficient(0.5f);
    FaceGenTexture job(ZKKR::GetFallbackHeap(), Setup(), manager.get());
    // A job counts as busy from its creation until it has finished, even while nobody has
    // requested anything.
    EXPECT_TRUE(job.IsBusy());
    EXPECT_EQ(job.GetTattooIndex(), -1);
    ASSERT_NE(job.GetCompressedTexture(), nullptr);
    job.Step();
    EXPECT_EQ(job.GetState(), FaceGenTexture::kStateIdle) << "no request";
    job.Request();
    job.Step();
    ASSERT_EQ(job.GetState(), FaceGenTexture::kStateSynthesised);
    // The synthesis uses up the request, so further steps carry this picture on instead of
    // starting again.
    EXPECT_FALSE(job.IsRequested());
    // Red 30 - 0.9765625 truncates to 29; no blend mask: every texel the corner colour.
    for (zk_size_t i = 0; i < 64; ++i) {
        ASSERT_EQ(job.GetImage().GetPixels()[i * 4 + 2], 29) << i;
        ASSERT_EQ(job.GetImage().GetPixels()[i * 4 + 1], 20) << i;
        // The composition leaves alpha alone, so the opaque 255 comes from the job.
        ASSERT_EQ(job.GetImage().GetPixels()[i * 4 + 3], 255) << i;
    }
    // Measured on whole pixel values: 29 - 30 = -1, not the exact delta of -0.9765625.
    EXPECT_FLOAT_EQ(job.GetColourOffset()[0], -1.0f / 255.0f);
    job.Step();
    EXPECT_EQ(job.GetState(), FaceGenTexture::kStateCompressPending) << "tattoo -1: no bake";
    const std::vector<zk_uint8> face = Level0(job.GetFaceTexture(), 8 * 8 * 4);
    EXPECT_EQ(face[2], 29);
    EXPECT_EQ(face[0], 10);
    job.Step();
    ASSERT_EQ(job.GetState(), FaceGenTexture::kStateFinished);
    EXPECT_FALSE(job.IsBusy());
    // Four DXT1 blocks that decode to the face's colour.
    const std::vector<zk_uint8> blocks = Level0(job.GetCompressedTexture(), 4 * 8);
    zk_uint8 rgba[64];
    // A DXT1 block takes 8 bytes, so offset 24 is the last of the four blocks. Decoding that one
    // shows that the compression reached the end of the picture.
    squish::Decompress(rgba, blocks.data() + 24, squish::kDxt1);
    // DXT1 keeps its end colours in 5, 6 and 5 bits, so 29 cannot be expected back exactly; a
    // 5-bit step is about 8, hence a tolerance of 4. The decoder writes red first, while the face
    // texture has blue first.
    EXPECT_NEAR(rgba[0], 29, 4);
    EXPECT_NEAR(rgba[1], 20, 4);
    EXPECT_NEAR(rgba[2], 10, 4);
    // The morph transfer hands it back; a new request synthesises again.
    job.SetState(FaceGenTexture::kStateIdle);
    // With a coefficient of 0 the mode adds nothing and red returns to the mean's 30, which shows
    // that the second run reads the coefficients afresh.
    SetFirstCoefficient(0.0f);
    job.Request();
    job.Step();
    EXPECT_EQ(job.GetImage().GetPixels()[2], 30);
}

TEST_F(FaceGenTextureJobTest, ARequestThatCannotBeSynthesisedIsDroppedInStateZero) {
    struct Case {
        const char* what;
        zk_uint32 modes;
        zk_int32 meanWidth, meanHeight;
        bool meanImage;
        zk_int32 state;
    };
    // The first row is the control: the same setup with nothing wrong does reach the next state.
    // In the second row the ratios are 4 / 2 = 2 and 3 / 2 = 1.5, so the mean image does not fit
    // the modes.
    const Case cases[] = {
        {"ready", 50, 4, 4, true, FaceGenTexture::kStateSynthesised},
        {"a 4 x 3 mean over 2 x 2 modes", 50, 4, 3, true, FaceGenTexture::kStateIdle},
        {"40 modes for 50 coefficients", 40, 4, 4, true, FaceGenTexture::kStateIdle},
        {"no mean image, no textures", 50, 4, 4, false, FaceGenTexture::kStateIdle},
    };
    for (const Case& c : cases) {
        // Replaces the set of the previous round, whose job has already gone out of scope. The
        // setup is taken afterwards because it picks up the new set's mean image.
        LoadModelSet(c.modes, c.meanWidth, c.meanHeight);
        FaceGenTextureSetup setup = Setup();
        if (!c.meanImage) setup.meanImage = nullptr;
        FaceGenTexture job(ZKKR::GetFallbackHeap(), setup, manager.get());
        job.Request();
        job.Step();
        EXPECT_EQ(job.GetState(), c.state) << c.what;
        // The request is dropped on failure too, so a job with unusable input does not try again
        // on every step.
        EXPECT_FALSE(job.IsRequested()) << c.what;
        EXPECT_EQ(job.GetCompressedTexture() != nullptr, c.meanImage) << c.what;
    }
    // Without parameters, or at a size that cannot be made or compressed, nothing is synthesised.
    FaceGenTextureSetup setup = Setup();
    // The set left by the last round is sound, with 50 modes and a 4 x 4 mean image, so the
    // missing parameters are the one thing that can stop this job. The same holds for the sizes
    // below.
    setup.parameters = nullptr;
    FaceGenTexture orphan(ZKKR::GetFallbackHeap(), setup, manager.get());
    orphan.Request();
    orphan.Step();
    EXPECT_EQ(orphan.GetState(), FaceGenTexture::kStateIdle);
    for (zk_uint32 size : {0u, 6u}) {
        // 6: not whole DXT blocks, which the compression would refuse on every try.
        FaceGenTexture odd(ZKKR::GetFallbackHeap(), Setup(size), manager.get());
        odd.Request();
        odd.Step();
        EXPECT_EQ(odd.GetState(), FaceGenTexture::kStateIdle) << size;
    }
}

// A context that records what the bake sets and draws, over the immediate context of the device
// (so the recorded copy runs on the device).
class BakeContext : public DrawContext {
public:
    explicit BakeContext(ZKGR::ZKDrawDevice* device) : DrawContext(device) {}
    void SetRenderState(zk_int32 index, zk_uint32 value) override {
        log.push_back("rs " + std::to_string(index) + "=" + std::to_string(value));
    }
    void PushRenderState(zk_int32 index) override { log.push_back("push " + std::to_string(index)); }
    void PopRenderState(zk_int32 index) override { log.push_back("pop " + std::to_string(index)); }
    void SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) override {
        log.push_back("ss " + std::to_string(sampler) + "/" + std::to_string(index) + "=" + std::to_string(value));
    }
    // Records the surface and reports success without calling the base class, so the device's own
    // render target does not change.
    bool PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) override {
        log.push_back("push rt " + std::to_string(index));
        target = surface;
        return true;
    }
    bool PopRenderTarget(zk_int32 index) override {
        log.push_back("pop rt " + std::to_string(index));
        return true;
    }
    void SetViewport(zk_int32 x, zk_int32 y, zk_int32 right, zk_int32 bottom, zk_float32, zk_float32) override {
        log.push_back("viewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(right) + " " +
                      std::to_string(bottom));
    }
    // Textures are listed in the order in which they are set: the bake source comes first and a
    // tattoo, if there is one, second.
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        textures.push_back(texture);
        log.push_back("texture " + std::to_string(sampler));
        return true;
    }
    void SetVertexShader(ZKGR::ZKVertexShader* shader) override { shaders.push_back(shader); }
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override { shaders.push_back(shader); }
    // A register holds four floats. A later call with the same start register replaces the values
    // of the earlier one, so the tests see the last state.
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        constants[start].assign(data, data + 4 * count);
    }
    bool SetVertexDeclaration(ZKGR::ZKVertexDeclaration* declaration) override {
        log.push_back(declaration != nullptr ? "declaration" : "no declaration");
        return true;
    }
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        log.push_back("draw " + std::to_string(type) + " " + std::to_string(count) + " " + std::to_string(stride));
        const auto* floats = static_cast<const float*>(data);
        // The count is taken as a number of vertices: 4 vertices of 24 bytes make 4 x 24 / 4 = 24
        // floats. They are copied because the caller's data need not outlive the call.
        vertices.assign(floats, floats + count * stride / 4);
        return true;
    }
    // Unlike the drawing calls above, this one is passed on to the base class, so the copy from
    // the bake target to the face texture really happens.
    void CallWithDeviceContext(DeviceContextFunction function, void* userValue, void* data) override {
        log.push_back("copy");
        DrawContext::CallWithDeviceContext(function, userValue, data);
    }

    // The order of the calls. Shaders and constants are kept in their own members and leave no
    // line here, so the expected lists do not mention them.
    std::vector<std::string> log;
    std::vector<ZKGR::ZKTextureBase*> textures;
    std::vector<void*> shaders;
    std::map<zk_uint32, std::vector<float>> constants;
    std::vector<float> vertices;
    ZKGR::ZKSurface* target = nullptr;
};

// Filter programs by name, as the filter binder hands them out, and the quad that the drawer
// draws (recorded).
class QuadDrawer : public GXFilterServices {
public:
    // Notes the name and finds nothing. The tests can thus check which programs the bake asks for,
    // and in which order, without real shaders.
    ZKGR::ZKShader* FindShader(const zk_wchar* name) const override {
        asked.push_back(std::string(name, name + std::char_traits<zk_wchar>::length(name)));
        return nullptr;
    }
    ZKGR::ZKShader* GetQuadVertexShader() const override { return nullptr; }
    void DrawFullScreenQuad(IDrawContext* context, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1,
                            zk_float32 tv1) const override {
        // The two corners are logged as sums, so a quad from (0, 0) to (1, 1) appears as "quad
        // 0.000000 2.000000". The cast requires that the bake was given a BakeContext.
        static_cast<BakeContext*>(context)->log.push_back("quad " + std::to_string(tu0 + tv0) + " " +
                                                          std::to_string(tu1 + tv1));
    }
    void DrawFullScreenQuadAtDepth(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32,
                                   zk_float32) const override {}
    void CopyScreenToTexture(IDrawContext*) const override {}
    ZKGR::ZKTexture2D* GetScreenTexture() const override { return nullptr; }

    // Mutable because FindShader is const in the interface but has to record its argument.
    mutable std::vector<std::string> asked;
};

// Fills the render-target texture's level 0 with one colour through the device.
void ClearTarget(ZKGR::ZKDrawDevice* device, ZKGR::ZKSurface* surface, D3DCOLOR colour) {
    IDirect3DDevice9* d3d = device->GetD3DDevice();
    IDirect3DSurface9* previous = nullptr;
    ASSERT_EQ(d3d->GetRenderTarget(0, &previous), D3D_OK);
    ASSERT_EQ(d3d->SetRenderTarget(0, surface->GetNative()), D3D_OK);
    ASSERT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
    // GetRenderTarget has added a reference to the old target, so it is set back first and then
    // released.
    d3d->SetRenderTarget(0, previous);
    previous->Release();
}

// Follows the longer way of a face with a tattoo: synthesised, uploaded, baked, a wait of several
// frames, then compression. No tattoo binder is resident here, so the bake copies the plain face
// and this test covers the frame around the tattoo pass.
TEST_F(FaceGenTextureJobTest, ATattooedFaceIsUploadedForTheBakeWhichCopiesItsTargetAndCountsDown) {
    LoadModelSet(50);
    parameters->SetTattooSelection(2);
    ASSERT_EQ(parameters->GetAppliedSelection(4), 2);
    FaceGenTexture job(ZKKR::GetFallbackHeap(), Setup(), manager.get());
    job.Request();
    job.Step();
    EXPECT_EQ(job.GetTattooIndex(), 2);
    BakeContext context(Device());
    // The job is merely synthesised at this point, so the call must neither draw nor change the
    // state.
    job.Bake(&context);
    EXPECT_TRUE(context.log.empty()) << "the bake acts only in state 2";
    job.Step();
    ASSERT_EQ(job.GetState(), FaceGenTexture::kStateUploaded);
    // No coefficient is set in this test, so red is the mean's 30. Without a tattoo the picture
    // would have gone straight to the face texture.
    EXPECT_EQ(Level0(job.GetBakeSource(), 4)[2], 30) << "the picture went to the bake source";
    QuadDrawer drawer;
    const GXFilterServices* saved = ModelDrawServices::Current().filterPrograms;
    // The services are global and the drawer is a local object, so the old pointer is put back
    // directly after the bake.
    ModelDrawServices::Current().filterPrograms = &drawer;
    // The context records the quad without drawing it. Filling the target with a known colour
    // gives the copy something that can be recognised in the face texture.
    ClearTarget(Device(), job.GetBakeTarget()->GetTexture2D()->GetSurface(0), 0xFF102030);
    job.Bake(&context);
    ModelDrawServices::Current().filterPrograms = saved;
    // States 65 and 6 are saved before they are changed and restored in reverse order. The copy
    // stands before "pop rt 0", while the bake target is still the current one.
    const std::vector<std::string> expected = {
        "push rt 0", "push 65", "push 6", "viewport 0 0 8 8", "rs 65=1", "rs 6=0", "rs 0=0", "rs 8=0",
        "rs 3=0", "rs 25=0", "texture 0", "ss 0/5=1", "ss 0/4=1", "ss 0/6=1", "ss 0/0=2", "ss 0/1=2",
        "quad 0.000000 2.000000", "copy", "pop rt 0", "pop 6", "pop 65"};
    EXPECT_EQ(context.log, expected) << "no tattoo texture in a resident binder: the tattoo is left out";
    EXPECT_EQ(context.target, job.GetBakeTarget()->GetTexture2D()->GetSurface(0));
    ASSERT_EQ(context.textures.size(), 1u);
    EXPECT_EQ(context.textures[0], job.GetBakeSource()->GetTexture2D());
    EXPECT_EQ(context.constants[48], std::vector<float>(4, 0.0f));
    EXPECT_EQ(context.constants[49], std::vector<float>(4, 1.0f));
    EXPECT_EQ(drawer.asked, std::vector<std::string>{"SampleColor1.fpo"});
    // The target's pixels reached the face texture.
    const std::vector<zk_uint8> face = Level0(job.GetFaceTexture(), 4);
    // The colour 0xFF102030 is alpha, red, green, blue; in memory the lowest byte comes first,
    // which gives 30 20 10 FF.
    EXPECT_EQ(face, (std::vector<zk_uint8>{0x30, 0x20, 0x10, 0xFF}));

    ASSERT_EQ(job.GetState(), FaceGenTexture::kStateBaked);
    ASSERT_EQ(job.GetCountdown(), FaceGenTexture::kBakeCountdown);
    // Step waits but does not count: the countdown falls through DecreaseCountdown alone. The job
    // therefore stays baked for kBakeCountdown steps, and the first step after the count has run
    // out moves it on.
    for (int frame = 0; frame < FaceGenTexture::kBakeCountdown; ++frame) {
        job.Step();
        EXPECT_EQ(job.GetState(), FaceGenTexture::kStateBaked) << frame;
        job.DecreaseCountdown();
    }
    job.Step();
    EXPECT_EQ(job.GetState(), FaceGenTexture::kStateCompressPending);
    job.Step();
    EXPECT_EQ(job.GetState(), FaceGenTexture::kStateFinished);
}

// With the game: the tattoo comes from the resident binder the manager caches.
class FaceGenTattooTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = Start(0xFFC01FF7);
        ASSERT_NE(game, nullptr);
        // The allocator has to be in place before the device is made from it; TearDown removes it
        // after the device is gone.
        ZKTest::UseGraphicsAllocator(&graphicsHeap);
        device = ZKTest::MakeDrawDevice(&graphicsHeap, ZKTest::SmallWindowedParams());
        ASSERT_NE(device, nullptr);
        ZKGR::SetCurrentDrawDevice(device);
        SetDrawSystem(&draw);
    }
    void TearDown() override {
        // The set is dropped before the game, and the game before the device whose textures it
        // caches.
        model.set.reset();
        // The manager's caches hold device textures: the game goes before the device.
        GameTest::TearDown();
        SetDrawSystem(nullptr);
        ZKGR::SetCurrentDrawDevice(nullptr);
        ZKTest::DropDrawDevice(device);
        ZKTest::UseGraphicsAllocator(nullptr);
    }

    // Textures of the binders built on the device.
    class DeviceTextures : public DrawSystemBase {
    public:
        Texture2D* CreateTexture(ZKKR::ZKAllocator*) override { return new Texture2D(nullptr); }
    };

    ZKTest::CountingAllocator graphicsHeap;
    DeviceTextures draw;
    ZKGR::ZKDrawDevice* device = nullptr;
    TinyModelSet model;
    GameManagerImp* game = nullptr;
};

// Covers the pass that the test without a resident binder leaves out. It fills the low-detail
// binder by hand, bakes a face with known tattoo settings and compares the recorded states, tint
// and corner positions with values worked out from them.
TEST_F(FaceGenTattooTest, TheBakeDrawsTheTattooOfTheLowDetailBinderTurnedAndPlacedWithItsColour) {
    FaceGenManager* manager = game->GetFaceGenManager();
    ASSERT_NE(manager, nullptr);
    // The binder of the texture's width (8: not the full-detail 256) holds tattoo 3.
    AppFgResource* binder = manager->GetResidentFaceGen(u"FG_6001_M_L");
    ASSERT_NE(binder, nullptr);
    ASSERT_NE(binder->GetResourceObject(), nullptr);
    ZKTest::TpfEntrySpec entry;
    // The selection of 2 set below leads to the number 3 in the name, as tattoo names count from
    // 1.
    entry.name = "FG_6003_M_L";
    entry.format = 9;  // A8R8G8B8
    entry.image = ZKTest::WriteDds(ZKTest::DdsSpec{});
    const Bytes bytes = ZKTest::WriteFaceBinder({{"FG_6001_M_L.tpf", ZKTest::WriteTpf({entry})}});
    ASSERT_TRUE(binder->GetResourceObject()->Interpret(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    Texture* tattoo = binder->GetResourceObject()->GetTextureContainer()->FindTexture(u"FG_6003_M_L");
    ASSERT_NE(tattoo, nullptr);
    ASSERT_NE(tattoo->GetGraphicsTexture(), nullptr);
    // Gives back the reference from GetResidentFaceGen. The manager's cache keeps the binder, so
    // the tattoo pointer can still be compared after the bake.
    binder->Unref();

    FaceGenParameter* parameters = FaceGenParameter::Create(ZKKR::GetFallbackHeap());
    ASSERT_NE(parameters, nullptr);
    parameters->AddRef();
    FaceGenFaceRecord record;
    record.tattooSelection = 2;
    record.tattooX = 0.25f;
    record.tattooY = -0.5f;
    record.tattooRotation = 0.5f;  // a quarter turn
    record.tattooScale = 0.3f;
    const float colour[4] = {255.0f, 51.0f, 0.0f, 127.5f};
    for (int i = 0; i < 4; ++i) record.colours[4][i] = colour[i];
    ASSERT_TRUE(parameters->LoadFaceRecord(record));
    FaceGenTextureSetup setup;
    setup.parameters = parameters;
    setup.modelSet = model.Load(50);
    setup.meanImage = setup.modelSet->GetMeanImage(0);
    setup.width = 8;
    setup.height = 8;
    // The manager owns this job, so it is given back with ReleaseTextureJob and never deleted by
    // the test.
    FaceGenTexture* job = manager->CreateTextureJob(setup);
    ASSERT_NE(job, nullptr);
    job->Request();
    // The first step synthesises the picture, the second uploads it to the bake source, and then
    // Bake may act.
    job->Step();
    job->Step();
    ASSERT_EQ(job->GetState(), FaceGenTexture::kStateUploaded);

    QuadDrawer drawer;
    const GXFilterServices* saved = ModelDrawServices::Current().filterPrograms;
    ModelDrawServices::Current().filterPrograms = &drawer;
    BakeContext context(device);
    job->Bake(&context);
    ModelDrawServices::Current().filterPrograms = saved;
    EXPECT_EQ(job->GetState(), FaceGenTexture::kStateBaked);
    EXPECT_EQ(drawer.asked, (std::vector<std::string>{"SampleColor1.fpo", "FaceGen_BakeTatoo.fpo", "FaceGen.vpo"}));
    const auto quad = std::find(context.log.begin(), context.log.end(), "quad 0.000000 2.000000");
    // The quad itself and the 17 calls after it must be there before the range below is cut out.
    // If no quad was logged, the distance is 0 and the check fails.
    ASSERT_GE(context.log.end() - quad, 18);
    const std::vector<std::string> tattooPass(quad + 1, quad + 18);
    // The second pass begins after the face's quad and ends with the copy and the pop, so the
    // tattoo is drawn onto the target before its pixels are copied.
    const std::vector<std::string> expected = {
        "rs 3=1", "rs 5=7", "rs 25=1", "rs 26=0", "rs 27=0", "rs 29=4", "rs 30=5", "texture 0", "ss 0/5=2",
        "ss 0/4=2", "ss 0/6=2", "ss 0/0=2", "ss 0/1=2", "declaration", "draw 4 4 24", "copy", "pop rt 0"};
    EXPECT_EQ(tattooPass, expected);
    ASSERT_EQ(context.textures.size(), 2u);
    EXPECT_EQ(context.textures[1], tattoo->GetGraphicsTexture());
    // The record's colours run from 0 to 255 and reach the shader divided by 255: 51 becomes 0.2
    // and 127.5 becomes 0.5.
    const std::vector<float> tint = {1.0f, 0.2f, 0.0f, 0.5f};
    ASSERT_EQ(context.constants[32].size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(context.constants[32][i], tint[i]) << i;
    // Corner (-s, s) turned a quarter: (-s, -s), moved by (0.5, -1); texture coordinate (0, 0).
    ASSERT_EQ(context.vertices.size(), 24u);
    // The scale 0.3 is s, and the position (0.25, -0.5) counts double: (-0.3, -0.3) + (0.5, -1) =
    // (0.2, -1.3). Each vertex has four floats of position and two of texture coordinates.
    const float first[6] = {0.2f, -1.3f, 1.0f, 1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(context.vertices[i], first[i], 1e-5f) << i;
    // The last corner (s, -s) with (1, 1) goes to (s, s) + offset.
    const float last[6] = {0.8f, -0.7f, 1.0f, 1.0f, 1.0f, 1.0f};
    // Vertex 3 starts at float 3 x 6 = 18.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(context.vertices[18 + i], last[i], 1e-5f) << i;

    // The job was set up with a pointer to the parameters, so it is released before they are.
    manager->ReleaseTextureJob(job);
    parameters->Unref();
}

TEST_F(FaceGenTattooTest, TheResidentBindersFirstMeanImageIsTheBlendMask) {
    FaceGenManager* manager = game->GetFaceGenManager();
    ASSERT_NE(manager, nullptr);
    auto* resident = static_cast<AppFgResourceObject*>(manager->GetResidentBinder());
    ASSERT_NE(resident, nullptr);
    EXPECT_EQ(manager->GetBlendMask(), nullptr) << "not loaded";
    // Bytes run blue, green, red, so the left pixel is pure red with weight 255 / 255 = 1 and the
    // right one is black with weight 0.
    const Bytes first = ZKTest::WriteFaceGenBmp(2, 1, {0, 0, 255, 0, 0, 0});
    const Bytes second = ZKTest::WriteFaceGenBmp(1, 1, {1, 2, 3});
    const Bytes bytes = ZKTest::WriteFaceBinder({{"FaceGen_mask.bmp", first}, {"other.bmp", second}});
    // Interprets the bytes directly on the resident object, in place of a load from disk.
    ASSERT_TRUE(resident->Interpret(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    const FaceGenImageRGB* mask = manager->GetBlendMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetWidth(), 2u);
    EXPECT_EQ(mask->GetPixels()[2], 255);

    // A face synthesised now blends only where the mask says: red is pulled to the corner delta
    // on the left half, the right half keeps its own (none).
    FaceGenParameter* parameters = FaceGenParameter::Create(ZKKR::GetFallbackHeap());
    ASSERT_NE(parameters, nullptr);
    parameters->AddRef();
    parameters->GetCoefficients()->coefficients[kFaceGenTextureSymmetric].values[0] = 0.5f;
    FaceGenTextureSetup setup;
    setup.parameters = parameters;
    // With the last argument set, the red plane is -100 in the left column and 0 in the right one.
    // The two halves then have different deltas, and a mask that is ignored or mirrored shows up
    // in the pixels.
    setup.modelSet = model.Load(50, 4, 4, true);
    setup.meanImage = setup.modelSet->GetMeanImage(0);
    setup.width = 8;
    setup.height = 8;
    FaceGenTexture* job = manager->CreateTextureJob(setup);
    ASSERT_NE(job, nullptr);
    job->Request();
    job->Step();
    ASSERT_EQ(job->GetState(), FaceGenTexture::kStateSynthesised);
    // Pixel 0 takes the corner delta: 30 - 0.9765625 is cut to 29. Pixel 7 ends the same row,
    // under the black half of the mask.
    EXPECT_EQ(job->GetImage().GetPixels()[2], 29);
    EXPECT_EQ(job->GetImage().GetPixels()[7 * 4 + 2], 30) << "without the mask it would take the corner's 29";
    manager->ReleaseTextureJob(job);
    parameters->Unref();
    // Once the contents are unloaded the manager has no mask to hand out, so a pointer fetched
    // earlier must not be kept across this call.
    resident->Unload();
    EXPECT_EQ(manager->GetBlendMask(), nullptr);
}

TEST(FaceGenTextureNames, TattoosAreNamedFromTheIndexAndTheWidthsBinder) {
    struct Case {
        zk_int32 index;
        zk_uint32 width;
        const char16_t* name;
        const char16_t* binder;
    };
    // The name is "60" followed by the index plus 1 with at least two digits, not 6001 plus the
    // index: index 254 gives 60255, where a sum would give 6255. Width 256 has no suffix, while
    // the larger 512 and the smaller 128 both take "_L". The binder keeps the number 6001 whatever
    // the index.
    const Case cases[] = {{0, 256, u"FG_6001_M", u"FG_6001_M"},
                          {2, 512, u"FG_6003_M_L", u"FG_6001_M_L"},
                          {254, 256, u"FG_60255_M", u"FG_6001_M"},
                          {4, 128, u"FG_6005_M_L", u"FG_6001_M_L"}};
    for (const Case& c : cases) {
        // The caller supplies the buffer. A three-digit number with the suffix, as in
        // FG_60255_M_L, takes 13 units including the terminator.
        zk_wchar name[FaceGenTexture::kTattooNameCapacity];
        FaceGenTexture::MakeTattooName(c.index, c.width, name);
        EXPECT_EQ(std::u16string(name), std::u16string(c.name));
        EXPECT_EQ(std::u16string(FaceGenTexture::GetTattooBinderName(c.width)), std::u16string(c.binder));
    }
}

}  // namespace FaceGenTextureTest
