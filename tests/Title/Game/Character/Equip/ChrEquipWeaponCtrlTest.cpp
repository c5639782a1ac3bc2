// The weapon look of a non-player character over its parameter and weapon effect rows: the runs
// of dummy polygons a definition creates effects at, their slot ids and thresholds, the end
// conditions, the disabled and manual definitions, the ten-record cap and the three part masks.
#include "Title/Source/Game/Character/Equip/ChrEquipWeaponCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Model/ChrCullingGroupCtrl.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Fixtures/SfxSlotTestSystem.h"
#include "Title/Source/Game/Sound/SoundID.h"

namespace ChrEquipWeaponCtrlTestDetail {

using ZKTest::ChrParamRow;

constexpr zk_int32 kWeaponRow = 5000;

// A character with effect slots, a culling group and hit points the test sets.
class WeaponCharacter : public CharacterCtrlBase {
public:
    WeaponCharacter() : CharacterCtrlBase(nullptr, 0, 1) { groups.Bind(this); }
    CharacterSfxSlotCtrl* GetSfxSlotCtrl() const override { return hasSlots ? &slots : nullptr; }
    ChrCullingGroupCtrl* GetCullingGroupCtrl() const override { return &groups; }
    bool IsVitalAboveZero() const override { return hp > 0; }
    zk_int32 GetVitalValue() const override { return hp; }
    zk_int32 GetVitalLimit() const override { return hpMax; }

    mutable ZKTest::TestCharacterSfxSlotCtrl slots;
    mutable ChrCullingGroupCtrl groups;
    bool hasSlots = true;
    zk_int32 hp = 100;
    zk_int32 hpMax = 100;
};

// One definition of a weapon effect row.
struct Def {
    zk_int32 effectId = 0;
    zk_uint8 kind = 0;
    zk_uint8 first = 0;
    zk_uint8 last = 0;
    zk_uint8 stride = 0;
    zk_uint8 manual = 0;
    zk_uint8 endCondition = 0;
};

ChrParamRow WeaponEffectRow(zk_uint32 id, const std::vector<Def>& defs, zk_int8 maskA = -1, zk_int8 maskB = -1) {
    ChrParamRow row(id, ChrEquipWeaponCtrl::kEffectRowBytes);
    row.U8(4, static_cast<zk_uint8>(maskA)).U8(5, static_cast<zk_uint8>(maskB));
    for (zk_uint32 k = 0; k < defs.size(); ++k) {
        const Def& d = defs[k];
        row.I32(36 + 4 * k, d.effectId).U8(52 + k, d.kind).U8(56 + k, d.first).U8(60 + k, d.last);
        row.U8(64 + k, d.stride).U8(68 + k, d.manual).U8(72 + k, d.endCondition);
    }
    return row;
}

class WeaponCtrlTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        main = ChrParamRow(1, ZKTest::kChrMainRowSize);
        main.I32(72, -1);
        for (zk_uint32 i = 0; i < 6; ++i) main.Set(::ChrParamRow::kEquipWeaponIds.At(i), kWeaponRow + static_cast<zk_int32>(i));
        character.SetParamRows(main.data.data(), nullptr, nullptr);
        // The game's own effects take the slot effects.
        ASSERT_NE(SfxSlotCtrl::FindSystem(true), nullptr);
    }
    void TearDown() override {
        ctrl.reset();
        tables.reset();
        HandleWorldTest::TearDown();
    }
    // Weapon 0's row holds the definitions; the controller is made and shows weapon 0.
    void Make(const std::vector<Def>& defs, zk_uint8 disabled = 0) {
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrEquipWeaponParam,
                                    ZKTest::WriteChrParamTable({WeaponEffectRow(kWeaponRow, defs, 3, 40)})));
        ctrl = std::make_unique<ChrEquipWeaponCtrl>();
        ASSERT_TRUE(ctrl->Initialize(&character));
        ctrl->SetDisabledDefinitions(disabled);
        Show(0);
    }
    void Show(zk_int32 index) {
        main.I32(72, index);
        ctrl->Update(0.1f);
    }
    std::vector<ZKTest::SfxSlotEntry> Live() { return ZKTest::LiveSlots(character.slots); }
    std::vector<zk_int32> LiveDummies() {
        std::vector<zk_int32> out;
        for (const ZKTest::SfxSlotEntry& live : Live()) out.push_back(live.dummyId);
        return out;
    }

    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    ChrParamRow main{0, 0};
    WeaponCharacter character;
    std::unique_ptr<ChrEquipWeaponCtrl> ctrl;
};

