// The player's equipment wear on a character with an assembly and equipment data, in a game in
// play with the PlayerCommonParam row and the damage container's single row installed: the clamp
// of a change, wear by hits, guards and damage, what blocks it, pending repairs, the durability
// ring and the playing of break events.
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Character/Damage/ChrDamageServices.h"
#include "Title/Source/Game/Character/Action/Player/PlayerEquipBrokenActionCtrl.h"

#include <cmath>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ChrStandInControl.h"
#include "Fixtures/DamageParamWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrDamageActionTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Fixtures/ChrPacketWriter.h"
#include "Title/Source/Game/Character/Network/ChrEquipPacketReceiver.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace PlayerEquipBrokenActionCtrlTest {

using ZKTest::ChrParamRow;
using Ctrl = PlayerEquipBrokenActionCtrl;

// The armour factor the calculator answers, with the kinds and ids it was asked for.
class ArmourCalculator : public ChrGameParamCalculator {
public:
    // Records the id and value of a call before answering, so a test can check both how often and
    // in which order the armour factor was asked for. The answer is the same for every id.
    zk_float32 GetLackOfStatsFactorUpById(zk_int32 id, zk_float32 value) const override {
        asked.push_back({id, value});
        return factor;
    }
    zk_float32 factor = 1.0f;
    // Mutable because the overridden query is const, yet has to record its calls.
    mutable std::vector<std::pair<zk_int32, zk_float32>> asked;
};

// A test character that owns its assembly, equipment data and calculator and points the base class
// at them. The tests reach these members directly to set up a state and to read the result.
class WearCharacter : public ChrDamageActionTestSupport::TestCharacter {
public:
    WearCharacter() {
        m_appearance = &assembly;
        m_gameParamCalculator = &armour;
        SetEquipData(&equip);
    }
    // The members are destroyed before the base class destructor runs, so the pointers to them are
    // cleared here first. The action pointer is cleared too, since it refers to an object the test
    // owns.
    ~WearCharacter() override {
        m_appearance = nullptr;
        m_actionCtrl = nullptr;
        SetEquipData(nullptr);
    }
    // Only the pointer goes; the assembly member stays alive, so code that tests the pointer sees
    // a character without an assembly.
    void DropAssembly() { m_appearance = nullptr; }
    void SetAction(CharacterActionCtrl* action) { m_actionCtrl = action; }
    ChrAsmTestCtrl assembly;
    EquipData equip;
    ArmourCalculator armour;
};

// An action controller whose equipment-broken controller is the test's.
class BrokenAction : public CharacterActionCtrl {
public:
    // Keeps a plain pointer and takes no ownership: the controller must outlive this object. In
    // the ring test it is the fixture's own.
    BrokenAction(CharacterCtrl* character, ChrEquipBrokenActionCtrl* broken)
        : CharacterActionCtrl(character), m_broken(broken) {}
    ChrEquipBrokenActionCtrl* GetEquipBrokenActionCtrl() const override { return m_broken; }

private:
    ChrEquipBrokenActionCtrl* m_broken;
};

// ---- In play, with the rows: weapon 100, armour 1000-1003 and rings 300 and the durability ring
// all last 100; weapon 101 and ring 301 have no durability.

constexpr zk_int32 kWeapon = 100;
constexpr zk_int32 kLastingWeapon = 101;
// The id of piece 0. The other pieces follow it, so piece 2 wears 1002.
constexpr zk_int32 kArmour = 1000;
constexpr zk_int32 kRing = 300;
constexpr zk_int32 kLastingRing = 301;

