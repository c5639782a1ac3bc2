// An enemy's behaviour rows and attack controller on a game in play: the behaviour set's entry
// addressing, its bounds, reload and bullet flag, the cool-down draw; attacks, combos and special
// attacks started from manipulator requests; the attack timing (pending time-out, move cancel,
// combo steps, dash approach with its line of sight, approach blend) and the availability masks.
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/EnemyAttackTestCharacter.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace EnemyAttackCtrlTestDetail {

using ZKTest::ChrParamRow;
using ZKTest::EnemyAttackEntry;
using ZKTest::EnemyComboEntry;

// These ids form the chain that leads to an attack: the enemy's main row names the weapon, the
// weapon's row names the behaviour id, and that id finds one row in each of the four behaviour
// tables.
constexpr zk_int32 kWeaponId = 100000;
constexpr zk_int32 kBehaviourId = 7;
constexpr zk_int32 kOtherBehaviourId = 8;
constexpr zk_int32 kMoveRowId = 50;
// Tests that need an exact moment use 0.25 or 0.125 instead, which add up without rounding error
// in binary; 0.1 does not.
constexpr zk_float32 kFrame = 0.1f;

using EnemyAttackTestCharacter::Enemy;
using EnemyAttackTestCharacter::EntityTarget;
using EnemyAttackTestCharacter::kEnemyId;

// Holds the behaviour rows as editable copies. A test first puts its entries into them and then
// calls MakeEnemy, which installs the tables and builds the enemy; an entry put in later has no
// effect until the rows are installed again.
class EnemyAttackTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // The base class goes first, because the tables and the physics world used below belong to
    // what it sets up.
    void SetUp() override {
        HandleWorldTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ChrParamRow main(kEnemyId, ZKTest::kChrMainRowSize);
        main.Set(::ChrParamRow::kEquipWeaponIds, kWeaponId);
        main.Set(::ChrParamRow::kDamageMultiplier, 1.0f);
        Install(ChrParamSlot::EnemyParam, {main});
        Install(ChrParamSlot::EnemyEquipWeaponParam, {ZKTest::ChrEquipWeaponRow(kWeaponId, kBehaviourId)});
        first = ZKTest::EnemyBehaviorRow(kBehaviourId);
        second = ZKTest::EnemyBehaviorRow(kBehaviourId);
        third = ZKTest::EnemyBehaviorRow(kBehaviourId);
        // The row has room for two combos, so combo index 2 is already out of bounds in the tests
        // that use it.
        combos = ZKTest::EnemyComboRow(kBehaviourId, 2);
        bodies.SetWorld(game->GetPhysicsWorld());
    }
    // Takes things down in reverse order of use: bodies leave the physics world, the controller
    // goes before the enemy it was given, and the base class takes the world down last.
    void TearDown() override {
        bodies.Clear();
        ctrl.reset();
        enemy.reset();
        tables.reset();
        HandleWorldTest::TearDown();
    }
    void Install(ChrParamSlot slot, const std::vector<ChrParamRow>& rows) {
        // A failed ASSERT in a helper marks the test as failed but returns only from the helper,
        // so the test body carries on.
        ASSERT_TRUE(tables->Install(slot, ZKTest::WriteChrParamTable(rows)));
    }
    // The four behaviour rows as they stand.
    void InstallBehaviour() {
        Install(ChrParamSlot::EnemyBehaviorParam, {first});
        Install(ChrParamSlot::EnemyBehaviorSecondParam, {second});
        Install(ChrParamSlot::EnemyBehaviorThirdParam, {third});
        Install(ChrParamSlot::EnemyComboBehaviorParam, {combos});
    }
    // Attack index i's entry in its row.
    void PutAttack(zk_int32 index, const EnemyAttackEntry& entry) {
        // Ten entries to a row: index 12 goes to entry 2 of the second row. The index must be 0 to
        // 29, as there are only three rows to pick from.
        ChrParamRow* rows[] = {&first, &second, &third};
        ZKTest::PutEnemyAttackEntry(*rows[index / 10], static_cast<zk_uint32>(index % 10), entry);
    }
    // The enemy and its attack controller over the rows as they stand.
    void MakeEnemy() {
        InstallBehaviour();
        enemy = std::make_unique<Enemy>();
        ctrl = std::make_unique<EnemyAttackCtrl>();
        // A controller accepts a character only once, so each call makes a new pair and does not
        // hand the old controller a new enemy.
        ASSERT_TRUE(ctrl->SetCharacter(enemy.get()));
    }
    // The target at the distance in front of the enemy.
    void LockOnAt(zk_float32 distance) {
        // Needs an enemy from MakeEnemy. Calling it again just moves the target, which is how a
        // test changes the distance in the middle of an attack.
        target.position = {0.0f, 0.0f, distance, 1.0f};
        target.targetPoint = target.position;
        enemy->lock.target = &target;
    }
    // Frames in which the attack plays: its node active, event 120 running and its event word set.
    void Play(zk_int32 frames, zk_float32 dt = kFrame) {
        // The three marks stay set after the call, so a later direct Update still sees the attack
        // playing.
        enemy->motion.nodeStates[kNodeSlotAttack] = kNodeStateActive;
        enemy->motion.attackActiveWord = 1;
        enemy->status.statusByteE120 = 1;
        for (zk_int32 i = 0; i < frames; ++i) ctrl->Update(dt);
    }
    bool Flag(ChrStatusFlag flag) const { return enemy->status.GetStatusFlag(flag); }
    // Answers 0 for an unused slot, which is why the tests give their hits non-zero damage ids.
    zk_int32 AttackSlotDamage(zk_int32 slot) const {
        AttackRequest request;
        zk_int32 user = 0;
        return enemy->damage.GetAttackSlot(slot, &request, &user) ? request.damageParamId : 0;
    }

    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    // Empty until SetUp replaces them with rows of the proper size.
    ChrParamRow first{0, 0};
    ChrParamRow second{0, 0};
    ChrParamRow third{0, 0};
    ChrParamRow combos{0, 0};
    std::unique_ptr<Enemy> enemy;
    std::unique_ptr<EnemyAttackCtrl> ctrl;
    // The enemy's lock points at this member; TearDown drops the enemy while the member is still
    // there.
    EntityTarget target;
    MapBodyTestSupport::MapBodies bodies;
};

