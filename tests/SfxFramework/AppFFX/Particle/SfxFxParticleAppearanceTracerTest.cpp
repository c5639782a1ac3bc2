// Particle appearance kind 18000: the block its compile callback builds (scalars, later entries,
// the size panic), the history's sizes, its start at the particle, the update (still particles,
// subdivisions, expiry and room, curves that cannot be evaluated), the re-basing by a matrix,
// the resource set-up, the registration and the draw.
#include "SfxFramework/Source/AppFFX/Particle/SfxFxParticleAppearanceTracer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXTracerStripBuilders.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/PanicText.h"
#include "SfxFramework/AppFFX/SfxFxAppearanceTestSupport.h"
#include "SfxFramework/SfxPassTestSupport.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"
#include "tests/ApplicationLibrary/FFX/FXParamEntries.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"

namespace SfxFxParticleAppearanceTracerTest {

using B = TracerParticleParamBlock;
using Tracer = SfxFXParticleAppearance_Tracer;
using Log = std::vector<std::string>;

// A kind-18000 list: constant float curves (1, 1) unless set; N, I, T, S and the mode given.
struct TracerList {
    // The defaults describe a ribbon with room for 20 points: one subdivision between states, a
    // state each 0.25, a lifetime of 2 and, with -1, no limit on the states.
    explicit TracerList(zk_int32 count = 24, zk_int32 n = 1, zk_float32 interval = 0.25f,
                        zk_float32 lifetime = 2.0f, zk_int32 states = -1, zk_int32 mode = 0)
        : entries(count) {
        // Whole numbers such as the mode, the state limit and N go into the list as floats too;
        // the compile step turns them into words of the block.
        entries.Set(5, static_cast<zk_float32>(mode)).Set(6, 0.0f).Set(9, interval).Set(10, lifetime);
        entries.Set(11, static_cast<zk_float32>(states)).Set(12, static_cast<zk_float32>(n));
        // Entry 4 is the length curve; at 100 the accumulated length grows by one per unit
        // travelled, which the update test relies on.
        entries.Set(4, 100.0f).Set(13, 0.0f).Set(14, 0.0f).Set(2, 1.0f).Set(3, 0.0f);
    }
    FFX::FXParamList* List() { return entries.List(); }
    FXTestSupport::ParamEntries entries;
};

// A block compiled on the default heap, freed with the test.
struct Compiled {
    // The block is null when Compile refuses the list, so a test that goes on to use it asserts on
    // the pointer first.
    explicit Compiled(TracerList& list)
        : block(static_cast<FFX::FXParamBlock*>(Tracer::Compile(list.List(), ZKKR::GetDefaultHeap()))) {}
    ~Compiled() { FFX::FXParamBlock::Free(block, ZKKR::GetDefaultHeap()); }
    // A copy would free the same block a second time, so copying is ruled out.
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    FFX::FXParamBlock* operator->() const { return block; }
    FFX::FXParamBlock* block;
};

// A particle at (x, y, z) with the identity axes, opaque white, unit scale.
FFX::FXParticleDrawData Particle(zk_float32 x = 0.0f, zk_float32 y = 0.0f, zk_float32 z = 0.0f) {
    // Value initialisation zeroes what is not set below, so both local times start at 0, where the
    // history's first point is also recorded.
    FFX::FXParticleDrawData p{};
    // The position sits in the w column and the axes are the columns x, y and z. Writing row[0].w
    // therefore moves the particle along x, and writing row[0].z tilts its third axis.
    p.world.row[0] = {1, 0, 0, x};
    p.world.row[1] = {0, 1, 0, y};
    p.world.row[2] = {0, 0, 1, z};
    p.scale[0] = p.scale[1] = p.scale[2] = 1.0f;
    p.colour = 0xFFFFFFFFu;
    // An end time this late keeps the particle alive through a test; the brightness test lowers it
    // to show what happens once the life is over.
    p.endTime = FLT_MAX;
    return p;
}

// An appearance made through the create callback, destroyed with the test.
struct Made {
    // Create takes its arguments as non-const pointers, hence the casts. The default resources are
    // a temporary that lives only until the constructor call ends, so the pointer to it must not
    // be used after that.
    Made(FFX::FXParamBlock* block, const FFX::FXParticleDrawData& particle,
         const Tracer::Resources& resources = {})
        : appearance(static_cast<Tracer*>(Tracer::Create(block, const_cast<Tracer::Resources*>(&resources),
                                                         const_cast<FFX::FXParticleDrawData*>(&particle),
                                                         ZKKR::GetDefaultHeap()))) {}
    // Create hands out an object in heap memory, not one made with a plain new, so the destructor
    // is called by hand and the memory goes back to the same heap afterwards. A refused creation
    // leaves null and nothing to undo.
    ~Made() {
        if (appearance == nullptr) return;
        appearance->~Tracer();
        ZKKR::GetDefaultHeap()->Free(appearance);
    }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    Tracer* operator->() const { return appearance; }
    Tracer* appearance;
};

// Moves the particle to x at time t and updates.
void Step(Tracer* tracer, FFX::FXParticleDrawData* p, zk_float32 t, zk_float32 x) {
    // The old time has to be saved before the new one overwrites it; in the other order both times
    // would be equal and each frame would seem to take no time. Going from 0.1 to 0.2 gives
    // previous 0.1 and current 0.2.
    p->previousLocalTime = p->localTime;
    p->localTime = t;
    p->world.row[0].w = x;
    tracer->Update(p, nullptr);
}

class SfxFxParticleAppearanceTracer : public FXTestSupport::EnvironmentTest {};

// ---- Compile

TEST_F(SfxFxParticleAppearanceTracer,
       CompileKeepsOneFieldPerEntryAndReadsLaterEntriesOnlyWhenTheListHoldsThem) {
    // Entries are numbered from 0, so a list of 19 ends at entry 18, the shortest that compiles.
    // Each further count adds one optional entry: 20 brings entry 19, 21 brings the extra curve in
    // entry 20, and 24 brings entry 23.
    for (zk_int32 count = 19; count <= 24; ++count) {
        TracerList list(count);
        // Every optional entry is given its own index as value, so a field filled from the wrong
        // entry shows up as the wrong number.
        for (zk_int32 k : {19, 21, 22, 23}) list.entries.Set(k, static_cast<zk_float32>(k));
        list.entries.Set(0, 7.0f).Set(1, 8.0f).Set(12, -3.0f).Set(15, 1.5f).Set(18, 0.75f);
        Compiled block(list);
        ASSERT_NE(block.block, nullptr) << count;
        EXPECT_EQ(block->type, 18000);
        EXPECT_EQ(block->WordAt(B::kTexture1), 7);
        EXPECT_EQ(block->WordAt(B::kTexture2), 8);
        EXPECT_EQ(block->WordAt(B::kSubdivisions), 0) << "a negative subdivision count is stored as 0";
        EXPECT_FLOAT_EQ(block->FloatAt(B::kParam15), 1.5f);
        EXPECT_FLOAT_EQ(block->FloatAt(B::kVertexValue), 0.75f);
        EXPECT_EQ(block->WordAt(B::kParam19), count >= 20 ? 19 : 0) << count;
        EXPECT_FLOAT_EQ(block->FloatAt(B::kParam21), count >= 22 ? 21.0f : 0.0f) << count;
        EXPECT_EQ(block->WordAt(B::kParam22), count >= 23 ? 22 : 0) << count;
        EXPECT_FLOAT_EQ(block->FloatAt(B::kParam23), count >= 24 ? 23.0f : 0.0f) << count;
        // At a count of 20 to 22 only the first flag is set; from 23 on both are, since entry 22
        // is then present with a value other than 0.
        const zk_uint32 flags = (count >= 20 ? B::kFlagParam19 : 0u) | (count >= 23 ? B::kFlagParam22 : 0u);
        EXPECT_EQ(static_cast<zk_uint32>(block->WordAt(B::kFlags)), flags) << count;
        // Without entry 20 the extra value is the library's zero curve: no extra array.
        Made made(block.block, Particle());
        ASSERT_NE(made.appearance, nullptr);
        // The curve in entry 20 needs at least 21 entries. At 19 and 20 the appearance keeps no
        // extra array and the getter gives null, which callers such as Snapshot must allow for.
        EXPECT_EQ(made->GetExtras() == nullptr, count <= 20) << count;
    }
    // With all 24 entries present but 19 and 22 at zero, no flag is set: the flags follow the
    // values, not just the presence of the entries.
    TracerList zeroFlags(24);
    zeroFlags.entries.Set(19, 0.0f).Set(22, 0.0f);
    Compiled cleared(zeroFlags);
    EXPECT_EQ(cleared->WordAt(B::kFlags), 0);

    // One entry fewer than the minimum of 19 is refused with null, and so are a null list and a
    // list with a gap where a required curve belongs.
    TracerList shortList(18);
    EXPECT_EQ(Tracer::Compile(shortList.List(), ZKKR::GetDefaultHeap()), nullptr);
    EXPECT_EQ(Tracer::Compile(nullptr, ZKKR::GetDefaultHeap()), nullptr);
    TracerList missingCurve;
    missingCurve.entries.Put(8, nullptr);
    EXPECT_EQ(Tracer::Compile(missingCurve.List(), ZKKR::GetDefaultHeap()), nullptr);
}

// Reports more data than it writes: the block's written size then differs from its computed one.
class Misreporting : public FFX::FXFloatSequenceParamRandomSingleBase {
public:
    Misreporting() : FXFloatSequenceParamRandomSingleBase(1.0f, 2.0f) {}
    // Claiming 16 bytes here is what makes the computed size disagree with the size written; the
    // constructor arguments play no part in it.
    zk_uint32 GetCurveDataSize(zk_int32) const override { return 16; }
};

TEST_F(SfxFxParticleAppearanceTracer, AWrittenSizeThatDiffersFromTheComputedOneStopsTheProgram) {
    TracerList list;
    // Entry 13 is one the compile step reads as a curve, so the false size enters the sum for the
    // whole block.
    list.entries.Put(13, new Misreporting);
    // The message is compared whole, with its closing line break, so any change to the wording of
    // the panic has to be made here as well.
    EXPECT_EQ(ZKTest::PanicText([&] { Compiled block(list); }), "!!invalid parameter size!!\n");
}

// GoogleTest runs suites whose names end in DeathTest before the others, which is why this test
// has a fixture of its own.
class SfxFxParticleAppearanceTracerDeathTest : public SfxFxParticleAppearanceTracer {};

TEST_F(SfxFxParticleAppearanceTracerDeathTest, TheSizePanicNamesTheAppearancesSourceAndLine) {
    TracerList list;
    list.entries.Put(13, new Misreporting);
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            Compiled block(list);
        },
        "SfxFramework.Source.AppFFX.Particle.SfxFxParticleAppearance_Tracer\\(1428\\)\n!!invalid parameter "
        "size!!");
}

