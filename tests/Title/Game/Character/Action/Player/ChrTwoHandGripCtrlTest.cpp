// The two-hand grip target: binding, the grip spec of each hand state, the target carried into
// the weapon bone's frame (under a turned and moved character, a turned and scaled bone), the
// zero contributions of missing dummy polygons, and the states and data that leave the stored
// target as it was.
#include "Title/Source/Game/Character/Action/Player/ChrTwoHandGripCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures/ChrAsmScriptedPart.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/SpEffect/SpEffectTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace ChrTwoHandGripCtrlTest {

using Grip = ChrTwoHandGripCtrl;
constexpr zk_int32 kRightWeapon = 300;
constexpr zk_int32 kLeftWeapon = 400;
// The right weapon's grip: character dummy polygon 10, weapon polygons 20 and 21, character
// polygon 11 for the offset; the left weapon's bytes are 50-53.
constexpr zk_uint8 kPlace = 10;
constexpr zk_uint8 kWeaponA = 20;
constexpr zk_uint8 kOffsetPoly = 11;
constexpr zk_uint8 kWeaponB = 21;

Matrix44 At(zk_float32 x, zk_float32 y, zk_float32 z) {
    Matrix44 m = Matrix44::Identity();
    m.row[3] = {x, y, z, 1.0f};
    return m;
}

// A model whose dummy polygons sit where the test says (model space, carried by the reference
// matrix it is asked with); the entry number is the id.
class ScriptedModel final : public ZKTest::TestCharacterModelCtrl {
public:
    bool FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44& reference) override {
        auto it = polys.find(id);
        if (it == polys.end()) return false;
        Matrix44 world;
        Matrix44Multiply(it->second, reference, &world);
        std::memset(&entry, 0, sizeof(entry));
        entry.position = {0.0f, 0.0f, 0.0f, 1.0f};
        entry.forward = {0.0f, 0.0f, 1.0f, 0.0f};
        entry.upward = {0.0f, 1.0f, 0.0f, 0.0f};
        entry.useUpward = 1;
        query.Set(&entry, ModelMatrixMath::FromRowMatrix(world), static_cast<zk_uint16>(id));
        return true;
    }
    bool GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32 index, const Matrix44& reference) override {
        return FindDummyPoly(query, index, reference);
    }
    static void Matrix44Multiply(const Matrix44& a, const Matrix44& b, Matrix44* out) {
        for (int r = 0; r < 4; ++r) Vector4::Transform(&out->row[r], &a.row[r], &b);
    }
    std::map<zk_int32, Matrix44> polys;
    Flver::MdlDmyEntry entry;
};

// A character turned half a turn and standing at (10, 0, 3), with an assembly (its weapon model),
// its own model, equipment and a pose of the four bones: R_Weapon at (0, 1, 0) turned a quarter
// turn about +Y and scaled by 2, L_Hand at (0, 1.5, 0.5), R_Hand and L_Weapon.
class Holder : public ZKTest::ChrRecordsTestCharacter {
public:
    Holder() : ChrRecordsTestCharacter(0, 1), pose(ZKKR::GetDefaultHeap()) {
        Matrix44 world = Matrix44::Identity();
        world.row[0] = {-1.0f, 0.0f, 0.0f, 0.0f};
        world.row[2] = {0.0f, 0.0f, -1.0f, 0.0f};
        world.row[3] = {10.0f, 0.0f, 3.0f, 1.0f};
        SetWorldMatrix(world);
        // Both hands' first weapons show the weapon model.
        for (const zk_int32 slot : {0, 1})
            assembly.GetModel()->SetPart(ChrAsmModel::EquipSlotToPartSlot(slot),
                                        std::make_unique<ZKTest::ChrAsmScriptedPart>(weaponModel));
        m_appearance = &assembly;
        m_modelCtrl = &ownModel;
        equip.SetWeapon(1, 0, kRightWeapon);
        equip.SetWeapon(0, 0, kLeftWeapon);
        equip.SetHoldStyle(Grip::kStateRightTwoHanded);
        SetEquipData(&equip);
        skeleton = MakeTestSkeleton({u"R_Weapon", u"L_Hand", u"R_Hand", u"L_Weapon"}, {-1, -1, -1, -1});
        const zk_float32 h = std::sqrt(0.5f);
        std::vector<BoneTransform> local(4, BoneTransform::Identity());
        local[0].translation = {0.0f, 1.0f, 0.0f, 1.0f};
        local[0].rotation = {0.0f, h, 0.0f, h};
        local[0].scale = {2.0f, 2.0f, 2.0f, 0.0f};
        local[1].translation = {0.0f, 1.5f, 0.5f, 1.0f};
        if (skeleton != nullptr) pose.Init(skeleton, local.data());
        // The weapon's polygons (the part model stands at the origin): B 2 along A's +Z.
        weaponModel.polys[kWeaponA] = At(5.0f, 0.0f, 0.0f);
        weaponModel.polys[kWeaponB] = At(5.0f, 0.0f, 2.0f);
        ownModel.polys[kPlace] = At(0.0f, 1.0f, 0.0f);
        ownModel.polys[kOffsetPoly] = At(0.0f, 1.5f, 0.0f);
    }
    ~Holder() override {
        pose.Release();
        if (skeleton != nullptr) skeleton->Unref();
        m_appearance = nullptr;
        m_modelCtrl = nullptr;
        SetEquipData(nullptr);
    }
    ModelBonePose* GetBonePose() const override { return skeleton != nullptr ? const_cast<ModelBonePose*>(&pose) : nullptr; }
    void DropAssembly() { m_appearance = nullptr; }
    void RestoreAssembly() { m_appearance = &assembly; }

