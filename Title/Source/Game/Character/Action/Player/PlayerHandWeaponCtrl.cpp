/*
 * Turns the frame's resolved pad commands for a player's two hands into attack, cast, guard and
 * item requests. The results go to the character's status record, motion record, attack-damage
 * slots and weapon effects. Update runs the steps in a fixed order: request words, the main step
 * with both hands and the guard, then the guard counter and the status bytes derived from them.
 * Registering an attack leaves ids and costs in pending members, and OnAttackEvent later matches
 * an event against those ids to settle what the attack costs. The hand commands and the guard step
 * share a pending guard, which can wait over several frames until the motion state lets it be
 * taken.
 */
#include "Title/Source/Game/Character/Action/Player/PlayerHandWeaponCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackRequests.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"
#include "Title/Source/Game/Character/Input/WeaponHandContext.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace PlayerHandWeaponCtrlDetail {

// Action-flag bits the controller reads (set 0 is request group 0, set 2 group 2, set 3 group 3).
constexpr zk_int32 kSet0ClearAttacks = 5;
constexpr zk_int32 kSet0Hand0 = 8;
constexpr zk_int32 kSet0Hand1 = 9;
constexpr zk_int32 kSet0Item = 11;
constexpr zk_int32 kSet2SwitchOneHand = 1;
constexpr zk_int32 kSet2TwoHandRight = 2;
constexpr zk_int32 kSet2Dual = 3;
constexpr zk_int32 kSet2Hand0Request = 7;
constexpr zk_int32 kSet2Hand1Request = 8;
constexpr zk_int32 kSet2SpellSlot = 9;
constexpr zk_int32 kSet2Hand0Hold = 11;
constexpr zk_int32 kSet2Hand1Hold = 12;
constexpr zk_int32 kSet3Hand0Clear = 9;
constexpr zk_int32 kSet3Hand1Clear = 10;

// Kinds 13 to 15 are two-weapon attacks: one hand's command registers steps for both hands, and
// WriteAttack records it under hand 0.
bool TwoWeaponKind(zk_int32 kind) {
    return kind >= 13 && kind <= 15;
}

// True means the attack leaves a raised guard standing: HandCommand then does not lower the guard,
// WriteAttack does not raise GuardCancel, and CanGuard still accepts a guard beside the attack.
bool LeavesGuard(zk_int32 subType) {
    return subType == 4 || subType == 5;
}

// Buttons 1 and 2 start attacks. With the other buttons, HandCommand ignores melee and catalyst
// commands and can only continue a ranged or item attack.
bool MainButton(zk_int32 button) {
    return button == 1 || button == 2;
}

// The row of the id with the bytes its table holds from it on.
PlayerParamRow Row(ChrParamSlot slot, zk_int32 id) {
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    // A negative id, such as the -1 BuildRequest uses for no weapon, must stop here, because the
    // cast to unsigned below would turn it into a very large id.
    if (characters == nullptr || id < 0) return {};
    const ParamTable table = characters->GetParamTable(slot);
    const void* row = table.FindRow(static_cast<zk_uint32>(id));
    return PlayerParamRow(row, static_cast<zk_uint32>(table.BytesFrom(row)));
}

// For a caller that already holds the row pointer and only lacks the byte count; a null pointer
// gives an empty row.
PlayerParamRow RowOf(ChrParamSlot slot, const void* row) {
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr || row == nullptr) return {};
    return PlayerParamRow(row, static_cast<zk_uint32>(characters->GetParamTable(slot).BytesFrom(row)));
}

// Hand 0 holds the left weapon, hand 1 the right.
zk_int32 HandWeaponId(const EquipData& equip, zk_int32 hand) {
    return GetSlotEquipItemId(&equip, hand == 1 ? EquipData::kSelectorRight : EquipData::kSelectorLeft);
}

// A missing motion record counts as an inactive slot, so callers may pass null.
bool Active(const ChrMotionStateRecord* motion, zk_int32 slot) {
    return motion != nullptr && ChrMotionStateRecord::IsActive(motion->GetNodeState(slot));
}

// Both bits have to be set: a slot with only the transition bit does not count as in transition.
bool InTransition(const ChrMotionStateRecord* motion, zk_int32 slot) {
    return motion != nullptr && (motion->GetNodeState(slot) & (kNodeStateActive | kNodeStateInTransition)) ==
                                    (kNodeStateActive | kNodeStateInTransition);
}

// Keeps a hand's switch word and its stance-change flag in step: a nonzero word raises the flag
// and 0 lowers it. Writing the word directly would let the two disagree.
void SetWord(ChrStatusRecord& status, zk_int32 hand, zk_int32 value) {
    status.handSwitchWords[hand] = value;
    status.SetStatusFlag(hand == 0 ? ChrStatusFlag::StanceChangeLeft : ChrStatusFlag::StanceChangeRight, value != 0);
}

