// An enemy's weapon slots over its parameter and equip-weapon rows: the initial slot, durability
// and stance flags; the change sources in their order, the stance-change flags, the two-byte
// packet to the peers and the generator entry's slot; broken slots; the hand models re-attached.
#include "Title/Source/Game/Character/Equip/EnemyEquipWeaponCtrl.h"

#include <gtest/gtest.h>

#include "Fixtures/SfxSlotTestSystem.h"

#include <memory>
#include <utility>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyEquipBrokenActionCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorSpawning.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace EnemyEquipWeaponCtrlTestDetail {

using ChrNetworkTestSupport::NetCharacter;
using ChrNetworkTestSupport::NetWorld;
using ChrNetworkTestSupport::OwnOperator;
using ZKTest::ChrParamRow;

constexpr zk_int8 kEnemyType = 14;
constexpr zk_int32 kFirstWeapon = 100000;

// A manipulator that asks for the weapon slot the test sets.
class SlotManipulator : public ChrManipulator {
public:
    using ChrManipulator::ChrManipulator;
    zk_int32 GetRequestedWeaponSlot() const override { return slot; }
    zk_int32 slot = 0;
};

// An enemy whose creation values the test hands over, as the character manager does; on request
// it has effect slots of its own.
class CreatedCharacter : public NetCharacter {
public:
    using NetCharacter::NetCharacter;
    ~CreatedCharacter() override { m_sfxSlotCtrl = nullptr; }
    void SetCreation(const ChrCreationValues& creation) { m_creationValues = creation; }
    void UseSfxSlots() { m_sfxSlotCtrl = &slots; }
    ZKTest::TestCharacterSfxSlotCtrl slots;
};

class EnemyEquipWeaponTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        // Slots 0-3 have rows (stance types 0, 1, 2 and an unknown 7; durability 40, 0, 75, 50),
        // slots 4 and 5 none.
        std::vector<ChrParamRow> weapons = {ZKTest::EnemyEquipWeaponRow(kFirstWeapon, 40, 0),
                                            ZKTest::EnemyEquipWeaponRow(kFirstWeapon + 1, 0, 1),
                                            ZKTest::EnemyEquipWeaponRow(kFirstWeapon + 2, 75, 2).U8(32, 3),
                                            ZKTest::EnemyEquipWeaponRow(kFirstWeapon + 3, 50, 7)};
        ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyEquipWeaponParam, ZKTest::WriteChrParamTable(weapons)));
        main = ChrParamRow(1, ZKTest::kChrMainRowSize);
        for (zk_uint32 i = 0; i < 4; ++i)
            main.Set(::ChrParamRow::kEquipWeaponIds.At(i), kFirstWeapon + static_cast<zk_int32>(i));
        main.U8(72, 2);
    }
    void TearDown() override {
        ctrl.reset();
        character.reset();
        tables.reset();
        HandleWorldTest::TearDown();
    }
    // A locally driven enemy known to its peers as generator entry 5, and its controller.
    void Make(const ChrCreationValues& creation = ChrCreationValues()) {
        auto created = std::make_unique<CreatedCharacter>(kEnemyType);
        created->SetCreation(creation);
        character = std::move(created);
        auto* op = new OwnOperator<SlotManipulator>();
        ASSERT_TRUE(character->SetOperator(op));
        op->SetControlMode(1);
        net.AddOnlineId(character.get(), 0x1234);
        character->SetPlacement(static_cast<zk_int32>((5u << 22) | 0x0102u));
        character->SetParamRows(main.data.data(), nullptr, nullptr);
        ctrl = std::make_unique<EnemyEquipWeaponCtrl>();
        ASSERT_TRUE(ctrl->Initialize(character.get()));
    }
    bool Flag(ChrStatusFlag flag) const { return character->status.GetStatusFlag(flag); }
    std::vector<std::vector<zk_uint8>> Sent() const { return net.Sent(ChrEquipPacketReceiver::kTypeEnemyState); }

    NetWorld net;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    ChrParamRow main{0, 0};
    std::unique_ptr<NetCharacter> character;
    std::unique_ptr<EnemyEquipWeaponCtrl> ctrl;
};

