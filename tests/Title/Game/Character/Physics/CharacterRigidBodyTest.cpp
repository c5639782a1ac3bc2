/*
 * Exercises the limb bodies that a CharacterRigidBody builds for a character, in two modes: bodies
 * from a fixed table of bone names, or the body set described by the resource entry's rigid-body
 * data. The fixture poses a small skeleton, hangs it on a LimbCharacter and passes that to
 * Initialize; the tests then read placement, collision filters and part answers back from the
 * physics bodies. Initialize picks the mode from the entry, so a test that wants the model's set
 * fills entry.rigidBodyData first. The limbs work on the character and its pose, so they are
 * released before the character.
 */
#include "Title/Source/Game/Character/Physics/CharacterRigidBody.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/PXModelBodyFixture.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"

namespace CharacterRigidBodyTestDetail {

// Model-space bone positions of a standing figure; the table's names in skeleton order.
struct NamedBone {
    const char16_t* name;
    Vector4 position;
};
// The place in this list is the bone's index in the skeleton, because Build passes the names on in
// this order. The last entry, "neck" at height 3, differs from "Neck" in case alone, so a lookup
// that ignored case could land on it and give a visibly wrong index.
const std::vector<NamedBone>& Figure() {
    static const std::vector<NamedBone> bones = {
        {u"Root", {0.0f, 0.0f, 0.0f, 1.0f}},        {u"Spine", {0.0f, 1.0f, 0.0f, 1.0f}},
        {u"Spine1", {0.0f, 1.2f, 0.0f, 1.0f}},      {u"Neck", {0.0f, 1.55f, 0.0f, 1.0f}},
        {u"Head", {0.0f, 1.7f, 0.0f, 1.0f}},        {u"L_UpperArm", {0.2f, 1.5f, 0.0f, 1.0f}},
        {u"L_Forearm", {0.45f, 1.5f, 0.0f, 1.0f}},  {u"L_Hand", {0.7f, 1.5f, 0.0f, 1.0f}},
        {u"R_UpperArm", {-0.2f, 1.5f, 0.0f, 1.0f}}, {u"R_Forearm", {-0.45f, 1.5f, 0.0f, 1.0f}},
        {u"R_Hand", {-0.7f, 1.5f, 0.0f, 1.0f}},     {u"L_Thigh", {0.1f, 0.9f, 0.0f, 1.0f}},
        {u"L_Calf", {0.1f, 0.5f, 0.0f, 1.0f}},      {u"L_Foot", {0.1f, 0.1f, 0.0f, 1.0f}},
        {u"R_Thigh", {-0.1f, 0.9f, 0.0f, 1.0f}},    {u"R_Calf", {-0.1f, 0.5f, 0.0f, 1.0f}},
        {u"R_Foot", {-0.1f, 0.1f, 0.0f, 1.0f}},     {u"neck", {0.0f, 3.0f, 0.0f, 1.0f}}};
    return bones;
}

// A character with a skeleton of the named bones posed at their figure positions (a name missing
// from the figure is left out), placed at (10, 0, 5).
class LimbCharacter : public CharacterCtrl {
public:
    explicit LimbCharacter(CharacterResourceEntry* entry)
        : CharacterCtrl(ZKKR::GetDefaultHeap(), entry, 3, 1) {}
    // m_modelCtrl points at the member model, which is destroyed before the base destructor runs,
    // so the pointer is cleared first. The pose was initialised on the skeleton and therefore goes
    // before the skeleton's reference is dropped.
    ~LimbCharacter() override {
        m_modelCtrl = nullptr;
        pose.reset();
        // The skeleton is null when Build did not run or failed to make one.
        if (skeleton) skeleton->Unref();
    }
    // Gives each bone the parent -1, so the skeleton is flat and the positions can be written
    // straight in model space. The ASSERT macros return from this helper alone; the test that
    // called it carries on.
    void Build(const std::vector<NamedBone>& bones) {
        std::vector<std::u16string> names;
        for (const NamedBone& bone : bones) names.emplace_back(bone.name);
        skeleton = MakeTestSkeleton(names, std::vector<zk_int16>(names.size(), -1));
        ASSERT_NE(skeleton, nullptr);
        pose = std::make_unique<ModelBonePose>(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(pose->Init(skeleton, nullptr));
        for (zk_size_t i = 0; i < bones.size(); ++i) {
            // Just the translation is replaced. With the identity rotation left in place the
            // bones' axes equal the model's axes, which is why an offset along the head bone's x
            // axis shows up as world x in the tests.
            BoneTransform t = BoneTransform::Identity();
            t.translation = bones[i].position;
            pose->SetModel(static_cast<zk_int32>(i), t, false);
        }
        // Both the model control and the character borrow here: the pose stays owned by the
        // unique_ptr and the model by this object.
        model.poseBuffer = pose.get();
        m_modelCtrl = &model;
        GetResourceEntry()->skeleton = skeleton;
        Matrix44 world = Matrix44::Identity();
        // Row 3 holds the translation. A thigh at (0.1, 0.9, 0) in the figure thus stands at
        // (10.1, 0.9, 5) in the world.
        world.row[3] = {10.0f, 0.0f, 5.0f, 1.0f};
        SetWorldMatrix(world);
    }
    MdlSkeleton* skeleton = nullptr;
    std::unique_ptr<ModelBonePose> pose;
    ZKTest::TestCharacterModelCtrl model;
};

// The comparison is exact, so leaving out "Neck" keeps "neck". Bones behind the missing one move
// up by one index: without "Neck", "Head" is bone 3 and no longer 4. Look indices up in the
// returned list, not in Figure().
std::vector<NamedBone> FigureWithout(const char16_t* missing) {
    std::vector<NamedBone> bones;
    for (const NamedBone& bone : Figure())
        if (std::u16string(bone.name) != missing) bones.push_back(bone);
    return bones;
}

// Gives the first exact match, or -1 for an absent name, which is also what GetBoneIndex answers
// for a bone the skeleton lacks. The two can therefore be compared directly.
zk_int32 IndexIn(const std::vector<NamedBone>& bones, const char16_t* name) {
    for (zk_size_t i = 0; i < bones.size(); ++i)
        if (std::u16string(bones[i].name) == name) return static_cast<zk_int32>(i);
    return -1;
}

// Sets w to 1 so that the result compares with a point in ExpectNear, which checks w as well.
Vector4 PositionOf(const PXKeyframedRigidBody& body) {
    const hkVector4 p = body.GetRigidBody()->getPosition();
    return {p.x, p.y, p.z, 1.0f};
}
// Hands out the quaternion with x, y, z as the vector part and w as the scalar part.
Vector4 RotationOf(const PXKeyframedRigidBody& body) {
    const hkVector4 q = body.GetRigidBody()->getRotation().m_vec;
    return {q.x, q.y, q.z, q.w};
}

// Compares component by component within an absolute 1e-5. For rotations the sign counts: q and -q
// are the same turn but do not compare equal here, so expected quaternions must carry the sign the
// code produces.
void ExpectNear(const Vector4& actual, const Vector4& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-5f) << what;
}

class CharacterRigidBodyTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // Releases the limbs first, then the character they were initialised with, and last the world
    // of the base fixture, in which the bodies stand.
    void TearDown() override {
        limbs.reset();
        character.reset();
        HandleWorldTest::TearDown();
    }
    // Sets the system group before Initialize, since the bodies' filters are checked against it.
    // The layer index 37 is deliberately unlike the layer 3 the tests expect on the limb bodies,
    // so a filter built from the character's own layer would be noticed.
    void Make(const std::vector<NamedBone>& bones) {
        character = std::make_unique<LimbCharacter>(&entry);
        character->Build(bones);
        character->SetCollisionSystemGroup(7);
        character->SetCollisionLayerIndex(37);
        limbs = std::make_unique<CharacterRigidBody>(ZKKR::GetDefaultHeap());
        limbs->Initialize(character.get());
    }
    const hkpRigidBody* Kit(zk_int32 body) const { return limbs->GetBody(body).GetRigidBody(); }

