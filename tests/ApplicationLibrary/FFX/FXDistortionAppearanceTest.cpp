// The distortion (type 43) and radial-blur (type 107) particle appearances: their blocks, the
// size ranges, the mode's records, the accumulators over the clock and the grown boxes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceDistortion.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceRadialBlur.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "tests/ApplicationLibrary/FFX/FXParamEntries.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXDistortionAppearanceTest {

using namespace FFX;
typedef FXDistortionParams D;
typedef FXRadialBlurParams R;

typedef FXTestSupport::ParamEntries Entries;

// Draw does nothing here, so the tests can drive Update and read the accumulators without
// rendering.
class Distortion : public FXParticleAppearance_Distortion {
public:
    using FXParticleAppearance_Distortion::FXParticleAppearance_Distortion;
    void Draw(void*, FXParticleDrawData*, const zk_float32*) override {}
};
class RadialBlur : public FXParticleAppearance_RadialBlur {
public:
    using FXParticleAppearance_RadialBlur::FXParticleAppearance_RadialBlur;
    void Draw(void*, FXParticleDrawData*, const zk_float32*) override {}
};

class FXDistortionAppearance : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        FXTestSupport::EnvironmentTest::SetUp();
        // With unit scale the sizes act unchanged. The box has a different extent on each axis and
        // w = 0, so a mixed-up axis or an unwritten w shows in the results.
        m_particle.scale[0] = m_particle.scale[1] = m_particle.scale[2] = 1.0f;
        m_particle.bounds = {{-1, -2, -3, 0}, {1, 2, 3, 0}};
        m_particle.seed = 9;
    }
    void TearDown() override {
        // Blocks go back to the heap that Keep's callers created them from, before the base
        // fixture is torn down.
        for (void* b : m_blocks) FXParamBlock::Free(static_cast<FXParamBlock*>(b), GetSystemHeapAllocator());
        FXTestSupport::EnvironmentTest::TearDown();
    }
    // Records a block for TearDown and passes it through. A null result is returned but not
    // recorded, so refused lists can be tested with the same helpers.
    FXParamBlock* Keep(void* b) {
        if (b != nullptr) m_blocks.push_back(b);
        return static_cast<FXParamBlock*>(b);
    }
    FXParamBlock* DistortionBlock(Entries& e) {
        return Keep(FXParticleAppearance_Distortion::CreateParamBlock(e.List(), GetSystemHeapAllocator()));
    }
    FXParamBlock* BlurBlock(Entries& e) {
        return Keep(FXParticleAppearance_RadialBlur::CreateParamBlock(e.List(), GetSystemHeapAllocator()));
    }
    // Sets the interval that the next Update integrates over. It may run backwards, with to less
    // than from.
    void Step(zk_float32 from, zk_float32 to) {
        m_particle.previousLocalTime = from;
        m_particle.localTime = to;
    }
    std::vector<void*> m_blocks;
    FXParticleDrawData m_particle{};
};

TEST_F(FXDistortionAppearance, BlockHoldsItsScalars) {
    Entries e(22);
    // Most entries carry their own index as value, so a word read from the wrong entry is noticed.
    // Entry 21 holds 2.5 and must arrive as a float, while the others checked below arrive as
    // integer words.
    e.Set(21, 2.5f).Set(19, 19).Set(18, 18).Set(14, 14).Set(0, 0).Set(1, 1).Set(2, 2).Set(17, 17).Set(15, 15);
    FXParamBlock* b = DistortionBlock(e);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, 43);
    // The runtime keys begin directly where the fixed part of the block ends.
    EXPECT_EQ(b->runtimeKeys, D::kFixedEnd);
    EXPECT_EQ(b->FloatAt(D::kSetting24), 2.5f);
    EXPECT_EQ(b->FloatAt(D::kReserved28), 0.0f);
    const struct {
        zk_uint32 at;
        zk_int32 value;
    } words[] = {{D::kTexture32, 19}, {D::kTexture36, 18}, {D::kTexture40, 14}, {D::kMode, 0},
                 {D::kSetting48, 1},  {D::kSetting52, 2},  {D::kSetting56, 17}, {D::kSetting164, 15}};
    for (const auto& w : words) EXPECT_EQ(b->WordAt(w.at), w.value) << w.at;
    // One entry fewer than the 22 used above is refused, and so is a null list.
    Entries shortList(21);
    EXPECT_EQ(DistortionBlock(shortList), nullptr);
    EXPECT_EQ(FXParticleAppearance_Distortion::CreateParamBlock(nullptr, GetSystemHeapAllocator()), nullptr);
}