// Each test starts from the same state: every slot at 50 of a maximum of 100, multipliers and
// random factor at 1, and the rates below. An expected value is therefore 50 minus rate times
// amount, unless the test changes one of these first.
class WearTest : public GameTestSupport::GameTest {
protected:
    // The order matters: the tables need the running game, and the controller is initialised last,
    // with a character that is already fully equipped.
    void SetUp() override {
        GameTest::SetUp();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        damageTables.Attach(game->GetAttackHitManager());
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        // A random factor of exactly 1.
        common.F32(180, 1.0f).F32(184, 1.0f).F32(308, 0.5f);
        // The wear rates of the weapon, as the tests show them: 2 for a hit of kind 2, 3 for a hit
        // of another kind, 4 for a guard at sub type 12 and 5 for a guard otherwise. All four
        // differ, so a wrong choice of rate changes the result.
        common.F32(340, 2.0f).F32(344, 3.0f).F32(348, 4.0f).F32(352, 5.0f);
        // Offsets 56 and 76 hold the weapon and ring rates for plain damage (1 and 0.5); 80 and
        // 100 hold those for guarded damage (2 and 0.25).
        constants.F32(56, 1.0f).F32(80, 2.0f).F32(76, 0.5f).F32(100, 0.25f);
        for (zk_uint32 piece = 0; piece < 4; ++piece) {
            // Plain armour rates, 1 to 4 for pieces 0 to 3, at offsets 60 to 72.
            constants.F32(60 + 4 * piece, 1.0f + piece);
            // Guarded armour rates, 10 to 13 for pieces 0 to 3, at offsets 84 to 96. They are far
            // from the plain ones, so a mix-up of the two sets cannot pass.
            constants.F32(84 + 4 * piece, 10.0f + piece);
        }
        Install();
        c = std::make_unique<WearCharacter>();
        // Every slot worn at 50; each hand uses its first slot.
        for (zk_int32 slot = 0; slot < 6; ++slot) Wear(slot, kWeapon, 50.0f);
        for (zk_int32 piece = 0; piece < 4; ++piece) Wear(kEquipSlotArmour + piece, kArmour + piece, 50.0f);
        for (zk_int32 ring = 0; ring < 4; ++ring) Wear(kEquipSlotRings + ring, kRing, 50.0f);
        // Weapon hits and guards wear nothing while this byte is 0, so the tests start with it set
        // and clear it to check the gate.
        c->status.attackEventByte = 1;
        ASSERT_TRUE(ctrl.Initialise(c.get()));
    }
    // Runs against the order of SetUp: the controller lets go before the character it was
    // initialised with is destroyed, and both sets of tables go before the game they were
    // installed in.
    void TearDown() override {
        ctrl.Finalise();
        c.reset();
        tables.reset();
        damageTables.Shutdown();
        ResetChrStandInControl();
        GameTest::TearDown();
    }
    void Install() {
        ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerCommonParam, ZKTest::WriteChrParamTable({common})));
        ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kDamageAdjustParam, {constants}));
        // Builds a row in which only the maximum durability is written. Its byte offset differs by
        // table: 40 for weapons, 56 for armour and 4 for rings. A maximum of 0 makes an item
        // without durability.
        const auto row = [](ChrParamSlot table, zk_int32 id, zk_uint32 maximumAt, zk_float32 maximum) {
            return ChrParamRow(id, GetChrParamRequiredRowSize(table)).F32(maximumAt, maximum);
        };
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam,
                                    ZKTest::WriteChrParamTable({row(ChrParamSlot::WeaponParam, kWeapon, 40, 100.0f),
                                                                row(ChrParamSlot::WeaponParam, kLastingWeapon, 40, 0.0f)})));
        std::vector<ChrParamRow> armour;
        for (zk_int32 piece = 0; piece < 4; ++piece)
            armour.push_back(row(ChrParamSlot::ArmorParam, kArmour + piece, 56, 100.0f));
        ASSERT_TRUE(tables->Install(ChrParamSlot::ArmorParam, ZKTest::WriteChrParamTable(armour)));
        ASSERT_TRUE(tables->Install(
            ChrParamSlot::RingParam,
            ZKTest::WriteChrParamTable({row(ChrParamSlot::RingParam, kRing, 4, 100.0f),
                                        row(ChrParamSlot::RingParam, kLastingRing, 4, 0.0f),
                                        row(ChrParamSlot::RingParam, Ctrl::kDurabilityRingId, 4, 100.0f)})));
    }
    // The slot wears the item at the durability.
    void Wear(zk_int32 slot, zk_int32 id, zk_float32 durability) {
        EquipSetEntry entry;
        // The slot decides the item type, so callers pass a bare id, which must belong to that
        // slot's kind of item.
        entry.ref = EquipSlotRef::Init(GetEquipSlotInfo(slot).itemType, id);
        entry.quantity = 1;
        entry.durability = durability;
        // The durability is kept as given, even for an item without durability: a lasting ring put
        // on at 7 reads back as 7.
        c->equip.ApplySetEntry(slot, entry);
    }
    // Reads the slot itself. While an override weapon is active this still gives the durability of
    // the slot's own weapon, unlike GetWeaponDurability with a hand's code.
    zk_float32 Weapon(zk_int32 slot) const { return c->equip.GetSlotDurability(slot); }
    zk_float32 Armour(zk_int32 piece) const { return c->equip.GetArmourDurability(piece); }
    zk_float32 Ring(zk_int32 slot) const { return c->equip.GetRingDurability(slot); }
    // A copy of all durabilities at once, so a test can compare before and after and catch wear
    // that lands in a slot it did not expect.
    std::vector<zk_float32> Durabilities() const {
        zk_float32 values[EquipData::kDurabilityCount];
        c->equip.GetDurabilityArray(values);
        return std::vector<zk_float32>(values, values + EquipData::kDurabilityCount);
    }

    GameManagerImp* game = nullptr;
    ZKTest::DamageTableLoader damageTables;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    // The last rate is written at offset 352 and takes four bytes, which gives the row its 356
    // bytes.
    ChrParamRow common{0, 356};
    ChrParamRow constants{0, DamageParamContainer::kDamageAdjustRowSize};
    std::unique_ptr<WearCharacter> c;
    Ctrl ctrl;
};