    MdlSkeleton* skeleton = nullptr;
    ModelBonePose pose;
    ChrAsmTestCtrl assembly;
    ScriptedModel weaponModel;
    ScriptedModel ownModel;
    EquipData equip;
};

class GripTest : public SpEffectTestSupport::SpEffectTest {
protected:
    void SetUp() override {
        SpEffectTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ZKTest::ChrParamRow right(kRightWeapon, 200);
        right.U8(41, kPlace).U8(42, kWeaponA).U8(43, kOffsetPoly).U8(44, kWeaponB);
        ZKTest::ChrParamRow left(kLeftWeapon, 200);
        left.U8(45, 50).U8(46, 51).U8(47, 52).U8(48, 53);
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable({right, left})));
        holder = std::make_unique<Holder>();
        ASSERT_NE(holder->skeleton, nullptr);
    }
    void TearDown() override {
        holder.reset();
        tables.reset();
        SpEffectTest::TearDown();
    }
    static void ExpectNear(const Vector4& v, const Vector4& expected) {
        EXPECT_NEAR(v.x, expected.x, 1e-5f);
        EXPECT_NEAR(v.y, expected.y, 1e-5f);
        EXPECT_NEAR(v.z, expected.z, 1e-5f);
        EXPECT_NEAR(v.w, expected.w, 1e-5f);
    }
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::unique_ptr<Holder> holder;
};

TEST_F(GripTest, BindNeedsAnAssemblyAndFindsTheFourBones) {
    Grip grip;
    EXPECT_FALSE(grip.Bind(nullptr));
    holder->DropAssembly();
    EXPECT_FALSE(grip.Bind(holder.get()));
    EXPECT_EQ(grip.GetCharacter(), nullptr);
    holder->RestoreAssembly();
    ASSERT_TRUE(grip.Bind(holder.get()));
    EXPECT_EQ(grip.GetRightWeaponBones().freeHand, 1);  // L_Hand
    EXPECT_EQ(grip.GetRightWeaponBones().weapon, 0);    // R_Weapon
    EXPECT_EQ(grip.GetLeftWeaponBones().freeHand, 2);   // R_Hand
    EXPECT_EQ(grip.GetLeftWeaponBones().weapon, 3);     // L_Weapon
}