TEST_F(WeaponCtrlTest, ARunOfDummyPolygonsGivesOneEffectPerStepInSlotsFromMinus16300) {
    struct Case {
        const char* what;
        Def def;
        std::vector<zk_int32> dummies;
    };
    for (const Case& c : std::vector<Case>{
             {"downwards, every step", {77, 0, 10, 7, 0}, {10, 9, 8, 7}},
             {"stride 2", {77, 0, 10, 7, 2}, {10, 8}},
             {"stride 1 is every step", {77, 0, 3, 5, 1}, {3, 4, 5}},
             {"last 0: only the first", {77, 0, 12, 0, 0}, {12}},
             {"kind 1 upwards", {77, 1, 20, 22, 0}, {20, 21, 22}},
             {"no effect id", {0, 0, 10, 7, 0}, {}}}) {
        SCOPED_TRACE(c.what);
        Make({c.def});
        EXPECT_EQ(LiveDummies(), c.dummies);
        ASSERT_EQ(ctrl->GetEffectCount(), static_cast<zk_int32>(c.dummies.size()));
        const zk_int32 firstSlot = c.def.kind == 1 ? ChrEquipWeaponCtrl::kSingleSlotFirst : ChrEquipWeaponCtrl::kMultiSlotFirst;
        for (zk_int32 i = 0; i < ctrl->GetEffectCount(); ++i) {
            EXPECT_EQ(Live()[i].slot, firstSlot + i);
            EXPECT_EQ(static_cast<zk_int16>(ctrl->GetEffect(i).slotId), firstSlot + i);
            EXPECT_EQ(Live()[i].effectId, 77);
        }
        ctrl.reset();
        EXPECT_TRUE(Live().empty()) << "the destructor removes every effect";
    }
}