TEST_F(FXDistortionAppearance, FailedAllocationsAndWritesBuildNothing) {
    FXTestSupport::CountingHeap heap;
    // While refuse is set the heap hands out nothing, so both creators have to cope with a failed
    // allocation.
    heap.refuse = true;
    Entries distortion(22);
    EXPECT_EQ(FXParticleAppearance_Distortion::CreateParamBlock(distortion.List(), &heap), nullptr);
    Entries blur(7);
    EXPECT_EQ(FXParticleAppearance_RadialBlur::CreateParamBlock(blur.List(), &heap), nullptr);
    heap.refuse = false;
    // A variation over a base of another family (effect files may nest one) has no record: the
    // block is given back.
    const auto foreign = [] {
        auto* p = new FXFloatSequenceParamRandomSequenceBase();
        p->Set(new FXIntParamReal(3), 0.5f);
        return p;
    };
    distortion.Put(9, foreign());
    EXPECT_EQ(FXParticleAppearance_Distortion::CreateParamBlock(distortion.List(), &heap), nullptr);
    blur.Put(6, foreign());
    EXPECT_EQ(FXParticleAppearance_RadialBlur::CreateParamBlock(blur.List(), &heap), nullptr);
    // Four create calls led to two allocations, one for each list with a foreign entry, and no
    // live memory means that both blocks were freed on the failure path.
    EXPECT_EQ(heap.made, 2);
    EXPECT_EQ(heap.live, 0);
}

TEST_F(FXDistortionAppearance, SizeRangesComeFromEntriesThreeToFive) {
    // The range runs between 1 and the item, lower end first. Item 0.5 gives low 0.5 and width
    // 0.5, item 2 gives low 1 and width 1, and item 1 has no width and collapses to a plain
    // constant.
    const struct {
        zk_float32 item;
        zk_uint32 code;
        zk_float32 lo, width;
    } cases[] = {{1.0f, kCurveConstant, 0, 0}, {0.5f, kCurveConstant + 1, 0.5f, 0.5f}, {2.0f, kCurveConstant + 1, 1, 1}};
    Entries plain(22);
    plain.Set(0, 0);
    // Size of a block with no ranges, the baseline for the extra bytes measured below.
    const zk_int32 plainSize = DistortionBlock(plain)->size;
    for (const auto& c : cases) {
        Entries e(22);
        e.Set(0, 0).Set(3, c.item);
        FXParamBlock* b = DistortionBlock(e);
        ASSERT_NE(b, nullptr);
        const FXParamRecord* x = b->RecordAt(D::kSizeX);
        EXPECT_EQ(x->type, c.code) << c.item;
        // A range record needs 8 more bytes than a constant, the room of its two floats, low and
        // width.
        EXPECT_EQ(b->size, plainSize + (c.code == kCurveConstant ? 0 : 8)) << c.item;
        if (c.code != kCurveConstant) {
            const zk_float32* data = RecordData(const_cast<FXParamRecord*>(x));
            EXPECT_EQ(data[1], c.lo);
            EXPECT_EQ(data[2], c.width);
        }
        // Only entry 3 was set, so the Y size has to stay constant; the axes do not share a range.
        EXPECT_EQ(b->RecordAt(D::kSizeY)->type, kCurveConstant);
    }
}

TEST_F(FXDistortionAppearance, ModeChoosesTheRateRecords) {
    // Mode 0 keeps 92 and 100 and empties 116 and 124; mode 5 the other way round. The runtime
    // area is sized for the unused entries too.
    for (const zk_float32 mode : {0.0f, 5.0f}) {
        // A curve with two keys, read through runtime key 7. It sits in entry 12, which feeds rate
        // A.
        auto* runtime = new FXFloatLinearSequenceParamRuntime();
        runtime->SetKeyCount(2, nullptr);
        runtime->SetKey(0, 0.0f, 1.0f);
        runtime->SetKey(1, 1.0f, 2.0f);
        runtime->SetRuntimeKey(7);
        Entries e(22);
        e.Set(0, mode).Put(12, runtime);
        FXParamBlock* b = DistortionBlock(e);
        ASSERT_NE(b, nullptr);
        // In mode 0 rate A is emptied and this curve drives no record, yet it is still counted, so
        // the count is 1 in both modes.
        EXPECT_EQ(b->runtimeCount, 1u) << mode;
        const bool zeroMode = mode == 0.0f;
        // Each comparison covers both directions: the record must be empty in one mode and must
        // not be empty in the other.
        EXPECT_EQ(b->RecordAt(D::kValue92)->type == kCurveZero, !zeroMode) << mode;
        EXPECT_EQ(b->RecordAt(D::kRateC)->type == kCurveZero, !zeroMode) << mode;
        EXPECT_EQ(b->RecordAt(D::kRateA)->type == kCurveZero, zeroMode) << mode;
        EXPECT_EQ(b->RecordAt(D::kRateB)->type == kCurveZero, zeroMode) << mode;
    }
}