// ---- The behaviour set

TEST_F(EnemyAttackTest, AttackIndexesAddressTheirRowAndEntryAndOthersReadZero) {
    // The first and last entry of each of the three rows, where an error in the division or
    // remainder would show.
    for (zk_int32 index : {0, 9, 10, 19, 20, 29}) {
        EnemyAttackEntry entry;
        // The stored numbers carry the index: reading entry 19 must give 1019, and any other row
        // or entry gives something else.
        entry.hitDamageIds[2] = 1000 + index;
        entry.values[7] = static_cast<zk_float32>(index);
        entry.kind = 2;
        PutAttack(index, entry);
    }
    InstallBehaviour();
    EnemyBehaviourSet set;
    set.Load(kBehaviourId, characters, bullets);
    ASSERT_TRUE(set.HasFirstRow());
    for (zk_int32 index : {0, 9, 10, 19, 20, 29}) {
        EXPECT_EQ(set.GetHitDamageId(index, 2), 1000 + index) << index;
        EXPECT_EQ(set.GetBlendNear(index), static_cast<zk_float32>(index)) << index;
        EXPECT_EQ(set.GetKind(index), 2) << index;
    }
    // 30 and 31 are valid attack numbers but have no entry. Like any other index outside 0 to 29
    // they must give null or zero and not read past a row.
    for (zk_int32 index : {30, 31, -1, 1000}) {
        EXPECT_EQ(set.GetAttackEntry(index), nullptr);
        EXPECT_EQ(set.GetHitDamageId(index, 0), 0);
        EXPECT_EQ(set.GetKind(index), 0);
        EXPECT_EQ(set.GetBlendNear(index), 0.0f);
        EXPECT_FALSE(set.GetMarkerFlag(index));
    }
    EXPECT_EQ(set.GetHitDamageId(0, 3), 0);
    EXPECT_EQ(set.GetBulletId(0, -1), 0);
}

TEST_F(EnemyAttackTest, CombosAreBoundedByTheEntriesTheRowOwnsAndTheSevenCooldowns) {
    EnemyComboEntry combo;
    combo.kind = 1;
    combo.steps[3].hitDamageId = 77;
    combo.steps[3].floats[4] = 90.0f;
    ZKTest::PutEnemyComboEntry(combos, 1, combo);
    InstallBehaviour();
    EnemyBehaviourSet set;
    set.Load(kBehaviourId, characters, bullets);
    EXPECT_EQ(set.GetComboCount(), 2);
    EXPECT_EQ(set.GetComboKind(1), 1);
    EXPECT_EQ(set.GetComboHitDamageId(1, 3), 77);
    // The arguments run float, combo, step, unlike the damage id's combo, step.
    EXPECT_EQ(set.GetComboFloat(4, 1, 3), 90.0f);
    // A combo has steps 0 to 3; step 4 and float 7 are out of bounds and read zero.
    EXPECT_EQ(set.GetComboHitDamageId(1, 4), 0);
    EXPECT_EQ(set.GetComboFloat(7, 1, 3), 0.0f);
    EXPECT_EQ(set.GetComboEntry(2), nullptr);
    EXPECT_EQ(set.GetComboKind(2), 0);

    // A row with room for nine combos still addresses seven; one shorter than an entry is refused.
    Install(ChrParamSlot::EnemyComboBehaviorParam, {ZKTest::EnemyComboRow(kOtherBehaviourId, 9)});
    set.Load(kOtherBehaviourId, characters, bullets);
    // The count is the smaller of what the row holds and seven, since each combo needs a cool-down
    // of its own. Entry 7 would lie inside this row but is still refused.
    EXPECT_EQ(set.GetComboCount(), 7);
    EXPECT_EQ(set.GetComboEntry(7), nullptr);
    Install(ChrParamSlot::EnemyComboBehaviorParam, {ChrParamRow(kBehaviourId, 215)});
    // The other id was loaded in between, so this load really looks the row up; loading the id
    // already held would change nothing.
    set.Load(kBehaviourId, characters, bullets);
    EXPECT_EQ(set.GetComboRow(), nullptr);
    // The refused row must also reset the count, which was 7 a moment ago.
    EXPECT_EQ(set.GetComboCount(), 0);
}