// The y component is left out, so a velocity of (3, -10, 4) gives 5. Without a physical proxy the
// speed counts as 0.
zk_float32 HorizontalSpeed(const CharacterCtrl* character) {
    const ChrPhysicalProxy* proxy = character != nullptr ? character->GetPhysicalProxy() : nullptr;
    if (proxy == nullptr) return 0.0f;
    const Vector4& v = proxy->GetMeasuredVelocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace PlayerHandWeaponCtrlDetail

// Damage steps go to the character's attack-damage slots; a registered step marks its hand.
class PlayerHandWeaponCtrl::StepSink final : public PlayerAttackStepSink {
public:
    explicit StepSink(PlayerHandWeaponCtrl& owner) : m_owner(owner) {}
    // The slot is written even for damage id 0, but only a nonzero id marks the hand as having an
    // attack registered. The hand test also keeps the index inside the two marks.
    void SetAttackSlot(zk_int32 index, zk_int32 damageId, const PlayerDamageBlock& block, zk_int32 hand,
                       zk_float32 staminaCost) override {
        (void)staminaCost;
        Forward(index, damageId, block, hand);
        if (damageId != 0 && (hand == 0 || hand == 1)) m_owner.m_attackRegistered[hand] = 1;
    }
    // Uses the block's attack id as the damage id as well, and marks the hand whatever that id is.
    void RegisterStep(zk_int32 index, const PlayerDamageBlock& block, zk_int32 hand) override {
        Forward(index, block.attackId, block, hand);
        if (hand == 0 || hand == 1) m_owner.m_attackRegistered[hand] = 1;
    }

private:
    void Forward(zk_int32 index, zk_int32 damageId, const PlayerDamageBlock& block, zk_int32 hand) {
        ChrAttackDamageCtrl* damage =
            m_owner.m_character != nullptr ? m_owner.m_character->GetAttackDamageCtrl() : nullptr;
        if (damage == nullptr) return;
        AttackRequest request;
        request.damageParamId = damageId;
        // Only hand 1 maps to the right selector; any other hand value falls to the left one.
        request.sourceIndex = hand == 1 ? EquipData::kSelectorRight : EquipData::kSelectorLeft;
        request.modifiers = block.modifiers;
        damage->SetAttackSlot(index, request, block.attackId);
    }

    PlayerHandWeaponCtrl& m_owner;
};

PlayerHandWeaponCtrl::~PlayerHandWeaponCtrl() {
    // Finalise clears the counter flag and the pointers it handles, so running it here after an
    // earlier call finds nothing left to release.
    Finalise();
}

bool PlayerHandWeaponCtrl::Init(PlayerCtrl* character, WeaponEffectHost* effectHost) {
    // An object that is already bound refuses a second Init; Finalise has to come first.
    if (m_character != nullptr || character == nullptr) return false;
    ZKKR::ZKAllocator* allocator = character->GetAllocator();
    if (allocator == nullptr) return false;
    WeaponEffectSlots* slots = new (allocator) WeaponEffectSlots();
    if (slots == nullptr) return false;
    slots->Init();
    if (!slots->Bind(character, effectHost)) {
        ZKKR::DeleteObject(slots, allocator);
        return false;
    }
    // Members are set only once the slots are bound, so a failed Init leaves the object unbound
    // and Init can be called again.
    m_effectSlots = slots;
    m_character = character;
    return true;
}

void PlayerHandWeaponCtrl::Finalise() {
    // The guarding counter lives in the status record and outlasts this object, so the one count
    // held here is given back. This has to happen before m_character is cleared, because Status()
    // reads through it.
    if (m_guardCounterHeld != 0) {
        ChrStatusRecord* status = Status();
        zk_int32* counter = status != nullptr ? &status->requestCounters[ChrStatusRecord::kCounterGuarding] : nullptr;
        if (counter != nullptr && *counter > 0) --*counter;
        m_guardCounterHeld = 0;
    }
    if (m_effectSlots != nullptr) {
        m_effectSlots->StopAll();
        // The slots came from the character's allocator and must return to it, which is why the
        // character pointer is dropped only afterwards.
        ZKKR::DeleteObject(m_effectSlots, m_character != nullptr ? m_character->GetAllocator() : nullptr);
        m_effectSlots = nullptr;
    }
    m_character = nullptr;
    m_criticalTarget = ChrHandle();
    m_criticalKind = 0;
}

// Null before Init and after Finalise; a non-null result also proves that m_character is set,
// which several methods rely on.
ChrStatusRecord* PlayerHandWeaponCtrl::Status() const {
    return m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
}

ChrMotionStateRecord* PlayerHandWeaponCtrl::Motion() const {
    return m_character != nullptr ? m_character->GetMotionStateRecord() : nullptr;
}

// Hands over the addresses of the resolver's own commands, not copies. With a null resolver the
// commands are dropped, and TakeCommand and QueryCast then ask the manipulator instead.
void PlayerHandWeaponCtrl::SetCommandSource(const PadAttackCommandResolver* resolver) {
    if (resolver == nullptr) {
        SetCommands(nullptr, nullptr, nullptr);
        return;
    }
    SetCommands(&resolver->GetAttackCommand(0), &resolver->GetAttackCommand(1), &resolver->GetCastCommand());
}

// An override wins over the character. Otherwise each call binds the shared m_env again and
// returns a reference to it, so a nested call, as from HandCommand into RegisterSteps, rebinds the
// object the outer caller still uses.
const PlayerAttackEnv& PlayerHandWeaponCtrl::GetAttackEnv() {
    if (m_attackEnvOverride != nullptr) return *m_attackEnvOverride;
    PlayerAttack::BindCharacter(m_env, m_envStats, m_envStatus, m_character);
    return m_env;
}

// Joins a hand's command with the character's stamina and the parameter rows of its weapon, motion
// and ammunition. The steps that compute costs and damage read this request, not the command.
PlayerAttackRequest PlayerHandWeaponCtrl::BuildRequest(zk_int32 hand, const AttackCommand& command) const {
    namespace D = PlayerHandWeaponCtrlDetail;
    PlayerAttackRequest request;
    request.hand = hand;
    request.style = command.style;
    request.button = command.button;
    request.kind = command.kind;
    request.subType = command.subType;
    request.motionId = command.attackMotionId;
    request.twoWeapon = D::TwoWeaponKind(command.kind);
    // Both hands of a two-weapon attack register into the same sink, so hand 0 gets its own step
    // bases while hand 1 keeps the request's defaults.
    if (hand != 1 && request.twoWeapon) {
        request.firstStepBase = 5;
        request.secondStepBase = 5;
    }
    // Without a character the request holds just the command's values, with no stamina and no
    // parameter rows.
    if (m_character == nullptr) return request;
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    const ChrStaminaCtrl* stamina = action != nullptr ? action->GetStaminaCtrl() : nullptr;
    request.usableStamina = stamina != nullptr ? stamina->GetUsable() : 0.0f;
    const EquipData* equip = m_character->GetEquipData();
    zk_int32 weaponId = -1;
    // A fixed weapon takes its id from the resolver instead of the equipment, and the two weapon
    // flags set in the other branch keep their defaults.
    if (command.fixedWeapon != 0) {
        weaponId = PadAttackCommandResolver::GetFixedWeaponId(m_character, hand);
    } else if (equip != nullptr) {
        weaponId = D::HandWeaponId(*equip, hand);
        // The weapon the hand holds is the one in use; its durability is not tracked yet.
        request.sameWeapon = 1;
        request.usableWeapon = 1;
    }
    request.detail.weaponId = weaponId;
    request.weapon = D::Row(ChrParamSlot::WeaponParam, weaponId);
    // The category and type ids are read out of the weapon row, so without a weapon both of those
    // rows stay empty.
    if (request.weapon) {
        request.actionCategory =
            D::Row(ChrParamSlot::WeaponActionCategoryParam, request.weapon.I32(kWeaponActionCategoryIdAt));
        request.weaponType = D::Row(ChrParamSlot::WeaponTypeParam, request.weapon.I32(kWeaponTypeIdAt));
    }
    // Looked up by the command's motion id, so the motion row is filled even when no weapon was
    // found.
    request.motion = D::Row(ChrParamSlot::WeaponAttackMotionParam, command.attackMotionId);
    if (command.ammunition != nullptr)
        request.ammunition = PlayerHandWeaponCtrlDetail::RowOf(ChrParamSlot::ArrowParam, command.ammunition);
    return request;
}

// ---- The frame

void PlayerHandWeaponCtrl::Update(zk_float32 frameTime) {
    namespace D = PlayerHandWeaponCtrlDetail;
    if (m_character == nullptr || Status() == nullptr) return;
    EquipData* equip = m_character->GetEquipData();
    const ChrAsmCtrl* assembly = m_character->GetAppearance();
    if (equip == nullptr || assembly == nullptr || !assembly->IsEquipmentReady()) return;
    // Both hands need a weapon row. A hand whose id finds none ends the frame's work here, before
    // any request word, guard counter or status byte is touched.
    if (!D::Row(ChrParamSlot::WeaponParam, D::HandWeaponId(*equip, 0)) ||
        !D::Row(ChrParamSlot::WeaponParam, D::HandWeaponId(*equip, 1)))
        return;
    // The order matters: an attack written in MainStep clears the hand words set here, and the
    // guard hold and status bytes read the guard state and last attack that MainStep leaves
    // behind.
    UpdateRequestWords();
    MainStep(frameTime);
    UpdateGuardHold();
    UpdateStatusFlags();
    const ChrManipulator* manipulator = GetCharacterManipulator(m_character);
    // Advancing the spell slot comes last, so a cast in this frame still reads the spell index the
    // frame began with.
    if (manipulator != nullptr && manipulator->TestBit2(D::kSet2SpellSlot)) equip->AdvanceSpellSlot();
}

void PlayerHandWeaponCtrl::UpdateEffects(zk_float32 frameTime) {
    (void)frameTime;
    if (m_effectSlots != nullptr) m_effectSlots->Update();
}

// Writes each hand's switch word from the manipulator's bits and changes the hold style where no
// word is needed. The tests run in sequence and later ones overwrite earlier ones: with request,
// hold and clear all set for hand 0, its word goes 1, 3, 0.
void PlayerHandWeaponCtrl::UpdateRequestWords() {
    namespace D = PlayerHandWeaponCtrlDetail;
    ChrStatusRecord* status = Status();
    EquipData* equip = m_character != nullptr ? m_character->GetEquipData() : nullptr;
    const ChrManipulator* manipulator = GetCharacterManipulator(m_character);
    if (status == nullptr || equip == nullptr || manipulator == nullptr) return;
    const PlayerParamRow types[2] = {
        D::Row(ChrParamSlot::WeaponTypeParam,
               D::Row(ChrParamSlot::WeaponParam, D::HandWeaponId(*equip, 0)).I32(kWeaponTypeIdAt)),
        D::Row(ChrParamSlot::WeaponTypeParam,
               D::Row(ChrParamSlot::WeaponParam, D::HandWeaponId(*equip, 1)).I32(kWeaponTypeIdAt))};
    // A set byte routes a hold-style change through a request word (7, 8 or 10); a clear one lets
    // the style change at once, provided both hands may switch.
    const bool own[2] = {types[0].U8(kTypeOwnRequestAt) != 0, types[1].U8(kTypeOwnRequestAt) != 0};
    const zk_int32 style = equip->GetHoldStyle();
    // The hold level of the pad manipulator is always 0.
    constexpr zk_int32 kHoldLevel = 0;

    // Taken from hand 1's weapon type whatever the hold style is.
    status->attackWeaponByte = types[1].U8(kTypeWeaponByteAt);
    // In style 2 a request of hand 0 also writes 9 to hand 1's word when that weapon type has its
    // own request byte; style 3 is the mirror case for hand 1.
    const auto hand0Request = [&]() {
        D::SetWord(*status, 0, 1);
        if (style == 2 && own[1]) D::SetWord(*status, 1, 9);
    };
    const auto hand1Request = [&]() {
        D::SetWord(*status, 1, 1);
        if (style == 3 && own[0]) D::SetWord(*status, 0, 9);
    };
    if (manipulator->TestBit2(D::kSet2Hand0Request)) hand0Request();
    // Running second, hand 1 can replace the 9 that hand 0 just wrote. With both bits set, style 2
    // with own[1] goes from words {1, 9} to {1, 1}, while style 3 with own[0] ends as {9, 1}.
    if (manipulator->TestBit2(D::kSet2Hand1Request)) hand1Request();
    if (manipulator->TestBit0(D::kSet0ClearAttacks)) {
        ClearRegisteredAttacks();
        equip->ResetInventoryState();
        status->SetStatusFlag(ChrStatusFlag::AttackCancel, true);
    }
    // A hold replaces the request value written above, so the word becomes 3 rather than 1.
    if (manipulator->TestBit2(D::kSet2Hand0Hold)) {
        D::SetWord(*status, 0, kHoldLevel + 3);
        if (style == 2 && own[1]) D::SetWord(*status, 1, 9);
    }
    if (manipulator->TestBit2(D::kSet2Hand1Hold)) {
        D::SetWord(*status, 1, kHoldLevel + 3);
        if (style == 3 && own[0]) D::SetWord(*status, 0, 9);
    }
    // The clear bits come after requests and holds, so they win when set in the same frame.
    if (manipulator->TestBit3(D::kSet3Hand0Clear)) D::SetWord(*status, 0, 0);
    if (manipulator->TestBit3(D::kSet3Hand1Clear)) D::SetWord(*status, 1, 0);

    const bool bothMaySwitch = equip->CanSwitchHand(0) && equip->CanSwitchHand(1);
    // The three style changes form one chain, so at most one runs per frame, and this one comes
    // first. It acts only from style 1 or 4.
    if (manipulator->TestBit2(D::kSet2TwoHandRight)) {
        if (style == 1 || style == 4) {
            // Hand 1's word is cleared first so that a request from earlier in this frame does not
            // survive the switch.
            D::SetWord(*status, 1, 0);
            if (own[0]) {
                D::SetWord(*status, 0, 8);
            } else if (bothMaySwitch) {
                EquipQueries::SetTwoHanded(m_character, 1);
            }
        }
    } else if (manipulator->TestBit2(D::kSet2SwitchOneHand)) {
        // Style 4 refreshes the hold style directly, without the own-request byte or the switch
        // check that style 1 goes through.
        if (style == 4) {
            D::SetWord(*status, 0, 0);
            D::SetWord(*status, 1, 0);
            EquipQueries::RefreshHoldStyle(m_character);
        } else if (style == 1) {
            D::SetWord(*status, 0, 0);
            if (own[1]) {
                D::SetWord(*status, 1, 7);
            } else if (bothMaySwitch) {
                EquipQueries::RefreshHoldStyle(m_character);
            }
        }
    } else if (manipulator->TestBit2(D::kSet2Dual)) {
        if (style == 2 || style == 3) {
            // Picks the hand that also receives the 9 above: hand 1 in style 2, hand 0 in style 3.
            const zk_int32 hand = style == 2 ? 1 : 0;
            if (own[hand]) {
                D::SetWord(*status, hand, 10);
            } else if (bothMaySwitch) {
                EquipQueries::SetTwoHanded(m_character, 0);
            }
        } else if (style == 5 || style == 6) {
            // Styles 5 and 6 skip both the own-request byte and the switch check.
            EquipQueries::SetTwoHanded(m_character, 0);
        }
    }
}

void PlayerHandWeaponCtrl::MainStep(zk_float32 frameTime) {
    namespace D = PlayerHandWeaponCtrlDetail;
    ChrStatusRecord* status = Status();
    if (status == nullptr) return;
    // Zero means nothing has been requested yet this frame. CanGuard and the item branch of
    // HandCommand test it, so it has to be reset before the hands run.
    status->attackRequestKind = 0;
    UpdateLockCounter();
    SearchCritical();
    // A critical takes over the rest of the step: hand commands, guard step, item flag, attack
    // rate and lean are not run in that frame.
    if (CriticalMayRun()) {
        RunCritical();
        return;
    }
    // Hand 0 runs first, so when both hands attack in one frame hand 1's request code is the one
    // that remains. A hand 0 attack also makes CanGuard refuse hand 1's guard unless its sub type
    // is 4 or 5.
    HandCommand(0);
    HandCommand(1);
    // Runs after both hands so that a guard either of them has just left pending can be taken in
    // the same frame.
    GuardStep();
    const ChrManipulator* manipulator = GetCharacterManipulator(m_character);
    status->itemFlag = manipulator != nullptr && manipulator->TestBit0(D::kSet0Item) ? 1 : 0;
    if (status->lastAttackSubType == kSubTypeCatalyst && status->itemUseGuard != 0) {
        if (m_effectSlots != nullptr) m_effectSlots->StopKind1();
        ClearRegisteredAttacks();
    }
    // Computed after the guard step because a raised guard forces the rate to 1.
    status->attackRate = ComputeAttackRate();
    PlayerActionCtrl* action = m_character->GetPlayerActionCtrl();
    // UseItem sets m_itemUsed during the hand commands. If neither hand used the item this frame
    // while the action is still busy with it, the item is reported done, and the mark is reset for
    // the next frame.
    if (m_itemUsed == 0 && action != nullptr && action->IsItemBusy()) action->SetItemDone(true);
    m_itemUsed = 0;
    UpdateLean(frameTime);
}

// Moves the counter on changes of the lock, not on its level. If the target dodges while locked,
// the counter goes from 0 to 1 and stays there, and the frame that loses the lock takes it back to
// 0. MainStep has already checked the status record used here.
void PlayerHandWeaponCtrl::UpdateLockCounter() {
    ChrStatusRecord* status = Status();
    const bool locked = status->lockFlag != 0;
    if (!locked && m_previousLockFlag != 0) {
        if (status->lockCounter > 0) --status->lockCounter;
    } else if (locked && status->lockCounter == 0 && status->lockBlockWord == 0 && TestHoldSetA(m_character)) {
        // The locked target dodging or rolling gives the counter its one count.
        const CharacterLockTargetCtrl* lock = m_character->GetLockTargetCtrl();
        const TargetCtrl* target = lock != nullptr ? lock->GetLockedTarget() : nullptr;
        const CharacterCtrl* other = target != nullptr ? CharacterCtrl::CastFrom(target->GetEntity()) : nullptr;
        if (other != nullptr) {
            const ChrStatusRecord* otherStatus = other->GetStatusRecord();
            if (PlayerHandWeaponCtrlDetail::Active(other->GetMotionStateRecord(), kNodeSlotDodge) ||
                (otherStatus != nullptr && otherStatus->rollingFlag != 0)) {
                status->lockCounter = 1;
            }
        }
    }
    // Stored last because the test for a lost lock compares this frame with the previous one.
    m_previousLockFlag = locked ? 1 : 0;
}

// Moves the lean weight toward a target between 0 and 1, which is above 0 only during a special
// action on a slope.
void PlayerHandWeaponCtrl::UpdateLean(zk_float32 frameTime) {
    ChrStatusRecord* status = Status();
    const ChrMotionStateRecord* motion = Motion();
    zk_float32 target = 0.0f;
    if (motion != nullptr && motion->specialActionWord != 0 && status->slopeFlag != 0) {
        // The sign is flipped, so only negative slope angles lean. With m_leanAngle 30, an angle
        // of -15 gives 0.5, -45 is capped at 1, and +15 gives -0.5, which is raised to 0.
        target = status->slopeAngle / -m_leanAngle;
        target = target < 0.0f ? 0.0f : target > 1.0f ? 1.0f : target;
    }
    const zk_float32 step = m_leanRate * frameTime;
    if (m_leanWeight < target) {
        // The weight changes by at most one step and lands exactly on the target: from 0.95 with
        // step 0.1 and target 1 it becomes 1, not 1.05, so it does not swing around the target.
        m_leanWeight = m_leanWeight + step < target ? m_leanWeight + step : target;
    } else if (m_leanWeight > target) {
        m_leanWeight = m_leanWeight - step > target ? m_leanWeight - step : target;
    }
    status->leanWeight = m_leanWeight;
    status->leanVector = {m_leanVector.x * m_leanWeight, m_leanVector.y * m_leanWeight,
                          m_leanVector.z * m_leanWeight, 0.0f};
}

// ---- Hand commands

void PlayerHandWeaponCtrl::ClearRegisteredAttacks() {
    // Empties the damage slots only; the per-hand registered marks stay until OnAttackEvent resets
    // them.
    ChrAttackDamageCtrl* damage = m_character != nullptr ? m_character->GetAttackDamageCtrl() : nullptr;
    if (damage != nullptr) damage->ClearAttackSlots();
}

// Registers the damage steps of the request and, for a two-weapon attack, those of the other hand.
// Only the first registration's id is kept, so OnAttackEvent matches on the hand that gave the
// command.
void PlayerHandWeaponCtrl::RegisterSteps(const PlayerAttackRequest& request) {
    StepSink sink(*this);
    const PlayerAttackEnv& env = GetAttackEnv();
    m_pendingIdA = PlayerAttack::RegisterDamageSteps(env, request, sink);
    // A hand above 1 must stop here because the other hand is found as 1 minus this one.
    if (!request.twoWeapon || request.hand > 1 || m_character == nullptr) return;
    // A two-weapon attack also registers the other hand's request.
    const AttackCommand* command = GetCommand(1 - request.hand);
    // The other hand may have no command of its own, so an empty one is used and then given this
    // attack's kind, style, button, sub type and motion. Both hands thus play the same attack.
    AttackCommand other = command != nullptr ? *command : AttackCommand{};
    other.kind = static_cast<zk_uint8>(request.kind);
    other.style = static_cast<zk_uint8>(request.style);
    other.button = static_cast<zk_uint8>(request.button);
    other.subType = static_cast<zk_uint8>(request.subType);
    other.attackMotionId = request.motionId;
    // Cleared so that BuildRequest takes the other hand's weapon from the equipment.
    other.fixedWeapon = 0;
    const PlayerAttackRequest otherHand = BuildRequest(1 - request.hand, other);
    const PlayerAttackRequest mirrored = PlayerAttack::MirrorRequest(request, otherHand);
    PlayerAttack::RegisterDamageSteps(env, mirrored, sink);
}

void PlayerHandWeaponCtrl::RegisterRangedSteps(const PlayerAttackRequest& request) {
    StepSink sink(*this);
    const PlayerAttackEnv& env = GetAttackEnv();
    zk_int32 attackId = 0;
    // If no step is registered, no effect is started and the pending ammunition id keeps its
    // earlier value.
    if (!PlayerAttack::RegisterRangedStep(env, request, sink, &attackId)) return;
    // The ammunition's weapon-model effect, owned by the step, on the weapon's dummy polygon.
    constexpr zk_int32 kAmmunitionDummyPoly = 201;
    // The effect id is the first word of the ammunition's parameter row.
    const zk_int32 effectId = request.ammunition.I32(0);
    if (m_effectSlots != nullptr) m_effectSlots->SetWeaponEffect(effectId, attackId, kAmmunitionDummyPoly, request.hand);
    // OnAttackEvent compares an event's id with this one to settle the ammunition.
    m_pendingAmmunitionId = attackId;
    if (!request.twoWeapon || request.hand > 1 || m_character == nullptr) return;
    // A two-weapon attack shoots from the other hand too.
    const AttackCommand* command = GetCommand(1 - request.hand);
    AttackCommand other = command != nullptr ? *command : AttackCommand{};
    other.attackMotionId = request.motionId;
    other.fixedWeapon = 0;
    const PlayerAttackRequest mirrored = PlayerAttack::MirrorRequest(request, BuildRequest(1 - request.hand, other));
    if (PlayerAttack::RegisterRangedStep(env, mirrored, sink, nullptr) && m_effectSlots != nullptr) {
        // The second effect carries the first hand's attack id; the id of the mirrored step is not
        // asked for.
        m_effectSlots->SetWeaponEffect(effectId, attackId, kAmmunitionDummyPoly, mirrored.hand);
    }
}

// The flags do not all behave alike. Without drain the old drain values stay in the status record,
// while rates and ammunition that are switched off are overwritten with 0.
void PlayerHandWeaponCtrl::WriteValues(const PlayerAttackValues& values, bool drain, bool firstRates,
                                       bool ammunition, bool secondRates) {
    ChrStatusRecord* status = Status();
    status->pendingStaminaCost = values.staminaCost;
    status->attackValueKind = values.block.kind;
    status->attackValueFactors[0] = values.block.a;
    status->attackValueFactors[1] = values.block.b;
    status->attackValueFactors[2] = values.block.c;
    status->attackValueFactors[3] = values.block.d;
    status->attackValueFactors[4] = values.block.fifth;
    for (zk_int32 i = 0; i < 4; ++i) status->attackValueRates[i] = values.block.rates[i];
    status->attackValueFinalWord = values.block.finalWord;
    if (drain) {
        status->staminaDrain[0] = values.drain[0];
        status->staminaDrain[1] = values.drain[1];
        status->staminaDrainFlag = values.drainFlag;
    }
    for (zk_int32 pair = 0; pair < 2; ++pair) {
        const bool take = pair == 0 ? firstRates : secondRates;
        status->staminaRatePairs[pair][0] = take ? values.staminaRates[pair][0] : 0.0f;
        status->staminaRatePairs[pair][1] = take ? values.staminaRates[pair][1] : 0.0f;
    }
    status->ammunitionValue = ammunition ? values.ammunitionValue : 0.0f;
    status->calculatorValue = values.calculatorValue;
    status->motionValue = values.motionValue;
}

// Tells whether a non-main button carries on the attack begun before: a ranged or item sub type,
// the same hand and the same variant. Buttons 2 and 4 share a variant, so an attack begun with 2
// continues with 4 but not with 3. Two-weapon attacks are recorded under hand 0, so only that hand
// continues them.
bool PlayerHandWeaponCtrl::LastAttackContinues(const PlayerAttackRequest& request) const {
    const ChrStatusRecord* status = Status();
    const zk_int32 last = status->lastAttackSubType;
    const bool ranged = (last >= 8 && last <= 11) || last == 16 || last == 17;
    const bool secondButton = request.button == 2 || request.button == 4;
    return ranged && status->lastAttackHand == request.hand &&
           status->GetStatusFlag(ChrStatusFlag::AttackVariant) == secondButton;
}

// A command set from outside is preferred; otherwise the manipulator is asked. The pointer then
// leads into m_queried and its content changes with the next query for the same hand.
const AttackCommand* PlayerHandWeaponCtrl::TakeCommand(zk_int32 hand) {
    const AttackCommand* given = GetCommand(hand);
    if (given != nullptr) return given;
    const zk_int32 at = hand == 1 ? 1 : 0;
    // Cleared first so that nothing from an earlier frame remains if there is no manipulator to
    // fill it.
    m_queried[at] = AttackCommand{};
    if (const ChrManipulator* manipulator = GetCharacterManipulator(m_character))
        manipulator->GetAttackCommand(at, &m_queried[at]);
    return &m_queried[at];
}

// Builds the hand's request and branches on its sub type. Each attack branch empties the damage
// slots before registering new steps, so steps of the previous attack do not mix with them.
void PlayerHandWeaponCtrl::HandCommand(zk_int32 hand) {
    namespace D = PlayerHandWeaponCtrlDetail;
    ChrStatusRecord* status = Status();
    ChrMotionStateRecord* motion = Motion();
    const ChrManipulator* manipulator = GetCharacterManipulator(m_character);
    if (status == nullptr || manipulator == nullptr || (hand != 0 && hand != 1)) return;
    if (!manipulator->TestBit0(hand == 0 ? D::kSet0Hand0 : D::kSet0Hand1)) return;
    const AttackCommand& command = *TakeCommand(hand);
    // Fixed-weapon commands run only while the ladder slot is active, and ordinary ones only while
    // it is not; a mismatch drops the command.
    if ((command.fixedWeapon != 0) != D::Active(motion, kNodeSlotLadder)) return;
    PlayerAttackRequest request = BuildRequest(hand, command);
    const PlayerAttackEnv& env = GetAttackEnv();
    EquipData* equip = m_character->GetEquipData();
    const bool main = D::MainButton(request.button);
    const zk_int32 subType = request.subType;

    if (subType >= 1 && subType <= 7) {
        if (!main) return;
        ClearRegisteredAttacks();
        // The cost goes into the request before the steps are registered, so RegisterSteps
        // receives a request that already carries it.
        request.staminaCost = PlayerAttack::ComputeStaminaCost(env, request);
        m_pendingIdA = 0;
        RegisterSteps(request);
        // The second code is for hand 1; WriteAttack picks one of the two by the hand.
        WriteAttack(request, kCodeAttack, kCodeAttack + 1);
        const PlayerAttackValues values = PlayerAttack::ComputeAttackValues(env, request);
        WriteValues(values, true, true, true, true);
        if (motion != nullptr) motion->attackIds[0] = request.motionId;
        status->inputHoldByte = 0;
        // Sub types 4 and 5 are made with the guard still up, so for them neither the raised nor
        // the pending guard is dropped.
        if (!D::LeavesGuard(subType)) {
            status->guardHandState = 0;
            m_pendingGuardKind = 0;
        }
    } else if (subType >= 8 && subType <= 11) {
        if (main) {
            ClearRegisteredAttacks();
            const PlayerAttackValues values = PlayerAttack::ComputeAttackValues(env, request);
            status->rangedStaminaCost = values.staminaCost;
            RegisterRangedSteps(request);
            WriteAttack(request, kCodeAttack, kCodeAttack + 1);
            WriteValues(values, true, false, false, true);
            if (motion != nullptr) motion->attackIds[0] = request.motionId;
            const zk_int32 category = request.weaponType.U8(kTypeCategoryAt);
            const zk_int32 row = WeaponHandContext::IsFirstRowButton(request.button) ? 0 : 1;
            status->ammunitionCategory = category;
            // The count is read before UseAmmo is called, so the status record holds the quantity
            // from before this shot.
            status->ammunitionCount = equip != nullptr ? equip->GetAmmoQuantity(category, row) : 0;
            if (equip != nullptr) equip->UseAmmo(category, row);
        } else if (LastAttackContinues(request)) {
            // Continuing an attack writes its values again but registers no step, clears no slot
            // and uses no ammunition.
            WriteAttack(request, kCodeContinue, kCodeContinue + 1);
            WriteValues(PlayerAttack::ComputeAttackValues(env, request), true, true, true, true);
        }
    } else if (subType == kSubTypeCatalyst) {
        if (!main) return;
        // Has to run before CastSpell, which reads the queried cast from the member this call
        // fills.
        const CastCommand& cast = QueryCast(*manipulator);
        const PlayerAttackValues values = PlayerAttack::ComputeAttackValues(env, request);
        WriteValues(values, false, false, false, false);
        // WriteValues was told to skip the drain, which would leave the previous attack's values,
        // so they are zeroed by hand.
        status->staminaDrain[0] = 0.0f;
        status->staminaDrain[1] = 0.0f;
        status->staminaDrainFlag = 0;
        // Three outcomes in order: an active cast is carried out, cast kind 1 is recorded as a
        // failure, and otherwise a pending cast id from an earlier cast is passed on to the
        // motion.
        if (cast.active != 0) {
            const zk_uint8* entry = PadAttackCommandResolver::GetCastEntry(cast.spellRow, request.style, request.button);
            // The attack values computed the cost; the entry's factor comes after them, and the
            // stamina the cast charges is the scaled cost.
            if (entry != nullptr) request.staminaCost *= PlayerParamRow(entry, kCastEntrySize).F32(kCastEntryStaminaAt);
            // Replaces the unscaled cost that WriteValues stored above: a cost of 20 with an entry
            // factor of 1.5 is charged as 30.
            status->pendingStaminaCost = request.staminaCost;
            CastSpell(request, entry, values);
        } else if (cast.castKind == 1) {
            WriteAttack(request, kCodeCastFailure, kCodeCastFailure + 1);
            status->castStrength = 0.0f;
            status->spellItemId = 0;
            if (motion != nullptr) motion->attackIds[1] = cast.spellId;
            // Dropping the id keeps later frames from entering the pending-cast branch after a
            // failure.
            m_pendingCastId = 0;
        } else if (m_pendingCastId != 0) {
            WriteAttack(request, kCodePendingCast, kCodePendingCast + 1);
            if (motion != nullptr) motion->attackIds[2] = m_pendingCastId;
        }
    } else if (subType == kSubTypeGuard) {
        if (!CanGuard(request)) return;
        // The frame's guard request: the guard motion asks the network for the guard while it is
        // set (the motion controller's end of frame clears it), and the guard state's animation
        // opens the window in which the guard step takes the pending guard.
        status->SetStatusFlag(ChrStatusFlag::GuardRequest, true);
        // Kind 1 stands for hand 1 and kind 2 for hand 0. GuardStep copies this number into
        // guardHandState, where 0 means no guard.
        m_pendingGuardKind = request.hand == 1 ? 1 : request.hand == 0 ? 2 : 0;
        m_pendingGuardCommandId = request.motionId;
        // The values wait in m_guard together with the pending kind, since GuardStep may take them
        // only in a later frame.
        m_guard = PlayerAttack::ComputeGuardValues(env, request);
        status->lastAttackStyle = static_cast<zk_uint8>(request.style);
    } else if (subType == kSubTypeItem) {
        if (!CanUseItem()) return;
        UseItem(request);
        // The other hand may already have written an attack in this frame; its values must not be
        // replaced by those of the item.
        if (status->attackRequestKind == 0) {
            WriteValues(PlayerAttack::ComputeAttackValues(env, request), true, true, true, true);
        }
    } else if (subType == kSubTypeItemAttack) {
        if (!CanUseItem()) return;
        UseItem(request);
        if (!main) {
            if (LastAttackContinues(request)) WriteAttack(request, kCodeContinue, kCodeContinue + 1);
            return;
        }
        // The attack itself starts only from basic movement with no attack running, although the
        // item has been used by this point.
        if (!D::Active(motion, kNodeSlotBasicMovement) || D::Active(motion, kNodeSlotAttack)) return;
        ClearRegisteredAttacks();
        const PlayerAttackValues values = PlayerAttack::ComputeAttackValues(env, request);
        WriteAttack(request, kCodeAttack, kCodeAttack + 1);
        WriteValues(values, true, true, true, false);
        if (motion != nullptr) motion->attackIds[0] = request.motionId;
    }
}

const CastCommand& PlayerHandWeaponCtrl::QueryCast(const ChrManipulator& manipulator) {
    if (m_cast != nullptr) return *m_cast;
    CastCommandHead head;
    manipulator.GetCastCommand(&head);
    // Reset before copying because the head fills only some of the fields; the rest would
    // otherwise keep values of an earlier cast.
    m_queriedCast = CastCommand{};
    m_queriedCast.spellRow = head.spellRow;
    m_queriedCast.spellId = head.spellId;
    m_queriedCast.value = head.value;
    m_queriedCast.active = head.active;
    m_queriedCast.hand = head.hand;
    m_queriedCast.castKind = head.castKind;
    m_queriedCast.zeroByte = head.zeroByte;
    return m_queriedCast;
}

void PlayerHandWeaponCtrl::CastSpell(PlayerAttackRequest& request, const zk_uint8* castEntry,
                                     const PlayerAttackValues& values) {
    ChrStatusRecord* status = Status();
    ChrMotionStateRecord* motion = Motion();
    EquipData* equip = m_character->GetEquipData();
    // The same choice of source that QueryCast made, without asking the manipulator a second time.
    const CastCommand& cast = m_cast != nullptr ? *m_cast : m_queriedCast;
    const PlayerAttackEnv& env = GetAttackEnv();
    request.spell = PlayerHandWeaponCtrlDetail::RowOf(ChrParamSlot::SpellParam, cast.spellRow);
    ClearRegisteredAttacks();
    // The selected spell slot's item is recorded, or 0 for cast kind 1 and when there is no
    // equipment.
    status->spellItemId = equip != nullptr && cast.castKind != 1
                              ? equip->GetEquipItemId(kEquipSlotSpells + equip->GetCurrentSpellIndex())
                              : 0;
    status->rangedStaminaCost = request.staminaCost;
    WriteAttack(request, kCodeCastFailure, kCodeCastFailure + 1);
    if (motion != nullptr) motion->attackIds[1] = cast.spellId;
    // Kept so that a later frame, in which the cast is no longer active, can write it as the
    // pending cast.
    m_pendingCastId = static_cast<zk_int32>(cast.value);
    // The attack is already written at this point; without an entry or a spell row the cast goes
    // no further and gets no damage step, effect or strength.
    if (cast.castKind == 1 || castEntry == nullptr || !request.spell) return;
    const PlayerSpellIds ids = PlayerAttack::ResolveSpellIds(env, request);
    PlayerDamageBlock block;
    StepSink sink(*this);
    if (PlayerAttack::BuildStepBlock(env, request, ids.bulletId, ids.damageId, true, block)) {
        sink.RegisterStep(request.secondStepBase, block, request.hand);
    }
    m_pendingCurrencyCost = ids.currencyCost;
    if (m_effectSlots != nullptr && cast.spellRow != nullptr) {
        m_effectSlots->SetFromParam(cast.spellRow, request.spell.size, ids.bulletId, request.hand);
    }
    // Links the cast to its later attack event, at which OnAttackEvent charges the currency and
    // hit points noted here.
    m_pendingSpellId = ids.bulletId;
    // The WriteValues call in HandCommand switched the second rate pair off and so zeroed it; a
    // cast that gets this far puts it back.
    status->staminaRatePairs[1][0] = values.staminaRates[1][0];
    status->staminaRatePairs[1][1] = values.staminaRates[1][1];
    status->calculatorValue = values.calculatorValue;
    if (env.status != nullptr) {
        const zk_int32 type = PlayerAttack::SpellType(request);
        // Only types 0 to 4 have an entry in the table; any other type changes no hit points.
        m_pendingHitPointChange = type >= 0 && type < 5 ? env.status->hitPointChanges[type] : 0.0f;
    }
    status->castStrength = PlayerAttack::ComputeCastStrength(env, request, PlayerParamRow(castEntry, kCastEntrySize).F32(0));
    // The cast is recorded with the inventory by the spell it cast.
    if (equip != nullptr) equip->SetInventoryValue(equip->GetEquipItemId(GetSpellSlot(equip, -1)));
}

// Records the request as the last attack, which later frames read for continuing attacks, guarding
// and movement rates.
void PlayerHandWeaponCtrl::WriteAttack(const PlayerAttackRequest& request, zk_int32 codeHand0, zk_int32 codeHand1) {
    namespace D = PlayerHandWeaponCtrlDetail;
    ChrStatusRecord* status = Status();
    if (status == nullptr) return;
    zk_int32 code = 0;
    zk_uint8 lastHand = 2;
    // A two-weapon attack takes hand 0's code even when hand 1 gave the command. Any hand other
    // than 0 or 1 without a two-weapon kind leaves code 0 and last hand 2.
    if (request.hand == 0 || request.twoWeapon) {
        code = codeHand0;
        lastHand = 0;
    } else if (request.hand == 1) {
        code = codeHand1;
        lastHand = 1;
    }
    // A fresh attack uses up both hand words of this frame and cancels the guard unless its sub
    // type is 4 or 5. Continuing an attack leaves words and guard as they are.
    if (codeHand0 != kCodeContinue) {
        D::SetWord(*status, 0, 0);
        D::SetWord(*status, 1, 0);
        if (!D::LeavesGuard(request.subType)) status->SetStatusFlag(ChrStatusFlag::GuardCancel, true);
    }
    status->attackRequestKind = code;
    status->lastAttackHand = lastHand;
    status->lastAttackKind = static_cast<zk_uint8>(request.kind);
    status->lastAttackSubType = static_cast<zk_uint8>(request.subType);
    status->lastAttackStyle = static_cast<zk_uint8>(request.style);
    // LastAttackContinues compares this flag with the next button to see whether it belongs to the
    // same attack.
    status->SetStatusFlag(ChrStatusFlag::AttackVariant, request.button == 2 || request.button == 4);
    status->attackHandCode = request.style == 3 || request.twoWeapon ? 3 : request.hand == 0 ? 1 : 0;
    // Set only for a hand 0 command whose weapon class is not 2. It tests the command's own hand,
    // so a two-weapon attack given by hand 1 gets 0.
    status->oneHandFlag = request.weapon.U8(kWeaponClassAt) != 2 && request.hand == 0 ? 1 : 0;
}

// ---- Items and guarding

bool PlayerHandWeaponCtrl::CanUseItem() const {
    namespace D = PlayerHandWeaponCtrlDetail;
    const ChrStatusRecord* status = Status();
    const ChrMotionStateRecord* motion = Motion();
    if (status == nullptr || !m_character->IsVitalAboveZero()) return false;
    if (D::Active(motion, kNodeSlotItemUse) || D::Active(motion, kNodeSlotCaught)) return false;
    // WriteAttack raises GuardCancel, so an attack that hand 0 has just written, other than sub
    // types 4 and 5, also blocks an item command of hand 1 in the same frame.
    return !status->GetStatusFlag(ChrStatusFlag::GuardCancel) && !status->GetStatusFlag(ChrStatusFlag::OnLadder) &&
           !status->GetStatusFlag(ChrStatusFlag::Rope);
}

void PlayerHandWeaponCtrl::UseItem(const PlayerAttackRequest& request) {
    if (ChrType::GetTraits(ChrType::FromCharacter(m_character)).role != 0) return;
    // Marked before the busy test so that a held item counts as used in every frame; otherwise
    // MainStep would report it done after the first one.
    m_itemUsed = 1;
    PlayerActionCtrl* action = m_character->GetPlayerActionCtrl();
    // While the item is busy its kind and value stay as they were when the use began.
    if (action == nullptr || action->IsItemBusy()) return;
    action->SetItemBusy(true);
    ChrStatusRecord* status = Status();
    const zk_uint8 category = request.weaponType.U8(kTypeCategoryAt);
    status->itemKind = category == 6 ? 1 : category == 7 ? 2 : 0;
    status->itemValue = request.weaponType.I32(kTypeItemValueAt);
}

bool PlayerHandWeaponCtrl::CanGuard(const PlayerAttackRequest& request) const {
    namespace D = PlayerHandWeaponCtrlDetail;
    const ChrStatusRecord* status = Status();
    const ChrMotionStateRecord* motion = Motion();
    if (status == nullptr || motion == nullptr) return false;
    const bool leaves = D::LeavesGuard(status->lastAttackSubType);
    // An attack requested in this frame excludes a guard, except for sub types 4 and 5.
    if (status->attackRequestKind != 0 && !leaves) return false;
    const bool special = status->actionKind == 1 && status->GetStatusFlag(ChrStatusFlag::GuardCancel);
    // A set block word is overcome in two cases: action kind 1 with GuardCancel raised, or a
    // special action whose last attack had sub type 4 or 5.
    if (!special && status->guardBlockWord != 0 && (motion->specialActionWord == 0 || !leaves)) return false;
    if (!IsAnyActionByteRaisedB(m_character)) return false;
    // Style 3 is tested against both lock words, so either one refuses the guard; in other styles
    // only the word of the guarding hand counts.
    if (motion->guardLockWords[0] != 0 && (request.hand == 0 || request.style == 3)) return false;
    if (motion->guardLockWords[1] != 0 && (request.hand == 1 || request.style == 3)) return false;
    // While a guard is pending, a hand may not take over from the other one: by the kinds
    // HandCommand assigns, state 1 belongs to hand 1 and state 2 to hand 0.
    if (m_pendingGuardKind != 0) {
        if ((request.hand == 0 && status->guardHandState == 1) || (request.hand == 1 && status->guardHandState == 2))
            return false;
    }
    return true;
}

// Decides when the pending guard becomes the real one. A guard that cannot be taken yet stays
// pending for a later frame.
void PlayerHandWeaponCtrl::GuardStep() {
    namespace D = PlayerHandWeaponCtrlDetail;
    ChrStatusRecord* status = Status();
    ChrMotionStateRecord* motion = Motion();
    if (status == nullptr || motion == nullptr) return;
    const bool special = status->actionKind == 1 && status->GetStatusFlag(ChrStatusFlag::GuardCancel);
    // During a special action, a last attack that does not keep the guard drops both the raised
    // and the pending one.
    if (motion->specialActionWord != 0 && !D::LeavesGuard(status->lastAttackSubType) &&
        (special || status->guardBlockWord != 0)) {
        status->guardHandState = 0;
        m_pendingGuardKind = 0;
    }
    motion->guardId = m_pendingGuardCommandId;
    // Lowered in every step and raised again below only while the attack's own guard applies.
    status->SetStatusFlag(ChrStatusFlag::AttackGuard, false);
    if (m_pendingGuardKind == 0 && D::Active(motion, kNodeSlotAttack) && motion->guardWord != 0) {
        const EquipData* equip = m_character->GetEquipData();
        const zk_int32 hand = status->lastAttackHand;
        // The last hand can be 2, for neither hand, and is therefore checked before it is used to
        // look up a weapon.
        const PlayerParamRow type =
            equip != nullptr && hand <= 1
                ? D::Row(ChrParamSlot::WeaponTypeParam,
                         D::Row(ChrParamSlot::WeaponParam, D::HandWeaponId(*equip, hand)).I32(kWeaponTypeIdAt))
                : PlayerParamRow{};
        if (type.I32(kTypeGuardWordAt) != 0) {
            status->SetStatusFlag(ChrStatusFlag::AttackGuard, true);
            status->guardHandByte = static_cast<zk_uint8>(hand);
            status->guardHandState = hand == 0 ? 1 : 2;
            // The motion's guard id was already written above, so this id reaches it in the next
            // step unless a guard command replaces it first.
            m_pendingGuardCommandId = motion->attackIds[0];
            return;
        }
    }
    // Without a special action the motion must have opened its start window and neither damage nor
    // death may be active. During one, the blocker word and the guard word both have to be 0.
    const bool takes =
        motion->specialActionWord == 0
            ? motion->guardStartWord != 0 && !D::Active(motion, kNodeSlotDamage) && !D::Active(motion, kNodeSlotDeath)
            : status->mode15BlockerWord == 0 && motion->guardWord == 0;
    if (!takes) return;
    // This also runs with nothing pending: kind 0 then lowers the guard, so a guard stays up only
    // while commands keep renewing it.
    status->guardHandState = m_pendingGuardKind;
    status->guardStaminaValue = m_guard.staminaValue;
    status->guardRate = m_guard.rate;
    status->guardLevel = m_guard.level;
    // Turns the kind back into a hand index, 2 to hand 0 and 1 to hand 1; lowering the guard
    // leaves the last hand in place.
    if (m_pendingGuardKind != 0) status->guardHandByte = m_pendingGuardKind == 2 ? 0 : 1;
    m_pendingGuardKind = 0;
}

// Holds one count in the guarding counter for as long as the guard is up. For guard states 0, 2,
// 2, 0 it adds one at the second frame and removes it at the fourth; the held flag keeps the
// frames between from counting again.
void PlayerHandWeaponCtrl::UpdateGuardHold() {
    ChrStatusRecord* status = Status();
    if (status == nullptr) return;
    zk_int32& counter = status->requestCounters[ChrStatusRecord::kCounterGuarding];
    const bool up = status->guardHandState != 0;
    if (up && m_guardCounterHeld == 0) {
        ++counter;
        m_guardCounterHeld = 1;
    } else if (!up && m_guardCounterHeld != 0) {
        if (counter > 0) --counter;
        m_guardCounterHeld = 0;
    }
}

// ---- Status bytes and the attack rate

void PlayerHandWeaponCtrl::UpdateStatusFlags() {
    namespace D = PlayerHandWeaponCtrlDetail;
    ChrStatusRecord* status = Status();
    const ChrMotionStateRecord* motion = Motion();
    const EquipData* equip = m_character != nullptr ? m_character->GetEquipData() : nullptr;
    if (status == nullptr || motion == nullptr || equip == nullptr) return;
    const CharacterLockTargetCtrl* lock = m_character->GetLockTargetCtrl();
    const PlayerActionCtrl* action = m_character->GetPlayerActionCtrl();
    // Without a target the byte is 1. With one, it is 1 only while the action is busy or a guard
    // is up with the two-hand word set.
    if (lock == nullptr || !lock->HasTarget()) {
        status->lockFreeByte = 1;
    } else {
        status->lockFreeByte =
            (action != nullptr && action->IsBusy()) || (motion->twoHandWord != 0 && status->guardHandState != 0) ? 1 : 0;
    }

    const zk_int32 style = equip->GetHoldStyle();
    const bool twoWeaponLast = D::TwoWeaponKind(status->lastAttackKind);
    // Guard-style byte.
    zk_uint8 guardStyle = 0;
    // The motion's busy word, or both guard words at once, forces style 0 before the single hands
    // are looked at.
    const bool busy = motion->busyWord != 0 || (motion->guardWords[0] != 0 && motion->guardWords[1] != 0);
    if ((D::Active(motion, kNodeSlotMove) && !D::InTransition(motion, kNodeSlotMove) &&
         !D::InTransition(motion, kNodeSlotBasicMovement)) ||
        !IsAnyActionByteRaisedA(m_character) || busy) {
        guardStyle = 0;
    } else if (motion->guardWords[0] != 0) {
        // Hand 0 gives 2 and hand 1 gives 1, the same coding the last attack's hand uses further
        // down.
        guardStyle = 2;
    } else if (motion->guardWords[1] != 0) {
        guardStyle = 1;
    } else if (!D::Active(motion, kNodeSlotAttack)) {
        guardStyle = 3;
    } else if (twoWeaponLast || style == 2 || style == 3) {
        // Attacks that involve both hands, by two-weapon kind or by hold style 2 or 3, single out
        // no hand.
        guardStyle = 0;
    } else {
        guardStyle = status->lastAttackHand == 0 ? 2 : status->lastAttackHand == 1 ? 1 : 3;
    }
    status->guardStyleByte = guardStyle;

    // Guard-weapon byte.
    const zk_uint8 w = status->guardWeaponByte;
    const zk_uint8 classes[2] = {
        D::Row(ChrParamSlot::WeaponParam, D::HandWeaponId(*equip, 0)).U8(kWeaponClassAt),
        D::Row(ChrParamSlot::WeaponParam, D::HandWeaponId(*equip, 1)).U8(kWeaponClassAt)};
    // Starts from the byte of the previous frame, so cases below that decide nothing keep it.
    zk_uint8 result = w;
    // The overrides come before anything read from weapons. With the override word set, the flag
    // chooses between the given value and 0; the flag alone gives 1.
    if (status->guardOverrideWord != 0) {
        result = status->guardOverrideFlag != 0 ? status->guardOverrideValue : 0;
    } else if (status->guardOverrideFlag != 0) {
        result = 1;
    } else if (motion->twoHandWord != 0) {
        const bool twoHanded = style == 2 || style == 3;
        if (status->guardHandState == 1) {
            // In style 2 or 3 only hand 1's weapon class counts, and class 3 gives 1. In other
            // styles hand 0's class counts: class 2 keeps the old byte and the rest give 1.
            result = twoHanded ? (classes[1] == 3 ? 1 : 0) : classes[0] == 2 ? w : 1;
        } else if (status->guardHandState == 2) {
            result = twoHanded ? (classes[0] == 3 ? 0 : classes[0] != 1 ? 1 : 0) : classes[0] == 2 ? w : 0;
        }
    } else if (style == 3 && (classes[1] == 1 || classes[1] == 2)) {
        result = classes[1] == 1 ? 1 : 0;
    } else if (style == 2 && (classes[0] == 1 || classes[0] == 2)) {
        result = classes[0] == 1 ? 0 : 1;
    } else if (!D::Active(motion, kNodeSlotAttack)) {
        // With no attack running, a step or basic movement keeps the old byte, and any other state
        // resets it to 0.
        result = D::Active(motion, kNodeSlotStep) || D::Active(motion, kNodeSlotBasicMovement) ? w : 0;
    } else if (status->lastAttackHand != 0) {
        result = 0;
    } else {
        // For an attack of hand 0: class 2 gives 1 only for a two-weapon kind, class 1 gives 0,
        // and other classes give 1.
        result = classes[0] == 2 ? (twoWeaponLast ? 1 : 0) : classes[0] != 1 ? 1 : 0;
    }
    status->guardWeaponByte = result;
}

// Gives the rate for attacks made on the move, blended by speed between two values of the
// character's move row. Only ranged sub types 8 to 11 and a catalyst with the cast-move word set
// are scaled; everything else, and any raised guard, gets 1.
zk_float32 PlayerHandWeaponCtrl::ComputeAttackRate() const {
    namespace D = PlayerHandWeaponCtrlDetail;
    const ChrStatusRecord* status = Status();
    const ChrMotionStateRecord* motion = Motion();
    if (status == nullptr || status->guardHandState != 0) return 1.0f;
    const zk_int32 last = status->lastAttackSubType;
    zk_uint32 at = 0;
    if (last >= 8 && last <= 11) {
        at = kMoveRangedRateAt;
    } else if (last == kSubTypeCatalyst && motion != nullptr && motion->castMoveWord != 0) {
        at = kMoveCastRateAt;
    } else {
        return 1.0f;
    }
    const PlayerParamRow move = D::RowOf(ChrParamSlot::ChrMoveParam, m_character->GetMoveRow());
    const zk_float32 lo = move.F32(at);
    // The full-speed value is stored directly after the at-rest value, four bytes further on.
    const zk_float32 hi = move.F32(at + 4);
    const zk_float32 full = move.F32(kMoveFullSpeedAt);
    const zk_float32 v = D::HorizontalSpeed(m_character);
    // At rest (no positive speed) the rate is the at-rest value; a move row without full speed
    // counts any motion as full speed.
    const zk_float32 t = !(v > 0.0f) ? 0.0f : full > 0.0f && v / full < 1.0f ? v / full : 1.0f;
    // With 0.5 at rest, 1 at full speed, a full speed of 4 and a current speed of 2, t is 0.5 and
    // the rate 0.75. Since t does not exceed 1, faster movement stays at the full-speed value.
    return lo + (hi - lo) * t;
}

// ---- Attack events

void PlayerHandWeaponCtrl::OnAttackEvent(const PlayerAttackEvent& event) {
    if (m_character == nullptr) return;
    // Effects are stopped before the ids are compared, so an event that matches none of them still
    // reaches the effect slots.
    if (m_effectSlots != nullptr) m_effectSlots->StopMatching(event);
    const zk_int32 code = event.handCode;
    // Codes 0, 2, 4 and -2 belong to hand 0; all others are treated as hand 1.
    const zk_int32 hand = code == 0 || code == 2 || code == 4 || code == -2 ? 0 : 1;
    EquipData* equip = m_character->GetEquipData();
    if (event.attackId == m_pendingIdA) {
        // A melee attack: nothing to settle.
    } else if (event.attackId == m_pendingAmmunitionId) {
        // The hand's ammunition is spent with the inventory.
        if (equip != nullptr) equip->QueryInventorySlot(hand);
    } else if (event.attackId == m_pendingSpellId && m_attackRegistered[hand] != 0) {
        if (equip != nullptr) equip->QueryInventoryFlag();
        if (m_pendingHitPointChange != 0.0f) {
            // The cast to an integer drops the fraction, so a change of 12.7 takes 12 points, and
            // a negative change adds points. The amount is then zeroed so that a further event of
            // the same cast does not charge it again.
            m_character->SetVitalValue(m_character->GetVitalValue() - static_cast<zk_int32>(m_pendingHitPointChange));
            m_pendingHitPointChange = 0.0f;
        }
        if (m_pendingCurrencyCost != 0) {
            if (PlayerGameData* data = PlayerCtrl::GameDataOf(m_character)) data->SubtractCurrency(m_pendingCurrencyCost);
            m_pendingCurrencyCost = 0;
        }
    } else {
        // An event with no matching id leaves the hand's mark in place for the event that does
        // match.
        return;
    }
    // The mark lets the action control hear of a registered attack once; resetting it makes
    // further events for that hand pass without a report until a new step is registered.
    if (m_attackRegistered[hand] != 0) {
        if (PlayerActionCtrl* action = m_character->GetPlayerActionCtrl()) action->OnAttackEvent(event);
        m_attackRegistered[hand] = 0;
    }
}