TEST_F(EnemyEquipWeaponTest, InitializeTakesTheSlotDurabilitiesAndStanceFromTheRows) {
    Make();
    EXPECT_EQ(ctrl->GetSlot(), 2);
    EXPECT_EQ(character->status.weaponCategory, 2);
    EXPECT_FALSE(Flag(ChrStatusFlag::WeaponStanceA));  // stance type 2
    EXPECT_TRUE(Flag(ChrStatusFlag::WeaponStanceB));
    EXPECT_FLOAT_EQ(ctrl->GetCurrentDurability(), 75.0f);
    EXPECT_TRUE(ctrl->IsSlotBroken(1)) << "a row's durability of 0 is a broken slot";
    // A missing row gives 100; indices outside 0-5 are never broken.
    for (zk_int32 i : {0, 2, 3, 4, 5, -1, 6}) EXPECT_FALSE(ctrl->IsSlotBroken(i)) << i;
    EXPECT_TRUE(ctrl->HasWeapon(3));
    EXPECT_FALSE(ctrl->HasWeapon(4));
    EXPECT_FALSE(ctrl->HasWeapon(-1));
    EXPECT_EQ(ctrl->GetRequest(), EnemyEquipWeaponCtrl::kInitialRequest);
}

TEST_F(EnemyEquipWeaponTest, StanceTypesSetFlags111And112AndAnUnknownTypeLeavesThem) {
    // Stance 0 sets both, 1 only 111, 2 only 112; slot 3's unknown type keeps the flags.
    struct Case {
        zk_int32 slot;
        bool flag111;
        bool flag112;
    };
    Make();
    for (const Case c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}, Case{3, false, true}}) {
        SCOPED_TRACE(c.slot);
        ctrl->SetSlot(c.slot);
        ctrl->ApplySlotChange();
        EXPECT_EQ(character->status.weaponCategory, c.slot);
        EXPECT_EQ(Flag(ChrStatusFlag::WeaponStanceA), c.flag111);
        EXPECT_EQ(Flag(ChrStatusFlag::WeaponStanceB), c.flag112);
    }
    EXPECT_TRUE(Sent().empty()) << "a direct change tells nobody";
}

TEST_F(EnemyEquipWeaponTest, AChangeRaisesItsStanceFlagAndSendsTwoBytes) {
    Make();
    // Status flag 44 asks for slot 0: without animation, sent as (entry 5, slot 0 | 8).
    character->status.requestedWeaponSlot = 0;
    character->status.SetStatusFlag(ChrStatusFlag::WeaponStyleRequest, true);
    ctrl->Update(0.1f);
    EXPECT_FALSE(Flag(ChrStatusFlag::WeaponStyleRequest));
    EXPECT_EQ(character->status.weaponCategory, 0);
    EXPECT_FALSE(Flag(ChrStatusFlag::WeaponSwitchZero));
    EXPECT_TRUE(Flag(ChrStatusFlag::WeaponSwitchOther));
    EXPECT_TRUE(Flag(ChrStatusFlag::WeaponStanceA) && Flag(ChrStatusFlag::WeaponStanceB));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], (std::vector<zk_uint8>{5, 8 | 0}));
    // A peer's request of slot 7 with animation becomes slot 5, and goes out with it.
    const zk_uint8 packet[2] = {5, 7};
    ctrl->ApplySlotRequest(packet);
    EXPECT_EQ(ctrl->GetRequest() & 0x01, 1);
    ctrl->Update(0.1f);
    EXPECT_EQ(ctrl->GetSlot(), 5);
    EXPECT_EQ(ctrl->GetRequest() & 0x01, 0);
    EXPECT_TRUE(Flag(ChrStatusFlag::WeaponSwitchZero));
    EXPECT_FALSE(Flag(ChrStatusFlag::WeaponSwitchOther));
    EXPECT_EQ(Sent().back(), (std::vector<zk_uint8>{5, 5}));
    // Asking for the slot in use sends nothing and clears both stance-change flags.
    character->status.requestedWeaponSlot = 5;
    character->status.SetStatusFlag(ChrStatusFlag::WeaponStyleRequest, true);
    ctrl->Update(0.1f);
    EXPECT_FALSE(Flag(ChrStatusFlag::WeaponSwitchZero) || Flag(ChrStatusFlag::WeaponSwitchOther));
    EXPECT_EQ(Sent().size(), 2u);
    // Out-of-range requests clamp.
    character->status.requestedWeaponSlot = -3;
    character->status.SetStatusFlag(ChrStatusFlag::WeaponStyleRequest, true);
    ctrl->Update(0.1f);
    EXPECT_EQ(ctrl->GetSlot(), 0);
}