TEST_F(GripTest, EachTwoHandedStateTakesItsWeaponsSlotAndBytes) {
    const void* right = characters->GetWeaponParam(kRightWeapon);
    const void* left = characters->GetWeaponParam(kLeftWeapon);
    Grip::GripSpec spec;
    ASSERT_TRUE(Grip::BuildSpec(Grip::kStateRightTwoHanded, right, &spec));
    EXPECT_EQ(spec.weaponSlot, -1);
    EXPECT_EQ(std::vector<int>({spec.characterDummyPoly, spec.weaponDummyPolyA, spec.characterDummyPolyB,
                                spec.weaponDummyPolyB}),
              std::vector<int>({kPlace, kWeaponA, kOffsetPoly, kWeaponB}));
    ASSERT_TRUE(Grip::BuildSpec(Grip::kStateLeftTwoHanded, left, &spec));
    EXPECT_EQ(spec.weaponSlot, -2);
    EXPECT_EQ(std::vector<int>({spec.characterDummyPoly, spec.weaponDummyPolyA, spec.characterDummyPolyB,
                                spec.weaponDummyPolyB}),
              std::vector<int>({50, 51, 52, 53}));
    for (zk_int32 state : {0, 1, 4, 5, 6}) EXPECT_FALSE(Grip::BuildSpec(state, right, &spec)) << state;
    EXPECT_FALSE(Grip::BuildSpec(Grip::kStateRightTwoHanded, nullptr, &spec));
}

TEST_F(GripTest, TheTargetIsTheGripInTheWeaponBonesFrameMovedByTheHandsOffset) {
    // In model space the grip point is the placing polygon (0, 1, 0) moved 2 along +Z: (0, 1, 2);
    // from the weapon bone, (0, 0, 2) turned back a quarter turn and halved: (-1, 0, 0). The hand
    // is (0, 0, 0.5) from the offset polygon: (-0.25, 0, 0) in the bone's frame.
    struct Case {
        const char* name;
        void (*change)(Holder&);
        Vector4 target;
    };
    const Case cases[] = {
        {"every polygon there", [](Holder&) {}, {-1.25f, 0.0f, 0.0f, 1.0f}},
        {"the weapon model lacks polygon B", [](Holder& h) { h.weaponModel.polys.erase(kWeaponB); },
         {-0.25f, 0.0f, 0.0f, 0.0f}},
        {"the character lacks the placing polygon", [](Holder& h) { h.ownModel.polys.erase(kPlace); },
         {-0.25f, 0.0f, 0.0f, 0.0f}},
        {"the character lacks the offset polygon", [](Holder& h) { h.ownModel.polys.erase(kOffsetPoly); },
         {-1.0f, 0.0f, 0.0f, 1.0f}},
        {"no weapon polygons at all", [](Holder& h) { h.weaponModel.polys.clear(); h.ownModel.polys.clear(); },
         {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holder = std::make_unique<Holder>();
        c.change(*holder);
        Grip grip;
        ASSERT_TRUE(grip.Bind(holder.get()));
        holder->status.twoHandIkTarget = {9.0f, 9.0f, 9.0f, 9.0f};
        grip.Update();
        ExpectNear(holder->status.twoHandIkTarget, c.target);
    }
}

TEST_F(GripTest, OneHandedStatesAndMissingDataLeaveTheStoredTarget) {
    const Vector4 kept = {9.0f, 8.0f, 7.0f, 6.0f};
    struct Case {
        const char* name;
        void (*change)(Holder&);
    };
    const Case cases[] = {
        {"one-handed", [](Holder& h) { h.equip.SetHoldStyle(1); }},
        {"both weapons in their hands", [](Holder& h) { h.equip.SetHoldStyle(4); }},
        {"dual-wielding", [](Holder& h) { h.equip.SetHoldStyle(5); }},
        {"no row for the held weapon", [](Holder& h) { h.equip.SetWeapon(1, 0, 999); }},
        {"the assembly is gone", [](Holder& h) { h.DropAssembly(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holder = std::make_unique<Holder>();
        Grip grip;
        ASSERT_TRUE(grip.Bind(holder.get()));
        c.change(*holder);
        holder->status.twoHandIkTarget = kept;
        grip.Update();
        ExpectNear(holder->status.twoHandIkTarget, kept);
    }
    // A skeleton without the weapon bones: no update either.
    holder = std::make_unique<Holder>();
    holder->pose.Release();
    holder->skeleton->Unref();
    holder->skeleton = MakeTestSkeleton({u"Pelvis"}, {-1});
    holder->pose.Init(holder->skeleton, nullptr);
    Grip grip;
    ASSERT_TRUE(grip.Bind(holder.get()));
    holder->status.twoHandIkTarget = kept;
    grip.Update();
    ExpectNear(holder->status.twoHandIkTarget, kept);
}

}  // namespace ChrTwoHandGripCtrlTest
