// Part poses over model controllers: bones matched by name (the part's trajectory following the
// character's master), the character's bones copied over, body scaling by the bone parameter
// table, and a part hung from an attachment point (the body armour's first, then the
// character's) by its own dummy polygon or its origin.
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelPose.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ChrStandInControl.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Model/Asm/ChrBodyScale.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ChrAsmModelPoseTest {

// The character's model, its body armour's and its body scale, as the test sets them.
class Owner : public ChrAsmPoseOwner {
public:
    ModelCtrl* GetPoseOwnerModel() const override { return model; }
    ModelCtrl* GetPoseOwnerBodyModel() const override { return body; }
    const ChrBodyScale* GetPoseOwnerBodyScale() const override { return scale; }
    // The pointers are borrowed and may be changed between two updates. Null is a valid state for
    // each: without a model there are no bones to take over, without a body the character's own
    // points are used, and the bone test runs without a scale.
    ModelCtrl* model = nullptr;
    ModelCtrl* body = nullptr;
    const ChrBodyScale* scale = nullptr;
};

// A model controller without model data whose pose wears a skeleton of these bones (all roots).
class SkeletonModel : public AppFlverModelCtrl {
public:
    explicit SkeletonModel(const std::vector<std::u16string>& names) : AppFlverModelCtrl(ZKKR::GetDefaultHeap()) {
        // A parent of -1 for each bone makes them all roots, so no parent's transform mixes into
        // the values the tests read. The skeleton can come back null, in which case the pose is
        // left alone and the tests' ASSERT_NE on skeleton reports it.
        skeleton = MakeTestSkeleton(names, std::vector<zk_int16>(names.size(), -1));
        if (skeleton != nullptr) GetPose().Init(skeleton, nullptr);
    }
    ~SkeletonModel() override {
        // The pose lets go of the skeleton before the reference taken at creation is given up.
        GetPose().Release();
        if (skeleton != nullptr) skeleton->Unref();
    }
    BoneTransform Local(zk_int32 bone) { return GetPose().GetLocalMatrix(bone); }
    MdlSkeleton* skeleton = nullptr;
};

// Two pairs result from the names. The part's bone 0, Trajectory, goes with the character's bone
// 0, Master, and its bone 1, Neck, with the character's bone 2. Spine and Cape have no partner and
// appear in neither list. The lists run in parallel, so entry i of one belongs to entry i of the
// other.
TEST(ChrAsmModelPoseBone, TrajectoryFollowsMasterAndTheCharactersBonesAreCopied) {
    SkeletonModel character({u"Master", u"Spine", u"Neck"});
    SkeletonModel part({u"Trajectory", u"Neck", u"Cape"});
    ASSERT_NE(character.skeleton, nullptr);
    ASSERT_NE(part.skeleton, nullptr);
    BoneTransform master = BoneTransform::Identity();
    master.translation = {1.0f, 2.0f, 3.0f, 1.0f};
    character.GetPose().SetLocal(0, master);
    BoneTransform neck = BoneTransform::Identity();
    neck.rotation = {0.0f, 1.0f, 0.0f, 0.0f};
    character.GetPose().SetLocal(2, neck);
    Matrix44 world = Matrix44::Identity();
    world.row[3] = {5.0f, 0.0f, 0.0f, 1.0f};
    character.SetWorldMatrix(world);
    Owner owner;
    owner.model = &character;
    ChrAsmModelPoseBone pose;
    ASSERT_TRUE(pose.BindToBones(&owner, &part));
    EXPECT_EQ(pose.GetPartBones(), (std::vector<zk_int32>{0, 1}));
    EXPECT_EQ(pose.GetOwnerBones(), (std::vector<zk_int32>{0, 2}));
    pose.Update(0.0f);
    EXPECT_FLOAT_EQ(part.Local(0).translation.y, 2.0f);
    EXPECT_FLOAT_EQ(part.Local(1).rotation.y, 1.0f);
    // The part also takes over the character's world matrix, so copied bones end up in the same
    // place in the world.
    EXPECT_FLOAT_EQ(part.GetWorldMatrix().row[3].x, 5.0f);
    pose.Reset();
    EXPECT_TRUE(pose.GetPartBones().empty());
    // A character without a model gives the part nothing to wear.
    Owner none;
    // Binding succeeds with nothing to pair, which makes an update over empty lists a normal case
    // that has to be harmless.
    ASSERT_TRUE(pose.BindToBones(&none, &part));
    EXPECT_TRUE(pose.GetPartBones().empty());
    pose.Update(0.0f);
}
// A body scale of type 3 whose value 4 is 0.5.
class ChrAsmModelPoseBodyScale : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        // Row id 3 with 20 bytes, room for five floats. Value n lies at byte 4 * n, so value 4 is
        // written at byte 16 and fills the row exactly.
        ZKTest::ChrParamRow row(3, 20);
        row.F32(16, 0.5f);
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrEditParamBodyScale, ZKTest::WriteChrParamTable({row})));
        ASSERT_TRUE(scale.Init(3));
        ASSERT_FLOAT_EQ(scale.GetValue(4), 0.5f);
    }
    void TearDown() override {
        // The installer was given the game's character manager, so it goes while the game still
        // stands.
        tables.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
    }
    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    ChrBodyScale scale;
};