// Flag 44 comes first, then the appearance request (with animation), then the manipulator's
// action bit 0 or 1 (the slot it asks for, without animation), then a peer's packet.
TEST_F(EnemyEquipWeaponTest, TheChangeSourcesApplyInTheirOrder) {
    Make();
    auto* manipulator = static_cast<SlotManipulator*>(GetCharacterManipulator(character.get()));
    ASSERT_NE(manipulator, nullptr);
    ChrAppearanceRequest* appearance = ctrl->GetAppearanceRequest();
    const zk_uint8 packet[2] = {5, 1};
    // Every source at once: flag 44's slot 0 wins and leaves the others pending.
    character->status.requestedWeaponSlot = 0;
    character->status.SetStatusFlag(ChrStatusFlag::WeaponStyleRequest, true);
    appearance->weaponChange = true;
    appearance->requestedSlot = 3;
    manipulator->slot = 4;
    character->status.classValue = 0x105;  // the status query's low byte is no slot request
    manipulator->SetBit1(1, true);
    ctrl->ApplySlotRequest(packet);
    ctrl->Update(0.1f);
    EXPECT_EQ(ctrl->GetSlot(), 0);
    // The appearance's slot 3, with animation.
    ctrl->Update(0.1f);
    EXPECT_EQ(ctrl->GetSlot(), 3);
    EXPECT_TRUE(Flag(ChrStatusFlag::WeaponSwitchZero));
    EXPECT_FALSE(Flag(ChrStatusFlag::WeaponSwitchOther));
    EXPECT_EQ(Sent().back(), (std::vector<zk_uint8>{5, 3}));
    // The manipulator's slot 4, without animation; action bit 0 does as well as bit 1.
    appearance->weaponChange = false;
    manipulator->SetBit1(1, false);
    manipulator->SetBit1(0, true);
    ctrl->Update(0.1f);
    EXPECT_EQ(ctrl->GetSlot(), 4);
    EXPECT_FALSE(Flag(ChrStatusFlag::WeaponSwitchZero));
    EXPECT_TRUE(Flag(ChrStatusFlag::WeaponSwitchOther));
    EXPECT_EQ(Sent().back(), (std::vector<zk_uint8>{5, 8 | 4}));
    // Last, the packet still pending since the first update.
    manipulator->SetBit1(0, false);
    ctrl->Update(0.1f);
    EXPECT_EQ(ctrl->GetSlot(), 1);
    EXPECT_EQ(Sent().size(), 4u);
}

TEST_F(EnemyEquipWeaponTest, AChangedSlotIsKeptInTheGeneratorEntryForTheNextSpawn) {
    EnemyGeneratorTestWorld::World world(game, false);
    world.AddArea(1, 0x01000000, {EnemyGeneratorTestWorld::At(1001, 0.0f)});
    generators->CreateBlock(1);
    EnemyGeneratorCtrl* generator = world.Generator(1, 0);
    ASSERT_NE(generator, nullptr);
    EnemyGeneratorChrRecord* record = generator->GetRecord();
    ASSERT_NE(record, nullptr);
    record->weaponSlot = 9;
    Make();
    character->SetPlacement(generator->GetPackedOrigin());
    EXPECT_EQ(record->weaponSlot, 9) << "the initial slot is the entry's own";
    character->status.requestedWeaponSlot = 5;
    character->status.SetStatusFlag(ChrStatusFlag::WeaponStyleRequest, true);
    ctrl->Update(0.1f);
    EXPECT_EQ(record->weaponSlot, 5);
    ctrl->SetSlot(1);
    ctrl->ApplySlotChange();
    EXPECT_EQ(record->weaponSlot, 1);
    ctrl.reset();
    character.reset();
}