// ---- History sizes and start

TEST_F(SfxFxParticleAppearanceTracer, CapacityFollowsTheRateTheLifetimeAndTheStateLimit) {
    // With N subdivisions the rate is (N + 1) / interval, P is rate * lifetime rounded up plus N +
    // 1, and Q is (N + 1) * states when the limit is not negative. The capacity is the smaller of
    // the two plus 2. For N = 2, interval 0.1 and lifetime 1 that is 30 + 3 = 33, so 35; a limit
    // of 5 states gives 3 * 5 = 15, so 17. Huge lifetimes, tiny intervals and huge N end at
    // kMaxCapacity, and a lifetime that is not a number counts like 0: P = 2, so 4.
    const struct {
        zk_int32 n;
        zk_float32 interval, lifetime;
        zk_int32 states;
        zk_uint32 capacity, arrays;
    } cases[] = {
        {1, 0.25f, 2.0f, -1, 20, 20},  // rate 8, P = 16 + 2 = 18
        {1, 0.25f, 2.0f, 3, 8, 8},     // Q = 6
        {0, 0.0f, 1.0f, -1, 63, 64},   // an interval of 0 is 1/60: rate 59.999996, P = 61
        {2, 0.1f, 1.0f, -1, 35, 36},   // rate 30, P = 33
        {2, 0.1f, 1.0f, 5, 17, 20},    // Q = 15
        {2, 0.1f, 1.0f, 0, 2, 4},      // no states at all
        {3, 0.1f, 0.0f, -1, 6, 8},     // no lifetime: P = N + 1
        {3, 0.1f, -5.0f, -1, 6, 8},    // a negative lifetime counts as 0
        {1, 0.25f, 1.0e30f, -1, Tracer::kMaxCapacity, Tracer::kMaxCapacity},
        {1, 1.0e-30f, 1.0f, -1, Tracer::kMaxCapacity, Tracer::kMaxCapacity},
        {1, 0.25f, std::numeric_limits<zk_float32>::quiet_NaN(), -1, 4, 4},
        {0x7FFFFFFF, 0.25f, 1.0f, -1, Tracer::kMaxCapacity, Tracer::kMaxCapacity},
    };
    for (const auto& c : cases) {
        TracerList list(24, c.n, c.interval, c.lifetime, c.states);
        Compiled block(list);
        ASSERT_NE(block.block, nullptr);
        // The capacity is worked out from the compiled block alone, before any appearance exists.
        EXPECT_EQ(Tracer::Capacity(block.block), c.capacity) << c.n << " " << c.interval << " " << c.lifetime;
        // Array lengths are capacities rounded up to a multiple of four: 17 becomes 20 and 63
        // becomes 64, while 8 stays 8. The largest capacity is already such a multiple.
        EXPECT_EQ(Tracer::ArrayLength(c.capacity), c.arrays);
    }
}