// The sign of the value picks the percentage, and its size says how far to go from 100 % towards
// it. With 80 and 120, 0.5 gives 1 + 0.5 * 0.2 = 1.1 and -0.5 gives 1 - 0.5 * 0.2 = 0.9.
TEST(ChrAsmModelPoseBone, TheBodyScaleFactorUsesTheHighOrLowPercentage) {
    EXPECT_NEAR(ChrAsmModelPose::BodyScaleFactor(0.5f, 80, 120), 1.1f, 1e-6f);
    EXPECT_NEAR(ChrAsmModelPose::BodyScaleFactor(-0.5f, 80, 120), 0.9f, 1e-6f);
}

TEST_F(ChrAsmModelPoseBodyScale, OnlyMarkedBonesAreScaledOnTheirAxesByTheirValue) {
    SkeletonModel character({u"Master", u"Arm"});
    SkeletonModel part({u"Master", u"Arm"});
    ASSERT_NE(part.skeleton, nullptr);
    zk_uint8 table[2][140] = {};
    for (auto& entry : table) {
        // Byte 137 is the low percentage and byte 138 the high one, the 80 and 120 of the factor
        // test above.
        entry[137] = 80;
        entry[138] = 120;
    }
    // Bit 0 of byte 139 marks the x axis, and the byte shifted right by three is the number of the
    // value: 0x29 >> 3 = 5 and 0x21 >> 3 = 4.
    table[0][139] = 0x29;  // value 5: not body-scaled
    table[1][139] = 0x21;  // x by value 4
    // One entry of 140 bytes for each of the part's two bones. The model refers to the local
    // table, so the table has to stay until the last update.
    part.boneParams = {&table[0][0], 140, 2};
    Owner owner;
    owner.model = &character;
    owner.scale = &scale;
    ChrAsmModelPoseBone pose;
    ASSERT_TRUE(pose.BindToBones(&owner, &part));
    pose.SetScale({2.0f, 1.0f, 1.0f, 1.0f});
    pose.SetOffset({0.0f, 0.5f, 0.0f, 0.0f});
    pose.Update(0.0f);
    const BoneTransform* derived = part.GetPose().GetModelTransforms();
    EXPECT_FLOAT_EQ(derived[0].scale.x, 1.0f);
    // The pose's own scale and the body scale multiply: 2.0 * 1.1 = 2.2 on x. The unmarked bone 0
    // stays at 1 and does not even take the pose's 2.0.
    EXPECT_NEAR(derived[1].scale.x, 2.2f, 1e-5f);
    EXPECT_FLOAT_EQ(derived[1].scale.y, 1.0f);
    EXPECT_FLOAT_EQ(derived[1].translation.y, 0.5f);
    // A table too short for byte 139 scales nothing.
    part.boneParams.entrySize = 139;
    pose.Update(0.0f);
    EXPECT_FLOAT_EQ(part.GetPose().GetModelTransforms()[1].scale.x, 1.0f);
}