TEST_F(EnemyAttackTest, AttackRowsShorterThanTenEntriesAreRefused) {
    // One byte short of ten entries, so the last entry would reach past the row's end; the whole
    // row is refused, not just that entry.
    Install(ChrParamSlot::EnemyBehaviorParam, {ChrParamRow(kBehaviourId, ZKTest::kEnemyBehaviorRowSize - 1)});
    EnemyBehaviourSet set;
    set.Load(kBehaviourId, characters, bullets);
    EXPECT_FALSE(set.HasFirstRow());
}

TEST_F(EnemyAttackTest, TheBulletFlagLooksAtTheThirdRowsFoundBulletRows) {
    // Row 1 has zero in the field at 76 and row 2 has 0.5. The flag asks for a non-zero value
    // there, so only bullet 2 can raise it.
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kBulletParam,
                                     {ChrParamRow(1, ZKTest::kBulletParamRowSize).F32(76, 0.0f),
                                      ChrParamRow(2, ZKTest::kBulletParamRowSize).F32(76, 0.5f)}));
    struct Case {
        zk_int32 bulletIds[3];
        bool thirdRow;
        bool flag;
    };
    const Case cases[] = {
        {{-1, -1, -1}, true, false},  // no bullets
        {{9, 1, -1}, true, false},    // a missing row and a row without the value
        {{-1, 9, 2}, true, true},     // the third id's row has it
        {{2, -1, -1}, false, false},  // without a third row
    };
    zk_int32 id = 100;
    for (const Case& c : cases) {
        EnemyAttackEntry entry;
        for (zk_int32 n = 0; n < 3; ++n) entry.bulletIds[n] = c.bulletIds[n];
        ChrParamRow row = ZKTest::EnemyBehaviorRow(static_cast<zk_uint32>(id));
        // Entry 9 is the last of the row, so the search must run through all ten entries to find
        // the bullets.
        ZKTest::PutEnemyAttackEntry(row, 9, entry);
        Install(ChrParamSlot::EnemyBehaviorParam, {ZKTest::EnemyBehaviorRow(static_cast<zk_uint32>(id))});
        // Without a third row the table holds only the next id. The lookup then fails although the
        // table itself is there.
        Install(ChrParamSlot::EnemyBehaviorThirdParam,
                {c.thirdRow ? row : ZKTest::EnemyBehaviorRow(static_cast<zk_uint32>(id + 1))});
        EnemyBehaviourSet set;
        set.Load(id, characters, bullets);
        EXPECT_EQ(set.GetBulletFlag(), c.flag) << id;
        ++id;
    }
}

TEST_F(EnemyAttackTest, LoadingTheSameIdAgainLooksNothingUp) {
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kBulletParam,
                                     {ChrParamRow(2, ZKTest::kBulletParamRowSize).F32(76, 1.0f)}));
    EnemyAttackEntry entry;
    entry.bulletIds[0] = 2;
    entry.hitDamageIds[0] = 5;
    // Index 20 is entry 0 of the third row, the row whose bullets decide the flag.
    PutAttack(20, entry);
    InstallBehaviour();
    EnemyBehaviourSet set;
    set.Load(kBehaviourId, characters, bullets);
    ASSERT_TRUE(set.GetBulletFlag());
    const void* row = set.GetRow(2);
    // New rows of the same id: the set keeps what it found, bullet flag included.
    Install(ChrParamSlot::EnemyBehaviorThirdParam, {ZKTest::EnemyBehaviorRow(kBehaviourId)});
    set.Load(kBehaviourId, characters, bullets);
    EXPECT_EQ(set.GetRow(2), row);
    EXPECT_TRUE(set.GetBulletFlag());
    // Loading -1 empties the set. That makes the next load of the same id a real lookup, which
    // finds the new row with no bullet and no damage id.
    set.Load(-1, characters, bullets);
    EXPECT_FALSE(set.HasFirstRow());
    set.Load(kBehaviourId, characters, bullets);
    EXPECT_FALSE(set.GetBulletFlag());
    EXPECT_EQ(set.GetHitDamageId(20, 0), 0);
}