TEST_F(SfxFxParticleAppearanceTracer, CreationStartsTheHistoryAtTheParticleAndDrawsBothSeedsInOrder) {
    for (const zk_int32 mode : {0, 1}) {
        TracerList list(24, 1, 0.25f, 2.0f, -1, mode);
        Compiled block(list);
        FFX::FXParticleDrawData p = Particle(1.0f, 2.0f, 3.0f);
        p.world.row[0].z = 0.5f;  // the third axis (0.5, 0, 1)
        // The copy is taken before the creation, which advances the thread's own generator.
        // Drawing from the copy afterwards gives the same numbers, so the seeds can be predicted
        // without fixing the generator. Any other draw between the two lines would break the
        // match.
        XorShiftRandom copy = *FFX::GetThreadRandom();
        Made made(block.block, p);
        ASSERT_NE(made.appearance, nullptr);
        // The capacity is the 20 of the first row in the capacity test, which uses the same
        // numbers.
        EXPECT_EQ(made->GetCapacity(), 20u);
        EXPECT_EQ(made->GetLength(), 1u);
        EXPECT_EQ(made->GetProvisionalCount(), 0u);
        EXPECT_EQ(made->GetNewestTime(), 0.0f);
        // The previous time starts at the largest float rather than 0, so it cannot be mistaken
        // for a time that was really reached.
        EXPECT_EQ(made->GetPreviousTime(), 3.4028235e38f);
        // The first number drawn is the update seed and the second the draw seed. Swapping the two
        // draws in the creation would change both seeds, so the order is part of what is tested.
        const zk_uint32 first = copy.Next();
        EXPECT_EQ(made->GetUpdateSeed(), first);
        EXPECT_EQ(made->GetDrawSeed(), copy.Next());
        // All three stored positions begin at the particle, so the first update has valid earlier
        // positions to work from.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(made->GetStoredPosition(i)[0], 1.0f);
            EXPECT_EQ(made->GetStoredPosition(i)[2], 3.0f);
        }
        EXPECT_EQ(made->GetPosition(1)[0], 2.0f);
        EXPECT_EQ(made->GetTimes()[0], 0.0f);
        EXPECT_EQ(made->GetLengths()[0], 0.0f);
        EXPECT_EQ(made->GetSixth()[0], 0.0f);
        // The orientation arrays and vectors only in mode 1.
        EXPECT_EQ(made->GetOrientation(0) != nullptr, mode == 1);
        // In mode 1 both stored vectors hold the particle's third axis, read down the z column as
        // (0.5, 0, 1); in other words x is 0.5 and z is 1. In mode 0 they stay zero, although the
        // vectors themselves exist.
        EXPECT_EQ(made->GetStoredOrientation(1)[0], mode == 1 ? 0.5f : 0.0f);
        EXPECT_EQ(made->GetStoredOrientation(0)[2], mode == 1 ? 1.0f : 0.0f);
        if (mode == 1) {
            EXPECT_EQ(made->GetOrientation(0)[0], 0.5f);
        }
    }
}