// Models read from FLVER images whose dummy polygons (id, position) the test chooses.
class ChrAsmModelPoseModels : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        // The class registrations belong to the process and not to a test, so the static
        // initialiser runs them once for the whole fixture.
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            RegisterFrameworkResourceModule();
            RegisterTitleAppModelModule();
            return true;
        }();
        (void)registered;
        // The factory is installed globally and refers to shaders. It has to be in place before
        // the manager is asked for its first model resource.
        factory = std::make_unique<AppFlverResourceFactory>(nullptr, &shaders);
        AppFlverResourceFactory::Install(factory.get());
        manager = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    }
    void TearDown() override {
        // Taken down from user to used: the models hold resources of the manager, and the factory
        // is uninstalled before it is destroyed so that no pointer to it stays behind.
        models.clear();
        manager.reset();
        AppFlverResourceFactory::Install(nullptr);
        factory.reset();
        GraphicsDeviceTest::TearDown();
    }
    struct Point {
        zk_int16 id;
        float x, y, z;
    };
    // Writes a FLVER with the given points into a binder, has the resource read it and sets it on
    // a new controller. Null means that one of these steps failed. The fixture owns the model, and
    // the returned pointer stays good while further models are added, because the vector holds
    // unique_ptrs.
    AppFlverModelCtrl* Make(const char16_t* name, const std::vector<Point>& points) {
        AppFlverModelResourceObject* resource = manager->GetAppFlverModelResourceObject(name, nullptr, 0, true, false);
        if (resource == nullptr) return nullptr;
        ZKTest::FlverDescription flver = ZKTest::MakeSimpleFlver();
        for (const Point& p : points) {
            ZKTest::FlverDummyDesc dummy;
            dummy.position[0] = p.x;
            dummy.position[1] = p.y;
            dummy.position[2] = p.z;
            dummy.referenceId = p.id;
            flver.dummies.push_back(dummy);
        }
        ZKTest::Binder4Writer writer;
        std::string entry;
        // Narrowing one character at a time is right for plain ASCII names, which is what the
        // tests pass.
        for (const char16_t* c = name; *c != 0; ++c) entry.push_back(static_cast<char>(*c));
        writer.AddEntry(entry + ".flv", ZKTest::WriteFlver(flver));
        std::vector<zk_uint8> bytes = writer.Build().bytes;
        if (!resource->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size()))) return nullptr;
        auto model = std::make_unique<AppFlverModelCtrl>(ZKKR::GetDefaultHeap());
        if (!model->SetModelResource(resource)) return nullptr;
        models.push_back(std::move(model));
        return models.back().get();
    }
    static Matrix44 At(float x, float y, float z) {
        Matrix44 m = Matrix44::Identity();
        // The translation is row 3, the place from which the tests read positions back.
        m.row[3] = {x, y, z, 1.0f};
        return m;
    }

    AppFlverShaderSystem shaders;
    std::unique_ptr<AppFlverResourceFactory> factory;
    std::unique_ptr<AppResourceManager> manager;
    std::vector<std::unique_ptr<AppFlverModelCtrl>> models;
};

TEST_F(ChrAsmModelPoseModels, APartHangsByItsOwnDummyPolyOrItsOriginFromTheBodyOrTheCharacter) {
    AppFlverModelCtrl* character = Make(u"C_Owner", {{191, 10.0f, 0.0f, 0.0f}, {192, 0.0f, 4.0f, 0.0f}});
    AppFlverModelCtrl* body = Make(u"BD_Body", {{192, 0.0f, 0.0f, 6.0f}});
    AppFlverModelCtrl* part = Make(u"WP_Part", {{10, 0.0f, 1.0f, 0.0f}});
    ASSERT_NE(character, nullptr);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(part, nullptr);
    character->SetWorldMatrix(At(0.0f, 0.0f, 100.0f));
    body->SetWorldMatrix(At(0.0f, 0.0f, 100.0f));
    Owner owner;
    owner.model = character;
    ChrAsmModelPoseDummyPolygon pose;
    ASSERT_TRUE(pose.BindToDummyPoly(&owner, part, 191, 10));
    pose.Update(0.0f);
    EXPECT_FLOAT_EQ(part->GetWorldMatrix().row[3].x, 10.0f);
    // The attachment lies at (10, 0, 100) in the world and the part's own point at (0, 1, 0) in
    // the part. Putting one on the other places the part's origin at (10, -1, 100).
    EXPECT_FLOAT_EQ(part->GetWorldMatrix().row[3].y, -1.0f);  // its own point lands on the attachment
    EXPECT_FLOAT_EQ(part->GetWorldMatrix().row[3].z, 100.0f);
    ASSERT_TRUE(pose.BindToDummyPoly(&owner, part, 191, 193));
    EXPECT_EQ(pose.GetOwn(), -1);  // the part has no 193: its origin meets the point
    pose.Update(0.0f);
    EXPECT_FLOAT_EQ(part->GetWorldMatrix().row[3].y, 0.0f);
    // The body armour's point comes first; a point neither has leaves the character's world.
    owner.body = body;
    pose.SetDummyPolys(192, -1);
    pose.Update(0.0f);
    // Both models have a point 192. The body's lies at z 6, giving 100 + 6 = 106, while the
    // character's would have left z at 100 and y at 4.
    EXPECT_FLOAT_EQ(part->GetWorldMatrix().row[3].z, 106.0f);
    // The body is taken away without binding again, and the next update already uses the
    // character's point: the attachment is looked up at each update and not kept from the binding.
    owner.body = nullptr;
    pose.Update(0.0f);
    EXPECT_FLOAT_EQ(part->GetWorldMatrix().row[3].y, 4.0f);
    pose.SetDummyPolys(300, -1);
    pose.Update(0.0f);
    EXPECT_FLOAT_EQ(part->GetWorldMatrix().row[3].y, 0.0f);
    EXPECT_FLOAT_EQ(part->GetWorldMatrix().row[3].z, 100.0f);
    pose.Reset();
    EXPECT_EQ(pose.GetAttach(), -1);
}

}  // namespace ChrAsmModelPoseTest