TEST_F(EnemyAttackTest, ACooldownIsOneDrawBetweenTheEntrysBounds) {
    EnemyAttackEntry spread;
    spread.cooldownLo = 2.0f;
    spread.cooldownHi = 6.0f;
    PutAttack(0, spread);
    EnemyAttackEntry inverted;
    inverted.cooldownLo = 3.0f;
    inverted.cooldownHi = 1.0f;
    PutAttack(15, inverted);
    InstallBehaviour();
    EnemyBehaviourSet set;
    set.Load(kBehaviourId, characters, bullets);
    // A copy of the game's generator, taken before the draws, predicts the same numbers without
    // advancing the real one. If a cool-down took more than one number, the second comparison
    // would no longer match.
    XorShiftRandom expected = game->GetRandom();
    EXPECT_EQ(set.DrawCooldown(0), expected.GetFloatRange(2.0f, 6.0f));
    // 30 and beyond draw from entry 0 of the first row.
    EXPECT_EQ(set.DrawCooldown(30), expected.GetFloatRange(2.0f, 6.0f));
    // With the bounds the wrong way round, 3 down to 1, the lower-bound field is the result on
    // each draw.
    for (zk_int32 i = 0; i < 4; ++i) EXPECT_EQ(set.DrawCooldown(15), 3.0f);
}

// ---- Starting attacks

TEST_F(EnemyAttackTest, AnAttackRequestStartsTheAttackFromItsEntry) {
    Install(ChrParamSlot::EnemyShotSfxParam, {ZKTest::EnemyShotSfxRow(40, 11, 12)});
    // One index on each side of the single-attack limit, and one each in the first and second row.
    for (zk_int32 index : {3, 12}) {
        EnemyAttackEntry entry;
        entry.hitDamageIds[0] = 500 + index;
        entry.attackParamId = kMoveRowId;
        entry.shotEffectId = 40;
        entry.kind = 2;
        PutAttack(index, entry);
    }
    MakeEnemy();
    ChrParamRow main(kEnemyId, ZKTest::kChrMainRowSize);
    // The weapon now sits in the second weapon field, and weaponCategory 1 makes that field the
    // one in use.
    main.Set(::ChrParamRow::kEquipWeaponIds.At(1), kWeaponId);
    Install(ChrParamSlot::EnemyParam, {main});
    enemy->status.weaponCategory = 1;
    for (zk_int32 index : {3, 12}) {
        enemy->manipulator.attack = index;
        enemy->Request(0);
        ctrl->Update(kFrame);
        // The request word is the index plus one, which leaves 0 free to mean no request.
        EXPECT_EQ(enemy->status.attackRequestKind, index + 1);
        // Each index adds 10000: attack 12 gives 81120000 plus the enemy's id, attack 3 gives
        // 81030000 plus the id.
        EXPECT_EQ(enemy->status.attackAnimationId, 80000000 + 1000000 + index * 10000 + kEnemyId);
        EXPECT_EQ(Flag(ChrStatusFlag::SingleAttack), index < 11);
        EXPECT_EQ(enemy->status.attackIndexByte, index);
        EXPECT_EQ(enemy->status.shotByte, 1);
        EXPECT_EQ(enemy->status.shotEffectPair[0], 11);
        EXPECT_EQ(enemy->status.shotEffectPair[1], 12);
        EXPECT_EQ(AttackSlotDamage(0), 500 + index);
        EXPECT_EQ(ctrl->GetStepAttackParamId(), kMoveRowId);
        EXPECT_TRUE(ctrl->IsPending());
        EXPECT_EQ(ctrl->GetAttackCategory(), index);
    }
    // The next frame's request is cleared.
    enemy->Request(0, false);
    ctrl->Update(kFrame);
    // The request word lasts one frame: an update that starts nothing puts it back to 0, while the
    // count of started attacks stays.
    EXPECT_EQ(enemy->status.attackRequestKind, 0);
    EXPECT_EQ(ctrl->GetStartedAttackCount(), 2u);
}

TEST_F(EnemyAttackTest, ACoolingAttackIsRefusedAndItsAvailabilityBitReturnsWhenTheCooldownEnds) {
    EnemyAttackEntry entry;
    entry.hitDamageIds[0] = 5;
    // Equal bounds fix the draw at 0.75. The starting frame already counts, so three updates of
    // 0.25 bring it to exactly 0.
    entry.cooldownLo = entry.cooldownHi = 0.75f;
    PutAttack(5, entry);
    MakeEnemy();
    enemy->manipulator.attack = 5;
    enemy->Request(0);
    ctrl->Update(0.25f);
    ASSERT_EQ(enemy->status.attackRequestKind, 6);
    // One bit for each attack, set while it is available; only bit 5 is down. The seven low bits
    // of the combo mask are untouched.
    EXPECT_EQ(enemy->status.availableAttackMask, ~(1u << 5));
    EXPECT_EQ(enemy->status.availableComboMask, 0x7Fu);
    ctrl->Update(0.25f);
    // The request bit is still up, but the attack is cooling down, so the word falls back to 0 and
    // is not written again.
    EXPECT_EQ(enemy->status.attackRequestKind, 0);
    EXPECT_EQ(enemy->status.availableAttackMask & (1u << 5), 0u);
    // The refused request while it cools down starts no second attack.
    EXPECT_EQ(ctrl->GetStartedAttackCount(), 1u);
    enemy->Request(0, false);
    ctrl->Update(0.25f);
    EXPECT_EQ(ctrl->GetAttackCooldown(5), 0.0f);
    EXPECT_EQ(enemy->status.availableAttackMask, 0xFFFFFFFFu);
}