TEST_F(SfxFxParticleAppearanceTracer, CreateRefusesWhatItCannotRunWith) {
    TracerList list;
    Compiled block(list);
    FFX::FXParticleDrawData p = Particle();
    Tracer::Resources resources{};
    EXPECT_EQ(Tracer::Create(block.block, &resources, &p, nullptr), nullptr);
    EXPECT_EQ(Tracer::Create(block.block, &resources, nullptr, ZKKR::GetDefaultHeap()), nullptr);
    EXPECT_EQ(Tracer::Create(nullptr, &resources, &p, ZKKR::GetDefaultHeap()), nullptr);
    // A block of another kind, or one that does not hold the fixed part.
    const zk_int32 kind = block->type;
    // The block is altered in place and put back after each check. The later checks need it whole,
    // so that only one thing is wrong at a time, and it has to be intact when it is freed at the
    // end.
    block->type = 40;
    EXPECT_EQ(Tracer::Create(block.block, &resources, &p, ZKKR::GetDefaultHeap()), nullptr);
    block->type = kind;
    const zk_int32 size = block->size;
    // Four bytes less than the fixed part is the largest word-sized shortfall that must be
    // refused; reading the scalars of such a block would run past its end.
    block->size = static_cast<zk_int32>(B::kFixedEnd) - 4;
    EXPECT_EQ(Tracer::Create(block.block, &resources, &p, ZKKR::GetDefaultHeap()), nullptr);
    block->size = size;
}

// ---- Update

TEST_F(SfxFxParticleAppearanceTracer, AStillParticleAddsNoPointsAndAMovingOneGrowsItsLength) {
    TracerList list(24, 1, 0.25f, 2.0f, -1);
    Compiled block(list);
    FFX::FXParticleDrawData p = Particle();
    Made made(block.block, p);
    // Within its lifetime of 2 the one point stays alone.
    for (int frame = 1; frame <= 19; ++frame) Step(made.appearance, &p, 0.1f * frame, 0.0f);
    EXPECT_EQ(made->GetPointCount(), 1u);

    // Moving along x: points appear, accumulated lengths grow (length curve 100: one per unit).
    Made moving(block.block, Particle());
    FFX::FXParticleDrawData q = Particle();
    for (int frame = 1; frame <= 8; ++frame) Step(moving.appearance, &q, 0.1f * frame, 1.0f * frame);
    const zk_uint32 points = moving->GetPointCount();
    // This is a lower bound, enough for the checks in the loop below to mean something; the exact
    // number depends on where the frames fall against the interval of 0.25.
    ASSERT_GE(points, 4u);
    // Every point lies on the path, in order, and the length grows by the distance covered.
    for (zk_uint32 i = 1; i < points; ++i) {
        const zk_float32 step = moving->GetPosition(0)[i] - moving->GetPosition(0)[i - 1];
        // A strict increase also shows that no point is stored twice when a frame records both a
        // state and the particle's current place.
        EXPECT_GT(step, 0.0f) << i;
        EXPECT_EQ(moving->GetPosition(1)[i], 0.0f) << i;
        EXPECT_NEAR(moving->GetLengths()[i] - moving->GetLengths()[i - 1], step, 1e-4f) << i;
        EXPECT_GE(moving->GetTimes()[i], moving->GetTimes()[i - 1]) << i;
    }
    EXPECT_EQ(moving->GetPosition(0)[points - 1], 8.0f) << "the newest point is the particle";
}

TEST_F(SfxFxParticleAppearanceTracer, WithoutSubdivisionsEachFrameAddsOnlyTheCurrentState) {
    // Interval 0: every frame records a state.
    TracerList list(24, 0, 0.0f, 100.0f, -1);
    // An interval of 0 counts as 1/60, and each frame here takes 0.1, so a state is due every
    // time.
    Compiled block(list);
    FFX::FXParticleDrawData p = Particle();
    Made made(block.block, p);
    for (int frame = 1; frame <= 6; ++frame) {
        Step(made.appearance, &p, 0.1f * frame, 1.0f * frame);
        // The starting point counts too: after frame 1 there are 2 points and after frame 6 there
        // are 7, at x = 0 to 6.
        EXPECT_EQ(made->GetPointCount(), static_cast<zk_uint32>(frame + 1)) << frame;
    }
    for (zk_uint32 i = 0; i < made->GetPointCount(); ++i)
        EXPECT_EQ(made->GetPosition(0)[i], static_cast<zk_float32>(i));
}