// The result tells whether the item stands at zero after the change, not whether it has just
// reached it: a change of 0 on an item already at 0 still reports a break. Examples of the clamp:
// 3 - 5 gives 0, and 95 + 20 gives 100.
TEST_F(WearTest, AChangeIsClampedToItsItemAndReportsTheBreak) {
    EquipData& equip = c->equip;
    struct Case {
        zk_int32 armour;
        zk_float32 before;
        zk_float32 delta;
        zk_float32 after;
        bool broken;
    } cases[] = {
        {kArmour + 1, 3.0f, -5.0f, 0.0f, true},   {kArmour + 1, 3.0f, -3.0f, 0.0f, true},
        {kArmour + 1, 3.0f, -2.0f, 1.0f, false},  {kArmour + 1, 95.0f, 20.0f, 100.0f, false},
        {kArmour + 1, 0.0f, 0.0f, 0.0f, true},    {-1, 7.0f, -5.0f, 0.0f, false},
    };
    // The loop variable hides the fixture's character of the same name, which is why the equipment
    // is taken by reference beforehand.
    for (const Case& c : cases) {
        Wear(kEquipSlotArmour + 1, c.armour, c.before);
        // Read back rather than taken from the case, because for the empty slot (id -1) the check
        // is that the stored value does not move, whatever it is.
        const zk_float32 before = Armour(1);
        EXPECT_EQ(Ctrl::Wear(&equip, Ctrl::kGroupArmour, 1, c.delta), c.broken) << c.before << c.delta;
        EXPECT_FLOAT_EQ(Armour(1), c.armour > 0 ? c.after : before);
    }
    // A ring without durability does not wear either.
    Wear(kEquipSlotRings, kLastingRing, 7.0f);
    EXPECT_FALSE(Ctrl::Wear(&equip, Ctrl::kGroupRing, 0, -5.0f));
    EXPECT_FLOAT_EQ(Ring(0), 7.0f);
    // The hands' codes reach the slot each hand uses; codes and slots outside change nothing.
    ASSERT_TRUE(equip.SetCurrentWeapon(0, 2, true));
    // Slots alternate between the hands: slot = 2 x weapon index + hand. Hand 0 with index 2 uses
    // slot 4, and hand 1 with index 1 uses slot 3.
    ASSERT_TRUE(equip.SetCurrentWeapon(1, 1, true));
    Wear(4, kWeapon, 10.0f);
    Wear(3, kWeapon, 10.0f);
    Ctrl::Wear(&equip, Ctrl::kGroupWeapon, EquipData::kSelectorLeft, -1.0f);
    Ctrl::Wear(&equip, Ctrl::kGroupWeapon, EquipData::kSelectorRight, -2.0f);
    EXPECT_FLOAT_EQ(Weapon(4), 9.0f);
    EXPECT_FLOAT_EQ(Weapon(3), 8.0f);
    // Taken after the valid changes, so that every rejected call below can be checked with one
    // comparison at the end.
    const std::vector<zk_float32> before = Durabilities();
    // Six is the first index past the weapon slots 0 to 5, as 4 is for armour and rings below.
    EXPECT_FALSE(Ctrl::Wear(&equip, Ctrl::kGroupWeapon, 6, -1.0f));
    EXPECT_FALSE(Ctrl::Wear(&equip, Ctrl::kGroupWeapon, -3, -1.0f));
    EXPECT_FALSE(Ctrl::Wear(&equip, Ctrl::kGroupArmour, 4, -1.0f));
    EXPECT_FALSE(Ctrl::Wear(&equip, Ctrl::kGroupRing, 4, -1.0f));
    EXPECT_FALSE(Ctrl::Wear(&equip, Ctrl::kGroupRing, -1, -1.0f));
    EXPECT_FALSE(Ctrl::Wear(&equip, static_cast<Ctrl::Group>(3), 0, -1.0f));
    EXPECT_FALSE(Ctrl::Wear(nullptr, Ctrl::kGroupRing, 0, -1.0f));
    // A non-number from a bad rate is dropped: it would stay in the durability for good.
    EXPECT_FALSE(Ctrl::Wear(&equip, Ctrl::kGroupWeapon, EquipData::kSelectorLeft, std::nanf("")));
    // This also catches a stored non-number, since such a value never compares equal, not even to
    // itself.
    EXPECT_EQ(Durabilities(), before);
}