TEST_F(EnemyAttackTest, ARefusedStartWritesNoRequest) {
    EnemyAttackEntry disabled;
    disabled.kind = EnemyBehaviourSet::kDisabledKind;
    PutAttack(1, disabled);
    MakeEnemy();
    // Index 1 is disabled by its kind; the others lie outside the attack numbers 0 to 31. 30 and
    // 31 are left out because they follow rules of their own.
    for (zk_int32 index : {1, -1, 32, 1000}) {
        enemy->manipulator.attack = index;
        enemy->Request(0);
        ctrl->Update(kFrame);
        EXPECT_EQ(enemy->status.attackRequestKind, 0) << index;
        EXPECT_FALSE(ctrl->IsPending()) << index;
    }
    // A blocked character starts nothing.
    enemy->manipulator.attack = 2;
    // The request bit from the loop is still up, so this update does have a request to refuse.
    enemy->status.stanceBlockByte = 1;
    ctrl->Update(kFrame);
    EXPECT_EQ(enemy->status.attackRequestKind, 0);
    EXPECT_EQ(ctrl->GetStartedAttackCount(), 0u);
}

TEST_F(EnemyAttackTest, ADashAttackWhoseTargetIsInRangeBecomesPlain) {
    EnemyAttackEntry dash;
    dash.kind = EnemyAttackCtrl::kKindDash;
    dash.values[1] = 3.0f;  // approach range
    PutAttack(4, dash);
    MakeEnemy();
    struct Case {
        bool target;
        zk_float32 distance;
        zk_int32 kind;
    };
    // The range is 3. At 2 the target is already close enough and the dash turns plain, at 5 it
    // stays a dash, and with no target there is nothing to approach, so it is plain again.
    for (const Case& c : {Case{true, 2.0f, 0}, Case{true, 5.0f, 1}, Case{false, 0.0f, 0}}) {
        enemy->lock.target = nullptr;
        if (c.target) LockOnAt(c.distance);
        ASSERT_TRUE(ctrl->StartAttack(4));
        EXPECT_EQ(ctrl->GetKind(), c.kind) << c.distance;
        // The byte marks a dash that was turned into a plain attack, so it is 1 exactly where the
        // kind came out as 0.
        EXPECT_EQ(enemy->status.dashSuppressByte, c.kind == 0 ? 1 : 0) << c.distance;
    }
}

TEST_F(EnemyAttackTest, AttacksThirtyAndThirtyOneRunOnlyAsTheSpecialAttack) {
    EnemyAttackEntry entry;
    entry.hitDamageIds[0] = 5;
    // Attack 0 gets a usable entry, so its refusal in the last case is down to the flag and not to
    // its data.
    PutAttack(0, entry);
    MakeEnemy();
    struct Case {
        zk_int32 type;
        bool flag66;
        zk_int32 request;
        zk_int32 damage;
    };
    const Case cases[] = {
        {30, false, 0, 0},
        {31, false, 0, 0},
        {30, true, 31, EnemyAttackCtrl::kSpecialDamageIdA},
        {31, true, 32, EnemyAttackCtrl::kSpecialDamageIdB},
        {0, true, 0, 0},  // with flag 66 only the special attacks start
    };
    for (const Case& c : cases) {
        // Both request bits must lead to the same result for each type.
        for (zk_int32 bit : {0, 2}) {
            ctrl->Reset();
            enemy->damage.ClearAttackSlots();
            enemy->status.SetStatusFlag(ChrStatusFlag::LadderAttached, c.flag66);
            enemy->manipulator.attack = c.type;
            // Removes the bit of the previous pass; otherwise the second pass would run with both
            // bits up.
            enemy->manipulator.ClearBits();
            enemy->Request(bit);
            ctrl->Update(kFrame);
            EXPECT_EQ(enemy->status.attackRequestKind, c.request) << c.type << " " << bit;
            EXPECT_EQ(AttackSlotDamage(0), c.damage) << c.type << " " << bit;
            if (c.request != 0) {
                EXPECT_EQ(enemy->status.attackOnlineByte, 0);
                // A special attack does not wait for its event as an ordinary one does, so nothing
                // is left pending.
                EXPECT_FALSE(ctrl->IsPending());
            }
        }
    }
    // Each special attack that ran counts as started, by either request bit.
    EXPECT_EQ(ctrl->GetStartedAttackCount(), 4u);
}