TEST_F(FXDistortionAppearance, AccumulatorsIntegrateTheModesRates) {
    Entries zero(22);
    // Entry 11 is the rate of accumulator C, the one that runs in mode 0.
    zero.Set(0, 0).Set(11, 2.0f);
    Distortion c(DistortionBlock(zero));
    ASSERT_TRUE(c.Initialize(&m_particle, GetSystemHeapAllocator()));
    EXPECT_EQ(c.GetAccumulatorC(), 0.0f);
    Step(1.0f, 1.5f);
    c.Update(&m_particle, nullptr);
    // Rate 2 over the step from 1.0 to 1.5 adds 2 * 0.5 = 1.
    EXPECT_EQ(c.GetAccumulatorC(), 1.0f);
    EXPECT_EQ(c.GetAccumulatorA(), 0.0f);
    EXPECT_EQ(c.GetAccumulatorB(), 0.0f);
    // A clock that goes back moves the accumulator back.
    Step(1.5f, 1.25f);
    c.Update(&m_particle, nullptr);
    // The step is -0.25, so C becomes 1 + 2 * -0.25 = 0.5; the elapsed time is signed and not
    // clamped at zero.
    EXPECT_EQ(c.GetAccumulatorC(), 0.5f);

    Entries other(22);
    other.Set(0, 5).Set(12, 2.0f).Set(13, -4.0f);
    Distortion ab(DistortionBlock(other));
    ASSERT_TRUE(ab.Initialize(&m_particle, GetSystemHeapAllocator()));
    // In mode 5 accumulator C starts at 1 instead of 0. Its rate record is empty there, so it
    // still reads 1 after the update.
    EXPECT_EQ(ab.GetAccumulatorC(), 1.0f);
    Step(0.0f, 0.5f);
    ab.Update(&m_particle, nullptr);
    // Entry 12 drives A and entry 13 drives B: 2 * 0.5 = 1 and -4 * 0.5 = -2.
    EXPECT_EQ(ab.GetAccumulatorA(), 1.0f);
    EXPECT_EQ(ab.GetAccumulatorB(), -2.0f);
    EXPECT_EQ(ab.GetAccumulatorC(), 1.0f);
    // Constant rates draw no random numbers, so the particle's seed is left as SetUp chose it.
    EXPECT_EQ(m_particle.seed, 9u);
}

TEST_F(FXDistortionAppearance, BoxesGrowByHalfTheSizeDiagonal) {
    Entries e(22);
    // Sizes 3, 4 and 0 have the diagonal 5, so each side moves out by 2.5: x from -1 to -3.5, and
    // z from 3 to 5.5 although the z size is 0.
    e.Set(0, 0).Set(6, 3).Set(7, 4).Set(8, 0);
    Distortion d(DistortionBlock(e));
    FXBounds box = d.Update(&m_particle, nullptr);
    EXPECT_EQ(box.minimum.x, -3.5f);
    EXPECT_EQ(box.maximum.z, 5.5f);
    // The particle's box came in with w = 0; Update returns both corners with w = 1.
    EXPECT_EQ(box.minimum.w, 1.0f);
    EXPECT_EQ(box.maximum.w, 1.0f);

    // Radial blur: sizes 3 and 4 with scale 2 give r = 5; empty sizes leave the box as it is.
    Entries blur(7);
    blur.Set(3, 3).Set(4, 4);
    RadialBlur r(BlurBlock(blur));
    // The scale multiplies the sizes before the diagonal is taken: 6 and 8 give 10, half of it is
    // 5, and the x maximum moves from 1 to 6.
    m_particle.scale[0] = m_particle.scale[1] = 2.0f;
    box = r.Update(&m_particle, nullptr);
    EXPECT_EQ(box.maximum.x, 6.0f);
    Entries empty(7);
    empty.Set(3, 0).Set(4, 0);
    RadialBlur none(BlurBlock(empty));
    box = none.Update(&m_particle, nullptr);
    // A radius of zero keeps x, y and z, but w is still set to 1.
    EXPECT_EQ(box.minimum.x, -1.0f);
    EXPECT_EQ(box.maximum.y, 2.0f);
    EXPECT_EQ(box.minimum.w, 1.0f);
    EXPECT_EQ(box.maximum.w, 1.0f);
}

TEST_F(FXDistortionAppearance, RadialBlurBlock) {
    Entries e(7);
    // Every entry set here holds a value of its own, so the checks below tell the entries apart.
    e.Set(0, 10).Set(1, 1.5f).Set(2, 20).Set(6, 6).Set(5, 0.5f);
    FXParamBlock* b = BlurBlock(e);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, 107);
    EXPECT_EQ(b->runtimeKeys, R::kFixedEnd);
    EXPECT_EQ(b->FloatAt(R::kSetting24), 1.5f);
    EXPECT_EQ(b->WordAt(R::kSetting32), 20);
    EXPECT_EQ(b->WordAt(R::kSetting36), 10);
    zk_uint32 state = 1;
    EXPECT_EQ(FXEvaluateParam(b->RecordAt(R::kValue56), 0.0f, nullptr, &state), 6.0f);
    // The single number in entry 5 fills all four colour records, which lie 8 bytes apart.
    for (zk_uint32 c = 0; c < 4; ++c)
        EXPECT_EQ(FXEvaluateParam(b->RecordAt(R::kColour + 8u * c), 0.0f, nullptr, &state), 0.5f) << c;
    // Radial blur needs seven entries; six give no block.
    Entries shortList(6);
    EXPECT_EQ(BlurBlock(shortList), nullptr);
}

}  // namespace FXDistortionAppearanceTest
