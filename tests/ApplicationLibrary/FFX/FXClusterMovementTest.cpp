/*
 * Tests the three cluster movement types from parameter list to moved particles. A list made with
 * FXParamListBuilder goes through BuildParam into a parameter block, Create makes a movement from
 * that block for a cluster record, and Update then steps it: clock first, then Prepare and
 * Advance, then the new particle count. The fixture keeps the blocks and movements a test hands it
 * and releases them in TearDown. Random draws come from the thread's shared generator, which is
 * reseeded for each test. The last test runs a movement inside a real cluster draw object instead
 * of the hand-made record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterMovement.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXForceManager.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "tests/ApplicationLibrary/FFX/FXForceManagerFake.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"
#include "tests/Fixtures/FXClusterTestRecord.h"
#include "tests/Fixtures/FXParamListBuilder.h"
#include "tests/Fixtures/PanicText.h"

namespace FXClusterMovementTest {

using FFX::FXClusterMovement;
using FFX::FXClusterMovement_Acceleration;
using FFX::FXClusterMovement_PartialFollow;
using FFX::FXClusterMovement_Yurayura;
using FFX::FXParamBlock;
using ZKTest::FXParamListBuilder;

// Offsets count bytes from the start of the block, header included. Copying the bytes out avoids
// reading the storage through a pointer of another type.
zk_int32 IntAt(const FXParamBlock* block, zk_uint32 offset) {
    zk_int32 v;
    std::memcpy(&v, block->Bytes() + offset, sizeof(v));
    return v;
}
zk_float32 FloatAt(const FXParamBlock* block, zk_uint32 offset) {
    zk_float32 v;
    std::memcpy(&v, block->Bytes() + offset, sizeof(v));
    return v;
}
// The random state is a local with a fixed start, so a random curve gives the same value on
// repeated calls and the thread's generator is not advanced.
zk_float32 Evaluate(const FXParamBlock* block, zk_uint32 offset, zk_float32 time) {
    zk_uint32 state = 0x3F800000u;
    return FFX::FXEvaluateParam(block->RecordAt(offset), time, nullptr, &state);
}

// The shared test record with the part of the cluster definition the movements read (particles
// never expire; space mode as given) and the particle writes these tests make.
class ClusterRecord : public ZKTest::FXClusterTestRecord {
public:
    // The record keeps the address of this object's params member, so the object must outlive the
    // use of its record. The assignments run after the member's own zero initialisation and are
    // therefore not overwritten.
    explicit ClusterRecord(zk_int32 capacity, zk_int32 spaceMode = 0) : FXClusterTestRecord(capacity) {
        params.life = -1.0f;
        params.lifeScale = 1.0f;
        params.referenceMode = spaceMode;
        Get()->params = &params;
    }
    // Fills a slot without raising the particle count; the test sets count itself, and until then
    // a movement treats the cluster as empty.
    void Write(zk_int32 i, const Vector4& position, const Vector4& velocity, zk_float32 birth = 0.0f) {
        Array(FFX::FXClusterDrawData::kBirth)[i] = birth;
        Array(FFX::FXClusterDrawData::kX)[i] = position.x;
        Array(FFX::FXClusterDrawData::kY)[i] = position.y;
        Array(FFX::FXClusterDrawData::kZ)[i] = position.z;
        Array(FFX::FXClusterDrawData::kVelocityX)[i] = velocity.x;
        Array(FFX::FXClusterDrawData::kVelocityY)[i] = velocity.y;
        Array(FFX::FXClusterDrawData::kVelocityZ)[i] = velocity.z;
    }
    // The w of 1 here and 0 for velocities matches points and directions under a matrix.
    Vector4 Position(zk_int32 i) const { return {X(i), Y(i), Z(i), 1.0f}; }
    Vector4 Velocity(zk_int32 i) const { return {VX(i), VY(i), VZ(i), 0.0f}; }
    // Moves the clock on as an update does.
    void Tick(zk_float32 now) {
        // The old time is saved first; in the other order both times would be equal and dt would
        // be zero.
        Get()->previousLocalTime = Get()->localTime;
        Get()->localTime = now;
    }

    FFX::FXClusterParamRecord params{};
};

// Reports more data than it writes.
class MisreportingParam : public FFX::FXFloatSequenceParamRandomSingleBase {
public:
    MisreportingParam() : FFX::FXFloatSequenceParamRandomSingleBase(1.0f, 2.0f) {}
    // Claims 16 bytes for whatever it is asked about while the inherited writing stays as it is,
    // so the size announced and the size written disagree.
    zk_uint32 GetCurveDataSize(zk_int32) const override { return 16; }
};

// Grants a number of allocations, then refuses; counts the blocks it holds.
class RationedAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit RationedAllocator(int granted) : ZKForwardingAllocatorTo(GetSystemHeapAllocator()), m_granted(granted) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        // The count is tested before it is lowered: with 1 granted the first call succeeds and the
        // second returns null. A refused call does not raise live, so live returns to 0 once the
        // granted blocks have been freed.
        if (m_granted-- <= 0) return nullptr;
        ++live;
        return ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    void Free(void* block) override {
        --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    int live = 0;

private:
    int m_granted;
};

// Owns what the tests create. Blocks registered through Keep and movements made through Movement
// are released here, so tests do not free them.
class FXClusterMovements : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        heap = ZKKR::GetDefaultHeap();
        // Clears the current manager so that wind or a force point from elsewhere cannot reach a
        // test that sets none.
        FFX::FXSetCurrentForceManager(nullptr, nullptr);
        // The thread's generator outlives tests: start every test from one state.
        FFX::GetThreadRandom()->state.Seed(XorShiftRandom::kDefaultSeed);
    }
    void TearDown() override {
        // Movements go before the blocks they were made from, and both go before the environment
        // that supplies their heap is torn down.
        for (FXClusterMovement* m : movements) FFX::FXDestroyComponent(m, heap);
        for (FXParamBlock* b : blocks) FXParamBlock::Free(b, heap);
        EnvironmentTest::TearDown();
    }
    // Passes null through, so a test can wrap a build that is expected to fail and still check the
    // result.
    FXParamBlock* Keep(FXParamBlock* block) {
        if (block != nullptr) blocks.push_back(block);
        return block;
    }
    template <class T>
    T* Movement(FXParamBlock* block, ClusterRecord& cluster) {
        // The downcast holds because T's own Create made the object; a null result stays null and
        // is not recorded for release.
        FXClusterMovement* m = T::Create(block, cluster.Get(), heap);
        if (m != nullptr) movements.push_back(m);
        return static_cast<T*>(m);
    }
    // Gravity, curves and sway angle as given; the rest zero.
    static FXParamListBuilder& Follow(FXParamListBuilder& b, zk_int32 swayInterval, zk_float32 swayAngle,
                                      zk_float32 weight) {
        // Entry order matters: four zeros, then sway angle, sway interval and weight as entries 4
        // to 6. A caller that wants a follow mode appends it as entry 7.
        return b.Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(swayAngle).Int(swayInterval).Float(weight);
    }
    // One update as the cluster runs it: the movement, then the births.
    static void Update(FXClusterMovement* m, ClusterRecord& c, zk_float32 now, zk_int32 born = 0) {
        // Advance receives the number of newborns while count still holds the older particles, so
        // the newborn slots are count to count + born - 1. Raising count earlier would make the
        // movement treat newborns as particles already there.
        c.Tick(now);
        m->Prepare(c.Get(), nullptr);
        m->Advance(c.Get(), nullptr, born);
        c->count += born;
    }

    ZKKR::ZKAllocator* heap = nullptr;
    std::vector<FXParamBlock*> blocks;
    std::vector<FXClusterMovement*> movements;
};

TEST_F(FXClusterMovements, StartUpRegistersTheThreeTypesOnce) {
    for (zk_int32 type : {55, 84, 105}) {
        EXPECT_TRUE(FFX::FXIsClusterMovementType(type)) << type;
        // A type number that is already taken is refused, which shows that start-up has registered
        // it.
        EXPECT_FALSE(FFX::FXRegisterClusterMovement(type, nullptr, nullptr)) << type;
    }
    // The registered builder reads the definition's own list.
    FXParamListBuilder b;
    FFX::FXParamList* list = b.Float(2.0f).Float(0.0f).Float(0.0f).Int(7).Float(0.5f).Get();
    // A second list header borrows the builder's items, so the build goes through a list that the
    // test filled in itself.
    FFX::FXParamList source;
    source.items = list->items;
    source.count = list->count;
    source.headCount = list->count;
    auto* block = Keep(static_cast<FXParamBlock*>(FFX::FXBuildClusterMovementParam(55, &source, heap)));
    // The items still belong to the builder, so the borrowing list lets go of them before it is
    // destroyed.
    source.items = nullptr;
    source.count = source.headCount = 0;
    ASSERT_NE(block, nullptr);
    // List entry 3, the force point id, is stored as a plain integer at byte 48.
    EXPECT_EQ(IntAt(block, 48), 7);
    ClusterRecord cluster(4);
    // Creation by way of the registry takes the type from the block; the caller does not name a
    // class.
    void* made = FFX::FXCreateClusterMovement(block, cluster.Get(), heap);
    ASSERT_NE(made, nullptr);
    movements.push_back(static_cast<FXClusterMovement*>(made));
}

TEST_F(FXClusterMovements, BuildersPlaceTheFixedPartsAndPlainValues) {
    // All-zero curves carry no data, so the block is its fixed part alone.
    struct Case {
        zk_int32 type;
        zk_int32 size;
    };
    FXParamListBuilder b;
    // One list of eight entries serves the three builders, although the shortest needs five:
    // surplus entries are accepted.
    FFX::FXParamList* zeros = b.Float(0).Float(0).Float(0).Int(0).Float(0).Int(0).Float(0).Int(1).Get();
    for (const Case& c : {Case{55, 56}, Case{84, 68}, Case{105, 80}}) {
        FXParamBlock* block =
            Keep(c.type == 55   ? FXClusterMovement_Acceleration::BuildParam(zeros, heap)
                 : c.type == 84 ? FXClusterMovement_Yurayura::BuildParam(zeros, heap)
                                : FXClusterMovement_PartialFollow::BuildParam(zeros, heap));
        ASSERT_NE(block, nullptr) << c.type;
        EXPECT_EQ(block->type, c.type);
        EXPECT_EQ(block->size, c.size);
        EXPECT_EQ(block->runtimeCount, 0u);
        // With no runtime curves the key offset equals the block size, so it points just past the
        // fixed part.
        EXPECT_EQ(block->runtimeKeys, static_cast<zk_uint32>(c.size));
        EXPECT_EQ(block->owner, 0u);
    }

    FXParamListBuilder a;
    FXParamBlock* acceleration = Keep(FXClusterMovement_Acceleration::BuildParam(
        a.Float(9.0f).Linear({{0.0f, 1.0f}, {2.0f, 3.0f}}).Range(1.0f, 2.0f).Int(-3).Float(0.25f).Get(), heap));
    ASSERT_NE(acceleration, nullptr);
    // The three curve records of this type lie 8 bytes apart, at 24, 32 and 40, in list order.
    EXPECT_EQ(Evaluate(acceleration, 24, 0.0f), 9.0f);
    // The line runs from 1 at time 0 to 3 at time 2, so time 1 gives 2.
    EXPECT_EQ(Evaluate(acceleration, 32, 1.0f), 2.0f);
    EXPECT_EQ(acceleration->RecordAt(40)->type, FFX::kCurveRandomRange);
    EXPECT_EQ(IntAt(acceleration, 48), 0) << "a negative force point id is none";
    EXPECT_EQ(FloatAt(acceleration, 52), 0.25f);

    FXParamListBuilder y;
    FXParamBlock* yurayura =
        Keep(FXClusterMovement_Yurayura::BuildParam(y.Float(1).Float(0).Float(0).Float(0.5f).Float(30).Int(3).Get(), heap));
    ASSERT_NE(yurayura, nullptr);
    // This type's list has no force point entry, so the slot at 48 is zero and the fourth list
    // entry lands at 52.
    EXPECT_EQ(IntAt(yurayura, 48), 0);
    EXPECT_EQ(FloatAt(yurayura, 52), 0.5f);
    EXPECT_EQ(Evaluate(yurayura, 56, 0.0f), 30.0f) << "degrees, as the sway takes them";
    EXPECT_EQ(IntAt(yurayura, 64), 3);

    FXParamListBuilder f8, f7;
    FXParamBlock* eight = Keep(FXClusterMovement_PartialFollow::BuildParam(Follow(f8, 2, 10, 0.5f).Int(1).Get(), heap));
    FXParamBlock* seven = Keep(FXClusterMovement_PartialFollow::BuildParam(Follow(f7, 2, 10, 0.5f).Get(), heap));
    ASSERT_NE(eight, nullptr);
    ASSERT_NE(seven, nullptr);
    // The follow mode is optional. Both lists share their first seven entries, so the two blocks
    // differ in what is stored at byte 76.
    EXPECT_EQ(IntAt(eight, 76), 1);
    EXPECT_EQ(IntAt(seven, 76), 0) << "a 7-entry list follows in mode 0";
    EXPECT_EQ(Evaluate(seven, 68, 0.0f), 0.5f);
    EXPECT_EQ(IntAt(seven, 64), 2);

    // A runtime sequence adds its runtime record to the block.
    FXParamListBuilder r;
    FXParamBlock* runtime = Keep(FXClusterMovement_Acceleration::BuildParam(
        r.Float(1).Runtime(7, {{0.0f, 1.0f}, {1.0f, 2.0f}}).Float(0).Int(0).Float(0).Get(), heap));
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->runtimeCount, 1u);
    // The keys start where the 56-byte fixed part ends; one 4-byte key puts the records at 60.
    EXPECT_EQ(runtime->runtimeKeys, 56u);
    EXPECT_EQ(runtime->runtimeRecords, 60u);
    // Its runtime record is the sequence's keys as one linear curve under its variable id.
    EXPECT_EQ(runtime->RuntimeKeys()[0], 7u);
    EXPECT_EQ(runtime->RuntimeRecords()[0].type, 4);
}

TEST_F(FXClusterMovements, ShortListsAndMissingListsBuildNothing) {
    for (zk_int32 entries = 0; entries <= 6; ++entries) {
        FXParamListBuilder b;
        for (zk_int32 i = 0; i < entries; ++i) b.Float(1.0f);
        FFX::FXParamList* list = b.Get();
        // The shortest list accepted has 5 entries for acceleration, 6 for the sway type and 7 for
        // partial follow, which is why the last one fails throughout this loop.
        EXPECT_EQ(Keep(FXClusterMovement_Acceleration::BuildParam(list, heap)) != nullptr, entries >= 5) << entries;
        EXPECT_EQ(Keep(FXClusterMovement_Yurayura::BuildParam(list, heap)) != nullptr, entries >= 6) << entries;
        EXPECT_EQ(Keep(FXClusterMovement_PartialFollow::BuildParam(list, heap)), nullptr) << entries;
    }
    EXPECT_EQ(FXClusterMovement_Acceleration::BuildParam(nullptr, heap), nullptr);
    EXPECT_EQ(FFX::FXBuildClusterMovementParam(84, nullptr, heap), nullptr);
}

TEST_F(FXClusterMovements, AMisreportedSizeStopsEveryBuilder) {
    for (zk_int32 type : {55, 84, 105}) {
        FXParamListBuilder b;
        FFX::FXParamList* list = b.Float(0).Float(0).Float(0).Int(0).Float(0).Int(0).Float(0).Get();
        MisreportingParam liar;
        // Entry 1 is a curve in the layouts of all three types, so each builder meets the false
        // size.
        list->items[1] = &liar;
        EXPECT_EQ(ZKTest::PanicText([&] {
                      if (type == 55) FXClusterMovement_Acceleration::BuildParam(list, heap);
                      if (type == 84) FXClusterMovement_Yurayura::BuildParam(list, heap);
                      if (type == 105) FXClusterMovement_PartialFollow::BuildParam(list, heap);
                  }),
                  "!!invalid parameter size!!\n")
            << type;
        // The parameter is a local that is destroyed before the builder, so its address must not
        // stay in the list.
        list->items[1] = nullptr;
    }
}

TEST_F(FXClusterMovements, SeedsExistOnlyForRandomParticleCurvesAndAreDrawnPerNewborn) {
    struct Case {
        zk_int32 randomEntry;  // -1: none
        bool seeds;
    };
    // Entries 1, 2 and 6 are curves evaluated per particle and need seeds when random. Entry 0
    // (gravity) and entry 4 (sway angle) do not lead to seeds even when random.
    for (const Case& c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{2, true}, Case{4, false},
                          Case{6, true}}) {
        FXParamListBuilder b;
        for (zk_int32 i = 0; i < 7; ++i) {
            if (i == c.randomEntry) {
                b.Range(1.0f, 2.0f);
            } else {
                b.Float(0.0f);
            }
        }
        FXParamBlock* block = Keep(FXClusterMovement_PartialFollow::BuildParam(b.Get(), heap));
        ASSERT_NE(block, nullptr);
        ClusterRecord cluster(6);
        auto* m = Movement<FXClusterMovement_PartialFollow>(block, cluster);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetSeeds() != nullptr, c.seeds) << c.randomEntry;

        const ZKTest::FXClusterTestRandom random(17);
        // The replay is taken before Advance draws, so it yields the same sequence and predicts
        // the seeds.
        XorShiftRandom expected = random.Replay();
        // One particle exists and three are born, so slots 1 to 3 get seeds. Slot 0 was counted by
        // hand and slot 4 lies past the newborns; both must still be zero.
        cluster->count = 1;
        m->Advance(cluster.Get(), nullptr, 3);
        if (!c.seeds) {
            EXPECT_EQ(random.Draws(), 0) << "nothing drawn without seeds";
            continue;
        }
        EXPECT_EQ(random.Draws(), 3);
        EXPECT_EQ(m->GetSeeds()[0], 0u);
        for (zk_int32 i = 1; i <= 3; ++i) EXPECT_EQ(m->GetSeeds()[i], expected.Next()) << i;
        EXPECT_EQ(m->GetSeeds()[4], 0u);
        // Slot 0 held zero and slot 3 a drawn seed, so the two agree only if the seed is moved
        // along with its particle.
        m->MoveParticle(0, 3);
        EXPECT_EQ(m->GetSeeds()[0], m->GetSeeds()[3]);
    }
    // The acceleration movement reads only the two particle curves for seeds.
    FXParamListBuilder g;
    // Only gravity is random here, so no seeds are made for this type either.
    FXParamBlock* gravity = Keep(FXClusterMovement_Acceleration::BuildParam(g.Range(1, 3).Float(0).Float(0).Int(0).Float(0).Get(), heap));
    ClusterRecord cluster(4);
    auto* m = Movement<FXClusterMovement_Acceleration>(gravity, cluster);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetSeeds(), nullptr);
    EXPECT_FALSE(static_cast<FXClusterMovement*>(m)->Query(0, 1));
}

TEST_F(FXClusterMovements, CreationFailsCleanlyForAShortBlockOrMissingMemory) {
    FXParamListBuilder b;
    // The random entry 1 makes the movement need seeds, so creation takes more than one
    // allocation.
    FXParamBlock* block = Keep(FXClusterMovement_PartialFollow::BuildParam(
        b.Float(0).Range(1, 2).Float(0).Float(0).Float(0).Int(0).Float(0).Get(), heap));
    ASSERT_NE(block, nullptr);
    ClusterRecord cluster(8);
    // With 0 granted the first allocation fails. With 1 granted a later one fails, and what was
    // already allocated has to be freed again.
    for (int granted : {0, 1}) {
        RationedAllocator rationed(granted);
        EXPECT_EQ(FXClusterMovement_PartialFollow::Create(block, cluster.Get(), &rationed), nullptr) << granted;
        EXPECT_EQ(rationed.live, 0) << "the half-made movement goes back";
    }
    // A stored block may claim a type yet end inside its fixed part.
    const zk_int32 size = block->size;
    // The fixed part is 80 bytes, so a size of 76 cuts off its last field.
    block->size = FXClusterMovement_PartialFollow::kFixedSize - 4;
    EXPECT_EQ(FXClusterMovement_PartialFollow::Create(block, cluster.Get(), heap), nullptr);
    // With the true size back, the next two refusals come from the wrong type and the missing
    // cluster, not from the length.
    block->size = size;
    EXPECT_EQ(FXClusterMovement_Yurayura::Create(block, cluster.Get(), heap), nullptr) << "another type's block";
    EXPECT_EQ(FXClusterMovement_PartialFollow::Create(block, nullptr, heap), nullptr);
}

TEST_F(FXClusterMovements, ARandomGravityGivesOneValuePerClockValue) {
    FXParamListBuilder g;
    FXParamBlock* block =
        Keep(FXClusterMovement_Acceleration::BuildParam(g.Range(1, 3).Float(0).Float(0).Int(0).Float(0).Get(), heap));
    zk_uint32 state = 0x3F800000u;
    // Works out the expected strength from a fixed state and the clock value 1, without touching
    // the thread's generator.
    const zk_float32 strength = FFX::FXEvaluateParam(block->RecordAt(24), 1.0f, nullptr, &state);
    // Each run has its own cluster and movement. A strength drawn from the thread's generator
    // would move on between the runs, and the second would not match.
    for (int run = 0; run < 2; ++run) {
        ClusterRecord cluster(4);
        auto* m = Movement<FXClusterMovement_Acceleration>(block, cluster);
        cluster.Write(0, {0, 0, 0, 1}, {0, 0, 0, 0});
        cluster->count = 1;
        Update(m, cluster, 1.0f);
        EXPECT_FLOAT_EQ(cluster.Velocity(0).y, -strength) << run;
    }
}

TEST_F(FXClusterMovements, SwayComesAfterTheIntervalAndAnEmptyClusterKeepsCounting) {
    struct Case {
        zk_int32 interval;
        zk_int32 emptyUpdates;
        std::vector<int> sways;  // among updates 1 ... 10 counted after the empty ones
    };
    // The expected updates fit a counter that starts at 0, sways once it exceeds the interval and
    // then starts over. With interval 2 it passes 0, 1 and 2, sways at update 4 and every third
    // update after that. Interval 0 misses only the first update, and -1 misses none. Five empty
    // updates leave the counter at 5, so the first update with a particle sways at once.
    const std::vector<Case> cases = {
        {2, 0, {4, 7, 10}},
        {0, 0, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {-1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {2, 5, {1, 4, 7, 10}},
    };
    for (const Case& c : cases) {
        FXParamListBuilder b;
        FXParamBlock* block = Keep(
            FXClusterMovement_Yurayura::BuildParam(b.Float(0).Float(0).Float(0).Float(0).Float(40).Int(c.interval).Get(), heap));
        ClusterRecord cluster(4);
        auto* m = Movement<FXClusterMovement_Yurayura>(block, cluster);
        ASSERT_NE(m, nullptr);
        zk_float32 now = 0.0f;
        for (zk_int32 i = 0; i < c.emptyUpdates; ++i) {
            const zk_uint32 w = FFX::GetThreadRandom()->state.w;
            Update(m, cluster, now += 0.1f);
            EXPECT_EQ(FFX::GetThreadRandom()->state.w, w) << "an empty cluster draws nothing";
        }
        EXPECT_EQ(m->GetSwayCounter(), c.emptyUpdates);
        // The particle needs a velocity, since a sway turns the direction of motion and a resting
        // particle would show nothing.
        cluster.Write(0, {0, 0, 0, 1}, {0, 0, 1, 0});
        cluster->count = 1;
        std::vector<int> swayed;
        for (int update = 1; update <= 10; ++update) {
            const Vector4 before = cluster.Velocity(0);
            Update(m, cluster, now += 0.1f);
            const Vector4 after = cluster.Velocity(0);
            // The other curves are zero, so any difference in velocity comes from a sway and an
            // exact comparison is enough.
            if (after.x != before.x || after.y != before.y || after.z != before.z) swayed.push_back(update);
        }
        EXPECT_EQ(swayed, c.sways) << "interval " << c.interval << ", empty " << c.emptyUpdates;
    }
}

class FXPartialFollow : public FXClusterMovements {
protected:
    // The parameters live on the library's allocator, which stops with the environment.
    void TearDown() override {
        builders.clear();
        FXClusterMovements::TearDown();
    }
    // The movement takes the emitter's placement at creation as its starting reference. A Place
    // before Make therefore sets the start, while a Place after it counts as emitter motion that
    // the next Update carries over.
    FXClusterMovement_PartialFollow* Make(ClusterRecord& cluster, zk_int32 mode, zk_float32 weight = 1.0f) {
        FXParamListBuilder& b = builders.emplace_back();
        // A sway interval that never comes round.
        FXParamBlock* block =
            Keep(FXClusterMovement_PartialFollow::BuildParam(Follow(b, 1000, 0, weight).Int(mode).Get(), heap));
        return Movement<FXClusterMovement_PartialFollow>(block, cluster);
    }
    // Puts the emitter at a position with a turn about y in radians, replacing its former
    // placement instead of adding to it.
    static void Place(ClusterRecord& c, const Vector4& position, zk_float32 yaw) {
        Matrix44 m;
        Matrix44::FromPositionYaw(&m, &position, yaw);
        Matrix34::FromMatrix44(&c->world, &m);
    }
    // A deque keeps references to its elements valid when another is added at the end, so the
    // builder Make is using does not move.
    std::deque<FXParamListBuilder> builders;
};

TEST_F(FXPartialFollow, AnUnmovedEmitterLeavesParticlesWhereTheyAre) {
    ClusterRecord cluster(4);
    Place(cluster, {3, 0, 0, 1}, 0.5f);
    auto* m = Make(cluster, 0, 0.7f);
    cluster.Write(0, {1, 2, 3, 1}, {0, 0, 1, 0});
    cluster->count = 1;
    // The clock stays at 0, so dt is zero and the particle's own velocity cannot move it. Whatever
    // change remains would come from following.
    Update(m, cluster, 0.0f);
    FXTestSupport::ExpectNear(cluster.Position(0), {1, 2, 3, 1});
    FXTestSupport::ExpectNear(cluster.Velocity(0), {0, 0, 1, 0});
}

TEST_F(FXPartialFollow, ModeZeroCarriesParticlesRigidlyAndModeOneOnlyByPosition) {
    const zk_float32 quarter = 1.5707964f;
    // Mode 0: the emitter turns a quarter about y at the origin and moves by (0, 0, 5).
    ClusterRecord rigid(4);
    // Created before the emitter is placed, so the whole placement below counts as motion in the
    // first update.
    auto* m0 = Make(rigid, 0);
    rigid.Write(0, {1, 0, 0, 1}, {1, 0, 0, 0});
    rigid->count = 1;
    Place(rigid, {0, 0, 5, 1}, quarter);
    Update(m0, rigid, 0.0f);
    Matrix44 placement;
    const Vector4 at{0, 0, 5, 1};
    Matrix44::FromPositionYaw(&placement, &at, quarter);
    const Vector4 p{1, 0, 0, 1};
    const Vector4 v{1, 0, 0, 0};
    Vector4 carried, turned;
    Vector4::Transform(&carried, &p, &placement);
    Vector4::Transform(&turned, &v, &placement);
    // Guards against a check that proves nothing: if the placement did not turn the vector, a
    // movement that ignores rotation would pass as well.
    ASSERT_GT(std::fabs(turned.z), 0.5f) << "the placement turns (1, 0, 0)";
    FXTestSupport::ExpectNear(rigid.Position(0), carried, 1e-4f);
    FXTestSupport::ExpectNear(rigid.Velocity(0), turned, 1e-4f);

    // Mode 1: the same motion moves the particle by (0, 0, 5) only.
    ClusterRecord positional(4);
    auto* m1 = Make(positional, 1);
    positional.Write(0, {1, 0, 0, 1}, {1, 0, 0, 0});
    positional->count = 1;
    Place(positional, {0, 0, 5, 1}, quarter);
    Update(m1, positional, 0.0f);
    FXTestSupport::ExpectNear(positional.Position(0), {1, 0, 5, 1});
    FXTestSupport::ExpectNear(positional.Velocity(0), {1, 0, 0, 0});

    // A turn alone does not move a mode 1 cluster.
    Place(positional, {0, 0, 5, 1}, 0.0f);
    Update(m1, positional, 0.0f);
    // The reference already stands at (0, 0, 5), so turning back to yaw 0 leaves nothing to carry.
    FXTestSupport::ExpectNear(positional.Position(0), {1, 0, 5, 1});
}

TEST_F(FXPartialFollow, EveryNonZeroModeStartsFromTheEmittersPosition) {
    // Particles kept in a space away from the world: the emitter's position in the world and in
    // that space differ, and an unmoved emitter must still carry nothing in its first update.
    for (zk_int32 mode : {1, 2}) {
        ClusterRecord cluster(4);
        const Vector4 offset{10, 0, 0, 0};
        Matrix34::FromTranslation(&cluster->reference, &offset);
        Place(cluster, {3, 0, 0, 1}, 0.0f);
        auto* m = Make(cluster, mode);
        cluster.Write(0, {1, 2, 3, 1}, {0, 0, 1, 0});
        cluster->count = 1;
        Update(m, cluster, 0.0f);
        FXTestSupport::ExpectNear(cluster.Position(0), {1, 2, 3, 1});
        // The reference is the world position 3. In the particles' own space the emitter lies at 3
        // - 10 = -7, and starting from that would carry the particle by 10 in the first update.
        EXPECT_EQ(m->GetReference().row[3].x, 3.0f) << mode;
    }
}

TEST_F(FXPartialFollow, AnEmptyClusterKeepsTheReferenceUpWithTheEmitter) {
    ClusterRecord cluster(4);
    auto* m = Make(cluster, 0);
    Place(cluster, {4, 0, 0, 1}, 0.0f);
    Update(m, cluster, 0.1f);
    // The reference has followed to 4 with no particle to move. Had it stayed at 0, the next
    // update would carry the new particle to x = 4.
    EXPECT_EQ(m->GetReference().row[3].x, 4.0f);
    // The particle born now is not carried by the move made while the cluster was empty.
    cluster.Write(0, {0, 0, 0, 1}, {0, 0, 0, 0});
    cluster->count = 1;
    Update(m, cluster, 0.2f);
    FXTestSupport::ExpectNear(cluster.Position(0), {0, 0, 0, 1});
}

TEST_F(FXPartialFollow, RebasingMovesTheReferenceOnlyInWorldSpace) {
    Matrix34 shift;
    const Vector4 by{0, 2, 0, 0};
    Matrix34::FromTranslation(&shift, &by);
    for (zk_int32 mode : {0, 1}) {
        for (zk_int32 space : {0, 1}) {
            ClusterRecord cluster(4, space);
            auto* m = Make(cluster, mode);
            m->Relocate(cluster.Get(), shift);
            // Space mode 0 keeps particles in the world, so a shift of the world by 2 must shift
            // the reference too, or the next update would take the shift for emitter motion. In
            // space mode 1 the reference stays at 0.
            EXPECT_EQ(m->GetReference().row[3].y, space == 0 ? 2.0f : 0.0f) << mode << space;
            EXPECT_EQ(m->GetReference().row[3].w, 1.0f);
        }
    }
}

TEST_F(FXClusterMovements, WindAndTheForcePointComeFromTheCurrentManagerOnly) {
    auto definition = FXTestSupport::MakeSimpleDefinition(1, 3);
    FFX::FXEffectInstance instance;
    instance.definition = definition.get();
    FXParamListBuilder b;
    FXParamBlock* block =
        Keep(FXClusterMovement_Acceleration::BuildParam(b.Float(0).Float(0).Float(0).Int(2).Float(2.0f).Get(), heap));
    // Builds a new cluster and movement per call, so the results differ only through the force
    // manager current at that time.
    auto run = [&]() {
        ClusterRecord cluster(4);
        cluster->instance = &instance;
        auto* m = Movement<FXClusterMovement_Acceleration>(block, cluster);
        cluster.Write(0, {0, 0, 0, 1}, {0, 0, 0, 0});
        cluster->count = 1;
        Update(m, cluster, 0.5f);
        return cluster.Position(0);
    };
    FXTestSupport::ExpectNear(run(), {0, 0, 0, 1});
    {
        // Constructing the fake makes it the current manager, and leaving this scope takes it away
        // again, as the check after the block confirms.
        FXTestSupport::FakeForceManager manager;
        manager.wind = {1, 0, 0, 0};
        // Drift = wind * scale * dt.
        FXTestSupport::ExpectNear(run(), {1, 0, 0, 1});
        EXPECT_EQ(manager.windIds, std::vector<zk_int32>{3}) << "the definition's force group";
        // Id 2 is list entry 3, handed through to the manager unchanged.
        EXPECT_EQ(manager.fieldIds, std::vector<zk_int32>{2});
    }
    EXPECT_EQ(FFX::FXGetCurrentForceManager(), nullptr);
    // The same block gives no drift once the manager is gone, so nothing of the wind was kept from
    // the earlier run.
    FXTestSupport::ExpectNear(run(), {0, 0, 0, 1});
}

// An emitter that writes every requested particle at the origin moving along +x, and an
// appearance that draws nothing, so that a cluster draw object runs a real movement.
struct OriginEmitter final : FFX::FXClusterEmitter {
    void MoveParticle(zk_int32, zk_int32) override {}
    // Writes slots count to count + requested - 1 and returns how many it wrote, leaving the
    // raising of count to the caller. The slots must fit the cluster's capacity; this test asks
    // for one per update in a cluster of four.
    zk_int32 Emit(FFX::FXClusterDrawData* d, const zk_float32*, zk_int32 requested) override {
        for (zk_int32 i = d->count; i < d->count + requested; ++i) {
            d->arrays[FFX::FXClusterDrawData::kBirth][i] = d->localTime;
            d->arrays[FFX::FXClusterDrawData::kX][i] = 0.0f;
            d->arrays[FFX::FXClusterDrawData::kVelocityX][i] = 1.0f;
        }
        return requested;
    }
    void Relocate(FFX::FXClusterDrawData*, const Matrix34&) override {}
};
struct BlankAppearance final : FFX::FXClusterAppearance {
    BlankAppearance() : FXClusterAppearance(nullptr) {}
    void MoveParticle(zk_int32, zk_int32) override {}
    // Hands back the bounds already in the data, so the appearance has no effect on the particles
    // under test.
    FFX::FXBounds Update(FFX::FXClusterDrawData* d, const zk_float32*, zk_int32) override { return d->bounds; }
    void Draw(void*, FFX::FXClusterDrawData*, const zk_float32*) override {}
    void Relocate(FFX::FXClusterDrawData*, const Matrix34&) override {}
};
template <class T>
void* MakeOn(ZKKR::ZKAllocator* allocator) {
    // Takes storage with T's size and alignment from the given allocator and constructs T in
    // place. If the allocator refuses, the result is null and no constructor runs.
    void* memory = allocator->AllocateAligned(sizeof(T), alignof(T));
    return memory != nullptr ? new (memory) T() : nullptr;
}

TEST_F(FXClusterMovements, ADrawObjectMovesItsParticlesBeforeTheNewbornsArrive) {
    ASSERT_TRUE(FFX::FXRegisterClusterEmitter(
        911, nullptr, [](void*, void*, ZKKR::ZKAllocator* a) { return MakeOn<OriginEmitter>(a); }));
    ASSERT_TRUE(FFX::FXRegisterClusterAppearance(
        913, nullptr, [](void*, void*, void*, void* a) { return MakeOn<BlankAppearance>(static_cast<ZKKR::ZKAllocator*>(a)); },
        nullptr, nullptr));
    // A minimal parameter block: the type number goes in the first word, where it selects the
    // factory registered above, and the rest stays zero.
    struct alignas(16) Fake {
        zk_int32 words[8] = {};
    } emitter, appearance;
    emitter.words[0] = 911;
    appearance.words[0] = 913;
    FXParamListBuilder b;
    FXParamBlock* block =
        Keep(FXClusterMovement_Acceleration::BuildParam(b.Float(0).Float(0).Float(0).Int(0).Float(0).Get(), heap));
    FFX::FXEffectInstance instance;
    // Supplies the cluster parameters and a world matrix; the particles live in the draw object's
    // own data, not in this record.
    ClusterRecord record(4);
    FFX::FXClusterDrawObject* cluster = FFX::FXClusterDrawObject::Create(&instance, &record.params, 4, 0.0f, heap);
    ASSERT_NE(cluster, nullptr);
    ASSERT_TRUE(cluster->SetEmitter(&emitter));
    ASSERT_TRUE(cluster->SetMovement(block));
    ASSERT_TRUE(cluster->SetAppearance(&appearance, nullptr));
    FFX::FXDrawUpdateRecord update;
    update.world = record->world;
    update.reference = record->world;
    update.requested = 1;
    // At time 1 there is nothing to move and the first particle is born at x = 0. At time 3 dt is
    // 2, so it moves to 1 * 2 = 2, and then the second is born at 0. If births came before the
    // movement, both would stand at 2 at the end.
    for (zk_float32 t : {1.0f, 3.0f}) {
        update.time = t;
        cluster->Update(update);
    }
    const FFX::FXClusterDrawData* d = cluster->GetData();
    ASSERT_EQ(d->count, 2);
    EXPECT_EQ(d->arrays[FFX::FXClusterDrawData::kX][0], 2.0f) << "moved over the second update";
    EXPECT_EQ(d->arrays[FFX::FXClusterDrawData::kX][1], 0.0f) << "born in it";
    // The draw object is not in the fixture's lists, so the test releases it, and does so before
    // TearDown frees the block its movement was made from.
    cluster->Release();
}

}  // namespace FXClusterMovementTest