TEST_F(EnemyAttackTest, ACombosRefusalsAndItsPeerStart) {
    EnemyComboEntry combo;
    combo.category = 9;
    combo.routes[1] = 2;
    combo.cooldown = 10.0f;
    combo.steps[0].hitDamageId = 70;
    combo.steps[2].hitDamageId = 72;
    combo.steps[2].floats[4] = 180.0f;
    ZKTest::PutEnemyComboEntry(combos, 0, combo);
    EnemyComboEntry disabled;
    disabled.kind = EnemyBehaviourSet::kDisabledKind;
    ZKTest::PutEnemyComboEntry(combos, 1, disabled);
    MakeEnemy();
    // Combo 1 is disabled, -1 is negative, 2 lies beyond the row's two entries and 7 beyond the
    // seven cool-downs.
    for (zk_int32 index : {1, -1, 2, 7})
        EXPECT_FALSE(ctrl->StartCombo(index)) << index;
    enemy->manipulator.combo = 0;
    enemy->Request(3);
    ctrl->Update(kFrame);
    // Attacks 0 to 31 use the request words 1 to 32, so combo 0 follows on with 33.
    EXPECT_EQ(enemy->status.attackRequestKind, 33);
    EXPECT_EQ(enemy->status.attackOnlineByte, 1);
    EXPECT_EQ(ctrl->GetAttackCategory(), 9);
    EXPECT_EQ(ctrl->GetComboRoute(1), 2);
    EXPECT_EQ(ctrl->GetComboRoute(5), 0);
    EXPECT_EQ(AttackSlotDamage(0), 70);
    // A step's damage goes into the slot with the step's own number: step 2 fills slot 2.
    EXPECT_EQ(AttackSlotDamage(2), 72);
    EXPECT_FALSE(Flag(ChrStatusFlag::SingleAttack));
    EXPECT_EQ(enemy->status.availableComboMask & 1u, 0u);
    // Running its cool-down, the combo is refused.
    ctrl->Update(kFrame);
    EXPECT_EQ(enemy->status.attackRequestKind, 0);
    EXPECT_FALSE(ctrl->StartCombo(0));
    EXPECT_EQ(ctrl->GetStartedAttackCount(), 1u);
}

TEST_F(EnemyAttackTest, DamageValuesAreScaledAndRoundedHalfAwayFromZero) {
    MakeEnemy();
    ChrParamRow main(kEnemyId, ZKTest::kChrMainRowSize);
    main.Set(::ChrParamRow::kDamageMultiplier, 1.5f);
    // Installed after the controller was made: the expected factor 1.5 × 2 = 3 can only come from
    // this row, so the multiplier is read when the values are built.
    Install(ChrParamSlot::EnemyParam, {main});
    enemy->status.damageScale = 2.0f;
    HitDamageModifiers values;
    const zk_float32 given[] = {0.5f, -0.5f, 0.4f, -1.25f, 10.0f};
    const zk_float32 expected[] = {2.0f, -2.0f, 1.0f, -4.0f, 30.0f};  // × 3: 1.5, -1.5, 1.2, -3.75, 30
    for (zk_int32 i = 0; i < 5; ++i) values.additive[i] = given[i];
    // Set to 0 first, so the 1 read afterwards was written by the call.
    values.furtherRates[3] = 0.0f;
    // The answer is false for id -1, yet the values are scaled all the same; a false result does
    // not mean they were left alone.
    EXPECT_FALSE(ctrl->BuildDamageValues(-1, &values));
    for (zk_int32 i = 0; i < 5; ++i) EXPECT_EQ(values.additive[i], expected[i]) << i;
    EXPECT_EQ(values.furtherRates[3], 1.0f);
}

// ---- Timing