    // Declared before the character, which is given its address, so it is also destroyed after it.
    CharacterResourceEntry entry;
    std::unique_ptr<LimbCharacter> character;
    std::unique_ptr<CharacterRigidBody> limbs;
};

// The twenty table rows name sixteen different bones, since the forearms and calves appear twice.
// A row number is not a skeleton index: row 0 is "Head", which is bone 4 of the figure.
TEST_F(CharacterRigidBodyTest, TheTwentyNamesAreLookedUpExactlyInTableOrder) {
    Make(Figure());
    ASSERT_EQ(limbs->GetMode(), CharacterRigidBody::kModeBones);
    const char16_t* expected[] = {u"Head",       u"L_UpperArm", u"L_Forearm", u"L_Forearm", u"L_Hand",
                                  u"R_UpperArm", u"R_Forearm",  u"R_Forearm", u"R_Hand",    u"Neck",
                                  u"Spine1",     u"Spine",      u"L_Thigh",   u"L_Calf",    u"L_Calf",
                                  u"L_Foot",     u"R_Thigh",    u"R_Calf",    u"R_Calf",    u"R_Foot"};
    for (zk_int32 i = 0; i < CharacterRigidBody::kBoneCount; ++i) {
        EXPECT_EQ(std::u16string(CharacterRigidBody::GetBoneName(i)), expected[i]) << i;
        // "neck" (lower case, later in the list) never stands in for "Neck".
        EXPECT_EQ(limbs->GetBoneIndex(i), IndexIn(Figure(), expected[i])) << i;
    }
}