TEST_F(WeaponCtrlTest, HitPointThresholdsEndEffectsOneAfterAnother) {
    // Four effects ending by ratio get thresholds 0, 0.25, 0.5, 0.75; one more ends at death.
    Make({{31, 0, 10, 7, 0, 0, 2}, {32, 1, 1, 0, 0, 0, 1}});
    ASSERT_EQ(ctrl->GetEffectCount(), 5);
    for (zk_int32 i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(ctrl->GetEffect(i).threshold, 0.25f * i) << i;
    EXPECT_FLOAT_EQ(ctrl->GetEffect(4).threshold, 0.0f);
    character.hp = 60;
    ctrl->Update(0.1f);
    EXPECT_EQ(LiveDummies(), (std::vector<zk_int32>{10, 9, 8, 1})) << "0.6 < 0.75 ends the last";
    character.hp = 1;
    ctrl->Update(0.1f);
    EXPECT_EQ(LiveDummies(), (std::vector<zk_int32>{10, 1}));
    character.hp = 0;
    ctrl->Update(0.1f);
    EXPECT_EQ(LiveDummies(), (std::vector<zk_int32>{10})) << "death ends condition 1; threshold 0 never ends";

    // Without a maximum there is no ratio to end by.
    character.hp = 0;
    character.hpMax = 0;
    Make({{31, 0, 10, 7, 0, 0, 2}});
    ctrl->Update(0.1f);
    EXPECT_EQ(ctrl->GetEffectCount(), 4);
}

TEST_F(WeaponCtrlTest, DisabledAndManualDefinitionsStartOnlyOnRequest) {
    const std::vector<Def> defs = {{40, 0, 1, 0}, {41, 0, 2, 0}, {42, 0, 3, 0}, {43, 0, 4, 0, 0, 1}};
    Make(defs, 0x04);
    EXPECT_EQ(LiveDummies(), (std::vector<zk_int32>{1, 2})) << "bit 2 keeps definition 2, 3 is manual";
    ctrl->StartEffectGroup(2);
    ctrl->StartEffectGroup(3);
    EXPECT_EQ(LiveDummies(), (std::vector<zk_int32>{1, 2, 3, 4}));
    // A restart replaces the definition's effects; a stop removes them, the last record moving up.
    ctrl->StartEffectGroup(2);
    EXPECT_EQ(ctrl->GetEffectCount(), 4);
    ctrl->StopEffectGroup(0);
    EXPECT_EQ(ctrl->GetEffectCount(), 3);
    EXPECT_EQ(ctrl->GetEffect(0).definitionIndex, 2);
    for (zk_int32 bad : {-1, 4}) ctrl->StartEffectGroup(bad);
    EXPECT_EQ(ctrl->GetEffectCount(), 3);

    // Showing no weapon clears every effect and the weapon mask; the same index restarts nothing.
    EXPECT_EQ(character.groups.GetMask(ChrEquipWeaponCtrl::kWeaponMaskEntry), (1ull << 3) | (1ull << 40));
    Show(-1);
    EXPECT_EQ(ctrl->GetEffectCount(), 0);
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(character.groups.GetMask(ChrEquipWeaponCtrl::kWeaponMaskEntry), 0u);
    ctrl->StartEffectGroup(0);
    EXPECT_EQ(ctrl->GetEffectCount(), 0) << "no shown weapon, no definition";
    Show(0);
    EXPECT_EQ(ctrl->GetEffectCount(), 2);
    ctrl->Update(0.1f);
    EXPECT_EQ(ctrl->GetEffectCount(), 2);
}

TEST_F(WeaponCtrlTest, TenRecordsAtMostAndTenSlotIdsPerKind) {
    // Twelve steps of kind 0 stop at the tenth free slot id; four more of kind 1 find the list full,
    // the eleventh effect deleted at once.
    Make({{50, 0, 1, 12}, {51, 1, 30, 33}});
    EXPECT_EQ(ctrl->GetEffectCount(), ChrEquipWeaponCtrl::kMaxEffects);
    EXPECT_EQ(LiveDummies(), (std::vector<zk_int32>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(ctrl->FindFreeSlotId(ChrEquipWeaponCtrl::kMultiSlotFirst, ChrEquipWeaponCtrl::kMultiSlotLast),
              ChrEquipWeaponCtrl::kNoFreeSlot);
    EXPECT_EQ(ctrl->FindFreeSlotId(ChrEquipWeaponCtrl::kSingleSlotFirst, ChrEquipWeaponCtrl::kSingleSlotLast),
              ChrEquipWeaponCtrl::kSingleSlotFirst);

    // Without effect slots nothing is created and no slot id is free.
    character.hasSlots = false;
    Show(1);
    Show(0);
    EXPECT_EQ(ctrl->GetEffectCount(), 0);
    EXPECT_EQ(ctrl->FindFreeSlotId(-5, 5), ChrEquipWeaponCtrl::kNoFreeSlot);
}

TEST_F(WeaponCtrlTest, RowsGiveTheWeaponEffectParamAndTheThreeMasks) {
    // Base mask bytes 100-104 (b > 0), weapon mask bytes 4-5 (b >= 0), culling mask entry n of the
    // model's culling row (bytes 8n..8n+7, each non-zero byte b).
    main.U8(100, 2).U8(101, 0).U8(102, 0xFF).U8(103, 63).U8(104, 70);
    ChrParamRow culling(0, 128);
    culling.U8(8, 5).U8(9, 0).U8(15, 6);
    ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyCullingParam, ZKTest::WriteChrParamTable({culling})));
    // Weapon 1's row ends before the controller's fields; weapon 2's id is beyond both tables.
    ChrParamRow shortRow(kWeaponRow + 1, 40);
    main.Set(::ChrParamRow::kEquipWeaponIds.At(2), 100000000);
    ASSERT_TRUE(tables->Install(ChrParamSlot::ChrEquipWeaponParam,
                                ZKTest::WriteChrParamTable({WeaponEffectRow(kWeaponRow, {}, 0, -1), shortRow})));
    ctrl = std::make_unique<ChrEquipWeaponCtrl>();
    ASSERT_TRUE(ctrl->Initialize(&character));
    EXPECT_EQ(ctrl->GetShownWeaponIndex(), -1);
    EXPECT_EQ(ctrl->GetWeaponIndex(), -1);
    EXPECT_EQ(character.groups.GetMask(ChrEquipWeaponCtrl::kBaseMaskEntry), (1ull << 2) | (1ull << 63));

    EXPECT_NE(ctrl->GetWeaponEffectParam(0), nullptr);
    for (zk_int32 index : {-1, 1, 2, 3, 6}) EXPECT_EQ(ctrl->GetWeaponEffectParam(index), nullptr) << index;
    Show(0);
    EXPECT_EQ(ctrl->GetShownWeaponIndex(), 0);
    EXPECT_EQ(character.groups.GetMask(ChrEquipWeaponCtrl::kWeaponMaskEntry), 1u);
    Show(1);
    EXPECT_EQ(character.groups.GetMask(ChrEquipWeaponCtrl::kWeaponMaskEntry), 0u);

    ctrl->ApplyCullingMask(1);
    EXPECT_EQ(character.groups.GetMask(ChrEquipWeaponCtrl::kCullingMaskEntry), (1ull << 5) | (1ull << 6));
    EXPECT_EQ(character.groups.GetMode(ChrEquipWeaponCtrl::kCullingMaskEntry), ChrCullingGroupCtrl::kModeRemove);
    ctrl->ApplyCullingMask(-1);
    EXPECT_EQ(character.groups.GetMask(ChrEquipWeaponCtrl::kCullingMaskEntry), (1ull << 5) | (1ull << 6));
    ctrl->ApplyCullingMask(16);
    EXPECT_EQ(character.groups.GetMask(ChrEquipWeaponCtrl::kCullingMaskEntry), 0u);

    // The culling group shows the base and weapon groups less the culled ones.
    ctrl->ApplyCullingMask(1);
    character.groups.SetMask(0, 0);
    EXPECT_EQ(character.groups.Combine(), 1u << 2);
}

TEST_F(WeaponCtrlTest, ThePartMasksLeaveTheOtherCullingGroupEntriesAlone) {
    // The breakable parts' shown and hidden groups and the status record's entries keep what their
    // owners wrote while the weapon controller writes all of its masks.
    main.U8(100, 2);
    ChrParamRow culling(0, 128);
    culling.U8(0, 9);
    ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyCullingParam, ZKTest::WriteChrParamTable({culling})));
    struct Owned {
        zk_int32 entry;
        zk_uint64 mask;
    };
    const Owned owned[] = {{EnemyPartsModelCtrl::kCullingShownEntry, 1ull << 11},
                           {EnemyPartsModelCtrl::kCullingHiddenEntry, 1ull << 12},
                           {ChrCullingGroupCtrl::kStatusEntryA, 1ull << 13},
                           {ChrCullingGroupCtrl::kStatusEntryB, 1ull << 14}};
    for (const Owned& o : owned) character.groups.SetMask(o.entry, o.mask);
    Make({}, 0);
    ctrl->ApplyCullingMask(0);
    ctrl->SetDrawGroups(0x10, 0);
    for (const Owned& o : owned) EXPECT_EQ(character.groups.GetMask(o.entry), o.mask) << o.entry;
    EXPECT_EQ(character.groups.GetMask(ChrEquipWeaponCtrl::kCullingMaskEntry), 1ull << 9);
    EXPECT_EQ(character.groups.GetMode(EnemyPartsModelCtrl::kCullingHiddenEntry), ChrCullingGroupCtrl::kModeRemove);
}