// A hand's code names the weapon it holds: with an override active, the override wears from its
// own durability and the slot's weapon keeps its own; an override without durability wears nothing.
TEST_F(WearTest, AHandsCodeWearsTheOverrideItHolds) {
    EquipData& equip = c->equip;
    // The override starts at its item's full 100 while slot 1 stays at 50, so the two durabilities
    // can be told apart.
    equip.SetOverrideWeapon(1, kWeapon);
    ASSERT_FLOAT_EQ(equip.GetWeaponDurability(EquipData::kSelectorRight), 100.0f);
    EXPECT_FALSE(Ctrl::Wear(&equip, Ctrl::kGroupWeapon, EquipData::kSelectorRight, -10.0f));
    EXPECT_FLOAT_EQ(equip.GetWeaponDurability(EquipData::kSelectorRight), 90.0f);
    EXPECT_FLOAT_EQ(Weapon(1), 50.0f);
    // From 90, a change of -200 stops at 0 and counts as a break.
    EXPECT_TRUE(Ctrl::Wear(&equip, Ctrl::kGroupWeapon, EquipData::kSelectorRight, -200.0f));
    EXPECT_FLOAT_EQ(equip.GetWeaponDurability(EquipData::kSelectorRight), 0.0f);
    // A slot of the hand reads and writes the same override; the other hand's slots their own.
    EXPECT_FALSE(Ctrl::Wear(&equip, Ctrl::kGroupWeapon, 3, 5.0f));
    // The gain of 5 went through slot 3, an odd slot and so one of hand 1, and raised the override
    // from 0 to 5.
    EXPECT_FLOAT_EQ(equip.GetWeaponDurability(EquipData::kSelectorRight), 5.0f);
    EXPECT_FLOAT_EQ(Weapon(3), 50.0f);
    // Slot 2 belongs to hand 0, which has no override yet, so the slot's own weapon goes from 50
    // to 45.
    Ctrl::Wear(&equip, Ctrl::kGroupWeapon, 2, -5.0f);
    EXPECT_FLOAT_EQ(Weapon(2), 45.0f);

    equip.SetOverrideWeapon(0, kLastingWeapon);
    const std::vector<zk_float32> before = Durabilities();
    EXPECT_FALSE(Ctrl::Wear(&equip, Ctrl::kGroupWeapon, EquipData::kSelectorLeft, -10.0f));
    EXPECT_EQ(Durabilities(), before);
    // An override without durability reads as 0, so a zero here does not mean that the weapon is
    // broken.
    EXPECT_FLOAT_EQ(equip.GetWeaponDurability(EquipData::kSelectorLeft), 0.0f);
}

TEST_F(WearTest, TheDurabilityRingIsFoundInAnyRingSlotAndOnlyWithAnAssembly) {
    EXPECT_FALSE(ctrl.HasDurabilityRing());
    EXPECT_EQ(ctrl.FindDurabilityRing(), -1);
    // The damage reaction's back-shield test is this slot-10 query of the action controller's
    // equipment-broken controller.
    BrokenAction action(c.get(), &ctrl);
    // The query goes through the character's action controller, so without one the answer is false
    // rather than a failure.
    EXPECT_FALSE(GetChrDamageServices().IsEquipmentSlot10Broken(c.get())) << "no action controller";
    c->SetAction(&action);
    EXPECT_FALSE(GetChrDamageServices().IsEquipmentSlot10Broken(c.get()));
    for (zk_int32 slot = 0; slot < 4; ++slot) {
        for (zk_int32 ring = 0; ring < 4; ++ring)
            Wear(kEquipSlotRings + ring, ring == slot ? Ctrl::kDurabilityRingId : kRing, 50.0f);
        // Exactly one slot holds the ring in each round, so the result has to be that slot and not
        // merely a sign that the ring is worn.
        EXPECT_EQ(ctrl.FindDurabilityRing(), slot);
        EXPECT_TRUE(ctrl.QueryA());
        EXPECT_TRUE(GetChrDamageServices().IsEquipmentSlot10Broken(c.get()));
    }
    // The action lives on this test's stack while the character lives until TearDown, so the
    // pointer must be taken back before the test ends.
    c->SetAction(nullptr);
    c->DropAssembly();
    // The ring is still in slot 3 from the last round, so -1 here comes from the missing assembly
    // alone.
    EXPECT_EQ(ctrl.FindDurabilityRing(), -1);
}

TEST_F(WearTest, AWeaponAtZeroIsBrokenInItsHand) {
    Wear(0, kWeapon, 0.0f);
    Wear(1, kWeapon, 5.0f);
    EXPECT_TRUE(ctrl.IsWeaponBroken(EquipData::kSelectorLeft));
    EXPECT_FALSE(ctrl.IsWeaponBroken(EquipData::kSelectorRight));
    // Without a hand's code, one broken weapon is enough: the right hand's still has 5.
    EXPECT_TRUE(ctrl.IsWeaponBroken());
    // The durability is 0 as before; only the item changed. Zero counts as broken only for an item
    // that has a maximum.
    Wear(0, kLastingWeapon, 0.0f);
    EXPECT_FALSE(ctrl.IsWeaponBroken(EquipData::kSelectorLeft)) << "no item with durability";
}