TEST_F(SfxFxParticleAppearanceTracer, OldPointsExpireAndTheHistoryNeverOutgrowsItsCapacity) {
    // The first two cases are bounded by a short lifetime. With a lifetime of 100 nothing expires
    // in the 3 units of time run here, so the next two are held back by the state limit alone; a
    // limit of 0 gives a capacity of 2, hence a single point at most. The last has no lifetime at
    // all.
    const struct {
        zk_int32 n;
        zk_float32 lifetime;
        zk_int32 states;
    } cases[] = {{0, 0.35f, -1}, {2, 0.5f, -1}, {3, 100.0f, 1}, {2, 100.0f, 0}, {5, 0.0f, -1}};
    for (const auto& c : cases) {
        TracerList list(24, c.n, 0.1f, c.lifetime, c.states);
        Compiled block(list);
        FFX::FXParticleDrawData p = Particle();
        Made made(block.block, p);
        for (int frame = 1; frame <= 60; ++frame) {
            // Teleports now and then, and time going back once.
            const zk_float32 x = frame % 7 == 0 ? 1000.0f * frame : 1.0f * frame;
            // Frame 7 jumps to x = 7000 and frame 8 returns to 8. At frame 30 the time falls from
            // 1.45 to 0.5 and then goes on at 1.55, so both the forward and the backward step must
            // keep the history within bounds.
            Step(made.appearance, &p, frame == 30 ? 0.5f : 0.05f * frame, x);
            // The comparison is strict: one slot has to stay free after every update, or the next
            // point would have no room.
            ASSERT_LT(made->GetPointCount(), made->GetCapacity()) << c.n << " frame " << frame;
            // Nothing older than the lifetime stays beyond the first segment.
            if (c.lifetime < 1.0f && made->GetLength() > static_cast<zk_uint32>(c.n) + 2) {
                // A segment spans N + 1 points and goes only when its newer end is too old, so the
                // points before index N + 1 may exceed the lifetime. With N = 2 the first one held
                // to the limit is index 3; the length check above makes sure that this index
                // exists.
                EXPECT_LE(p.localTime, made->GetTimes()[c.n + 1] + c.lifetime) << c.n << " frame " << frame;
            }
        }
    }
}

TEST_F(SfxFxParticleAppearanceTracer, CurvesThatCannotBeEvaluatedSkipTheFrame) {
    TracerList list;
    Compiled block(list);
    FFX::FXParticleDrawData p = Particle();
    Made made(block.block, p);
    Step(made.appearance, &p, 0.3f, 1.0f);
    const zk_uint32 points = made->GetPointCount();
    // The two values are the first one past the known types and the largest possible one, so a
    // range check that treats the type as signed would also be caught.
    for (const zk_uint32 bad : {FFX::kParamTypeCount, 0xFFFFFFFFu}) {
        FFX::FXParamRecord* record = block->RecordAt(B::kWidthCurve);
        // The record is kept by value and written back at the end of each pass, so that the next
        // bad type is again the only fault in the block.
        const FFX::FXParamRecord kept = *record;
        record->type = bad;
        EXPECT_FALSE(made->CurvesPresent());
        p.localTime = 0.6f;
        p.world.row[0].w = 5.0f;
        // Update is called directly because its bounds are wanted here. They follow the particle
        // to x = 5 although no point was added, so a skipped frame still reports where the
        // particle is.
        const FFX::FXBounds box = made->Update(&p, nullptr);
        EXPECT_EQ(made->GetPointCount(), points);
        EXPECT_EQ(box.minimum.x, 5.0f);
        SfxFxAppearanceTestSupport::DrawSceneOf<SfxPassTestSupport::StateLog> scene;
        made->Draw(&scene.draw, &p, nullptr);
        // The whole log is empty, not just the draws: with a curve missing, Draw leaves before it
        // touches any device state.
        EXPECT_EQ(scene.context.log, Log{});
        *record = kept;
    }
    // A keyed curve with no data is absent too.
    FFX::FXParamRecord* record = block->RecordAt(B::kFrameCurve);
    const FFX::FXParamRecord kept = *record;
    *record = FFX::FXParamRecord{FFX::kCurveLinear, 0};
    EXPECT_FALSE(made->CurvesPresent());
    *record = kept;
    // The check reads the block afresh each time; once the record is restored the same appearance
    // can run again.
    EXPECT_TRUE(made->CurvesPresent());
}

// ---- ApplyMatrix

Matrix34 Rows(const Vector4& a, const Vector4& b, const Vector4& c) {
    Matrix34 m;
    m.row[0] = a;
    m.row[1] = b;
    m.row[2] = c;
    return m;
}