TEST_F(EnemyAttackTest, APendingAttackThatNeverReachesItsNodeEndsAfterOneSecond) {
    PutAttack(0, EnemyAttackEntry{});
    MakeEnemy();
    ASSERT_TRUE(ctrl->StartAttack(0));
    zk_int32 frames = 0;
    // The cap of 20 frames ends the loop should the attack stay pending for good. Four frames of
    // 0.25 make up the one second.
    while (ctrl->IsPending() && frames < 20) {
        ctrl->Update(0.25f);
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(enemy->status.attackRequestKind, EnemyAttackCtrl::kRequestEnd);
    EXPECT_EQ(enemy->status.attackPendingByte, 0);
    // Once the attack's event arrives, it no longer waits.
    ASSERT_TRUE(ctrl->StartAttack(0));
    enemy->motion.attackActiveWord = 1;
    ctrl->Update(kFrame);
    EXPECT_FALSE(ctrl->IsPending());
}

TEST_F(EnemyAttackTest, MovingInTheAttackNodeCancelsAPlainAttack) {
    PutAttack(0, EnemyAttackEntry{});
    EnemyAttackEntry shot;
    shot.kind = EnemyAttackCtrl::kKindShot;
    PutAttack(1, shot);
    MakeEnemy();
    for (zk_int32 index : {0, 1}) {
        ASSERT_TRUE(ctrl->StartAttack(index));
        // Clears the flag that the plain attack raised in the pass before, which the shot would
        // otherwise seem to have raised.
        enemy->status.SetStatusFlag(ChrStatusFlag::AttackCancel, false);
        Play(1);
        enemy->action.velocity = {0.0f, 0.0f, 0.0f, 0.0f};
        ctrl->Update(kFrame);
        EXPECT_FALSE(Flag(ChrStatusFlag::AttackCancel));
        // The same frame as before except for the velocity, so the movement alone decides. Only
        // the plain attack is cancelled; the shot goes on while the enemy moves.
        enemy->action.velocity = {0.1f, 0.0f, 0.0f, 0.0f};
        ctrl->Update(kFrame);
        EXPECT_EQ(Flag(ChrStatusFlag::AttackCancel), index == 0) << index;
    }
}

TEST_F(EnemyAttackTest, ComboStepsStopAtTheLastStep) {
    EnemyComboEntry combo;
    for (zk_int32 s = 0; s < 4; ++s) combo.steps[s].stepByte = static_cast<zk_uint8>(10 + s);
    ZKTest::PutEnemyComboEntry(combos, 0, combo);
    MakeEnemy();
    ASSERT_TRUE(ctrl->StartCombo(0));
    // The byte stays up, so every frame may go on to the next step. Eight frames are more than the
    // three advances there are, and the step must stay at 3 with its value 10 + 3 = 13.
    enemy->status.statusByteE106 = 1;
    for (zk_int32 frame = 0; frame < 8; ++frame) {
        Play(1);
        EXPECT_EQ(enemy->status.attackRequestKind, EnemyAttackCtrl::kRequestEnd);
    }
    EXPECT_EQ(ctrl->GetStep(), 3);
    EXPECT_EQ(enemy->status.comboStep, 3);
    EXPECT_EQ(enemy->status.attackStepValue, 13);
}

TEST_F(EnemyAttackTest, ADashApproachEndsInRangeAtItsTimeOrWithoutItsMoveRow) {
    // Both rows allow 0.35 s of approach. At 0.1 s a frame, three active frames reach 0.3 and the
    // fourth passes the limit, hence the 3 in the table.
    Install(ChrParamSlot::EnemyAttackMoveParam, {ZKTest::EnemyAttackMoveRow(kMoveRowId, 0.35f, 1),
                                                 ZKTest::EnemyAttackMoveRow(kMoveRowId + 1, 0.35f, 1, 1)});
    struct Case {
        zk_int32 moveRow;
        zk_float32 distance;        // while it approaches (it starts out of range)
        zk_int32 framesUntilEnd;    // active frames before the one that ends it
        ChrStatusFlag flag;
    };
    const Case cases[] = {
        {kMoveRowId, 2.0f, 0, ChrStatusFlag::EndApproach},       // in range
        {kMoveRowId, 10.0f, 3, ChrStatusFlag::EndApproach},      // the approach time runs out
        {kMoveRowId + 1, 10.0f, 3, ChrStatusFlag::AttackCancel},       // ... and cancels instead
        {kMoveRowId + 9, 10.0f, 0, ChrStatusFlag::EndApproach},  // no attack-move row
    };
    for (const Case& c : cases) {
        EnemyAttackEntry dash;
        dash.kind = EnemyAttackCtrl::kKindDash;
        dash.attackParamId = c.moveRow;
        dash.values[1] = 3.0f;
        PutAttack(4, dash);
        MakeEnemy();
        // Must be out of range at the start, or the dash would turn plain before the approach
        // begins.
        LockOnAt(10.0f);
        ASSERT_TRUE(ctrl->StartAttack(4));
        ASSERT_EQ(ctrl->GetKind(), EnemyAttackCtrl::kKindDash);
        Play(1);  // the event is seen: the attack is active from the next frame
        // Only now does the target move to the case's distance, so the first case comes into range
        // during the approach.
        LockOnAt(c.distance);
        for (zk_int32 frame = 0; frame < c.framesUntilEnd; ++frame) {
            Play(1);
            EXPECT_FALSE(Flag(c.flag)) << c.moveRow << " frame " << frame;
        }
        Play(1);
        EXPECT_TRUE(Flag(c.flag)) << c.moveRow;
    }
}

TEST_F(EnemyAttackTest, TheApproachBlendRunsFromNearToFar) {
    EnemyAttackEntry entry;
    entry.values[6] = 8.0f;  // blend far
    entry.values[7] = 4.0f;  // blend near
    PutAttack(0, entry);
    MakeEnemy();
    ASSERT_TRUE(ctrl->StartAttack(0));
    // The blend is (distance - 4) / (8 - 4), held between 0 and 1: 6 gives 0.5, 3 gives 0 and 9
    // gives 1.
    for (const auto& [distance, blend] : {std::pair{6.0f, 0.5f}, std::pair{3.0f, 0.0f}, std::pair{9.0f, 1.0f}}) {
        LockOnAt(distance);
        // Two frames, as the first only sees the attack's event and the blend is worked out once
        // the attack is active.
        Play(2);
        EXPECT_FLOAT_EQ(enemy->status.approachBlend, blend) << distance;
    }
    // With no target to measure, the blend takes its far value.
    enemy->lock.target = nullptr;
    Play(1);
    EXPECT_EQ(enemy->status.approachBlend, 1.0f);
}

TEST_F(EnemyAttackTest, TheLineOfSightIsBlockedOnlyByWhatIsNeitherTheEnemyNorItsTarget) {
    MakeEnemy();
    MapEntity wall;
    MapEntity targetBody;
    // Ties the body to the target, so that a hit on it can be recognised as the target's own.
    target.entity = &targetBody;
    LockOnAt(10.0f);
    EXPECT_FALSE(ctrl->IsSightBlocked(&target));
    // The cast runs 0.8 m above the feet: a sphere on the ground beside the line does not block.
    ASSERT_TRUE(bodies.Add(&wall, {0.0f, 0.0f, 5.0f, 0.3f}, 30));
    EXPECT_FALSE(ctrl->IsSightBlocked(&target));
    bodies.Clear();
    ASSERT_TRUE(bodies.Add(&targetBody, {0.0f, 0.8f, 5.0f, 0.3f}, 30));
    EXPECT_FALSE(ctrl->IsSightBlocked(&target));
    // The wall stands behind the target's body, so the test has to look past that first hit to
    // find it.
    ASSERT_TRUE(bodies.Add(&wall, {0.0f, 0.8f, 6.0f, 0.3f}, 30));
    EXPECT_TRUE(ctrl->IsSightBlocked(&target));
    // The target raised: its aim point lifts the line above the wall.
    target.targetPoint = {0.0f, 20.0f, 10.0f, 1.0f};
    bodies.Clear();
    // The line now climbs towards a height of 20 and is about 18 m up at z = 9, far above a sphere
    // of radius 0.3 near the ground.
    ASSERT_TRUE(bodies.Add(&wall, {0.0f, 0.8f, 9.0f, 0.3f}, 30));
    EXPECT_FALSE(ctrl->IsSightBlocked(&target));
}

TEST_F(EnemyAttackTest, ADashTestsItsSightEveryHalfSecondAndEndsWhenBlocked) {
    // An approach time of 100 s, and a range of 1 against a target 10 away, leave the blocked
    // sight as the only thing that can end the dash.
    Install(ChrParamSlot::EnemyAttackMoveParam, {ZKTest::EnemyAttackMoveRow(kMoveRowId, 100.0f)});
    EnemyAttackEntry dash;
    dash.kind = EnemyAttackCtrl::kKindDash;
    dash.attackParamId = kMoveRowId;
    dash.values[1] = 1.0f;
    PutAttack(4, dash);
    MakeEnemy();
    MapEntity wall;
    LockOnAt(10.0f);
    ASSERT_TRUE(ctrl->StartAttack(4));
    Play(2, 0.125f);  // the first active frame tests: clear
    EXPECT_FALSE(ctrl->IsObstructed());
    // Put in place after the first test found the line clear, so the following frames still work
    // with an outdated result.
    ASSERT_TRUE(bodies.Add(&wall, {0.0f, 0.8f, 5.0f, 0.5f}, 30));
    // The last result holds for 0.5 s.
    for (zk_int32 frame = 0; frame < 3; ++frame) {
        Play(1, 0.125f);
        EXPECT_FALSE(ctrl->IsObstructed()) << frame;
        EXPECT_FALSE(Flag(ChrStatusFlag::EndApproach)) << frame;
    }
    // The fourth frame after the test: 4 × 0.125 reaches 0.5 s, the line is tested again and the
    // wall is found.
    Play(1, 0.125f);
    EXPECT_TRUE(ctrl->IsObstructed());
    EXPECT_TRUE(Flag(ChrStatusFlag::EndApproach));
}

// Uses a plain TEST and not the fixture, so no game exists. The controller must then take the
// sight as clear and refuse attacks without reaching for the game's managers.
TEST(EnemyAttackWithoutGame, TheSightIsNeverBlockedAndNoAttackStarts) {
    ASSERT_EQ(GetGameManager(), nullptr);
    Enemy enemy;
    EntityTarget target;
    target.position = {0.0f, 0.0f, 5.0f, 1.0f};
    enemy.lock.target = &target;
    EnemyAttackCtrl ctrl;
    ASSERT_TRUE(ctrl.SetCharacter(&enemy));
    // A controller that already has a character refuses another, even the same one.
    EXPECT_FALSE(ctrl.SetCharacter(&enemy));
    EXPECT_FALSE(ctrl.IsSightBlocked(&target));
    EXPECT_FALSE(ctrl.StartAttack(0));
    enemy.Request(0);
    ctrl.Update(kFrame);
    EXPECT_EQ(enemy.status.attackRequestKind, 0);
    EXPECT_FALSE(ctrl.GetBehaviourSet().HasFirstRow());
    // Release lets go of the character, after which the getter answers null.
    ctrl.Release();
    EXPECT_EQ(ctrl.GetCharacter(), nullptr);
}

}  // namespace EnemyAttackCtrlTestDetail