TEST_F(WearTest, AWeaponHitWearsTheHandInTheHitByItsKindsRate) {
    PlayerWeaponHitRecord hit;
    // The byte counts hands from 1: 1 is hand 0, 2 is hand 1, and 0 means no hand.
    hit.handByte = 1;
    ctrl.OnHitWith(hit, 2.0f);
    EXPECT_FLOAT_EQ(Weapon(0), 50.0f - 2.0f * 3.0f) << "hand 0: factor x the other kinds' rate";
    hit.handByte = 2;
    hit.kindWord = 0x12;  // kind 2 in the low four bits
    // The status multiplier scales the rate: 1 x 0.5 x 2 takes 1 from hand 1's weapon, leaving 49.
    c->status.wearMultipliers[ChrStatusRecord::kWearWeapon] = 0.5f;
    ctrl.OnHitWith(hit, 1.0f);
    EXPECT_FLOAT_EQ(Weapon(1), 50.0f - 0.5f * 2.0f) << "hand 1: kind 2's rate";
    EXPECT_FALSE(ctrl.IsBroken());
}

// Each call has exactly one reason not to wear, and each flag is cleared again before the next
// call. A single call getting through would take 3 and leave 47.
TEST_F(WearTest, AWeaponHitWearsNothingWithoutTheAttackEventOrAHandOrWhileHeld) {
    PlayerWeaponHitRecord hit;
    hit.handByte = 0;
    ctrl.OnHitWith(hit, 1.0f);
    hit.handByte = 1;
    c->status.SetStatusFlag(ChrStatusFlag::HeldByThrow, true);
    ctrl.OnHitWith(hit, 1.0f);
    c->status.SetStatusFlag(ChrStatusFlag::HeldByThrow, false);
    c->status.SetStatusFlag(ChrStatusFlag::LadderAttached, true);
    ctrl.OnHitWith(hit, 1.0f);
    c->status.SetStatusFlag(ChrStatusFlag::LadderAttached, false);
    c->status.attackEventByte = 0;
    ctrl.OnHitWith(hit, 1.0f);
    EXPECT_FLOAT_EQ(Weapon(0), 50.0f);
}

// The height limit is the 0.5 the fixture writes at offset 308 of the common row, added to the
// character's y of 10. A hit at 10.5 counts and one at 10.4 does not; a hit that passes the angle
// test counts at any height, here even at 0.
TEST_F(WearTest, ALowKind7HitThatFailsTheAngleTestCountsOnlyHighEnoughAboveTheCharacter) {
    c->SetPosition({0.0f, 10.0f, 0.0f, 1.0f});
    PlayerWeaponHitRecord hit;
    hit.handByte = 1;
    hit.kindWord = 7;
    hit.flagByte = 1;
    hit.passesAngleTest = 0;
    hit.hitPoint = {0.0f, 10.4f, 0.0f, 1.0f};
    ctrl.OnHitWith(hit, 1.0f);
    EXPECT_FLOAT_EQ(Weapon(0), 50.0f) << "below the height";
    hit.hitPoint.y = 10.5f;
    ctrl.OnHitWith(hit, 1.0f);
    EXPECT_FLOAT_EQ(Weapon(0), 47.0f) << "at the height";
    hit.hitPoint.y = 0.0f;
    hit.passesAngleTest = 1;
    ctrl.OnHitWith(hit, 1.0f);
    EXPECT_FLOAT_EQ(Weapon(0), 44.0f) << "passes the angle test";
}

TEST_F(WearTest, AGuardWearsTheGuardingWeaponBySubType) {
    ctrl.OnGuard({EquipData::kSelectorRight});
    EXPECT_FLOAT_EQ(Weapon(1), 45.0f);
    // Sub type 12 changes the rate from 5 to 4, so the weapon goes from 45 to 41.
    c->status.lastAttackSubType = 12;
    ctrl.OnGuard({EquipData::kSelectorRight});
    EXPECT_FLOAT_EQ(Weapon(1), 41.0f);
    c->status.attackEventByte = 0;
    ctrl.OnGuard({EquipData::kSelectorRight});
    EXPECT_FLOAT_EQ(Weapon(1), 41.0f);
}