// Every stored number of the appearance, in a fixed order.
std::vector<zk_float32> Snapshot(const Tracer& t) {
    // Arrays are copied up to the capacity, not just to the point count, so a change to an unused
    // slot is noticed as well. Arrays the mode does not have are left out, so two snapshots can be
    // compared only when they come from the same appearance.
    std::vector<zk_float32> out;
    for (int i = 0; i < 3; ++i) out.insert(out.end(), t.GetStoredPosition(i), t.GetStoredPosition(i) + 3);
    for (int i = 0; i < 2; ++i)
        out.insert(out.end(), t.GetStoredOrientation(i), t.GetStoredOrientation(i) + 3);
    const zk_float32* arrays[] = {t.GetTimes(),        t.GetPosition(0),    t.GetPosition(1),
                                  t.GetPosition(2),    t.GetLengths(),      t.GetExtras(),
                                  t.GetOrientation(0), t.GetOrientation(1), t.GetOrientation(2)};
    for (const zk_float32* a : arrays)
        if (a != nullptr) out.insert(out.end(), a, a + t.GetCapacity());
    out.push_back(static_cast<zk_float32>(t.GetPointCount()));
    return out;
}

TEST_F(SfxFxParticleAppearanceTracer, ApplyMatrixMovesPositionsAndOrientationVectorsAsPoints) {
    for (const zk_int32 mode : {1, 0}) {
        TracerList list(24, 1, 0.1f, 10.0f, -1, mode);
        Compiled block(list);
        FFX::FXParticleDrawData p = Particle();
        Made made(block.block, p);
        for (int frame = 1; frame <= 5; ++frame) Step(made.appearance, &p, 0.15f * frame, 2.0f * frame);
        const std::vector<zk_float32> before = Snapshot(*made.appearance);
        made->ApplyMatrix(&p, Rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}));
        // The comparison is exact, without tolerance: multiplying by 1 and adding 0 must bring
        // back the same floats.
        EXPECT_EQ(Snapshot(*made.appearance), before) << "the identity changes nothing";

        const zk_uint32 points = made->GetPointCount();
        // ApplyMatrix rewrites the arrays in place, so the old values have to be copied out before
        // the next call.
        std::vector<zk_float32> xs(made->GetPosition(0), made->GetPosition(0) + points);
        std::vector<zk_float32> lengths(made->GetLengths(), made->GetLengths() + points);
        const zk_float32 storedAxis = made->GetStoredOrientation(0)[2];
        made->ApplyMatrix(&p, Rows({1, 0, 0, 10}, {0, 1, 0, 20}, {0, 0, 1, 30}));
        for (zk_uint32 i = 0; i < points; ++i) {
            EXPECT_FLOAT_EQ(made->GetPosition(0)[i], xs[i] + 10.0f) << i;
            EXPECT_FLOAT_EQ(made->GetPosition(2)[i], 30.0f) << i;
        }
        // The translation is added to the orientation vectors as well, with or without arrays.
        EXPECT_FLOAT_EQ(made->GetStoredOrientation(0)[2], storedAxis + 30.0f);
        EXPECT_FLOAT_EQ(made->GetStoredOrientation(1)[1], (mode == 1 ? 0.0f : 0.0f) + 20.0f);
        if (mode == 1) {
            // Array 2 holds the z parts of the recorded axes, so its first element goes from 1 to
            // 31 in the same way.
            EXPECT_FLOAT_EQ(made->GetOrientation(2)[0], 31.0f);
        }
        EXPECT_EQ(made->GetOrientation(0) != nullptr, mode == 1);
        EXPECT_FLOAT_EQ(made->GetStoredPosition(0)[1], 20.0f);

        // The matrices add up: this one acts on positions that were already moved, so a point from
        // x = 2 goes to 12 and then to 36.
        made->ApplyMatrix(&p, Rows({3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}));
        for (zk_uint32 i = 0; i < points; ++i) {
            EXPECT_FLOAT_EQ(made->GetPosition(0)[i], 3.0f * (xs[i] + 10.0f)) << i;
            // The lengths are compared exactly. They stay as they were recorded, so after a
            // scaling they no longer equal the distances between the stored points.
            EXPECT_EQ(made->GetLengths()[i], lengths[i]) << "a scaling leaves the accumulated lengths";
        }
        EXPECT_EQ(made->GetPointCount(), points);
    }
}

// ---- Resources and registration

TEST_F(SfxFxParticleAppearanceTracer, ResourceSetUpTakesBothTexturesAndPicksTheProgramByTheSecond) {
    for (const bool second : {false, true}) {
        TracerList list;
        // Without a second texture its id is 0, which the map does not hold, so the lookup answers
        // null. Entry 6 is the blend mode, passed on as the 1 in the expected calls below.
        list.entries.Set(0, 5.0f).Set(1, second ? 6.0f : 0.0f).Set(6, 1.0f);
        Compiled block(list);
        SfxFxAppearanceTestSupport::TextureManager manager;
        ZKGR::ZKTexture2D* first = manager.Add(5);
        if (second) manager.Add(6);
        Tracer::Resources record{};
        // The start value of -7 is there only to show whether the call wrote to the output.
        zk_int32 pass = -7;
        zk_int32 value = -7;
        // With the record missing, the call still returns the size a record needs, so a caller can
        // ask for the size first and fill the record in a second call.
        EXPECT_EQ(Tracer::SetUpResources(block.block, &manager, nullptr, &pass, &value),
                  static_cast<zk_int32>(sizeof(Tracer::Resources)));
        EXPECT_EQ(pass, -7) << "nothing filled without every output";
        EXPECT_EQ(Tracer::SetUpResources(block.block, &manager, &record, &pass, &value),
                  static_cast<zk_int32>(sizeof(Tracer::Resources)));
        EXPECT_EQ(record.texture[0], first);
        EXPECT_EQ(record.texture[1] != nullptr, second);
        // Program 3 goes with two textures and program 2 with one.
        EXPECT_EQ(record.program, manager.GetProgramIndex(second ? 3 : 2));
        EXPECT_EQ(record.blend, manager.GetBlendCode(1, 2));
        EXPECT_EQ(pass, manager.GetDrawGroupForBlend(1, 2));
        EXPECT_EQ(value, manager.GetValue(0));
        // The count is taken after the record has been filled, so from here on only the
        // appearance's own reference can change it.
        const zk_int32 references = first->GetRefCount();
        {
            // The inner scope ends the appearance before the last count is read: one reference
            // more while it lives, and back to the old number after its destructor.
            Made made(block.block, Particle(), record);
            ASSERT_NE(made.appearance, nullptr);
            EXPECT_EQ(first->GetRefCount(), references + 1);
        }
        EXPECT_EQ(first->GetRefCount(), references);
        SfxFxReleaseAppearanceResources(40, &record);
    }
}