TEST_F(CharacterRigidBodyTest, BodiesArePlacedOnTheBonesWithTheOwnersFilterAndUserData) {
    Make(Figure());
    PXWorld* world = game->GetPhysicsWorld();
    ASSERT_NE(world, nullptr);
    // The system group fills the upper 16 bits and the layer the lower ones: group 7 with layer 3
    // gives 7 * 65536 + 3 = 458755.
    const zk_uint32 filter = (character->GetCollisionSystemGroup() << 16) + 3;
    for (zk_int32 i = 0; i < CharacterRigidBody::kBodyCount; ++i) {
        ASSERT_TRUE(limbs->IsBodyBuilt(i)) << i;
        EXPECT_EQ(limbs->GetBody(i).GetWorld(), world) << i;
        EXPECT_EQ(Kit(i)->getCollisionFilterInfo(), filter) << i;
        EXPECT_EQ(limbs->GetBody(i).GetUserData(), character->GetPhysicsUserData()) << i;
        EXPECT_EQ(limbs->GetBody(i).GetCategoryBits(), 1u << 5) << i;
    }
    // The head sphere sits 0.1 along the head bone's x axis, in world space.
    ExpectNear(PositionOf(limbs->GetBody(0)), {10.1f, 1.7f, 5.0f, 1.0f}, "head");
    // The left upper arm runs along +X: centred between the bones, +Y turned onto +X.
    ExpectNear(PositionOf(limbs->GetBody(1)), {10.325f, 1.5f, 5.0f, 1.0f}, "upper arm");
    // Sine and cosine of 45 degrees. The quaternion (0, 0, -half, half) is a turn of -90 degrees
    // about Z, which takes +Y, the capsule's own axis, onto +X. The arm's centre is x = 10 + (0.2
    // + 0.45) / 2 = 10.325.
    const zk_float32 half = 0.70710678f;
    ExpectNear(RotationOf(limbs->GetBody(1)), {0.0f, 0.0f, -half, half}, "upper arm");
    // The cast is unchecked and relies on the arm being built as a capsule. Its vertices are in
    // the body's own space, so the length lies along y although the arm points along world x: 0.45
    // - 0.2 = 0.25.
    const auto* arm = static_cast<const hkpCapsuleShape*>(Kit(1)->getShape());
    EXPECT_NEAR(arm->getVertex(1).y - arm->getVertex(0).y, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(arm->getRadius(), 0.07f);
    // The thigh points straight down: a half turn about Z.
    ExpectNear(RotationOf(limbs->GetBody(7)), {0.0f, 0.0f, 1.0f, 0.0f}, "thigh");
    // The neck capsule is shortened by 0.15 at each end: half length 0.175 - 0.15.
    const auto* neck = static_cast<const hkpCapsuleShape*>(Kit(5)->getShape());
    // "Neck" at 1.55 and "Spine1" at 1.2 are 0.35 apart, and taking 0.15 off both ends leaves
    // 0.05.
    EXPECT_NEAR(neck->getVertex(1).y - neck->getVertex(0).y, 0.05f, 1e-5f);
}

TEST_F(CharacterRigidBodyTest, PartQueriesAnswerFromTheBodyTable) {
    Make(Figure());
    struct Case {
        zk_int32 body;
        const char16_t* primaryBone;
        zk_int32 partKind;
        zk_int32 partClass;
    };
    // The first number is a body, not a row of the bone name table: body 5 answers with "Neck",
    // which is row 9 there.
    const Case cases[] = {{0, u"Head", 0, 4},   {2, u"L_Forearm", 1, 3}, {4, u"R_Forearm", 2, 3},
                          {5, u"Neck", 3, 3},   {6, u"Spine", 4, 3},     {8, u"L_Calf", 5, 3},
                          {10, u"R_Calf", 6, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(limbs->GetPrimaryBone(Kit(c.body)), IndexIn(Figure(), c.primaryBone)) << c.body;
        EXPECT_EQ(limbs->GetPartKind(Kit(c.body)), c.partKind) << c.body;
        EXPECT_EQ(limbs->GetPartClass(Kit(c.body)), c.partClass) << c.body;
        // The bone bodies have no part data behind them, so the flag is 0 and the part byte is -1.
        EXPECT_EQ(limbs->GetPartFlag(Kit(c.body)), 0) << c.body;
        EXPECT_EQ(limbs->GetPartByte(Kit(c.body)), -1) << c.body;
    }
    // A body outside the table gets -1 for bone and kind but still gets class 3, the same as most
    // of the cases above. Class 3 therefore does not tell whether a body belongs to the character.
    PXRigidBody stranger;
    ASSERT_TRUE(stranger.CreateSphere(0.1f));
    EXPECT_EQ(limbs->GetPrimaryBone(stranger.GetRigidBody()), -1);
    EXPECT_EQ(limbs->GetPartKind(stranger.GetRigidBody()), -1);
    EXPECT_EQ(limbs->GetPartClass(stranger.GetRigidBody()), 3);
}

TEST_F(CharacterRigidBodyTest, ASkeletonWithoutNeckLeavesOnlyBodyFiveOut) {
    const std::vector<NamedBone> bones = FigureWithout(u"Neck");
    // Drops the lower-case "neck" as well, leaving no bone whose name resembles the one looked
    // for.
    std::vector<NamedBone> withoutLower;
    for (const NamedBone& bone : bones)
        if (std::u16string(bone.name) != u"neck") withoutLower.push_back(bone);
    Make(withoutLower);
    EXPECT_EQ(limbs->GetBoneIndex(9), -1);
    // A body that lacks one of its bones is skipped by itself. The loop expects each other body to
    // be built, so a missing bone must not end the build early.
    for (zk_int32 i = 0; i < CharacterRigidBody::kBodyCount; ++i)
        EXPECT_EQ(limbs->IsBodyBuilt(i), i != 5) << i;
    EXPECT_FALSE(limbs->GetBody(5).IsAttached());

    // The others follow the pose: the head moves up by 0.2 and its target follows.
    BoneTransform head = BoneTransform::Identity();
    head.translation = {0.0f, 1.9f, 0.0f, 1.0f};
    character->pose->SetModel(IndexIn(withoutLower, u"Head"), head, false);
    // Update leaves a target and a request on each built body. The test reads those and not the
    // position, because no world step runs here that would carry the body to its target.
    limbs->Update(1.0f / 30.0f);
    ExpectNear(limbs->GetBody(0).GetTargetPosition(), {10.1f, 1.9f, 5.0f, 1.0f}, "head target");
    EXPECT_NE(limbs->GetBody(0).GetRequestFlags(), 0);
    EXPECT_EQ(limbs->GetBody(5).GetRequestFlags(), 0);
    EXPECT_EQ(limbs->GetPartKind(Kit(6)), 4);
    // The body that was not built answers -1, not the kind 3 that body 5 has when its bone is
    // present.
    EXPECT_EQ(limbs->GetPartKind(Kit(5)), -1);
}

TEST_F(CharacterRigidBodyTest, RemoveFromWorldTakesEveryBodyOut) {
    Make(Figure());
    limbs->RemoveFromWorld();
    for (zk_int32 i = 0; i < CharacterRigidBody::kBodyCount; ++i) {
        EXPECT_FALSE(limbs->GetBody(i).IsAttached()) << i;
        // The physics body itself outlives the removal; it merely belongs to no world any more.
        EXPECT_EQ(Kit(i)->getWorld(), nullptr) << i;
    }
}

// ---- The model's own body set.

class PartData : public ChrModelRigidBodyData {
public:
    // The tests keep this object on the stack, so the release that follows the last reference is
    // recorded and nothing is freed.
    void DeleteSelf() override { deleted = true; }
    const PXModelPhysicsSource* GetPhysicsSource() const override { return &physics; }
    // The index follows the order of the physics.Add calls, so parts must list its entries in that
    // same order. An index out of range gives null.
    const PartEntry* GetPart(zk_int32 index) const override {
        return index >= 0 && index < static_cast<zk_int32>(parts.size())
                   ? &parts[static_cast<zk_size_t>(index)]
                   : nullptr;
    }
    PXModelBodyFixture::PhysicsData physics;
    // The tests' queries show the order of an entry's values: part kind, part byte, part class,
    // part flag. {7, 2, 4, 1} is kind 7, byte 2, class 4, flag 1.
    std::vector<PartEntry> parts;
    bool deleted = false;
};

TEST_F(CharacterRigidBodyTest, TheModelBodySetTakesPartLayersByPartByte) {
    PartData data;
    data.physics.Add("Head", 0, 1.0f);
    data.physics.Add("Spine", 0, 1.0f);
    data.physics.Add("L_Hand", 0, 1.0f);
    data.parts = {{7, 2, 4, 1}, {8, 1, 3, 0}, {9, 2, 3, 0}};
    // Has to be set before Make, as Initialize decides on the mode there.
    entry.rigidBodyData = &data;
    Make(Figure());
    ASSERT_EQ(limbs->GetMode(), CharacterRigidBody::kModeModel);
    const PXKeyframedModelRigidBody& set = limbs->GetModelBodies();
    ASSERT_EQ(set.GetBodyCount(), 3);
    EXPECT_EQ(data.GetRefCount(), 1);
    EXPECT_TRUE(set.IsAttached());
    const zk_uint32 group = character->GetCollisionSystemGroup() << 16;
    // Looked up by bone, so the test does not depend on the order of the bodies within the set.
    const hkpRigidBody* head = set.GetBodyAt(set.FindBodyOfBone(IndexIn(Figure(), u"Head")));
    EXPECT_EQ(limbs->GetPartKind(head), 7);
    EXPECT_EQ(limbs->GetPartClass(head), 4);
    EXPECT_EQ(limbs->GetPartFlag(head), 1);
    EXPECT_EQ(limbs->GetPartByte(head), 2);
    EXPECT_EQ(limbs->GetPrimaryBone(head), IndexIn(Figure(), u"Head"));

    // Bytes 2, 1, 2 were given to the three parts, so the head and the left hand move to layer 55
    // and the spine stays on 3. The system group must survive the change.
    limbs->SetPartsLayer(2, true);
    for (zk_int32 i = 0; i < set.GetBodyCount(); ++i) {
        const zk_int32 part = limbs->GetPartByte(set.GetBodyAt(i));
        EXPECT_EQ(set.GetBodyAt(i)->getCollisionFilterInfo(), group + (part == 2 ? 55u : 3u)) << i;
    }
    limbs->SetPartsLayer(2, false);
    for (zk_int32 i = 0; i < set.GetBodyCount(); ++i)
        EXPECT_EQ(set.GetBodyAt(i)->getCollisionFilterInfo(), group + 3u);

    // In this mode leaving the world also gives up the reference to data, which ends in
    // DeleteSelf. It has to happen inside the test, because data is a local and the limbs live on
    // until TearDown.
    limbs->RemoveFromWorld();
    EXPECT_FALSE(set.IsAttached());
    EXPECT_EQ(data.GetRefCount(), 0);
    EXPECT_TRUE(data.deleted);
}

// The action control through which the parts model reaches the rigid body.
class RigidAction : public EnemyActionCtrlBase {
public:
    RigidAction(CharacterCtrl* character, CharacterRigidBody* body) : EnemyActionCtrlBase(character), body(body) {}
    // The damage control is borrowed from the test, so the pointer is cleared before the base
    // destructors run.
    ~RigidAction() override { m_damageCtrl = nullptr; }
    CharacterRigidBody* GetRigidBody() const override { return body; }
    void UseDamageCtrl(ChrDamageActionCtrl* damage) { m_damageCtrl = damage; }
    CharacterRigidBody* body;
};

// Keeps the part byte of each hit the damage reaction receives.
class PartRecordingDamage : public ChrDamageActionCtrl {
public:
    // Replaces the damage reaction entirely: one part byte is stored per hit, in the order of
    // arrival.
    void ReceiveHit(DamageResult* result, const ChrDamageHitRecord& hit) override {
        (void)result;
        parts.push_back(hit.bodyPartIndex);
    }
    std::vector<zk_int32> parts;
};

// Lets a test plug in an action control that the test itself owns. The destructor clears the
// pointer, so the base destructor does not meet a control it does not own.
class PartsLimbCharacter : public LimbCharacter {
public:
    using LimbCharacter::LimbCharacter;
    ~PartsLimbCharacter() override { m_actionCtrl = nullptr; }
    void UseActionCtrl(CharacterActionCtrl* action) { m_actionCtrl = action; }
};

// A model state's rigid-body groups (BossPartsModelParam bytes 3 to 6) put the part shapes of
// those groups on the hit layer while the state is on, and back on the body layer when it is off.
TEST_F(CharacterRigidBodyTest, APartsModelStateSwitchesItsShapeGroupsLayers) {
    ChrParamTableTestSupport::ChrParamTableInstaller tables(characters);
    ZKTest::ChrParamRow state(1, 38);
    // Byte 4 is one of the four group bytes and names part byte 2. The row's id 1 is the state
    // number passed to SetModelState below.
    state.U8(4, 2);
    ASSERT_TRUE(tables.Install(ChrParamSlot::BossPartsModelParam, ZKTest::WriteChrParamTable({state})));
    PartData data;
    data.physics.Add("Head", 0, 1.0f);
    data.physics.Add("Spine", 0, 1.0f);
    data.parts = {{7, 2, 4, 1}, {8, 1, 3, 0}};
    entry.rigidBodyData = &data;
    // The fixture's own character has no way to take an action control, so this test builds its
    // owner by hand and must also take everything apart by hand.
    auto owner = std::make_unique<PartsLimbCharacter>(&entry);
    owner->Build(Figure());
    owner->SetCollisionSystemGroup(7);
    limbs = std::make_unique<CharacterRigidBody>(ZKKR::GetDefaultHeap());
    limbs->Initialize(owner.get());
    ASSERT_EQ(limbs->GetMode(), CharacterRigidBody::kModeModel);
    // The action finalises against its character, so it goes before the character does.
    auto action = std::make_unique<RigidAction>(owner.get(), limbs.get());
    owner->UseActionCtrl(action.get());
    EnemyPartsModelCtrl parts;
    parts.Initialise(owner.get());
    const PXKeyframedModelRigidBody& set = limbs->GetModelBodies();
    const zk_uint32 group = owner->GetCollisionSystemGroup() << 16;
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        parts.SetModelState(1, on);
        for (zk_int32 i = 0; i < set.GetBodyCount(); ++i) {
            // Part byte 2 belongs to the head, so the head goes to layer 55 while the state is on;
            // the spine with byte 1 stays on 3 both times.
            const bool hit = on && limbs->GetPartByte(set.GetBodyAt(i)) == 2;
            EXPECT_EQ(set.GetBodyAt(i)->getCollisionFilterInfo(), group + (hit ? 55u : 3u)) << i;
        }
    }
    // Unhooks the action, then destroys it while its character still exists. The limbs follow,
    // releasing data and their bodies, and the owner goes last.
    owner->UseActionCtrl(nullptr);
    action.reset();
    limbs->RemoveFromWorld();
    limbs.reset();
    owner.reset();
}

// A hit the character receives hands the damage reaction the part byte of the body it struck.
TEST_F(CharacterRigidBodyTest, AReceivedHitCarriesThePartByteOfTheStruckBody) {
    PartData data;
    data.physics.Add("Head", 0, 1.0f);
    data.physics.Add("Spine", 0, 1.0f);
    data.parts = {{7, 2, 4, 1}, {8, 1, 3, 0}};
    entry.rigidBodyData = &data;
    auto owner = std::make_unique<PartsLimbCharacter>(&entry);
    owner->Build(Figure());
    limbs = std::make_unique<CharacterRigidBody>(ZKKR::GetDefaultHeap());
    limbs->Initialize(owner.get());
    ASSERT_EQ(limbs->GetMode(), CharacterRigidBody::kModeModel);
    auto action = std::make_unique<RigidAction>(owner.get(), limbs.get());
    PartRecordingDamage damage;
    action->UseDamageCtrl(&damage);
    owner->UseActionCtrl(action.get());
    const PXKeyframedModelRigidBody& set = limbs->GetModelBodies();
    std::vector<zk_int32> expected;
    for (zk_int32 i = 0; i < set.GetBodyCount(); ++i) {
        HitDamageInfo hit;
        // The struck body is identified by its collidable alone, from which the character has to
        // find the body and its part byte.
        hit.contact.otherCollidable = set.GetBodyAt(i)->getCollidable();
        owner->ReceiveHit(nullptr, &hit);
        // A body without a part byte answers -1, which reaches the damage reaction as 0.
        expected.push_back(std::max(0, limbs->GetPartByte(set.GetBodyAt(i))));
    }
    // A hit that names no collidable is still delivered, with part 0.
    HitDamageInfo elsewhere;
    owner->ReceiveHit(nullptr, &elsewhere);
    expected.push_back(0);
    EXPECT_EQ(damage.parts, expected);
    // Without this check the comparison would also hold if each lookup failed and gave 0.
    EXPECT_NE(std::count(expected.begin(), expected.end(), 2), 0) << "a body of part 2 was struck";
    owner->UseActionCtrl(nullptr);
    action.reset();
    limbs->RemoveFromWorld();
    limbs.reset();
    owner.reset();
}

TEST_F(CharacterRigidBodyTest, LayerChangesDoNothingOnTheBoneBodies) {
    Make(Figure());
    const zk_uint32 filter = (character->GetCollisionSystemGroup() << 16) + 3;
    // Runs through part bytes 0 to 7, though the bone bodies carry no part byte that could match.
    for (zk_int32 part = 0; part < 8; ++part) limbs->SetPartsLayer(part, true);
    for (zk_int32 i = 0; i < CharacterRigidBody::kBodyCount; ++i)
        EXPECT_EQ(Kit(i)->getCollisionFilterInfo(), filter);
}

// A plain TEST without the world fixture, so there is no physics world to build bodies in. The
// bone indices are resolved all the same, which shows that the name lookup does not depend on the
// world.
TEST(CharacterRigidBodyNoWorld, NothingIsBuiltAndPartQueriesAnswerMinusOne) {
    CharacterResourceEntry entry;
    LimbCharacter character(&entry);
    character.Build(Figure());
    CharacterRigidBody limbs(ZKKR::GetDefaultHeap());
    limbs.Initialize(&character);
    limbs.Update(1.0f / 30.0f);
    EXPECT_EQ(limbs.GetBoneIndex(0), IndexIn(Figure(), u"Head"));
    for (zk_int32 i = 0; i < CharacterRigidBody::kBodyCount; ++i) {
        EXPECT_FALSE(limbs.IsBodyBuilt(i)) << i;
        EXPECT_EQ(limbs.GetBody(i).GetRequestFlags(), 0) << i;
        // The pointer comes from a body that was not built, and it must not be matched to a table
        // entry that is just as empty.
        EXPECT_EQ(limbs.GetPartKind(limbs.GetBody(i).GetRigidBody()), -1) << i;
        EXPECT_EQ(limbs.GetPrimaryBone(limbs.GetBody(i).GetRigidBody()), -1) << i;
    }
}

}  // namespace CharacterRigidBodyTestDetail