// The armour factor of 0.5 scales armour only. Piece 3 loses 0.5 x 4 x 2 = 4, while a ring loses
// its own rate of 0.5 x 2 = 1 and each weapon in hand 1 x 2 = 2.
TEST_F(WearTest, DamageWearsRingsBothWeaponsAndArmourWithTheirConstants) {
    c->armour.factor = 0.5f;
    ctrl.OnDamaged(1, 2.0f);
    for (zk_int32 slot = 0; slot < 4; ++slot) EXPECT_FLOAT_EQ(Ring(slot), 50.0f - 0.5f * 2.0f) << slot;
    EXPECT_FLOAT_EQ(Weapon(0), 48.0f);
    EXPECT_FLOAT_EQ(Weapon(1), 48.0f);
    for (zk_int32 piece = 0; piece < 4; ++piece)
        EXPECT_FLOAT_EQ(Armour(piece), 50.0f - 0.5f * (1.0f + piece) * 2.0f) << piece;
    // The armour factor is asked in the pieces' wear order, for each piece's equipment id.
    ASSERT_EQ(c->armour.asked.size(), 4u);
    const zk_int32 order[4] = {3, 2, 0, 1};
    for (zk_int32 i = 0; i < 4; ++i) {
        EXPECT_EQ(c->armour.asked[i].first, Ctrl::kArmourFactorKind);
        EXPECT_FLOAT_EQ(c->armour.asked[i].second, 1000.0f + order[i]);
    }
}

// Hand 1 guards, so only its weapon wears, by 2 x 1. Piece 2 loses its guarded rate of 12 and ends
// at 38, and ring 0 loses 0.25.
TEST_F(WearTest, GuardedDamageWearsOnlyTheGuardingHandAndUsesTheGuardConstants) {
    c->status.guardHandByte = 1;
    ctrl.OnDamaged(Ctrl::kDamageKindGuarded, 1.0f);
    EXPECT_FLOAT_EQ(Weapon(0), 50.0f);
    EXPECT_FLOAT_EQ(Weapon(1), 48.0f);
    EXPECT_FLOAT_EQ(Ring(0), 49.75f);
    EXPECT_FLOAT_EQ(Armour(2), 38.0f);
}

TEST_F(WearTest, AsTheHitsEquipmentRecordItWearsByTheGuardResultUnlessSomethingBroke) {
    ChrDamageInputs in;
    ChrDamageValues values;
    values.equipment = 1.0f;
    in.guardResult = Ctrl::kDamageKindGuarded;
    c->status.guardHandByte = 1;
    ChrDamageApply::ApplyEquipmentDamage(&ctrl, in, values);
    EXPECT_FLOAT_EQ(Weapon(0), 50.0f);
    EXPECT_FLOAT_EQ(Weapon(1), 48.0f) << "a guarded hit wears the guarding hand";
    // A back-shield hit's value is scaled by the calculator's factor (1 here) and kept as it is.
    in.guardResult = 1;
    in.backShield = true;
    values.equipment = 0.5f;
    ChrDamageApply::ApplyEquipmentDamage(&ctrl, in, values);
    // With a guard result of 1 the plain rate of 1 applies and both hands wear again, each by 0.5:
    // 50 to 49.5 and 48 to 47.5.
    EXPECT_FLOAT_EQ(Weapon(0), 49.5f);
    EXPECT_FLOAT_EQ(Weapon(1), 47.5f);
    // While a break of this frame is not cleared, hits wear nothing more.
    const std::vector<zk_float32> before = Durabilities();
    // Sets the request directly, as a break would, so that only the request can be what stops the
    // next hit.
    ctrl.SetRequest(1);
    ChrDamageApply::ApplyEquipmentDamage(&ctrl, in, values);
    EXPECT_EQ(Durabilities(), before);
}

TEST_F(WearTest, Kind4DamageAndABlockedStateWearNothing) {
    ctrl.OnDamaged(Ctrl::kDamageKindNoWear, 5.0f);
    ctrl.OnDamagedPart(Ctrl::kDamageKindNoWear, 0, 5.0f);
    // Each counter is raised alone and put back, so that each one is shown to block by itself.
    for (zk_int32 counter : {72, 74, 75}) {
        c->status.requestCounters[counter] = 1;
        ctrl.OnDamaged(1, 5.0f);
        c->status.requestCounters[counter] = 0;
    }
    c->flagBlock.flagWord = 0x02;
    ctrl.OnDamaged(1, 5.0f);
    c->flagBlock.flagWord = 0;
    c->secondFlagWord = 0x01;
    ctrl.OnDamagedPart(1, 16, 5.0f);
    c->secondFlagWord = 0;
    // SetUp puts 50 in all six weapon, four armour and four ring slots, so any wear from the calls
    // above breaks this comparison.
    const std::vector<zk_float32> untouched(EquipData::kDurabilityCount, 50.0f);
    EXPECT_EQ(Durabilities(), untouched);
    c->DropAssembly();
    ctrl.OnDamaged(1, 5.0f);
    EXPECT_EQ(Durabilities(), untouched) << "no assembly";
}