TEST_F(SfxFxParticleAppearanceTracer, RegistrationTakesTheKindOnceAndStoredBlocksKnowItsCurves) {
    // This has to be the first registration of the kind that the registry sees; once one is in
    // place the call gives false, as the third check shows.
    EXPECT_TRUE(SfxFxRegisterTracerParticleAppearance());
    EXPECT_TRUE(FFX::FXIsParticleAppearanceType(18000));
    EXPECT_FALSE(SfxFxRegisterTracerParticleAppearance()) << "the first registration stays";
    TracerList list;
    void* block = FFX::FXBuildParticleAppearanceParam(18000, list.List(), ZKKR::GetDefaultHeap());
    ASSERT_NE(block, nullptr);
    FFX::FXParticleDrawData p = Particle();
    Tracer::Resources resources{};
    void* made = FFX::FXCreateParticleAppearance(block, &resources, &p, ZKKR::GetDefaultHeap());
    ASSERT_NE(made, nullptr);
    // The registry hands back an untyped pointer, so the object is cast and destroyed by hand, in
    // the same order as in Made: destructor first, then the memory.
    static_cast<Tracer*>(made)->~Tracer();
    ZKKR::GetDefaultHeap()->Free(made);
    FFX::FXParamBlock::Free(static_cast<FFX::FXParamBlock*>(block), ZKKR::GetDefaultHeap());
    // A stored block of the kind is checked and relocated at exactly the compiled curves.
    zk_uint32 count = 0;
    const zk_uint16* slots = FFX::FXParamBlock::GetRecordSlots(18000, &count);
    ASSERT_EQ(count, static_cast<zk_uint32>(B::kCurveCount));
    // The order of the slots counts as well as their number, since they are compared one by one
    // with the curves the compile step writes.
    for (zk_uint32 i = 0; i < count; ++i) EXPECT_EQ(slots[i], B::kCurves[i]) << i;
}

// ---- Draw

class DrawLog : public SfxPassTestSupport::StateLog {
public:
    // The count is a number of vertices, which is why it can be used as the length of the copy.
    // The data is copied during the call, so the test can look at it later; each draw replaces the
    // vertices of the one before.
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        log.push_back("up " + std::to_string(type) + " " + std::to_string(count) + " " +
                      std::to_string(stride));
        const auto* v = static_cast<const FFX::FXTracerVertex*>(data);
        last.assign(v, v + count);
        return true;
    }
    // Searching backwards from position 0 can only match at the start of the line, so this is a
    // prefix test. It drops the state changes that share the log with the draws.
    Log Draws() const {
        Log out;
        for (const std::string& line : log)
            if (line.rfind("up ", 0) == 0) out.push_back(line);
        return out;
    }
    std::vector<FFX::FXTracerVertex> last;
};

// Only the view-projection, blend, sprite program and commit calls leave a line; the others do
// nothing. An exact comparison therefore checks the order of those four, but would not notice a
// call to one of the silent ones.
class ShaderLog final : public FX4CG::FXCGShaderContextEntity {
public:
    void SetViewProjectionMatrix(const Matrix44&) override { log.push_back("vp"); }
    void SetAuxMatrix(const Matrix44&) override {}
    void ApplyBlendMode(zk_int32 mode, const FX4CG::FXCGDrawContext*) override {
        log.push_back("blend " + std::to_string(mode));
    }
    void SelectSpriteProgram(const FX4CG::FXCGProgramRequest& r) override {
        log.push_back("sprite " + std::to_string(r.program));
    }
    void SelectClusterProgram(const FX4CG::FXCGProgramRequest&) override {}
    void SelectBasicProgram(const FX4CG::FXCGProgramRequest&) override {}
    void BindProgram(const FX4CG::FXCGProgramRequest&) override {}
    void SelectPointSpriteProgram(const FX4CG::FXCGPointSpriteRequest&) override {}
    void SelectSimpleProgram(zk_int32, const FX4CG::FXCGShaderDrawItem*) override {}
    void SetDepthRange(zk_float32, zk_float32) override {}
    void SetTargetValue(zk_int32, const FX4CG::FXCGDrawContext*) override {}
    void SetLightRecord(const zk_float32*, const Vector4&) override {}
    bool GetLightTerms(zk_int32, zk_int32, Vector4*, Vector4*, Vector4*) override { return false; }
    void CommitConstants() override { log.push_back("commit"); }
    Log log;
};

