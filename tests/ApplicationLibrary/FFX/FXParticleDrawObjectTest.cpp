/*
 * Tests the particle and cluster draw objects by plugging in fake components that record what they
 * are asked. The fakes are registered under the ids 901 to 904, and the draw objects build them
 * through factory functions when a test hands over a block carrying such an id. Since a test gets
 * no pointer to a fake, the two sides talk through namespace variables and static members: a test
 * sets the number of particles to emit, drives the object with update records, then reads the call
 * log and the object's data. The fixture clears the log and the emit count before a test and
 * compares the heap's block count after it, so a test that leaves something allocated on purpose
 * must take the count again.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXParticleDrawObjectTest {

using FFX::FXBounds;
using FFX::FXClusterDrawData;
using FFX::FXClusterDrawObject;
using FFX::FXDrawUpdateRecord;
using FFX::FXParticleDrawObject;

// What the fake components were asked, in order.
std::vector<std::string> calls;
// The emitter writes these many particles (births at the local time, x = 10 + j) whatever it
// is asked for.
zk_int32 emitCount = 0;
// Stays at -1 until an emitter is asked, which keeps "not asked" apart from a request for 0
// particles.
zk_int32 lastRequested = -1;
// A copy taken on entry to the fake's update, so its bounds are those the draw object passed in,
// not the ones the appearance returned.
FFX::FXParticleDrawData lastParticleData{};
std::vector<zk_float32> lastValues;
// The extent differs on each axis, so a maximum z of 3 is enough to recognise this box as the
// appearance's answer.
const FXBounds kAppearanceBounds{{-1.0f, -2.0f, -3.0f, 1.0f}, {1.0f, 2.0f, 3.0f, 1.0f}};

// Emission writes behind the living particles but leaves raising the count to the draw object. The
// fake ignores the requested number apart from recording it, which lets a test deliver more than
// was asked for.
struct FakeEmitter final : FFX::FXClusterEmitter {
    void MoveParticle(zk_int32 to, zk_int32 from) override {
        calls.push_back("emitter move " + std::to_string(from) + ">" + std::to_string(to));
    }
    zk_int32 Emit(FXClusterDrawData* d, const zk_float32*, zk_int32 requested) override {
        lastRequested = requested;
        // Writing stops at the capacity although the return value does not. With 3 living
        // particles, a capacity of 5 and emitCount 3, places 3 and 4 are filled and 3 is still
        // returned.
        for (zk_int32 j = 0; j < emitCount && d->count + j < d->capacity; ++j) {
            const zk_int32 i = d->count + j;
            d->arrays[FXClusterDrawData::kBirth][i] = d->localTime;
            d->arrays[FXClusterDrawData::kX][i] = 10.0f + j;
            d->arrays[FXClusterDrawData::kY][i] = 0.0f;
            d->arrays[FXClusterDrawData::kZ][i] = 0.0f;
            // Relies on the three velocity indices following one another in the enumeration.
            for (int a = FXClusterDrawData::kVelocityX; a <= FXClusterDrawData::kVelocityZ; ++a) d->arrays[a][i] = 1.0f;
        }
        // The unclipped number, so the draw object has to limit its own count.
        return emitCount;
    }
    void Relocate(FXClusterDrawData*, const Matrix34&) override { calls.push_back("emitter relocate"); }
};
// Prepare and advance go to the shared log with the moves, which makes their order relative to the
// removal of old particles testable.
struct FakeMovement final : FFX::FXClusterMovement {
    void MoveParticle(zk_int32 to, zk_int32 from) override {
        calls.push_back("movement move " + std::to_string(from) + ">" + std::to_string(to));
    }
    void Prepare(FXClusterDrawData*, const zk_float32*) override { calls.push_back("prepare"); }
    void Advance(FXClusterDrawData*, const zk_float32*, zk_int32 emitted) override {
        calls.push_back("advance " + std::to_string(emitted));
    }
    void Relocate(FXClusterDrawData*, const Matrix34&) override { calls.push_back("movement relocate"); }
};
// Update leaves no entry in the log, so the expected lists of cluster calls end with the
// movement's advance. What it saw goes to static members because the object itself is created
// inside the draw object; they are not reset between tests and hold the values of the latest
// update.
struct FakeClusterAppearance final : FFX::FXClusterAppearance {
    FakeClusterAppearance() : FXClusterAppearance(nullptr) {}
    void MoveParticle(zk_int32 to, zk_int32 from) override {
        calls.push_back("appearance move " + std::to_string(from) + ">" + std::to_string(to));
    }
    FXBounds Update(FXClusterDrawData* d, const zk_float32*, zk_int32) override {
        seenBounds = d->bounds;
        // A marker that no rate in these tests equals: if the lookup finds nothing and leaves its
        // output alone, -1 remains.
        seenRate = -1.0f;
        seenHasRate = FFX::FXFindClusterEmitterRate(d, &seenRate);
        return kAppearanceBounds;
    }
    void Draw(void*, FXClusterDrawData*, const zk_float32*) override { calls.push_back("draw"); }
    void Relocate(FXClusterDrawData*, const Matrix34&) override { calls.push_back("appearance relocate"); }
    static FXBounds seenBounds;
    // What the emitter's rate answered during the update.
    static bool seenHasRate;
    static zk_float32 seenRate;
};
FXBounds FakeClusterAppearance::seenBounds{};
bool FakeClusterAppearance::seenHasRate = false;
zk_float32 FakeClusterAppearance::seenRate = 0.0f;
// Unlike the cluster fake, this one logs its updates, since the tests count how often the particle
// object triggers them.
struct FakeParticleAppearance final : FFX::FXParticleAppearance {
    FakeParticleAppearance() : FXParticleAppearance(nullptr) {}
    FXBounds Update(FFX::FXParticleDrawData* d, const zk_float32* values) override {
        lastParticleData = *d;
        // A null pointer gives an empty list. Any other pointer is read for two floats, so a block
        // used with this fake needs at least two runtime values.
        lastValues.assign(values, values + (values != nullptr ? 2 : 0));
        calls.push_back("particle update");
        return kAppearanceBounds;
    }
    void Draw(void*, FFX::FXParticleDrawData*, const zk_float32*) override { calls.push_back("particle draw"); }
    bool Command(zk_int32 id, const void*) override {
        calls.push_back("command " + std::to_string(id));
        return true;
    }
    void ApplyMatrix(FFX::FXParticleDrawData*, const Matrix34&) override { calls.push_back("particle relocate"); }
};

// Builds the component in place in memory from the allocator passed in, so that it shows up in
// that allocator's block count. A failed allocation is passed on as null instead of constructing
// at a null address.
template <class T>
void* Make(ZKKR::ZKAllocator* allocator) {
    void* memory = allocator->AllocateAligned(sizeof(T), 16);
    return memory != nullptr ? static_cast<void*>(new (memory) T()) : nullptr;
}
void* CreateEmitter(void*, void*, ZKKR::ZKAllocator* allocator) { return Make<FakeEmitter>(allocator); }
void* CreateMovement(void*, void*, ZKKR::ZKAllocator* allocator) { return Make<FakeMovement>(allocator); }
// The appearance factories take the allocator as an untyped pointer, unlike those for emitter and
// movement, hence the cast.
void* CreateClusterAppearance(void*, void*, void*, void* allocator) {
    return Make<FakeClusterAppearance>(static_cast<ZKKR::ZKAllocator*>(allocator));
}
void* CreateParticleAppearance(void*, void*, void*, void* allocator) {
    return Make<FakeParticleAppearance>(static_cast<ZKKR::ZKAllocator*>(allocator));
}

// Parameter blocks of the fake kinds: only the type id.
struct alignas(16) Block {
    // Words after the first stay zero, so the block declares no runtime values. The 56 bytes of
    // content are padded to 64 by the alignment.
    zk_int32 words[14] = {};
    explicit Block(zk_int32 id) { words[0] = id; }
};

// Provides a manager with one root instance, the four fake kinds and a leak check. The block count
// is compared in TearDown, so draw objects must be released before the test body ends.
class FXDrawObjects : public FXTestSupport::ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // The ids must agree with those of the block members at the end of the class, and each
        // must be registered for its own kind: 903 is known as a cluster appearance and is refused
        // as an emitter.
        ASSERT_TRUE(FFX::FXRegisterClusterEmitter(901, nullptr, &CreateEmitter));
        ASSERT_TRUE(FFX::FXRegisterClusterMovement(902, nullptr, &CreateMovement));
        ASSERT_TRUE(FFX::FXRegisterClusterAppearance(903, nullptr, &CreateClusterAppearance, nullptr, nullptr));
        ASSERT_TRUE(FFX::FXRegisterParticleAppearance(904, nullptr, &CreateParticleAppearance, nullptr, nullptr));
        calls.clear();
        emitCount = 0;
        lastRequested = -1;
        instance = CreateRoot(1);
        ASSERT_NE(instance, nullptr);
        heap = ZKKR::GetDefaultHeap();
        // The thread's generator is made on first use and kept; other tests may leave it stuck.
        XorShiftRandom* random = FFX::GetThreadRandom();
        // An xorshift generator whose state is all zero yields nothing but zeros, and the seed
        // test expects non-zero seeds. Fixed words also make the drawn seeds the same in every
        // run.
        random->state.x = 123456789u;
        random->state.y = 362436069u;
        random->state.z = 521288629u;
        random->state.w = 88675123u;
        // Taken last, so the instance and whatever the registrations took are already included.
        blocksBefore = heap->GetAllocatedBlockCount();
    }
    void TearDown() override {
        // Compared before the base class tears down, while the root instance still exists as it
        // did when the count was taken.
        EXPECT_EQ(heap->GetAllocatedBlockCount(), blocksBefore);
        ManagerTest::TearDown();
    }
    // A cluster with all three components; the caller releases it.
    FXClusterDrawObject* Cluster(const FFX::FXClusterParamRecord* params, zk_int32 capacity) {
        // The start time is 0, so for these clusters the time given to At equals the local time.
        FXClusterDrawObject* c = FXClusterDrawObject::Create(instance, params, capacity, 0.0f, heap);
        EXPECT_NE(c, nullptr);
        EXPECT_TRUE(c->SetEmitter(&emitterBlock));
        EXPECT_TRUE(c->SetMovement(&movementBlock));
        EXPECT_TRUE(c->SetAppearance(&appearanceBlock, nullptr));
        return c;
    }
    // The time is absolute: an object started at 2 and updated with At(7, 0) reaches local time 5.
    // Both matrices are the identity, so positions and bounds come through unchanged unless a test
    // edits the record.
    static FXDrawUpdateRecord At(zk_float32 time, zk_int32 requested) {
        FXDrawUpdateRecord r;
        const Matrix44 identity = Matrix44::Identity();
        Matrix34::FromMatrix44(&r.world, &identity);
        r.reference = r.world;
        r.time = time;
        r.requested = requested;
        return r;
    }

    FFX::FXEffectInstance* instance = nullptr;
    ZKKR::ZKAllocator* heap = nullptr;
    zk_uint32 blocksBefore = 0;
    // Members of the fixture, so the blocks outlive the draw objects that a test creates and
    // releases.
    Block emitterBlock{901}, movementBlock{902}, appearanceBlock{903}, particleBlock{904};
};

// A null instance, a null record and a negative capacity each give null, and the leak check
// confirms that no block stays behind.
TEST_F(FXDrawObjects, CreationNeedsAnInstanceAndARecord) {
    const FFX::FXClusterParamRecord params{1.0f, 1.0f, 0.0f, 0};
    EXPECT_EQ(FFX::CreateParticleDrawObject(nullptr, &params, 0.0f, heap), nullptr);
    EXPECT_EQ(FFX::CreateParticleDrawObject(instance, nullptr, 0.0f, heap), nullptr);
    EXPECT_EQ(FFX::CreateClusterDrawObject(nullptr, &params, 4, 0.0f, heap), nullptr);
    EXPECT_EQ(FFX::CreateClusterDrawObject(instance, nullptr, 4, 0.0f, heap), nullptr);
    EXPECT_EQ(FFX::CreateClusterDrawObject(instance, &params, -1, 0.0f, heap), nullptr);
    // Without all three components a cluster simulates nothing.
    FXClusterDrawObject* c = FFX::CreateClusterDrawObject(instance, &params, 4, 0.0f, heap);
    ASSERT_NE(c, nullptr);
    // Id 903 is not registered as an emitter, so the call fails and the cluster goes on without
    // one.
    EXPECT_FALSE(c->SetEmitter(&appearanceBlock));
    EXPECT_TRUE(c->SetMovement(&movementBlock));
    emitCount = 2;
    // Two particles are requested and the fake would deliver them, yet even the movement that was
    // set is not prepared.
    c->Update(At(1.0f, 2));
    EXPECT_EQ(c->GetData()->count, 0);
    EXPECT_TRUE(calls.empty());
    c->Release();
}

TEST_F(FXDrawObjects, TheParticleObjectKeepsItsEndTimeAndLocalTime) {
    const int record = 0;
    FXParticleDrawObject* p = FXParticleDrawObject::Create(instance, &record, 2.0f, heap);
    ASSERT_NE(p, nullptr);
    // The largest finite float: without a call to SetEndTime the particle has no practical end.
    EXPECT_EQ(p->GetData()->endTime, 3.4028235e38f);
    EXPECT_EQ(p->GetData()->bounds.minimum.x, -std::numeric_limits<zk_float32>::infinity());
    // Takes an absolute time and stores it relative to the start: 5.5 - 2 = 3.5.
    p->SetEndTime(5.5f);
    EXPECT_EQ(p->GetData()->endTime, 3.5f);
    p->Update(At(7.0f, 0));
    EXPECT_TRUE(calls.empty());  // no appearance: nothing
    // Setting the appearance runs an update at once, which accounts for the log entry without a
    // call to Update.
    ASSERT_TRUE(p->SetAppearance(&particleBlock, nullptr));
    ASSERT_EQ(calls, std::vector<std::string>{"particle update"});
    // Setting the appearance keeps the local time (0 so far) although the start tick is 2.
    EXPECT_EQ(lastParticleData.localTime, 0.0f);
    EXPECT_EQ(lastParticleData.colour, 0xFFFFFFFFu);
    p->Update(At(7.0f, 0));
    EXPECT_EQ(p->GetData()->localTime, 5.0f);
    // The earlier update without an appearance did not advance the clock, otherwise the previous
    // local time would be 5 here.
    EXPECT_EQ(p->GetData()->previousLocalTime, 0.0f);
    // The appearance received the point box at the world position and its result is kept.
    EXPECT_EQ(lastParticleData.bounds.minimum.x, 0.0f);
    EXPECT_EQ(lastParticleData.bounds.maximum.x, 0.0f);
    EXPECT_EQ(p->GetData()->bounds.maximum.z, 3.0f);
    p->Command(9, nullptr);
    p->Relocate(Matrix34{});
    p->Draw(nullptr);
    // The first update entry comes from SetAppearance, the second from Update. Command, Relocate
    // and Draw are each forwarded once.
    EXPECT_EQ(calls, (std::vector<std::string>{"particle update", "particle update", "command 9", "particle relocate",
                                               "particle draw"}));
    p->Release();
}

// The life here is 2 * 0.5 = 1. A particle goes as soon as its age reaches the life, so at time 1
// those born at 0 are removed while those born at 0.5 stay.
TEST_F(FXDrawObjects, ParticlesAgeOutByLifeTimesScaleAndTheLastMovesIntoTheGap) {
    const FFX::FXClusterParamRecord params{2.0f, 0.5f, 0.0f, 0};
    FXClusterDrawObject* c = Cluster(&params, 8);
    // Without a spread there is nothing random per particle, so no seed array is allocated.
    EXPECT_EQ(c->GetData()->seeds, nullptr);
    emitCount = 3;
    c->Update(At(0.0f, 3));  // born at 0: x 10, 11, 12
    emitCount = 2;
    c->Update(At(0.5f, 2));  // born at 0.5: x 10, 11 at places 3, 4
    ASSERT_EQ(c->GetData()->count, 5);
    calls.clear();
    emitCount = 0;
    // At 1 the first three (life 1) go: 0 takes 4 (which stays), 1 takes 3, then 2 is the last
    // and simply drops.
    c->Update(At(1.0f, 0));
    EXPECT_EQ(c->GetData()->count, 2);
    // Each component hears of a move so that it can keep data of its own in step with the particle
    // arrays. All moves precede prepare and advance, which therefore see the compacted arrays.
    EXPECT_EQ(calls, (std::vector<std::string>{"emitter move 4>0", "movement move 4>0", "appearance move 4>0",
                                               "emitter move 3>1", "movement move 3>1", "appearance move 3>1",
                                               "prepare", "advance 0"}));
    const FXClusterDrawData* d = c->GetData();
    // Filling gaps from the end does not keep the order: place 0 now holds the particle from place
    // 4 (x 11) and place 1 the one from place 3 (x 10).
    EXPECT_EQ(d->arrays[FXClusterDrawData::kX][0], 11.0f);
    EXPECT_EQ(d->arrays[FXClusterDrawData::kX][1], 10.0f);
    EXPECT_EQ(d->arrays[FXClusterDrawData::kBirth][0], 0.5f);
    EXPECT_EQ(d->arrays[FXClusterDrawData::kBirth][1], 0.5f);
    c->Release();

    // A negative life never removes.
    const FFX::FXClusterParamRecord forever{-1.0f, 1.0f, 0.0f, 0};
    c = Cluster(&forever, 4);
    emitCount = 2;
    c->Update(At(0.0f, 2));
    emitCount = 0;
    // An age of a million units is far beyond any life these tests use, and both particles remain.
    c->Update(At(1e6f, 0));
    EXPECT_EQ(c->GetData()->count, 2);
    c->Release();
}

TEST_F(FXDrawObjects, ASpreadLifeDrawsSeedsForEveryEmittedParticle) {
    const FFX::FXClusterParamRecord params{1.0f, 1.0f, 0.5f, 0};
    FXClusterDrawObject* c = Cluster(&params, 8);
    ASSERT_NE(c->GetData()->seeds, nullptr);
    // Seeds 0 ... 3 stay as they were drawn while the particles live (lives in [1, 1.5)).
    emitCount = 4;
    // The request is 2 but the fake delivers 4, which fit in the 8 places, so seeds must be drawn
    // for the number emitted and not for the number requested.
    c->Update(At(0.0f, 2));  // two more than asked for get seeds too
    ASSERT_EQ(c->GetData()->count, 4);
    std::vector<zk_uint32> seeds(c->GetData()->seeds, c->GetData()->seeds + 4);
    for (zk_uint32 s : seeds) EXPECT_NE(s, 0u);
    emitCount = 0;
    // Just below the shortest possible life of 1, so nothing is removed and no move can reorder
    // the seeds.
    c->Update(At(0.99f, 0));
    EXPECT_EQ(c->GetData()->count, 4);
    EXPECT_EQ(std::vector<zk_uint32>(c->GetData()->seeds, c->GetData()->seeds + 4), seeds);
    // The upper end of the range is exclusive, so at age 1.5 all four are gone whatever seeds they
    // drew.
    c->Update(At(1.5f, 0));
    EXPECT_EQ(c->GetData()->count, 0);
    c->Release();
}

// The negative life keeps particles from leaving, so the count can only grow towards the capacity
// of 5.
TEST_F(FXDrawObjects, RequestsAreCutToTheFreePlacesAndBoundsFollowThePositions) {
    const FFX::FXClusterParamRecord params{-1.0f, 1.0f, 0.0f, 1};
    FXClusterDrawObject* c = Cluster(&params, 5);
    emitCount = 3;
    c->Update(At(0.0f, 3));
    // Three of five places are taken, so a request for 9 reaches the emitter as 2.
    c->Update(At(0.1f, 9));
    EXPECT_EQ(lastRequested, 2);
    // The emitter claimed 3 but only 2 places were free.
    EXPECT_EQ(c->GetData()->count, 5);
    c->Update(At(0.2f, 4));
    // The emitter is still called when the cluster is full, with a request of 0; had the call been
    // skipped, the value would still be 2.
    EXPECT_EQ(lastRequested, 0);
    EXPECT_EQ(c->GetData()->count, 5);
    // Mode 1 follows the record's world matrix: the appearance saw the box of x 10 ... 12 moved.
    FXDrawUpdateRecord moved = At(0.3f, 0);
    // The w of row 0 is the translation along x, so the box 10 ... 12 becomes 110 ... 112.
    moved.world.row[0].w = 100.0f;
    emitCount = 0;
    c->Update(moved);
    EXPECT_EQ(FakeClusterAppearance::seenBounds.minimum.x, 110.0f);
    EXPECT_EQ(FakeClusterAppearance::seenBounds.maximum.x, 112.0f);
    // The position box is only the input to the appearance; the box it returns is what the cluster
    // keeps.
    EXPECT_EQ(c->GetData()->bounds.maximum.z, 3.0f);
    c->Release();
}

// Mode 0 stores positions in world space, so a relocation must shift them: the third particle goes
// from 12 to 12 + 5 = 17. In modes 1 and 2 the positions stay as they are, but the components are
// told in every mode.
TEST_F(FXDrawObjects, RelocationMovesParticlesOnlyInWorldSpace) {
    Matrix34 shift;
    const Vector4 by{5.0f, 0.0f, 0.0f, 0.0f};
    Matrix34::FromTranslation(&shift, &by);
    for (zk_int32 mode : {0, 1, 2}) {
        const FFX::FXClusterParamRecord params{-1.0f, 1.0f, 0.0f, mode};
        FXClusterDrawObject* c = Cluster(&params, 4);
        emitCount = 3;
        c->Update(At(0.0f, 3));
        calls.clear();
        c->Relocate(shift);
        EXPECT_EQ(calls, (std::vector<std::string>{"emitter relocate", "movement relocate", "appearance relocate"}));
        const FXClusterDrawData* d = c->GetData();
        EXPECT_EQ(d->arrays[FXClusterDrawData::kX][2], mode == 0 ? 17.0f : 12.0f) << mode;
        // A pure translation must not change a velocity, so this holds in mode 0 as well.
        EXPECT_EQ(d->arrays[FXClusterDrawData::kVelocityX][2], 1.0f) << mode;
        c->Release();
    }
}

// The two instances are shifted along different axes, 3 in x for the root and 7 in y for the
// child, so the result tells whose matrix was taken. Mode 0 gives the identity, mode 1 the child's
// matrix and mode 2 the root's.
TEST_F(FXDrawObjects, TheReferenceMatrixFollowsTheModeAtCreation) {
    FFX::FXEffectInstance* child = CreateChild(2, instance);
    ASSERT_NE(child, nullptr);
    // The manager releases the child.
    blocksBefore = heap->GetAllocatedBlockCount();
    instance->world.row[0].w = 3.0f;
    child->world.row[1].w = 7.0f;
    for (zk_int32 mode : {0, 1, 2}) {
        const FFX::FXClusterParamRecord params{-1.0f, 1.0f, 0.0f, mode};
        // No components and no update are needed, because the reference is already set on
        // creation.
        FXClusterDrawObject* c = FXClusterDrawObject::Create(child, &params, 4, 0.0f, heap);
        ASSERT_NE(c, nullptr);
        const Matrix34& r = c->GetData()->reference;
        EXPECT_EQ(r.row[0].x, 1.0f);
        EXPECT_EQ(r.row[0].w, mode == 2 ? 3.0f : 0.0f) << mode;
        EXPECT_EQ(r.row[1].w, mode == 1 ? 7.0f : 0.0f) << mode;
        // The world matrix is the child's own in every mode; the mode affects the reference alone.
        EXPECT_EQ(c->GetData()->world.row[1].w, 7.0f);
        c->Release();
    }
}

TEST_F(FXDrawObjects, ValuesAreEvaluatedForTheBlocksValueIdsFromConstantsThenKeyValuePairs) {
    // A parameter block with two runtime records, keys 0 and 7: constant curves 4 and 5, so the
    // appearance sees them on every update.
    struct alignas(16) ValueBlock {
        FFX::FXParamBlock header;
        zk_uint32 keys[2];
        FFX::FXParamRecord records[2];
        zk_float32 data[2];
    } block{};
    block.header.type = 904;
    block.header.size = static_cast<zk_int32>(sizeof(block));
    block.header.runtimeCount = 2;
    // Keys and records are located by byte offsets from the start of the block, so the arrays have
    // to lie in the same object as the header.
    block.header.runtimeKeys = offsetof(ValueBlock, keys);
    block.header.runtimeRecords = offsetof(ValueBlock, records);
    block.keys[0] = 0;
    block.keys[1] = 7;
    // WriteConstant gets the cursor's address and moves it on, so the second curve's number lands
    // behind the first one's in data.
    zk_float32* cursor = block.data;
    ASSERT_TRUE(FFX::FXParameterUtility::WriteConstant(&block.records[0], &cursor, 4.0f));
    ASSERT_TRUE(FFX::FXParameterUtility::WriteConstant(&block.records[1], &cursor, 5.0f));
    // A list that takes the block writes its back link in the owner word; the values stay readable.
    block.header.owner = 0x7FFF0001;
    // The values go on the thread's temporary heap, which is made on first use and kept.
    ZKKR::TemporaryAllocator temporary;
    // A small allocation, freed at once, brings the temporary heap into being before the count is
    // retaken. Otherwise the blocks it keeps would look like a leak in TearDown.
    temporary.FreeBack(temporary.AllocateAlignedBack(16, 16));
    blocksBefore = heap->GetAllocatedBlockCount();
    const int record = 0;
    FXParticleDrawObject* p = FXParticleDrawObject::Create(instance, &record, 0.0f, heap);
    ASSERT_TRUE(p->SetAppearance(&block, nullptr));
    // The values arrive in the order of the block's records.
    EXPECT_EQ(lastValues, (std::vector<zk_float32>{4.0f, 5.0f}));
    p->Release();

    // More values than the temporary heap holds: the appearance is neither updated nor drawn
    // without them.
    block.header.runtimeCount = 0x40000000u;
    // At four bytes each, 0x40000000 values need 2^32 bytes, a size that would wrap to 0 in 32-bit
    // arithmetic.
    p = FXParticleDrawObject::Create(instance, &record, 0.0f, heap);
    calls.clear();
    // Setting the appearance still succeeds; it is the update it triggers, and the later draw,
    // that are dropped.
    ASSERT_TRUE(p->SetAppearance(&block, nullptr));
    p->Draw(nullptr);
    EXPECT_TRUE(calls.empty());
    p->Release();

    // The inputs: the manager's constants first (2143289344 is unset), then the root's pairs.
    const zk_float32 constants[3] = {1.5f, FFX::FXManager::kUnsetConstant, 2.5f};
    manager->SetConstants(constants, 3);
    // Taken again so that whatever the manager holds for its constants does not count against the
    // test.
    blocksBefore = heap->GetAllocatedBlockCount();
    const zk_float32 half = 0.5f, quarter = 0.25f;
    FFX::FXKeyValuePair pairs[3] = {{1, 0}, {9, 0}, {9, 0}};
    // The pair stores its value as a plain word, so the float's bits are copied in; an assignment
    // would convert 0.5 to 0.
    std::memcpy(&pairs[0].value, &half, 4);
    std::memcpy(&pairs[1].value, &quarter, 4);
    std::memcpy(&pairs[2].value, &half, 4);
    ASSERT_NE(instance->root, nullptr);
    instance->root->keyValues = pairs;
    instance->root->keyValueCount = 3;
    EXPECT_EQ(FFX::FXGetValueInput(instance, 0), 1.5f);
    EXPECT_EQ(FFX::FXGetValueInput(instance, 1), 0.5f);   // unset constant: the pair
    EXPECT_EQ(FFX::FXGetValueInput(instance, 2), 2.5f);
    EXPECT_EQ(FFX::FXGetValueInput(instance, 9), 0.25f);  // past the table: the first pair
    // Neither a constant nor a pair exists for id 5, so the input is 0. The negative id and the
    // null instance below end the same way.
    EXPECT_EQ(FFX::FXGetValueInput(instance, 5), 0.0f);
    EXPECT_EQ(FFX::FXGetValueInput(instance, -1), 0.0f);
    EXPECT_EQ(FFX::FXGetValueInput(nullptr, 0), 0.0f);
    // The pairs live on this function's stack, so the root must let go of them before the test
    // returns and the manager is torn down.
    instance->root->keyValues = nullptr;
    instance->root->keyValueCount = 0;
}

// The rate is the second of two values, so the lookup has to go by key: returning the first value
// would give 4 instead of 3.5.
TEST_F(FXDrawObjects, TheAppearanceReadsTheEmittersRateParameterOfTheUpdate) {
    // An emitter block with two runtime records, keys 0 and 76 (the rate): constant curves 4 and
    // 3.5, evaluated on every update.
    struct alignas(16) RateBlock {
        FFX::FXParamBlock header;
        zk_uint32 keys[2];
        FFX::FXParamRecord records[2];
        zk_float32 data[2];
    } block{};
    block.header.type = 901;
    block.header.size = static_cast<zk_int32>(sizeof(block));
    block.header.runtimeCount = 2;
    block.header.runtimeKeys = offsetof(RateBlock, keys);
    block.header.runtimeRecords = offsetof(RateBlock, records);
    block.keys[0] = 0;
    block.keys[1] = FFX::kEmitterRateKey;
    zk_float32* cursor = block.data;
    ASSERT_TRUE(FFX::FXParameterUtility::WriteConstant(&block.records[0], &cursor, 4.0f));
    ASSERT_TRUE(FFX::FXParameterUtility::WriteConstant(&block.records[1], &cursor, 3.5f));
    ZKKR::TemporaryAllocator temporary;
    temporary.FreeBack(temporary.AllocateAlignedBack(16, 16));
    blocksBefore = heap->GetAllocatedBlockCount();
    const FFX::FXClusterParamRecord params{-1.0f, 1.0f, 0.0f, 0};
    struct Case {
        zk_uint32 rateKey;
        bool hasRate;
        zk_float32 rate;
    };
    // Without key 76 the emitter has no rate, and the value is left as it was.
    for (const Case& c : {Case{FFX::kEmitterRateKey, true, 3.5f}, Case{75, false, -1.0f}}) {
        // The key is changed before the cluster is created, so each case works with one consistent
        // block from start to finish.
        block.keys[1] = c.rateKey;
        FXClusterDrawObject* cluster = FXClusterDrawObject::Create(instance, &params, 4, 0.0f, heap);
        ASSERT_NE(cluster, nullptr);
        ASSERT_TRUE(cluster->SetEmitter(&block));
        ASSERT_TRUE(cluster->SetMovement(&movementBlock));
        ASSERT_TRUE(cluster->SetAppearance(&appearanceBlock, nullptr));
        cluster->Update(At(0.5f, 1));
        EXPECT_EQ(FakeClusterAppearance::seenHasRate, c.hasRate) << c.rateKey;
        EXPECT_EQ(FakeClusterAppearance::seenRate, c.rate) << c.rateKey;
        zk_float32 after = -1.0f;
        // The rate can be read from the cluster's data after the update too, not just from within
        // the appearance's call.
        EXPECT_EQ(FFX::FXFindClusterEmitterRate(cluster->GetData(), &after), c.hasRate);
        EXPECT_EQ(after, c.rate);
        cluster->Release();
    }
    // Null data is answered with false before the output pointer matters, so that may be null as
    // well.
    EXPECT_FALSE(FFX::FXFindClusterEmitterRate(nullptr, nullptr));
}

// The bases keep the block they were made from, answer no query or command of their own and
// destroy the derived object through a base pointer.
TEST(FXAppearanceBasesTest, TheBasesKeepTheirBlockAndAnswerNoOption) {
    // Reports its destruction through a flag owned by the test, which can still be read once the
    // object is gone.
    struct Cluster final : FFX::FXClusterAppearance {
        Cluster(const FFX::FXParamBlock* block, bool* destroyed) : FXClusterAppearance(block), gone(destroyed) {}
        ~Cluster() override { *gone = true; }
        void MoveParticle(zk_int32, zk_int32) override {}
        FXBounds Update(FXClusterDrawData* d, const zk_float32*, zk_int32) override { return d->bounds; }
        void Draw(void*, FXClusterDrawData*, const zk_float32*) override {}
        void Relocate(FXClusterDrawData*, const Matrix34&) override {}
        bool* gone;
    };
    struct Particle final : FFX::FXParticleAppearance {
        using FXParticleAppearance::FXParticleAppearance;
        FXBounds Update(FFX::FXParticleDrawData*, const zk_float32*) override { return kAppearanceBounds; }
        void Draw(void*, FFX::FXParticleDrawData*, const zk_float32*) override {}
        void ApplyMatrix(FFX::FXParticleDrawData*, const Matrix34&) override {}
    };
    alignas(16) FFX::FXParamBlock block{};
    bool destroyed = false;
    FFX::FXClusterAppearance* cluster = new Cluster(&block, &destroyed);
    EXPECT_EQ(cluster->GetBlock(), &block);
    // An arbitrary starting value, to show that an unanswered query leaves the output untouched.
    zk_int32 value = 7;
    EXPECT_FALSE(cluster->QueryOption(1, &value));
    EXPECT_EQ(value, 7);
    delete cluster;
    EXPECT_TRUE(destroyed);
    Particle particle(&block);
    EXPECT_EQ(particle.GetBlock(), &block);
    // The qualified name calls the base's own version directly, without virtual dispatch.
    EXPECT_FALSE(particle.FXParticleAppearance::Command(5, nullptr));
}

}  // namespace FXParticleDrawObjectTest