// A respawned enemy starts with the slot its generator entry kept, not the row's byte 72 (2).
TEST_F(EnemyEquipWeaponTest, ARespawnedEnemyStartsWithTheSlotItsGeneratorEntryKept) {
    EnemyGeneratorTestWorld::World world(game, false);
    world.AddArea(1, 0x01000000, {EnemyGeneratorTestWorld::At(1001, 0.0f)});
    generators->CreateBlock(1);
    EnemyGeneratorCtrl* generator = world.Generator(1, 0);
    ASSERT_NE(generator, nullptr);
    EnemyGeneratorChrRecord* record = generator->GetRecord();
    ASSERT_NE(record, nullptr);
    record->weaponSlot = 4;
    const CharacterCreateRequest request =
        EnemyGeneratorSpawning::BuildCreateRequest(*record, *generator, Vector4{}, Vector4{}, 0);
    ChrCreationValues creation;
    creation.value5 = request.value5;
    for (zk_int32 i = 0; i < 3; ++i) creation.paramBytes[i] = request.paramBytes[i];
    Make(creation);
    EXPECT_EQ(ctrl->GetSlot(), 4);
    EXPECT_EQ(character->status.weaponCategory, 4);
    // A character no generator made takes the row's byte, whatever its creation byte says.
    ctrl.reset();
    creation.value5 = -1;
    Make(creation);
    EXPECT_EQ(ctrl->GetSlot(), 2);
    ctrl.reset();
    character.reset();
}

TEST_F(EnemyEquipWeaponTest, TheHandModelsAreReattachedAsTheRecordsAsk) {
    Make();
    ChrAppearanceRequest* appearance = ctrl->GetAppearanceRequest();
    // A model refresh attaches all four positions: those of the hand mask with their effects.
    appearance->modelRefresh = true;
    appearance->handMask = 0x5;
    ctrl->Update(0.1f);
    EXPECT_EQ(ctrl->GetShownWeaponIndex(), 2) << "the base shows the active slot's look first";
    const zk_int32 withEffects[4] = {1, 0, 1, 0};
    for (zk_int32 i = 0; i < 4; ++i) {
        EXPECT_EQ(ctrl->attachedWithEffects[i], withEffects[i]) << i;
        EXPECT_EQ(ctrl->attachedPlainly[i], 1 - withEffects[i]) << i;
        EXPECT_EQ(ctrl->marked[i], 0) << i;
    }
    // The model-refresh byte marks and re-attaches the positions it names, once.
    appearance->modelRefresh = false;
    character->status.weaponModelRefreshByte = 0x8;
    ctrl->Update(0.1f);
    ctrl->Update(0.1f);
    EXPECT_EQ(character->status.weaponModelRefreshByte, 0);
    EXPECT_EQ(ctrl->marked[3], 1);
    EXPECT_EQ(ctrl->attachedWithEffects[3], 1);
    EXPECT_EQ(ctrl->marked[0] + ctrl->marked[1] + ctrl->marked[2], 0);
    EXPECT_EQ(ctrl->attachedWithEffects[0], 1);
}

TEST_F(EnemyEquipWeaponTest, AChangeOfAnEnemyDrivenElsewhereIsNotSent) {
    Make();
    character->GetOperator()->SetControlMode(0);
    character->status.requestedWeaponSlot = 1;
    character->status.SetStatusFlag(ChrStatusFlag::WeaponStyleRequest, true);
    ctrl->Update(0.1f);
    EXPECT_EQ(character->status.weaponCategory, 1);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(EnemyEquipWeaponTest, ABrokenSlotIsInactiveAndPublishedOnTheNextUpdate) {
    Make();
    EXPECT_EQ(ctrl->GetActiveSlot(), 2);
    character->status.weaponLockWord = 1;
    EXPECT_EQ(ctrl->GetActiveSlot(), -1) << "the lock word holds every slot";
    character->status.weaponLockWord = 0;
    ctrl->SetCurrentDurability(0.0f);
    EXPECT_TRUE(ctrl->IsCurrentSlotBroken());
    EXPECT_EQ(ctrl->GetActiveSlot(), -1);
    EXPECT_EQ(character->status.weaponBreakByte, 0);
    ctrl->Update(0.1f);
    EXPECT_EQ(character->status.weaponBreakByte, 1);
    EXPECT_EQ(ctrl->GetShownWeaponIndex(), -1) << "a broken weapon shows no look";
    EXPECT_TRUE(ctrl->IsCurrentWeaponBroken());
    const zk_uint8 broken[6] = {0, 1, 1, 0, 0, 0};
    for (zk_int32 i = 0; i < 6; ++i) EXPECT_EQ(character->status.slotBrokenBytes[i], broken[i]) << i;
}

TEST_F(EnemyEquipWeaponTest, ReleaseRemovesTheShownWeaponsEffectsWhileTheCharacterStillHoldsThem) {
    // Slot 2's row also holds a weapon look: one effect at dummy polygon 10.
    ChrParamRow look(kFirstWeapon + 2, ChrEquipWeaponCtrl::kEffectRowBytes);
    look.I32(12, 75).U8(30, 2).I32(36, 77).U8(56, 10);
    ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyEquipWeaponParam, ZKTest::WriteChrParamTable({look})));
    Make();
    auto* created = static_cast<CreatedCharacter*>(character.get());
    created->UseSfxSlots();
    ASSERT_NE(SfxSlotCtrl::FindSystem(true), nullptr);
    ctrl->Update(0.1f);
    ASSERT_EQ(ctrl->GetShownWeaponIndex(), 2);
    ASSERT_EQ(ZKTest::LiveSlots(created->slots).size(), 1u);
    ctrl->Release();
    EXPECT_TRUE(ZKTest::LiveSlots(created->slots).empty());
    created->slots.Clear();
    EXPECT_EQ(ctrl->GetEffectCount(), 0);
    EXPECT_EQ(ctrl->GetCharacter(), nullptr);
}