// The amount is still multiplied by the part's rate: piece 1 has rate 2 and loses 2 for an amount
// of 1, and a ring has 0.5 and loses 1 for an amount of 2.
TEST_F(WearTest, DamageOnAPartWearsOnlyThatPart) {
    ctrl.OnDamagedPart(1, 1, 3.0f);
    EXPECT_FLOAT_EQ(Weapon(1), 47.0f) << "part 1: weapon slot 1";
    ctrl.OnDamagedPart(1, 7, 1.0f);
    EXPECT_FLOAT_EQ(Armour(1), 48.0f) << "part 7: armour piece 1";
    ctrl.OnDamagedPart(1, 19, 2.0f);
    EXPECT_FLOAT_EQ(Ring(3), 49.0f) << "part 19: ring 3";
    const std::vector<zk_float32> before = Durabilities();
    // None of these numbers stands for a part that wears, including some that lie between valid
    // ones.
    for (zk_int32 part : {5, 9, 15, 20, -1}) ctrl.OnDamagedPart(1, part, 1.0f);
    EXPECT_EQ(Durabilities(), before);
}

TEST_F(WearTest, WearToZeroBreaksAndSetsTheRequestUntilCleared) {
    Wear(0, kWeapon, 3.0f);
    PlayerWeaponHitRecord hit;
    hit.handByte = 1;
    // The rate of 3 turns this factor into a loss of 5, more than the 3 left, so the weapon stops
    // at 0.
    ctrl.OnHitWith(hit, 5.0f / 3.0f);
    EXPECT_FLOAT_EQ(Weapon(0), 0.0f);
    EXPECT_TRUE(ctrl.IsBroken());
    // The break is the frame's durability event of the left hand's first weapon.
    const DurabilityEventList::Words& events = c->equip.GetFillingEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], DurabilityEventList::MakeWeaponWord(0, 0, DurabilityEventList::kEventBroken));
    EXPECT_NE(ctrl.GetRequest(), 0u);
    ctrl.ClearRequest();
    // The weapon is still at 0 here: IsBroken follows the request of the frame, not the
    // durability. IsWeaponBroken is the one that looks at the weapon.
    EXPECT_FALSE(ctrl.IsBroken());
}

TEST_F(WearTest, PendingRepairsAddToEveryTargetOfTheirGroupOnceUpToTheMaximum) {
    Wear(0, kWeapon, 10.0f);
    Wear(1, kWeapon, 10.0f);
    // Entry 0 repairs the left hand's weapon, 10 to 15, and entry 3 all armour pieces, where 50 +
    // 70 is held at the maximum of 100.
    c->status.pendingRepairs[0] = 5;
    c->status.pendingRepairs[3] = 70;
    ctrl.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Weapon(0), 15.0f) << "weapon -2";
    EXPECT_FLOAT_EQ(Weapon(1), 10.0f);
    for (zk_int32 piece = 0; piece < 4; ++piece) EXPECT_FLOAT_EQ(Armour(piece), 100.0f) << piece;
    // The words are set back to 0 once applied; left in place they would repair again on every
    // update.
    for (zk_int32 word : c->status.pendingRepairs) EXPECT_EQ(word, 0);
    ctrl.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Weapon(0), 15.0f) << "taken once";
    c->status.pendingRepairs[2] = 1;
    c->status.pendingRepairs[4] = 2;
    ctrl.Update(1.0f / 60.0f);
    // Slot 1 was still at exactly 10, so this holds only if the repair of entry 2 reached it,
    // although no hand's code named it.
    for (zk_int32 slot = 0; slot < 6; ++slot) EXPECT_GT(Weapon(slot), 10.0f) << slot;
    for (zk_int32 slot = 0; slot < 4; ++slot) EXPECT_FLOAT_EQ(Ring(slot), 52.0f) << slot;
}