// The weapon's looping sound on the running sound library: model number 0 (the character has no
// resources) lists weapon number 1 only.
class WeaponSoundTest : public WeaponCtrlTest, public SoundPlaybackTestSupport::SoundLibrary {
protected:
    void SetUp() override {
        WeaponCtrlTest::SetUp();
        SoundLibrary::SetUp();
        image = ZKTest::WriteChrParamTable({ChrParamRow(0, 4).U8(0, 1)});
        resident = std::make_unique<ParamFileResourceObject>(u"param:/r.param", u"r", ZKKR::GetDefaultHeap());
        ASSERT_TRUE(resident->OnFileRead(image.data(), static_cast<zk_uint32>(image.size())));
        playback.tables[AppSoundID::kResidentParam] = resident.get();
        ASSERT_TRUE(SoundLibrary::Start());
    }
    void TearDown() override {
        ctrl.reset();
        SoundLibrary::TearDown();
        resident.reset();
        WeaponCtrlTest::TearDown();
    }
    ZKTest::Bytes image;
    std::unique_ptr<ParamFileResourceObject> resident;
};

TEST_F(WeaponSoundTest, AWeaponTheSoundRowListsPlaysItsNamedSoundAtTheCharacter) {
    // No bank defines the cue: held off, the sound thread cannot release it before it is read.
    Freeze();
    Make({});
    const Sound::SoundObject& sound = ctrl->GetSound();
    ASSERT_FALSE(sound.IsEmpty());
    EXPECT_EQ(Cue(sound.GetCueHandle()).name, "c000010001") << "model 0, weapon index 0 + 1";
    EXPECT_EQ(Cue(sound.GetCueHandle()).group, static_cast<zk_uint32>(ChrEquipWeaponCtrl::kSoundGroup));
    // Weapon 1 is not listed: the sound stops and none plays; no weapon plays none either.
    Show(1);
    EXPECT_TRUE(ctrl->GetSound().IsEmpty());
    Show(0);
    EXPECT_FALSE(ctrl->GetSound().IsEmpty());
    Show(-1);
    EXPECT_TRUE(ctrl->GetSound().IsEmpty());
}

}  // namespace ChrEquipWeaponCtrlTestDetail