TEST_F(EnemyEquipWeaponTest, WithoutAnyRowTheEnemyStartsInSlotZeroWithFullDurability) {
    character = std::make_unique<NetCharacter>(kEnemyType);
    ctrl = std::make_unique<EnemyEquipWeaponCtrl>();
    EXPECT_FALSE(ctrl->Initialize(static_cast<CharacterCtrl*>(nullptr)));
    ASSERT_TRUE(ctrl->Initialize(character.get()));
    EXPECT_EQ(ctrl->GetSlot(), 0);
    EXPECT_FLOAT_EQ(ctrl->GetCurrentDurability(), 100.0f);
    EXPECT_FALSE(ctrl->HasWeapon(0));
    ctrl->Update(0.1f);
    EXPECT_FALSE(Flag(ChrStatusFlag::WeaponSwitchZero) || Flag(ChrStatusFlag::WeaponSwitchOther));
}

// The action control the breaking reaches the slots through.
class WeaponAction : public EnemyActionCtrlBase {
public:
    explicit WeaponAction(CharacterCtrl* character) : EnemyActionCtrlBase(character) {}
    EnemyEquipWeaponCtrl* GetEquipWeaponCtrl() const override { return weapons; }
    EnemyEquipWeaponCtrl* weapons = nullptr;
};

TEST_F(EnemyEquipWeaponTest, ABreakZeroesTheSlotAndPlaysItsSoundOnce) {
    for (const auto& [kind, number] : {std::pair<zk_uint8, zk_uint32>{2, 261}, {3, 262}, {4, 263}, {0, 260}, {9, 260}})
        EXPECT_EQ(EnemyEquipBrokenActionCtrl::BreakSoundNumber(kind), number) << int(kind);
    Make();
    SoundPlaybackTestSupport::HeardSounds sounds;
    WeaponAction action(character.get());
    character->SetActionCtrl(&action);
    EnemyEquipBrokenActionCtrl broken;
    ASSERT_TRUE(broken.Initialise(character.get()));
    EXPECT_FALSE(broken.IsWeaponBroken()) << "without slots nothing is broken";
    broken.OnBroken();
    action.weapons = ctrl.get();
    broken.OnBroken();
    EXPECT_TRUE(broken.IsWeaponBroken());
    EXPECT_EQ(ctrl->GetActiveSlot(), -1);
    // Slot 2's row names sound kind 3; a second break of the broken weapon plays nothing.
    broken.OnBroken();
    ASSERT_EQ(sounds.Sounds().size(), 1u);
    EXPECT_EQ(sounds.Sounds()[0].name, "s000000262");
    // Sound kind 0 plays the first of the four; a slot without a row breaks silently.
    ctrl->SetSlot(3);
    broken.OnBroken();
    EXPECT_TRUE(ctrl->IsSlotBroken(3));
    ASSERT_EQ(sounds.Sounds().size(), 2u);
    EXPECT_EQ(sounds.Sounds()[1].name, "s000000260");
    ctrl->SetSlot(4);
    broken.OnBroken();
    EXPECT_TRUE(ctrl->IsSlotBroken(4));
    EXPECT_EQ(sounds.Sounds().size(), 2u);
    broken.Finalise();
    character->SetActionCtrl(nullptr);
}

}  // namespace EnemyEquipWeaponCtrlTestDetail
