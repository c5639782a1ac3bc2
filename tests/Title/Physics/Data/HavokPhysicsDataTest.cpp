/*
 * Packfiles built in memory are loaded into the physics, ragdoll, cloth and collidable holders,
 * and cloth mapping files into a holder of their own, to pin down what the lookups answer and what
 * is refused. A case writes its bytes with a ZKTest builder, passes them to Load with their size,
 * then reads the holder back through its getters. A refused file makes Load answer false and
 * leaves the holder empty, which two cases show by loading a good file first. The fixture
 * registers the shape classes and the physics module before each case and supplies the heap.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/HavokMeshPackfileWriter.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/PhysicsFileWriter.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Platform/Havok/hclClothContainer.h"
#include "Platform/Havok/hkpConstraint.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpPhysicsData.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"
#include "Title/Source/Physics/Body/PXModelRigidBody.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

namespace HavokPhysicsDataTestSupport {

using Bytes = std::vector<zk_uint8>;

struct HavokPhysicsDataFixture : ::testing::Test {
    // A member, so the cases find it before a namespace-scope Size another test of the batch brings in.
    static zk_uint32 Size(const Bytes& b) { return static_cast<zk_uint32>(b.size()); }
    // gtest runs this before each test, so both registrations are repeated within one process and
    // have to bear that.
    void SetUp() override {
        RegisterCustomMeshShapeClasses();
        RegisterTitlePhysicsModule();
    }
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
};

}  // namespace HavokPhysicsDataTestSupport

using namespace HavokPhysicsDataTestSupport;

// Size 0 counts as a successful load of nothing, not as a refusal: Load answers true and the
// holder ends up empty.
TEST_F(HavokPhysicsDataFixture, EmptyBytesGiveAnEmptyHolderAndTrue) {
    const Bytes good = ZKTest::MakeTwoSystemPhysicsPackfile();
    HavokPhysicsData physics(heap);
    ASSERT_TRUE(physics.Load(good.data(), Size(good)));
    EXPECT_NE(physics.GetBufferSize(), 0u);
    // A new load releases what was held, also when it brings nothing.
    EXPECT_TRUE(physics.Load(nullptr, 0));
    EXPECT_EQ(physics.GetPhysicsData(), nullptr);
    EXPECT_EQ(physics.GetBuffer(), nullptr);
    EXPECT_EQ(physics.GetBufferSize(), 0u);
    HavokRagdollData ragdoll(heap);
    HavokClothData cloth(heap);
    HavokClothCollidableData collidables(heap);
    // The pointer is valid here and null in the next two calls, so it is the size that decides
    // there is nothing to read.
    EXPECT_TRUE(ragdoll.Load(good.data(), 0));
    EXPECT_TRUE(cloth.Load(nullptr, 0));
    EXPECT_TRUE(collidables.Load(nullptr, 0));
    EXPECT_EQ(cloth.GetStateTableCount(), 0u);
    EXPECT_EQ(collidables.GetCollidableCount(), 0);
}

// Both systems hold a body that answers to "shared", and the lookup has to settle on the one in
// the second system.
TEST_F(HavokPhysicsDataFixture, BodiesAreFoundByNameIgnoringCaseAndTheLaterSystemWins) {
    const Bytes file = ZKTest::MakeTwoSystemPhysicsPackfile();
    HavokPhysicsData physics(heap);
    ASSERT_TRUE(physics.Load(file.data(), Size(file)));
    ASSERT_NE(physics.GetPhysicsData(), nullptr);
    ASSERT_EQ(physics.GetPhysicsData()->getNumPhysicsSystems(), 2);
    const hkpPhysicsSystem* first = physics.GetPhysicsData()->getPhysicsSystem(0);
    const hkpPhysicsSystem* second = physics.GetPhysicsData()->getPhysicsSystem(1);
    EXPECT_STREQ(first->getName(), "first");

    EXPECT_EQ(physics.FindRigidBody("shared"), second->getRigidBody(0));
    // The x position of 2 is a second proof that the later system's body was picked; the model
    // body case relies on the same number.
    EXPECT_FLOAT_EQ(physics.FindRigidBody("Shared")->getPosition().x, 2.0f);
    // The index counts within the body's own system, not over all of them. The first system has at
    // least three bodies, so a running count would give 3 or more here instead of 0.
    EXPECT_EQ(physics.FindRigidBodyIndex("SHARED"), 0);
    EXPECT_EQ(physics.FindRigidBody("ALPHA"), first->getRigidBody(0));
    EXPECT_EQ(physics.FindRigidBodyIndex("hinged"), 2);
    EXPECT_EQ(physics.FindRigidBody("missing"), nullptr);
    EXPECT_EQ(physics.FindRigidBodyIndex("missing"), -1);
    EXPECT_EQ(physics.FindRigidBody(""), nullptr);  // the unnamed body has no name to match

    // Body references inside a constraint must resolve to the same objects the system lists, so
    // these are pointer comparisons and not comparisons by name.
    ASSERT_EQ(first->getNumConstraints(), 1);
    EXPECT_EQ(first->getConstraint(0)->getRigidBodyA(), first->getRigidBody(2));
    EXPECT_EQ(first->getConstraint(0)->getRigidBodyB(), first->getRigidBody(0));
    EXPECT_EQ(first->getConstraint(0)->getData()->m_type, hkpConstraintData::CONSTRAINT_TYPE_LIMITEDHINGE);
    // As a model's physics source: constraints of every system with their bodies' names.
    const PXModelPhysicsSource& source = physics;
    ASSERT_EQ(source.GetConstraintCount(), 1);
    const char* nameA = nullptr;
    const char* nameB = nullptr;
    // The two names are output parameters. They keep the spelling stored in the file ("Hinged"),
    // although lookups by name ignore case.
    EXPECT_EQ(source.GetConstraint(0, &nameA, &nameB), first->getConstraint(0));
    EXPECT_STREQ(nameA, "Hinged");
    EXPECT_STREQ(nameB, "Alpha");
    // Index 1 equals the count and is out of range. nameA still pointed at "Hinged" before this
    // call, so the null below shows that a failed call clears it.
    EXPECT_EQ(source.GetConstraint(1, &nameA, &nameB), nullptr);
    EXPECT_EQ(nameA, nullptr);
}

// Runs the loaded data through PXModelRigidBody, which pairs skeleton bones with bodies by name
// and rebuilds the constraint between its own bodies.
TEST_F(HavokPhysicsDataFixture, AModelBodyIsBuiltFromLoadedDataWithTheLaterSystemsBodyAndTheJoinedConstraint) {
    const Bytes file = ZKTest::MakeTwoSystemPhysicsPackfile();
    HavokPhysicsData physics(heap);
    ASSERT_TRUE(physics.Load(file.data(), Size(file)));
    // Bone 0 is the root and the other two are its children. The spellings differ in case from the
    // file's "Alpha" and "Hinged", so the bodies are found only if case is ignored.
    MdlSkeleton* skeleton = MakeTestSkeleton({u"alpha", u"shared", u"HINGED"}, {-1, 0, 0});
    ASSERT_NE(skeleton, nullptr);
    {
        // The inner scope destroys the model before the skeleton's reference is given up below;
        // the loaded data was declared earlier and outlives both.
        PXModelRigidBody model(heap);
        ASSERT_TRUE(model.Create(skeleton, &physics, false));
        ASSERT_EQ(model.GetBodyCount(), 3);
        // FindBodyOfBone turns a bone index into a body index, so the checks don't depend on the
        // order in which the model creates its bodies.
        EXPECT_FLOAT_EQ(model.GetBodyAt(model.FindBodyOfBone(1))->getPosition().x, 2.0f);
        ASSERT_EQ(model.GetConstraintCount(), 1);
        // The joined entities are the model's own bodies: bone 2 (hinged) is A and bone 0 (alpha)
        // is B, the same roles as in the file.
        EXPECT_EQ(model.GetConstraintAt(0)->getEntityA(), model.GetBodyAt(model.FindBodyOfBone(2)));
        EXPECT_EQ(model.GetConstraintAt(0)->getEntityB(), model.GetBodyAt(model.FindBodyOfBone(0)));
        model.Reset();
    }
    skeleton->Unref();
}

TEST_F(HavokPhysicsDataFixture, OnlyBodiesOverATreeOfTheCustomExtendedMeshCarryAShapeKey) {
    ZKTest::MeshPackfile mesh = ZKTest::MakeMaterialMeshPackfile(2);
    // Objects refer to each other by their index in the file. With n parameter objects, the mesh
    // is n and the tree n + 1; the trailing objects then follow as bodies n + 2 and n + 3, system
    // n + 4 and physics data n + 5.
    const zk_uint32 tree = static_cast<zk_uint32>(mesh.parameters.size()) + 1;
    ZKTest::PackfileRigidBody ground;
    ground.shape = tree;
    ground.motion = hkpMotion::MOTION_FIXED;
    // Copied from the first body so that the shape is the only difference between the two.
    ZKTest::PackfileRigidBody onMesh = ground;
    onMesh.shape = tree - 1;  // the mesh itself, no tree
    mesh.trailing = {{"hkpRigidBody", ZKTest::RigidBodyPayload(ground)}, {"hkpRigidBody", ZKTest::RigidBodyPayload(onMesh)}};
    // The order of the trailing list fixes these numbers: inserting an object before the system
    // would shift the indexes given here and in the physics data payload.
    mesh.trailing.push_back({"hkpPhysicsSystem", ZKTest::PhysicsSystemPayload({tree + 1, tree + 2})});
    mesh.trailing.push_back({"hkpPhysicsData", ZKTest::PhysicsDataPayload({tree + 3})});
    const Bytes file = ZKTest::WriteMeshPackfile(mesh);

    HavokPhysicsData physics(heap);
    ASSERT_TRUE(physics.Load(file.data(), Size(file)));
    const hkpPhysicsSystem* system = physics.GetPhysicsData()->getPhysicsSystem(0);
    // Both conditions are needed for a key: body 0 has a tree over the extended mesh and gets one,
    // body 1 sits on the same mesh without a tree and gets none.
    EXPECT_EQ(system->getRigidBody(0)->getNumShapeKeysInContactPointProperties(), 1);
    EXPECT_EQ(system->getRigidBody(1)->getNumShapeKeysInContactPointProperties(), 0);

    mesh.extended = false;  // a plain mesh under the tree
    const Bytes plain = ZKTest::WriteMeshPackfile(mesh);
    // This load releases the first file's objects, so the system pointer taken above must not be
    // used from here on; the check fetches everything again.
    ASSERT_TRUE(physics.Load(plain.data(), Size(plain)));
    EXPECT_EQ(physics.GetPhysicsData()->getPhysicsSystem(0)->getRigidBody(0)->getNumShapeKeysInContactPointProperties(), 0);
}

// Five files, each broken in one way, must be refused by both the physics and the ragdoll holder,
// with nothing of the file or of the earlier load still reachable.
TEST_F(HavokPhysicsDataFixture, ARefusedPackfileLeavesNoKitObjects) {
    const Bytes good = ZKTest::MakeTwoSystemPhysicsPackfile();
    Bytes badMagic = good;
    // Flipping all eight bits guarantees a byte different from the good one, whatever its value.
    badMagic[0] ^= 0xFF;
    // A body whose shape index names a later object; a body with motion type 0.
    ZKTest::PackfileBuilder forward;
    ZKTest::PackfileRigidBody body;
    // The body is added first and the sphere after it, so index 1 points forward in the file.
    body.shape = 1;
    forward.AddRigidBody(body);
    forward.AddSphere(1.0f);
    ZKTest::PackfileBuilder noMotion;
    // The sphere comes first this time, so the shape reference is valid and the motion type is
    // what gets the file refused.
    body.shape = noMotion.AddSphere(1.0f);
    body.motion = 0;
    noMotion.AddRigidBody(body);
    ZKTest::PackfileBuilder badConstraint;
    // The body is shared by the builders, so the motion type has to be made valid again before it
    // is used here.
    body.motion = 1;
    body.shape = badConstraint.AddSphere(1.0f);
    const zk_uint32 only = badConstraint.AddRigidBody(body);
    ZKTest::PackfileConstraint self;
    // Both ends name entry 0 of the system's body list, so the constraint would join a body to
    // itself.
    self.bodyA = 0;
    self.bodyB = 0;
    badConstraint.AddPhysicsSystem("s", {only}, {self});
    ZKTest::PackfileBuilder shortMapper;
    const zk_uint32 skeleton = shortMapper.AddSkeleton(ZKTest::MakeChainSkeleton("s", 2));
    shortMapper.AddSkeletonMapper(skeleton, skeleton, {{0, 2}});  // bone 2 of a two-bone skeleton

    for (const Bytes& bad : {badMagic, forward.Write(), noMotion.Write(), badConstraint.Write(), shortMapper.Write()}) {
        HavokPhysicsData physics(heap);
        // The good load gives the holder something to lose; without it the null checks below would
        // also pass on a holder that was never filled.
        ASSERT_TRUE(physics.Load(good.data(), Size(good)));
        EXPECT_FALSE(physics.Load(bad.data(), Size(bad)));
        EXPECT_EQ(physics.GetPhysicsData(), nullptr);
        EXPECT_EQ(physics.GetContents(), nullptr);
        EXPECT_EQ(physics.FindRigidBody("Alpha"), nullptr);
        HavokRagdollData ragdoll(heap);
        EXPECT_FALSE(ragdoll.Load(bad.data(), Size(bad)));
        EXPECT_EQ(ragdoll.GetRagdollInstance(), nullptr);
    }
}

// The direction of a mapper is told by its skeleton A: if that is the ragdoll instance's skeleton
// it maps ragdoll to animation, otherwise animation to ragdoll.
TEST_F(HavokPhysicsDataFixture, TheMapperFromTheRagdollSkeletonIsRagdollToAnimationAndTheLastOtherIsTheReverse) {
    const Bytes file = ZKTest::MakeRagdollPackfile();
    HavokRagdollData ragdoll(heap);
    ASSERT_TRUE(ragdoll.Load(file.data(), Size(file)));
    ASSERT_NE(ragdoll.GetRagdollInstance(), nullptr);
    ASSERT_NE(ragdoll.GetPhysicsData(), nullptr);
    const hkaSkeleton* skeleton = ragdoll.GetRagdollInstance()->getSkeleton();
    EXPECT_STREQ(skeleton->getName(), "ragdoll");
    EXPECT_EQ(ragdoll.GetRagdollInstance()->getNumBones(), 2);
    // The ragdoll instance and the physics system share the body object; there is no second copy
    // for the bone.
    EXPECT_EQ(ragdoll.GetRagdollInstance()->getRigidBodyOfBone(1), ragdoll.GetPhysicsData()->getPhysicsSystem(0)->getRigidBody(1));
    ASSERT_NE(ragdoll.GetRagdollToAnimationMapper(), nullptr);
    ASSERT_NE(ragdoll.GetAnimationToRagdollMapper(), nullptr);
    EXPECT_EQ(ragdoll.GetRagdollToAnimationMapper()->getSkeletonA(), skeleton);
    EXPECT_STREQ(ragdoll.GetAnimationToRagdollMapper()->getSkeletonA()->getName(), "anim");
    // The first number of a pair is a bone of skeleton A. Here it is 2, which fits only the
    // animation side, since the ragdoll skeleton has bones 0 and 1.
    EXPECT_EQ(ragdoll.GetAnimationToRagdollMapper()->getPair(1)[0], 2);
    ASSERT_EQ(ragdoll.GetPhysicsData()->getPhysicsSystem(0)->getNumConstraints(), 1);
    EXPECT_EQ(ragdoll.GetPhysicsData()->getPhysicsSystem(0)->getConstraint(0)->getData()->m_type,
              hkpConstraintData::CONSTRAINT_TYPE_RAGDOLL);

    // With two mappers from other skeletons, the one found last is animation-to-ragdoll.
    ZKTest::PackfileBuilder b;
    const zk_uint32 rag = b.AddSkeleton(ZKTest::MakeChainSkeleton("ragdoll", 1));
    const zk_uint32 animA = b.AddSkeleton(ZKTest::MakeChainSkeleton("a", 1));
    const zk_uint32 animB = b.AddSkeleton(ZKTest::MakeChainSkeleton("b", 1));
    ZKTest::PackfileRigidBody body;
    body.shape = b.AddSphere(0.1f);
    // The body is added while the argument list is evaluated, so it stands before the ragdoll
    // instance that refers to it.
    b.AddRagdollInstance(rag, {b.AddRigidBody(body)});
    b.AddSkeletonMapper(animA, rag, {});
    b.AddSkeletonMapper(animB, rag, {});
    const Bytes two = b.Write();
    // The same holder is loaded again, so the two null answers below also show that the first
    // file's mapper and physics data are gone.
    ASSERT_TRUE(ragdoll.Load(two.data(), Size(two)));
    EXPECT_STREQ(ragdoll.GetAnimationToRagdollMapper()->getSkeletonA()->getName(), "b");
    EXPECT_EQ(ragdoll.GetRagdollToAnimationMapper(), nullptr);
    // A file without physics data is still a successful load for the ragdoll holder, so callers
    // have to check this pointer.
    EXPECT_EQ(ragdoll.GetPhysicsData(), nullptr);
}

// The table has one entry per cloth, with six slots in a fixed order that hold the index of a
// state found by its name.
TEST_F(HavokPhysicsDataFixture, ClothStateTableHoldsFirstStatesByNameAnd255ForMissingOnes) {
    const Bytes file = ZKTest::MakeClothPackfile();
    HavokClothData cloth(heap);
    ASSERT_TRUE(cloth.Load(file.data(), Size(file)));
    ASSERT_EQ(cloth.GetStateTableCount(), 2u);
    const HavokClothStateEntry& cape = cloth.GetStateTable()[0];
    EXPECT_STREQ(cape.clothData->getName(), "cape");
    // Invalidate, Simulate, Animate, AnimToSim0, AnimToSim1, SimToAnim.
    const zk_uint8 expected[6] = {255, 0, 1, 255, 255, 3};
    // In this cloth Simulate is state 0, Animate state 1 and SimToAnim state 3; the other three
    // slots have no state and read 255. The cast makes the comparison unsigned, so a signed slot
    // type would not show up as -1.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<zk_uint8>(cape.states[i]), expected[i]) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<zk_uint8>(cloth.GetStateTable()[1].states[i]), 255u) << i;
    EXPECT_NE(cloth.FindSkeleton("clothSkel"), nullptr);
    // Skeleton names are matched with exact case, unlike rigid body names.
    EXPECT_EQ(cloth.FindSkeleton("clothskel"), nullptr);
    ASSERT_NE(cloth.GetScene(), nullptr);
    EXPECT_EQ(cloth.GetScene()->m_numNodes, 4);
    EXPECT_NE(cloth.GetClothContainer(), nullptr);
}

TEST_F(HavokPhysicsDataFixture, TheOperatorFlagIsSetOnlyByMeshBoneDeformOperators) {
    struct Case {
        // Operator type numbers for the two lists handed to the packfile writer.
        std::vector<zk_uint32> first, second;
        bool flag;
    };
    // Types 16 and 17 set the flag, while their neighbours 15 and 18 don't. One such operator is
    // enough, also in the second list and behind another operator, as {2, 17} shows.
    const Case cases[] = {{{3}, {}, false}, {{3, 15, 18}, {0}, false}, {{16}, {}, true}, {{}, {2, 17}, true}};
    for (const Case& c : cases) {
        const Bytes file = ZKTest::MakeClothPackfile(c.first, c.second);
        HavokClothData cloth(heap);
        ASSERT_TRUE(cloth.Load(file.data(), Size(file)));
        EXPECT_EQ(cloth.HasBoneDeformOperator(), c.flag);
    }
}

// The index is signed and checked at both ends: with two collidables 0 and 1 are valid, while 2
// and -1 give null instead of reading outside the array.
TEST_F(HavokPhysicsDataFixture, CollidableHolderAnswersTheContainersCollidables) {
    const Bytes file = ZKTest::MakeClothPackfile();
    HavokClothCollidableData collidables(heap);
    ASSERT_TRUE(collidables.Load(file.data(), Size(file)));
    ASSERT_EQ(collidables.GetCollidableCount(), 2);
    EXPECT_STREQ(collidables.GetCollidable(1)->getName(), "arm");
    EXPECT_EQ(collidables.GetCollidable(1)->m_kind, hclCollidable::KIND_CAPSULE);
    EXPECT_EQ(collidables.GetCollidable(2), nullptr);
    EXPECT_EQ(collidables.GetCollidable(-1), nullptr);
}

// ---- cloth model mapping files

TEST_F(HavokPhysicsDataFixture, MappingEntriesAreFoundByExactNameAndKey) {
    const Bytes file = ZKTest::WriteClothMappingFile(ZKTest::MakeClothMappingFile());
    PXClothModelMappingData mapping(heap);
    ASSERT_TRUE(mapping.Load(file.data(), Size(file)));
    EXPECT_EQ(mapping.GetSize(), Size(file));
    // The holder hands out its own copy of the file, and that copy starts on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(mapping.GetHeader()) % 16, 0u);
    // Name and key must both match: "cape" occurs with keys 1 and 2 as separate entries of table
    // 2, and "hem" with key 1 only.
    EXPECT_EQ(mapping.FindEntry("cape", 1), mapping.GetEntry(2, 0));
    EXPECT_EQ(mapping.FindEntry("cape", 2), mapping.GetEntry(2, 1));
    EXPECT_EQ(mapping.FindEntry("hem", 1), mapping.GetEntry(2, 2));
    EXPECT_EQ(mapping.FindEntry("Cape", 1), nullptr);
    EXPECT_EQ(mapping.FindEntry("hem", 2), nullptr);
    // ResolvePointer reads the offset stored 8 bytes into the entry and turns it into an address
    // within the loaded copy.
    const zk_uint8* array = mapping.ResolvePointer(mapping.GetEntry(2, 1), 8);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array[0], 9);
    EXPECT_EQ(mapping.ResolvePointer(mapping.GetEntry(2, 0), 8), nullptr);  // offset 0: none
    ASSERT_EQ(mapping.GetEntryCount(3), 2u);
    EXPECT_EQ(mapping.GetEntry(3, 0)[8], 0xF);
    EXPECT_EQ(mapping.GetEntry(3, 2), nullptr);
}

TEST_F(HavokPhysicsDataFixture, MappingMeshRecordsComeFromTableOneAndStopAtTheFileEnd) {
    ZKTest::ClothMappingFile f;
    // Each record is a pair of byte arrays, the vertex map and the vertex bytes. The map holds
    // little-endian 16-bit values, so 1, 0, 0xFF, 0xFF reads as 1 and 0xFFFF.
    f.table1 = {{{1, 0, 0xFF, 0xFF}, {0x42}}, {{}, {}}};
    f.table1Words = {0x00010002u, 0xFFFFu};  // cloth 2 (high half ignored); -1
    const Bytes file = ZKTest::WriteClothMappingFile(f);
    PXClothModelMappingData mapping(heap);
    ASSERT_TRUE(mapping.Load(file.data(), Size(file)));

    PXClothMeshRecord record;
    ASSERT_TRUE(mapping.GetMeshRecord(0, record));
    // The cloth index is the low 16 bits taken as signed: 0x00010002 gives 2, and 0xFFFF in the
    // second record gives -1.
    EXPECT_EQ(record.clothIndex, 2);
    EXPECT_EQ(record.GetMapEntry(0), 1);
    EXPECT_EQ(record.GetMapEntry(1), 0xFFFF);
    EXPECT_EQ(record.GetVertexByte(0), 0x42);
    // The arrays carry no length: they run to the end of the file and no further.
    const zk_uint8* mapEnd = record.vertexMap + 2 * zk_size_t{record.vertexMapCount};
    // The count is rounded down to whole 16-bit entries, so at most one byte is left over: 7
    // remaining bytes would give 3 entries and 1 spare byte.
    EXPECT_LE(mapEnd, mapping.GetHeader() + Size(file));
    EXPECT_LT(mapping.GetHeader() + Size(file) - mapEnd, 2);
    EXPECT_EQ(record.vertexBytes + record.vertexByteCount, mapping.GetHeader() + Size(file));
    // Reading at the count itself is answered with a default, 0xFFFF for the map and 0 for the
    // bytes, without touching memory past the file.
    EXPECT_EQ(record.GetMapEntry(record.vertexMapCount), 0xFFFF);
    EXPECT_EQ(record.GetVertexByte(record.vertexByteCount), 0);

    // The same record object is reused, so the values of record 0 must be overwritten by those of
    // the empty record.
    ASSERT_TRUE(mapping.GetMeshRecord(1, record));
    EXPECT_EQ(record.clothIndex, -1);
    EXPECT_EQ(record.vertexMapCount, 0u);
    EXPECT_EQ(record.GetMapEntry(0), 0xFFFF);
    EXPECT_FALSE(mapping.GetMeshRecord(2, record));
    EXPECT_EQ(record.clothIndex, -1);
}

TEST_F(HavokPhysicsDataFixture, MappingFilesWithWrongBytesOrTablesOutsideTheFileAreRefused) {
    const Bytes good = ZKTest::WriteClothMappingFile(ZKTest::MakeClothMappingFile());
    std::vector<Bytes> bad;
    for (auto version : {std::pair<zk_uint8, zk_uint8>{2, 2}, {3, 3}, {2, 3}}) {
        ZKTest::ClothMappingFile f = ZKTest::MakeClothMappingFile();
        f.version[0] = version.first;
        f.version[1] = version.second;
        bad.push_back(ZKTest::WriteClothMappingFile(f));
    }
    ZKTest::ClothMappingFile f = ZKTest::MakeClothMappingFile();
    // With an entry size of 16, for instance, the product is 0x200000000, whose low 32 bits are 0;
    // a range check done in 32 bits would let the table through.
    f.table2CountOverride = 0x20000000;  // count × size wraps 32 bits
    bad.push_back(ZKTest::WriteClothMappingFile(f));
    f = ZKTest::MakeClothMappingFile();
    // Adding just 16 to this offset wraps to 0 in 32 bits, so offset plus length must not be
    // compared in that width.
    f.table1OffsetOverride = 0xFFFFFFF0u;
    bad.push_back(ZKTest::WriteClothMappingFile(f));
    f = ZKTest::MakeClothMappingFile();
    // Entry fields are read from byte 8 onwards, which is exactly where an entry of this size
    // ends.
    f.table2EntrySizeOverride = 8;  // too small for the fields read
    bad.push_back(ZKTest::WriteClothMappingFile(f));
    f = ZKTest::MakeClothMappingFile();
    // The last valid offset is the size minus one, so this is the smallest one that must fail.
    f.firstNamePointerOverride = Size(good);  // just past the end
    bad.push_back(ZKTest::WriteClothMappingFile(f));
    f = ZKTest::MakeClothMappingFile();
    // This name is written last in the file, so dropping one byte below removes its terminator and
    // a string scan would run past the end.
    f.table2[2].name = "unterminated";
    Bytes cut = ZKTest::WriteClothMappingFile(f);
    cut.pop_back();  // the last name's terminator
    bad.push_back(cut);
    bad.push_back(Bytes(good.begin(), good.begin() + 0x20));  // shorter than the header
    for (size_t i = 0; i < bad.size(); ++i) {
        PXClothModelMappingData mapping(heap);
        ASSERT_TRUE(mapping.Load(good.data(), Size(good)));
        EXPECT_FALSE(mapping.Load(bad[i].data(), Size(bad[i]))) << i;
        EXPECT_EQ(mapping.GetSize(), 0u) << i;
        EXPECT_EQ(mapping.FindEntry("cape", 1), nullptr) << i;
    }
}

TEST_F(HavokPhysicsDataFixture, AMappingCopyThatCannotBeAllocatedAnswersFalse) {
    ZKTest::ClothMappingFile f = ZKTest::MakeClothMappingFile();
    // The array alone is kCap bytes long, so the whole file with its header and tables is larger
    // than that.
    f.table1.push_back({Bytes(ZKTest::CappedAllocator::kCap, 1), {}});
    const Bytes big = ZKTest::WriteClothMappingFile(f);
    // Declared before the mapping so that it is destroyed after it.
    ZKTest::CappedAllocator capped;
    PXClothModelMappingData mapping(&capped);
    EXPECT_FALSE(mapping.Load(big.data(), Size(big)));
    EXPECT_EQ(mapping.GetHeader(), nullptr);
}