TEST_F(WearTest, NewBreakEventsPlayOnceTheHeaviestChoosesTheSoundAndTheListGoesOut) {
    NetSessionTestSupport::NetSessionManagerFake session;
    // The fake lives on the stack, so it must be uninstalled before the test returns, or the
    // global pointer would be left dangling.
    NetSessionTestSupport::InstallSessionManager(&session);
    c->SetType(1);  // the local player: only its list goes out
    ctrl.Update(0.0f);
    EXPECT_TRUE(session.sent.empty()) << "no list, nothing sent";
    // The equipment publishes a break of the left hand's second weapon (slot 2), of armour piece
    // 2 and of ring 0 this frame; the break list follows the published words with each slot's
    // break effect.
    c->equip.breakEffects[2].soundClass = 4;
    c->equip.breakEffects[2].effectId = 70;
    // The effects lie in one array: weapon slots at 0 to 5, armour pieces from 6 and rings from
    // 10. Index 6 + 2 is armour piece 2.
    c->equip.breakEffects[6 + 2].tableWeight = 0;
    c->equip.breakEffects[6 + 2].soundClass = 2;
    c->equip.breakEffects[10].soundClass = 3;
    const zk_uint32 broken = DurabilityEventList::MakeWeaponWord(0, 1, DurabilityEventList::kEventBroken);
    // A low durability event, put among the breaks on purpose: it must stay out of the break list
    // and yet be sent with the others.
    const zk_uint32 low = DurabilityEventList::MakeIndexWord(DurabilityEventList::kKindArmour, 1,
                                                             DurabilityEventList::kEventLow);
    c->equip.GetPendingEvents().push_back(broken);
    c->equip.GetPendingEvents().push_back(low);
    c->equip.GetPendingEvents().push_back(
        DurabilityEventList::MakeIndexWord(DurabilityEventList::kKindArmour, 2, DurabilityEventList::kEventBroken));
    c->equip.GetPendingEvents().push_back(
        DurabilityEventList::MakeIndexWord(DurabilityEventList::kKindRing, 0, DurabilityEventList::kEventBroken));
    // Moves the pending words to the published ones and builds the break list from them. It has to
    // run before the controller's update, which plays and sends what it finds there.
    c->equip.Update();
    ASSERT_EQ(c->equip.breakEvents.size(), 3u) << "a low durability is no break";
    EXPECT_EQ(c->equip.breakEvents[0].kind, 0);
    EXPECT_EQ(c->equip.breakEvents[0].index, 2);
    EXPECT_EQ(c->equip.breakEvents[0].effectId, 70);
    EXPECT_EQ(c->equip.breakEvents[1].kind, 1);
    EXPECT_EQ(c->equip.breakEvents[1].index, 2);
    EXPECT_EQ(c->equip.breakEvents[2].kind, 2);
    EXPECT_EQ(c->equip.breakEvents[2].index, 0);
    EXPECT_TRUE(c->equip.breakEvents[2].isNew);
    ctrl.Update(0.0f);
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_EQ(ctrl.GetLastBreakSound(), 1) << "armour (20) outweighs a weapon (10): class 2 -> index 1";
    // Playing clears the mark but leaves the entry in the list, so a second controller update
    // would find nothing new to play.
    for (const EquipData::BreakEvent& e : c->equip.breakEvents) EXPECT_FALSE(e.isNew);
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, ChrEquipPacketReceiver::kTypeExtendedRecord);
    const std::vector<zk_uint8>& body = session.sent[0].body;
    // The size is 4 bytes of id, 1 of count and 4 x 4 of words, 21 in all. The count is therefore
    // at offset 4 and the words start at 5, 9, 13 and 17.
    ASSERT_EQ(body.size(), 21u) << "id, count 4, four words";
    EXPECT_EQ(body[4], 4u);
    EXPECT_EQ(ChrPacketWriter::I32At(body, 5), static_cast<zk_int32>(broken));
    EXPECT_EQ(ChrPacketWriter::I32At(body, 9), static_cast<zk_int32>(low));
    // Played once: the next update rebuilds the list from a list with nothing published.
    c->equip.Update();
    EXPECT_TRUE(c->equip.breakEvents.empty());
}

// The list that goes out is the equipment's published durability events, once for the frame that
// published them, whatever effects the break list still holds.
TEST_F(WearTest, OnlyAFrameThatPublishedDurabilityEventsSendsThem) {
    NetSessionTestSupport::NetSessionManagerFake session;
    NetSessionTestSupport::InstallSessionManager(&session);
    c->SetType(1);
    const zk_uint32 low = DurabilityEventList::MakeIndexWord(DurabilityEventList::kKindRing, 2,
                                                             DurabilityEventList::kEventLow);
    c->equip.GetPendingEvents().push_back(low);
    c->equip.Update();
    // A fatal check: the rest of the test means something only if there is no break to play.
    ASSERT_TRUE(c->equip.breakEvents.empty());
    ctrl.Update(0.0f);
    ASSERT_EQ(session.sent.size(), 1u) << "no break effect to play, the events still go out";
    EXPECT_EQ(session.sent[0].body[4], 1u);
    EXPECT_EQ(ChrPacketWriter::I32At(session.sent[0].body, 5), static_cast<zk_int32>(low));
    // The next frames publish nothing, so nothing more goes out.
    for (int frame = 0; frame < 3; ++frame) {
        // Updating the equipment each frame is what empties the published list; the controller
        // then has no words to send.
        c->equip.Update();
        ctrl.Update(0.0f);
    }
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_EQ(session.sent.size(), 1u);
}

}  // namespace PlayerEquipBrokenActionCtrlTest
