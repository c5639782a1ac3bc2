/*
 * Exercises the two effect type registries, which map an integer id to a set of function pointers
 * for building, creating and drawing a type. The test builders write their id into the first word
 * of a zeroed block, and the later create, set-up and query calls find the type again from that
 * word alone. They also log into one static record, so a test can tell which registered function
 * ran and in which order. The registries are global: registering works only between initialise and
 * finalise, and the fixture finalises both around each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace FXParticleTypeRegistryTest {

using namespace FFX;

// Test part types: BuildParam writes the id first and records the call; Create answers the block.
struct Calls {
    // Ids in call order. The cluster appearance builder logs its id plus the record's square
    // value, so that entry also shows what the record held.
    std::vector<int> log;
    void* lastOwner = nullptr;
};
// The registries take plain function pointers, which carry no state, so the builders reach their
// log through this one static object. SetUp resets it by assignment.
Calls& GetCalls() {
    static Calls calls;
    return calls;
}

// The caller owns the block and must free it to the same heap. Its 32 bytes match the
// eight-integer arrays that the tests pass as hand-made blocks.
void* MakeBlock(zk_int32 id, ZKKR::ZKAllocator* allocator) {
    void* block = allocator->AllocateAligned(32, 16);
    std::memset(block, 0, 32);
    std::memcpy(block, &id, sizeof(id));
    return block;
}
template <zk_int32 Id>
void* BuildEmitter(FXClusterCommonParams* record, FXParamList*, ZKKR::ZKAllocator* allocator) {
    GetCalls().log.push_back(Id);
    // A marker for the appearance builder, which reads it back from the same record: id 40 then
    // logs 40 + 77 = 117.
    record->square = 77;
    return MakeBlock(Id, allocator);
}
template <zk_int32 Id>
void* BuildPlain(FXParamList*, ZKKR::ZKAllocator* allocator) {
    GetCalls().log.push_back(Id);
    return MakeBlock(Id, allocator);
}
template <zk_int32 Id>
void* BuildClusterAppearance(FXParamList*, FXClusterCommonParams* record, ZKKR::ZKAllocator* allocator) {
    GetCalls().log.push_back(Id + static_cast<zk_int32>(record->square));
    return MakeBlock(Id, allocator);
}
void* CreateComponent(void* block, void* owner, ZKKR::ZKAllocator*) {
    GetCalls().lastOwner = owner;
    return block;
}
void* CreateAppearance(void* block, void*, void*, void*) { return block; }
// Neither answer is 0, because 0 is what the registry gives for a type it cannot find.
zk_int32 SetupDraw(void*, void*, void* record, void*, void*) { return record == nullptr ? 48 : 1; }
zk_int32 QueryExtra(void*, zk_int32 word) { return word + 1; }

class FXParticleTypeRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        FinalizeBoth();
        GetCalls() = Calls();
    }
    void TearDown() override { FinalizeBoth(); }
    // Runs before and after each test, so it is also called on registries that are already
    // finalised.
    static void FinalizeBoth() {
        FXFinalizeClusterTypeRegistry();
        FXFinalizeParticleAppearanceTypeRegistry();
    }
    static ZKKR::ZKAllocator* Heap() { return ZKKR::GetDefaultHeap(); }
    static void Release(void* block) {
        // Only the emitter block is asserted to be non-null, so a failed build may pass null here.
        if (block != nullptr) Heap()->Free(block);
    }
};

TEST_F(FXParticleTypeRegistry, BeforeInitialiseEveryCallAnswersFalseNullOrZero) {
    // Has the layout MakeBlock writes, id first and then zeros, so the null answers come from the
    // registry state and not from a malformed block.
    zk_int32 block[8] = {28};
    FXClusterCommonParams record{};
    EXPECT_FALSE(FXRegisterClusterEmitter(28, &BuildEmitter<28>, &CreateComponent));
    EXPECT_FALSE(FXRegisterParticleAppearance(3, &BuildPlain<3>, &CreateAppearance, &SetupDraw, nullptr));
    EXPECT_FALSE(FXIsClusterEmitterType(28));
    EXPECT_FALSE(FXIsClusterMovementType(28));
    EXPECT_FALSE(FXIsClusterAppearanceType(28));
    EXPECT_FALSE(FXIsParticleAppearanceType(28));
    EXPECT_EQ(FXBuildClusterEmitterParam(&record, 28, nullptr, Heap()), nullptr);
    EXPECT_EQ(FXBuildClusterMovementParam(28, nullptr, Heap()), nullptr);
    EXPECT_EQ(FXBuildClusterAppearanceParam(28, nullptr, &record, Heap()), nullptr);
    EXPECT_EQ(FXBuildParticleAppearanceParam(28, nullptr, Heap()), nullptr);
    EXPECT_EQ(FXCreateClusterEmitter(block, nullptr, Heap()), nullptr);
    EXPECT_EQ(FXCreateParticleAppearance(block, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(FXSetupClusterAppearanceDraw(block, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(FXQueryParticleAppearanceExtra(block, 1), 0);
    // A refused build must not reach any builder.
    EXPECT_TRUE(GetCalls().log.empty());
}

TEST_F(FXParticleTypeRegistry, DuplicatesKeepTheFirstAndOneIdMayLiveInEveryMap) {
    ASSERT_TRUE(FXInitializeParticleAppearanceTypeRegistry(Heap()));
    ASSERT_TRUE(FXInitializeClusterTypeRegistry(Heap()));
    EXPECT_TRUE(FXRegisterClusterEmitter(40, &BuildEmitter<40>, &CreateComponent));
    // The rejected builder would log 41, so the log check further down tells which registration
    // was kept.
    EXPECT_FALSE(FXRegisterClusterEmitter(40, &BuildEmitter<41>, &CreateComponent));
    EXPECT_TRUE(FXRegisterClusterMovement(40, &BuildPlain<40>, &CreateComponent));
    EXPECT_TRUE(FXRegisterClusterAppearance(40, &BuildClusterAppearance<40>, &CreateAppearance, &SetupDraw, nullptr));
    EXPECT_TRUE(FXRegisterParticleAppearance(40, &BuildPlain<40>, &CreateAppearance, &SetupDraw, &QueryExtra));
    EXPECT_FALSE(FXRegisterParticleAppearance(40, &BuildPlain<41>, &CreateAppearance, &SetupDraw, nullptr));
    // Negative ids are ordinary keys.
    EXPECT_TRUE(FXRegisterClusterMovement(-5, &BuildPlain<-5>, &CreateComponent));
    EXPECT_TRUE(FXIsClusterMovementType(-5));
    EXPECT_FALSE(FXIsClusterEmitterType(-5));

    FXClusterCommonParams record{};
    // The emitter has to be built first: it fills the record that the appearance builder reads.
    void* emitter = FXBuildClusterEmitterParam(&record, 40, nullptr, Heap());
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(record.square, 77);
    void* appearance = FXBuildClusterAppearanceParam(40, nullptr, &record, Heap());
    void* particle = FXBuildParticleAppearanceParam(40, nullptr, Heap());
    // The first registration's builder ran; the appearance saw the filled record.
    EXPECT_EQ(GetCalls().log, (std::vector<int>{40, 117, 40}));
    // The owner is only handed through to the create function, so the address of a local serves.
    int owner = 0;
    EXPECT_EQ(FXCreateClusterEmitter(emitter, &owner, Heap()), emitter);
    EXPECT_EQ(GetCalls().lastOwner, &owner);
    EXPECT_EQ(FXSetupClusterAppearanceDraw(appearance, nullptr, nullptr, nullptr, nullptr), 48);
    EXPECT_EQ(FXQueryClusterAppearanceExtra(appearance, 5), 0);  // registered without one
    EXPECT_EQ(FXQueryParticleAppearanceExtra(particle, 5), 6);
    // A block whose first word is unknown to the addressed map.
    zk_int32 unknown[8] = {99};
    EXPECT_EQ(FXCreateClusterMovement(unknown, nullptr, Heap()), nullptr);
    EXPECT_EQ(FXCreateClusterAppearance(unknown, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(FXSetupParticleAppearanceDraw(unknown, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(FXQueryParticleAppearanceExtra(unknown, 5), 0);
    // A null block is answered with null and is not read for its id.
    EXPECT_EQ(FXCreateClusterEmitter(nullptr, nullptr, Heap()), nullptr);
    // 41 was never registered as an id; it is only the template argument of the two rejected
    // builders.
    EXPECT_EQ(FXBuildClusterMovementParam(41, nullptr, Heap()), nullptr);
    // CreateComponent returned this same block, so it is freed once, through the pointer the build
    // call gave.
    Release(emitter);
    Release(appearance);
    Release(particle);
}

TEST_F(FXParticleTypeRegistry, ASecondInitialiseFailsAndFinaliseThenInitialiseGivesEmptyMaps) {
    ASSERT_TRUE(FXInitializeClusterTypeRegistry(Heap()));
    ASSERT_TRUE(FXInitializeParticleAppearanceTypeRegistry(Heap()));
    ASSERT_TRUE(FXRegisterClusterEmitter(28, &BuildEmitter<28>, &CreateComponent));
    ASSERT_TRUE(FXRegisterParticleAppearance(3, &BuildPlain<3>, &CreateAppearance, &SetupDraw, nullptr));
    // A refused initialise must leave the existing maps alone: the next checks still find 28 and
    // 3.
    EXPECT_FALSE(FXInitializeClusterTypeRegistry(Heap()));
    EXPECT_FALSE(FXInitializeParticleAppearanceTypeRegistry(Heap()));
    EXPECT_TRUE(FXIsClusterEmitterType(28));
    EXPECT_TRUE(FXIsParticleAppearanceType(3));
    FXFinalizeClusterTypeRegistry();
    FXFinalizeParticleAppearanceTypeRegistry();
    EXPECT_FALSE(FXIsClusterEmitterType(28));
    ASSERT_TRUE(FXInitializeClusterTypeRegistry(Heap()));
    ASSERT_TRUE(FXInitializeParticleAppearanceTypeRegistry(Heap()));
    // Before the new initialise this was false because there was no map; now it is false because
    // the map is empty.
    EXPECT_FALSE(FXIsClusterEmitterType(28));
    EXPECT_FALSE(FXIsParticleAppearanceType(3));
    EXPECT_TRUE(FXRegisterClusterEmitter(28, &BuildEmitter<28>, &CreateComponent));
}

TEST_F(FXParticleTypeRegistry, StartupRegistersTheElevenComponentsAndStopsAtTheFirstFailure) {
    // This test shuts the system down, so it notes whether it was running and starts it again at
    // the end.
    const bool wasStarted = IsSystemStarted();
    FXSystemStartup(Heap(), 10240, nullptr, nullptr);
    // These eight emitter ids and the three movement ids below make up the eleven. Checking both
    // maps shows that no emitter id went into the wrong one.
    for (zk_int32 id : {28, 29, 30, 31, 32, 117, 33, 45}) {
        EXPECT_TRUE(FXIsClusterEmitterType(id)) << id;
        EXPECT_FALSE(FXIsClusterMovementType(id)) << id;
    }
    for (zk_int32 id : {55, 84, 105}) EXPECT_TRUE(FXIsClusterMovementType(id)) << id;
    // The framework's appearance types come later, on the maps the start-up made.
    EXPECT_TRUE(FXRegisterClusterAppearance(27, &BuildClusterAppearance<27>, &CreateAppearance, &SetupDraw, nullptr));
    EXPECT_TRUE(FXRegisterParticleAppearance(3, &BuildPlain<3>, &CreateAppearance, &SetupDraw, nullptr));
    // The real converters refuse a missing list.
    FXClusterCommonParams record{};
    EXPECT_EQ(FXBuildClusterEmitterParam(&record, 117, nullptr, Heap()), nullptr);
    FXSystemShutdown();
    // Shutdown empties both maps, including type 3, which was added after the start-up.
    EXPECT_FALSE(FXIsClusterEmitterType(28));
    EXPECT_FALSE(FXIsParticleAppearanceType(3));

    // The particle appearance registry is initialised first: when that fails nothing follows.
    ASSERT_TRUE(FXInitializeParticleAppearanceTypeRegistry(Heap()));
    // The start-up's own initialise is now a repeat and fails, so the cluster maps are never made
    // and registering 28 is refused.
    FXSystemStartup(Heap(), 10240, nullptr, nullptr);
    EXPECT_FALSE(FXIsClusterEmitterType(28));
    EXPECT_FALSE(FXRegisterClusterEmitter(28, &BuildEmitter<28>, &CreateComponent));
    FXSystemShutdown();
    if (wasStarted) FXSystemStartup(Heap(), 10240, nullptr, nullptr);
}

}  // namespace FXParticleTypeRegistryTest