TEST_F(SfxFxParticleAppearanceTracer, DrawsAStripOfTwoVerticesPerPointAndModeFourTwice) {
    for (const zk_int32 mode : {0, 1, 2, 3, 4, 5}) {
        TracerList list(24, 1, 0.1f, 10.0f, -1, mode);
        Compiled block(list);
        FFX::FXParticleDrawData p = Particle();
        Tracer::Resources resources{};
        resources.program = 9;
        resources.blend = 2;
        Made made(block.block, p, resources);
        SfxFxAppearanceTestSupport::DrawSceneOf<DrawLog> scene;
        // With only the starting point there is no segment, so nothing reaches the device. The
        // shader context is set only later, just before the draw that is expected to produce
        // something.
        made->Draw(&scene.draw, &p, nullptr);
        EXPECT_EQ(scene.context.Draws(), Log{}) << "one point draws nothing";
        for (int frame = 1; frame <= 4; ++frame) Step(made.appearance, &p, 0.15f * frame, 1.0f * frame);
        const zk_uint32 points = made->GetPointCount();
        ASSERT_GE(points, 2u);
        ShaderLog shader;
        scene.draw.shaderContext = &shader;
        made->Draw(&scene.draw, &p, nullptr);
        // Each point gives a left and a right vertex: 4 is the primitive type of the strip, and 48
        // is the size of one vertex in bytes. Five points would give "up 4 10 48".
        const std::string strip = "up 4 " + std::to_string(2 * points) + " 48";
        // Mode 4 sends two strips of the same size, and mode 5 lies past the known modes and draws
        // nothing.
        const Log expected = mode == 4 ? Log{strip, strip} : mode == 5 ? Log{} : Log{strip};
        EXPECT_EQ(scene.context.Draws(), expected) << mode;
        if (mode <= 4) {
            // The set-up appears once even in mode 4, so both of its strips are drawn with the
            // same program, blend mode and constants.
            EXPECT_EQ(shader.log, (Log{"sprite 9", "vp", "blend 2", "commit"})) << mode;
            // The newest point's vertices straddle the particle.
            const FFX::FXTracerVertex& a = scene.context.last[2 * points - 2];
            const FFX::FXTracerVertex& b = scene.context.last[2 * points - 1];
            EXPECT_FLOAT_EQ((a.position[0] + b.position[0]) * 0.5f, 4.0f) << mode;
        }
        // Outside a draw walk nothing happens.
        FX4CG::FXCGDrawContext update;
        // No expectation follows these three calls; the test passes if they return. The context
        // here has no holder, and the other two calls lack the context or the particle.
        made->Draw(&update, &p, nullptr);
        made->Draw(nullptr, &p, nullptr);
        made->Draw(&scene.draw, nullptr, nullptr);
    }
}

TEST_F(SfxFxParticleAppearanceTracer, ABlendedRibbonWithoutBrightnessIsNotDrawn) {
    TracerList list;
    list.entries.Set(16, 0.0f).Set(17, 0.0f);  // colour and brightness 0
    Compiled block(list);
    // Blend code 2 with no brightness would add nothing to the picture, so the draw is left out;
    // with code 0 the ribbon is still drawn although it is black.
    const struct {
        zk_int32 blend;
        zk_float32 endTime;
        bool drawn;
    } cases[] = {{2, FLT_MAX, false}, {0, FLT_MAX, true}};
    for (const auto& c : cases) {
        FFX::FXParticleDrawData p = Particle();
        Tracer::Resources resources{};
        resources.blend = c.blend;
        Made made(block.block, p, resources);
        // The four steps end at time 0.6, which the end times further down are measured against.
        for (int frame = 1; frame <= 4; ++frame) Step(made.appearance, &p, 0.15f * frame, 1.0f * frame);
        p.endTime = c.endTime;
        SfxFxAppearanceTestSupport::DrawSceneOf<DrawLog> scene;
        made->Draw(&scene.draw, &p, nullptr);
        EXPECT_EQ(scene.context.Draws().size(), c.drawn ? 1u : 0u) << c.blend;
    }
    // Full brightness, but the particle's life is over: (1 - 1) leaves nothing.
    TracerList bright;
    Compiled lit(bright);
    FFX::FXParticleDrawData p = Particle();
    Tracer::Resources resources{};
    resources.blend = 2;
    Made made(lit.block, p, resources);
    for (int frame = 1; frame <= 4; ++frame) Step(made.appearance, &p, 0.15f * frame, 1.0f * frame);
    SfxFxAppearanceTestSupport::DrawSceneOf<DrawLog> scene;
    // An end time of 10 is still ahead of 0.6, so this draw goes through and leaves the first line
    // in the log.
    p.endTime = 10.0f;
    made->Draw(&scene.draw, &p, nullptr);
    EXPECT_EQ(scene.context.Draws().size(), 1u);
    p.endTime = 0.3f;
    made->Draw(&scene.draw, &p, nullptr);
    // The log is not cleared between the two draws, so a count that stays at 1 means that the
    // second one added nothing. Its end time of 0.3 had passed by 0.6.
    EXPECT_EQ(scene.context.Draws().size(), 1u);
}

}  // namespace SfxFxParticleAppearanceTracerTest
