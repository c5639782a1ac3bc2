/*
 * Runs a player character's action logic for each frame and keeps its equipment, vital and death
 * values up to date in the character's records. Initialize builds the sub-controllers with the
 * character's allocator, and Finalize returns them to it. Update waits for the equipment to be
 * ready, then steps movement, the player's controls and the base controls in that order, and
 * derives death, look, maxima and action category from the result. The controls mostly meet
 * through the status record: ClassifyCategory stores a category there and DispatchCategory acts on
 * it. m_firstSync stays up for the single frame in which the equipment is first synchronised,
 * forcing a full take-over of its values.
 */
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"

#include <cmath>
#include <cstring>

#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Status/ChrPoiseCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/ChrEquipBrokenActionCtrl.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrMoveIkCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerEquipBrokenActionCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerMoveIkCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrTurnCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerJumpCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerTurnCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterParamAccess.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/Character/Damage/PlayerDamageActionCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Model/PlayerLookAtCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Physics/CharacterRigidBody.h"
#include "Title/Source/Game/Character/Physics/PlayerMovementCtrl.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Services/TrophyManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Draw/RaveloDrawScene.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Graphics/Filter/AppVignettingFilter.h"

namespace PlayerActionCtrlParts {
// Null when the character, its operator or the manipulator is missing, so callers need just one
// check.
ChrManipulator* Manipulator(const CharacterCtrl* character) {
    const CharacterOperator* op = character ? character->GetOperator() : nullptr;
    return op ? op->GetManipulator() : nullptr;
}
// Needs a character; unlike Manipulator it does not test for null.
bool IsLocalPlayerType(const CharacterCtrl* character) {
    return ChrType::GetRole(character->GetChrType()) == kChrTypeRoleLocalPlayer;
}
PlayerGameData* GameData(const CharacterCtrl* character) {
    return PlayerCtrl::GameDataOf(character);
}
// The hold style chosen again from the two held weapons: styles 1 and 4 by the dual-wielding
// permission, the two-handed styles 2, 5 and 6 as the pair the permission allows; others stay.
void ReevaluateHoldStyle(CharacterCtrl* character, const EquipData& equip) {
    const zk_int32 style = equip.GetHoldStyle();
    if (style == 1 || style == 4) {
        EquipQueries::RefreshHoldStyle(character);
    } else if (style == 2 || style == 5 || style == 6) {
        EquipQueries::SetTwoHanded(character, 0);
    }
}
// The achievement of the local player's first death outside the special modes.
constexpr zk_int32 kDeathTrophy = 37;
// Bits of the status record's controlFlags word.
constexpr zk_uint32 kFallenBits = (1u << 2) | (1u << 3);
// These three bits work in the negative: a set bit turns the hollowed look or the part off, a
// clear one leaves it on.
constexpr zk_uint32 kHollowLookOffBit = 1u << 6;
constexpr zk_uint32 kPartSwitch0OffBit = 1u << 17;
constexpr zk_uint32 kPartSwitch1OffBit = 1u << 18;
// Whether the character's mode has the second column of its mode-table row set.
bool ModeRowMarked(const CharacterCtrl* character) {
    const void* row = GetChrStandInTables().FindModeRow(character->GetMode());
    // A mode without a table row counts as unmarked.
    return row != nullptr && ReadRow(row, ChrModeParamRow::kFullBodyEffect) != 0;
}
}  // namespace PlayerActionCtrlParts

PlayerActionCtrl::PlayerActionCtrl(CharacterCtrl* character) : CharacterActionCtrl(character) {
    // Bound from the start, so a show or hide before the initialisation reaches the light.
    m_lanternCtrl.Bind(character);
    m_lightCtrl.Bind(character);
}

PlayerActionCtrl::~PlayerActionCtrl() {
    // The qualified name fixes the call to this class's version, the last one that can still run
    // while the object is being destroyed.
    PlayerActionCtrl::Finalize();
}

bool PlayerActionCtrl::Initialize() {
    const bool made = CharacterActionCtrl::Initialize();
    CharacterCtrl* character = GetCharacter();
    // When the base fails, none of the player's own controls are made and its result is passed on.
    if (!made || !character) return made;
    ZKKR::ZKAllocator* allocator = character->GetAllocator();

    // 1. The local player's type reloads its vitals on the first synchronisation.
    if (PlayerActionCtrlParts::IsLocalPlayerType(character)) m_reloadOnFirstSync = 1;
    // 2. A ghost or a character of the two special modes has no rigid body.
    if (!character->IsModeSpecial()) {
        // Each control made here may fail to allocate. Its pointer then stays null, the frame
        // steps skip it, and the result of Initialize does not change.
        m_rigidBody = NewGameObject<CharacterRigidBody>(allocator, "CharacterRigidBody", allocator);
        if (m_rigidBody) m_rigidBody->Initialize(character);
    }
    // 3. The movement control.
    m_movementCtrl = NewGameObject<PlayerMovementCtrl>(allocator, "PlayerMovementCtrl");
    if (m_movementCtrl) m_movementCtrl->Initialize(character);
    // 4. The player's damage reaction takes the base's slot, so the base's update, hit handling
    // and release serve it.
    if (m_damageCtrl) {
        // The base's Initialize may have left its own reaction in this slot; it is finalised and
        // freed before the pointer is overwritten, which would otherwise leak it.
        m_damageCtrl->Finalise();
        DeleteGameObject(allocator, m_damageCtrl);
    }
    m_damageCtrl = NewGameObject<PlayerDamageActionCtrl>(allocator, "PlayerDamageActionCtrl");
    if (m_damageCtrl) m_damageCtrl->Initialise(character);
    // 5. The start-up request holder.
    m_startUpRequest.Init(character);
    // 6.-8. Turn, jump and dodge.
    // The turn control reads the movement control's move state.
    PlayerTurnCtrl* turn = NewGameObject<PlayerTurnCtrl>(allocator, "PlayerTurnCtrl");
    if (turn) {
        // This is why the movement control is made first. Finalize takes the two down in the
        // opposite order, so the turn control never outlives the pointer it was given.
        turn->SetMovementCtrl(m_movementCtrl);
        turn->Initialize(character);
    }
    m_turnCtrl = turn;
    PlayerJumpCtrl* jump = NewGameObject<PlayerJumpCtrl>(allocator, "PlayerJumpCtrl");
    if (jump) jump->Initialize(character);
    m_jumpCtrl = jump;
    m_dodgeCtrl = NewGameObject<PlayerDodgeCtrl>(allocator, "PlayerDodgeCtrl");
    if (m_dodgeCtrl) m_dodgeCtrl->Initialize(character);
    // The hand-weapon controller needs the player and its equipment assembly; without them it
    // stays idle.
    if (PlayerCtrl* player = dynamic_cast<PlayerCtrl*>(character)) m_handWeaponCtrl.Init(player);
    // 9. The item use; 13. the equipment-broken control; 18. the event action. The stance
    // machine sits with them.
    m_itemCtrl.Initialize(character);
    // Only the local player uses items from the player's item inventory; the other players use
    // what their manipulators report.
    if (PlayerActionCtrlParts::IsLocalPlayerType(character)) m_itemCtrl.UseGameInventory();
    m_equipBrokenCtrl = NewGameObject<PlayerEquipBrokenActionCtrl>(allocator, "PlayerEquipBrokenActionCtrl");
    if (m_equipBrokenCtrl) m_equipBrokenCtrl->Initialise(character);
    // 16. The head's look-at; a character without the head bones keeps it, and its updates do
    // nothing.
    m_lookAtCtrl = NewGameObject<PlayerLookAtCtrl>(allocator, "PlayerLookAtCtrl");
    if (m_lookAtCtrl) m_lookAtCtrl->Attach(character);
    // 17. The two-hand grip; a character without an assembly keeps it unbound and idle.
    m_twoHandGripCtrl.Bind(character);
    m_eventActionCtrl.Initialize(character);
    m_stanceCtrl.Initialise(character);
    // 19. The move IK.
    m_moveIkCtrl = NewGameObject<PlayerMoveIkCtrl>(allocator, "PlayerMoveIkCtrl");
    if (m_moveIkCtrl) m_moveIkCtrl->Bind(character);
    // 20. The quick stop.
    m_quickStopCtrl.SetCharacter(character);
    // 21. The hand torch and the player's light.
    m_lanternCtrl.Bind(character);
    // Bound again after the constructor's call, so the light starts from fresh settings and from
    // the character's type as it is now.
    m_lightCtrl.Bind(character);
    return made;
}

// The lantern and the light are let go even without a character. The rest needs the character,
// because its allocator must free what it allocated in Initialize; the character therefore has to
// outlive this controller's controls.
void PlayerActionCtrl::Finalize() {
    m_lanternCtrl.Unbind();
    m_lightCtrl.Release();
    CharacterCtrl* character = GetCharacter();
    if (character) {
        ZKKR::ZKAllocator* allocator = character->GetAllocator();
        // Each control is finalised before its memory is freed, while the character and the other
        // controls it may refer to still exist.
        if (m_jumpCtrl) m_jumpCtrl->Finalize();
        DeleteGameObject(allocator, m_jumpCtrl);
        if (m_dodgeCtrl) m_dodgeCtrl->Finalize();
        DeleteGameObject(allocator, m_dodgeCtrl);
        m_handWeaponCtrl.Finalise();
        m_itemCtrl.Finalize();
        if (m_equipBrokenCtrl) m_equipBrokenCtrl->Finalise();
        DeleteGameObject(allocator, m_equipBrokenCtrl);
        if (m_lookAtCtrl) m_lookAtCtrl->Detach();
        DeleteGameObject(allocator, m_lookAtCtrl);
        m_eventActionCtrl.Finalize();
        if (m_moveIkCtrl) m_moveIkCtrl->Unbind();
        DeleteGameObject(allocator, m_moveIkCtrl);
        m_quickStopCtrl.SetCharacter(nullptr);
        if (m_turnCtrl) m_turnCtrl->Finalize();
        DeleteGameObject(allocator, m_turnCtrl);
        // Puts the holder back to having no character, the state RequestStartUp checks for.
        m_startUpRequest.Init(nullptr);
        if (m_damageCtrl) {
            m_damageCtrl->Finalise();
            DeleteGameObject(allocator, m_damageCtrl);
        }
        if (m_movementCtrl) m_movementCtrl->Finalize();
        DeleteGameObject(allocator, m_movementCtrl);
        // The body leaves the world before it is freed, so the world does not keep a pointer to
        // freed memory.
        if (m_rigidBody) m_rigidBody->RemoveFromWorld();
        DeleteGameObject(allocator, m_rigidBody);
    }
    // The base comes last and runs with or without a character.
    CharacterActionCtrl::Finalize();
}

void PlayerActionCtrl::RequestStartUp(zk_int32 kind, zk_int32 argument) {
    // Before Initialize the holder has no character yet; the request still reaches the record.
    if (m_startUpRequest.GetCharacter() == nullptr) m_startUpRequest.Init(GetCharacter());
    m_startUpRequest.Request(kind, argument);
}

void PlayerActionCtrl::ClearStartUpFlag() {
    if (ChrStatusRecord* status = GetCharacter() ? GetCharacter()->GetStatusRecord() : nullptr)
        status->SetStatusFlag(ChrStatusFlag::StartUpHold, false);
}

// ---- The frame

void PlayerActionCtrl::Update(const GameFrameRecord& frame) {
    CharacterCtrl* character = GetCharacter();
    if (!character) return;
    // 1. The first synchronisation with the equipment; 2. the equipment values once synchronised.
    Synchronise();
    // Synchronise may have set the flag a moment ago, so the first take-over of equipment values
    // falls in the same frame.
    if (m_synchronised) SynchroniseEquipment();
    // 3. An event move releases the lock.
    if (m_eventMove) {
        // Asked again on each frame while the event move lasts, so a lock taken in the meantime is
        // released as well.
        if (CharacterLockTargetCtrl* lock = character->GetLockTargetCtrl()) lock->SetReleaseRequest(1);
    }
    // 4. The hit-point speed rate.
    UpdateHitPointSpeedRate();
    // 5. and 6.
    StepMovement(frame);
    StepPlayerControls(frame);
    // 7. The common controls; 8. the first synchronisation restores the poise.
    CharacterActionCtrl::Update(frame);
    // Placed after the base update, so the full poise is what remains at the end of the first
    // synchronised frame.
    if (m_firstSync && GetPoiseCtrl()) GetPoiseCtrl()->ResetToMax();
    // 9. The two flags of the action state byte.
    if (ChrStatusRecord* status = character->GetStatusRecord()) {
        // State 9, for example, gives 0 for the first flag and 1 for the second; state 12 gives 1
        // and 0.
        const zk_uint8 s = status->actionStateByte;
        status->actionStateIs12 = s == 12 ? 1 : 0;
        status->actionStateIn8To11 = (s >= 8 && s <= 11) ? 1 : 0;
    }
    // 10. and 11.
    StepDeath();
    UpdateHollowAppearance();
    // 12. - 15.
    UpdateMaxima();
    // The return value is not needed here: the category travels in the status record's actionKind,
    // so this call must come before DispatchCategory.
    ClassifyCategory();
    DispatchCategory();
    UpdateVignette();
    m_lanternCtrl.UpdateState();
    // The source is chosen in this stage and applied in UpdateEffects, so a row change reaches the
    // light in the same frame once both stages have run.
    m_lightCtrl.UpdateSources();
    // Cleared at the very end because SynchroniseEquipment and the poise step above both read it.
    m_firstSync = 0;
}

void PlayerActionCtrl::UpdateEffects(const GameFrameRecord& frame) {
    // The move IK is stepped in two stages: its terrain weights in StepPlayerControls, the body
    // tilt here, ahead of the base's effects.
    if (m_moveIkCtrl) m_moveIkCtrl->UpdateBodyTilt(frame.frameTime);
    m_lanternCtrl.UpdateEffects();
    m_lightCtrl.Update(frame.frameTime);
    CharacterActionCtrl::UpdateEffects(frame);
}

void PlayerActionCtrl::Synchronise() {
    // A latch: once the equipment has been ready, this never runs again until the flag is reset,
    // which nothing in these methods does.
    if (m_synchronised) return;
    const ChrAsmCtrl* assembly = GetCharacter()->GetAppearance();
    // A character without an assembly has no equipment to wait for.
    if (assembly && !assembly->IsEquipmentReady()) return;
    m_synchronised = 1;
    m_firstSync = 1;
    // The hollowing stage goes to the appearance (unless locked) and the state record.
    RefreshHollowLook(GetCharacter());
    // Has to precede ReloadVitals, which refills the hit points to the limit stored here.
    RefreshHitPointLimit();
    if (m_reloadOnFirstSync) ReloadVitals();
}

void PlayerActionCtrl::ReloadVitals() {
    // The vitals into their ranges, then the hit points refilled to the limit, within [minimum,
    // maximum].
    ChrGaugeRecord* gauge = GetCharacter()->GetGaugeRecord();
    ChrGaugeMeter& stamina = gauge->stamina;
    // The minimum is applied after the maximum, so it wins if the two ever cross. The hit points
    // below follow the same rule.
    if (stamina.value > stamina.maximum) stamina.value = stamina.maximum;
    if (stamina.value < stamina.minimum) stamina.value = stamina.minimum;
    // With a maximum of 1000 and a limit of 500 the refill stops at 500, however many hit points
    // the character had before.
    zk_int32 hp = GetCharacter()->GetVitalLimit();
    if (hp > gauge->maxHitPoints) hp = gauge->maxHitPoints;
    if (hp < gauge->minHitPoints) hp = gauge->minHitPoints;
    gauge->hitPoints = hp;
}

// ---- Equipment

const void* PlayerActionCtrl::FindParamRow(ChrParamSlot slot, zk_int32 id) const {
    // Tested before the cast below, where -1 would turn into the largest unsigned id.
    if (id < 0) return nullptr;
    const GameWorld* game = GetGameWorld();
    const CharacterManager* manager = game ? game->GetCharacterManager() : nullptr;
    return manager ? manager->GetParamTable(slot).FindRow(static_cast<zk_uint32>(id)) : nullptr;
}

// Two triggers decide what is taken again. A busy equipment or the first synchronisation refreshes
// everything; a changed assembly alone refreshes just the armour values and the hands-up pose.
void PlayerActionCtrl::SynchroniseEquipment() {
    CharacterCtrl* character = GetCharacter();
    const EquipData* equip = character->GetEquipData();
    if (!equip || !character->GetAttributeRecord()) return;
    const ChrAsmCtrl* assembly = character->GetAppearance();
    const bool changed = equip->IsBusy() || m_firstSync;
    // Bit 0 is also raised by UpdateHollowAppearance, which runs later in the frame than this
    // test.
    const bool assemblyChanged = assembly && (assembly->changeWord & 1u) != 0;
    if (changed || assemblyChanged) TakeArmourValues(*equip);
    if (changed) TakeWeapons(*equip);
    // Outside the first synchronisation, being busy is not enough: the hold style is chosen again
    // only when readyByte is set too.
    if ((equip->IsBusy() && equip->readyByte) || m_firstSync)
        PlayerActionCtrlParts::ReevaluateHoldStyle(character, *equip);
    if (changed) {
        // Fetched again because the pointer above is const and the shortfall updates write to the
        // equipment.
        EquipData* mutableEquip = character->GetEquipData();
        mutableEquip->UpdateShortfalls(PlayerActionCtrlParts::GameData(character));
        mutableEquip->UpdateArmourShortfalls(PlayerActionCtrlParts::GameData(character));
    }
    // TakeHandsUpPose reads the hold style, so it has to follow the step that may have changed it.
    if (changed || assemblyChanged) TakeHandsUpPose(*equip);
    if (changed) TakeWeaponReach(*equip);
}

void PlayerActionCtrl::RefreshEquipmentValues() {
    // Counts every call, even one that finds no character or equipment to refresh.
    ++m_equipmentRefreshes;
    CharacterCtrl* character = GetCharacter();
    if (EquipData* equip = character ? character->GetEquipData() : nullptr) {
        PlayerActionCtrlParts::ReevaluateHoldStyle(character, *equip);
        equip->UpdateShortfalls(PlayerActionCtrlParts::GameData(character));
        equip->UpdateArmourShortfalls(PlayerActionCtrlParts::GameData(character));
    }
}

void PlayerActionCtrl::TakeArmourValues(const EquipData& equip) {
    ChrAttributeRecord* state = GetCharacter()->GetAttributeRecord();
    for (zk_int32 slot = 0; slot < 4; ++slot) {
        const void* row = equip.GetArmourRow(slot);
        // An empty armour slot stores 1, not 0.
        state->armourValues[slot] = row ? ReadRow(row, ArmorParamRow::kArmourValue) : 1;
    }
}

void PlayerActionCtrl::TakeWeapons(const EquipData& equip) {
    ChrAttributeRecord* state = GetCharacter()->GetAttributeRecord();
    const void* rows[2] = {equip.GetWeaponRow(EquipData::kSelectorLeft), equip.GetWeaponRow(EquipData::kSelectorRight)};
    // A weapon held in both hands gives both hands its attribute.
    const zk_int32 style = equip.GetHoldStyle();
    for (zk_int32 hand = 0; hand < 2; ++hand) {
        // Index 0 is the left hand and 1 the right. Under style 3 both entries come from rows[1];
        // under style 1 each hand uses its own row. A hand without a row gets 0.
        const void* row = style == 2 ? rows[0] : (style == 3 ? rows[1] : rows[hand]);
        state->weaponAttributeBytes[hand] = row ? ReadRow(row, WeaponParamRow::kAttributeByte) : 0;
    }
    for (zk_int32 hand = 0; hand < 2; ++hand) {
        // Lowered on each pass, so the flag describes the latest comparison and not an earlier
        // change.
        state->weaponChanged[hand] = 0;
        const zk_int32 inUse = equip.GetCurrentWeaponIndex(hand);
        zk_int32 ids[3];
        for (zk_int32 i = 0; i < 3; ++i) {
            // The left hand's slots are 0, 2 and 4, the right hand's 1, 3 and 5.
            const zk_int32 slot = 2 * i + hand;
            ids[i] = GetSetItemId(&equip, slot);
            state->weaponSlotFlags[hand][i] = equip.weaponSlotFlags[slot];
        }
        const zk_int32 before = state->weaponSlotsInUse[hand];
        // Compares the weapon in use before with the one in use now. Going from slot 0 to slot 1
        // raises the flag, and so does id 100 becoming 200 in the slot in use, but a change in a
        // slot not in use does not. Both indices must lie in 0 to 2.
        if (before != inUse || state->weaponSlotIds[hand][before] != ids[inUse]) state->weaponChanged[hand] = 1;
        state->weaponSlotsInUse[hand] = inUse;
        // Stored after the comparison, which would otherwise set the new ids against themselves.
        for (zk_int32 i = 0; i < 3; ++i) state->weaponSlotIds[hand][i] = ids[i];
    }
}

void PlayerActionCtrl::TakeHandsUpPose(const EquipData& equip) {
    // The weapon held in both hands names the hands-up row; one-handed and paired styles have none.
    const void* handsUp = nullptr;
    if (equip.GetHoldStyle() == 2) {
        if (const void* left = equip.GetWeaponRow(EquipData::kSelectorLeft))
            handsUp = FindParamRow(ChrParamSlot::ArmorHandsUpFParam, ReadRow(left, WeaponParamRow::kLeftHandsUpId));
    } else if (equip.GetHoldStyle() == 3) {
        if (const void* right = equip.GetWeaponRow(EquipData::kSelectorRight))
            handsUp =
                FindParamRow(ChrParamSlot::ArmorHandsUpFParam, ReadRow(right, WeaponParamRow::kRightHandsUpId));
    }
    zk_uint8 level = 0;
    zk_uint8 value = 0;
    for (zk_int32 slot = 0; slot < 4; ++slot) {
        const void* row = equip.GetArmourRow(slot);
        // An empty slot adds nothing; with no armour at all both bytes end up 0.
        if (!row) continue;
        const zk_uint8 raise = ReadRow(row, ArmorParamRow::kHandsUpLevel);
        // The highest level among the four pieces wins, whether or not a hands-up row was found.
        if (raise > level) level = raise;
        // An index past the row's ten bytes picks nothing rather than reading beyond it.
        const zk_uint8 index = ReadRow(row, ArmorParamRow::kHandsUpIndex);
        // The index counts from 1, and 0 means the piece picks no value: index 3 reads the row's
        // entry 2. The largest picked value is kept, independently of which piece gave the highest
        // level.
        if (handsUp && index >= 1 && index <= ArmorHandsUpFParamRow::kValueCount) {
            const zk_uint8 picked = ReadRow(handsUp, ArmorHandsUpFParamRow::kValues.At(index - 1u));
            if (picked > value) value = picked;
        }
    }
    ChrAttributeRecord* state = GetCharacter()->GetAttributeRecord();
    state->handsUpBytes[0] = level;
    state->handsUpBytes[1] = value;
}

void PlayerActionCtrl::TakeWeaponReach(const EquipData& equip) {
    const void* left = equip.GetWeaponRow(EquipData::kSelectorLeft);
    const void* right = equip.GetWeaponRow(EquipData::kSelectorRight);
    const auto reach = [](const void* row) {
        // The row holds hundredths: 150 becomes 1.5. A hand without a weapon gets 0.
        return row ? static_cast<zk_float32>(ReadRow(row, WeaponParamRow::kHandReach)) * 0.01f : 0.0f;
    };
    const auto common = [](const void* row) {
        const zk_int32 v = row ? ReadRow(row, WeaponParamRow::kCommonReach) : 0;
        // Negative values count as 0, so a weapon cannot push the shared factor below zero.
        return v > 0 ? v : 0;
    };
    ChrAttributeRecord* state = GetCharacter()->GetAttributeRecord();
    state->handReachFactors[0] = reach(left);
    state->handReachFactors[1] = reach(right);
    // One factor serves both hands, taken from the larger value: 30 on the left and 45 on the
    // right give 0.45.
    const zk_int32 larger = common(left) > common(right) ? common(left) : common(right);
    state->commonReachFactor = static_cast<zk_float32>(larger) * 0.01f;
}

// ---- Death and hollowing

void PlayerActionCtrl::StepDeath() {
    using namespace PlayerActionCtrlParts;
    CharacterCtrl* character = GetCharacter();
    const ChrStatusRecord* status = character->GetStatusRecord();
    // Nothing here remembers an earlier run, so the method relies on the flag being up for one
    // frame per death; a second frame would count the death again.
    if (!status || !status->GetStatusFlag(ChrStatusFlag::JustDead)) return;
    const bool fallen = (status->controlFlags & kFallenBits) != 0 || status->GetStatusFlag(ChrStatusFlag::DeathHold);
    PlayerGameData* data = GameData(character);
    // Hollowing grows only outside the special modes, and not when one of the fallen bits or the
    // DeathHold flag is set. It is done before the local-player test, so other characters with
    // game data are included.
    if (!character->IsModeActive() && !character->IsModeSpecial() && !fallen && data) {
        AddHollowing(data, status->deathRequest.kind);
    }
    // Characters that are not the local player stop here; the counter, inventory, menu and trophy
    // steps below concern the local player alone.
    if (!IsLocalPlayerType(character)) {
        NetDeaths::NotifyPreviewCharacterDeath(character);
        return;
    }
    const ChrAttributeRecord* state = character->GetAttributeRecord();
    // The deaths are counted separately per kindByte.
    if (data && state) data->IncrementCounter(state->kindByte);
    GameWorld* game = GetGameWorld();
    GameDataManager* gameData = game ? game->GetGameDataManager() : nullptr;
    if (ItemInventory2* inventory = gameData ? gameData->GetItemInventory() : nullptr)
        inventory->RemoveSpecialArmorSet();
    FeManager* frontEnd = game ? game->GetFeManager() : nullptr;
    if (frontEnd && frontEnd->IsNpcMenuOpen()) frontEnd->CloseNpcMenu();
    if (!ModeRowMarked(character)) {
        // Requested on each such death, as no earlier unlock is tracked here.
        if (AppTrophyManager* trophies = game ? game->GetAppTrophyManager() : nullptr)
            trophies->UnlockTrophy(kDeathTrophy);
    }
}

void PlayerActionCtrl::UpdateHollowAppearance() {
    using namespace PlayerActionCtrlParts;
    CharacterCtrl* character = GetCharacter();
    ChrAsmCtrl* appearance = character->GetAppearance();
    if (!appearance) return;
    const ChrStatusRecord* status = character->GetStatusRecord();
    // Stage 0 is the outcome for a marked mode or a set look-off bit, whatever the hollow count
    // says.
    zk_uint8 stage = 0;
    if (!ModeRowMarked(character) && !(status && (status->controlFlags & kHollowLookOffBit) != 0)) {
        // A dead character keeps the look it had, so the hollowing added by StepDeath shows only
        // once it lives again. The two overrides above are not held back by this.
        if (!character->IsVitalAboveZero()) return;
        const PlayerGameData* data = GameData(character);
        stage = static_cast<zk_uint8>(CriminalAndDeceasedParam::Classify(data ? data->GetHollowCount() : 0));
    }
    // Leaving early on an unchanged stage keeps the change bit below from being raised every
    // frame.
    if (appearance->IsHollowLookLocked() || appearance->GetHollowLook() == stage) return;
    appearance->SetHollowLook(stage);
    // Makes SynchroniseEquipment take the armour values and the hands-up pose again when it next
    // finds the bit set.
    appearance->changeWord |= 1u;
}

zk_float32 PlayerActionCtrl::HitPointSpeedRate(zk_int32 hp, zk_int32 limit, zk_uint8 low, zk_uint8 high,
                                               zk_uint8 floor) {
    // Also keeps the division below away from a zero limit.
    if (limit <= 0) return 1.0f;
    const zk_float32 r = static_cast<zk_float32>(hp) / static_cast<zk_float32>(limit);
    const zk_float32 lowRatio = static_cast<zk_float32>(low) / 100.0f;
    const zk_float32 highRatio = static_cast<zk_float32>(high) / 100.0f;
    // The floor is the percentage taken off at low health: 30 gives a lowest rate of 0.7.
    const zk_float32 f = 1.0f - static_cast<zk_float32>(floor) / 100.0f;
    // The order of these two tests protects the division below: when low equals or exceeds high,
    // every ratio is caught by one of them.
    if (r >= highRatio) return 1.0f;
    if (r <= lowRatio) return f;
    // Linear between the two thresholds. With low 20, high 60, floor 30 and 400 of 1000 hit
    // points, r is 0.4, t is 0.5 and the rate is 0.3 * 0.5 + 0.7 = 0.85.
    const zk_float32 t = (r - lowRatio) / (highRatio - lowRatio);
    return (1.0f - f) * t + f;
}

void PlayerActionCtrl::UpdateHitPointSpeedRate() {
    CharacterCtrl* character = GetCharacter();
    ChrStatusRecord* status = character->GetStatusRecord();
    if (!status) return;
    // Written on every call, so the slowdown ends as soon as the character stops dashing or leaves
    // the mode.
    zk_float32 rate = 1.0f;
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    const bool moving = motion && ChrMotionStateRecord::IsActive(motion->nodeStates[kNodeSlotMove]);
    if (moving && status->movementKind == kLocomotionDash && character->IsModeActive()) {
        const zk_uint8* row = static_cast<const zk_uint8*>(FindNetworkPhantomRow(character->GetMode()));
        // A floor of 0 would give a rate of 1 at any health, so such a row is passed over.
        if (row && row[kPhantomFloorAt] != 0) {
            rate = HitPointSpeedRate(character->GetGaugeRecord()->hitPoints, character->GetVitalLimit(),
                                     row[kPhantomLowAt], row[kPhantomHighAt], row[kPhantomFloorAt]);
        }
    }
    status->SetSpeedFactor(ChrStatusRecord::kSpeedFactorHitPoints, rate);
}

const void* PlayerActionCtrl::FindNetworkPhantomRow(zk_int32 mode) const {
    return FindChrNetworkPhantomParam(mode);
}

void PlayerActionCtrl::StepMovement(const GameFrameRecord& frame) {
    if (!m_movementCtrl) return;
    // Row 2 is the character's forward axis and row 3 its position. Both are handed over before
    // the update, so the movement control works from where the character stands now.
    const Matrix44& world = GetCharacter()->GetWorldMatrix();
    const Vector4 facing = {world.row[2].x, world.row[2].y, world.row[2].z, 0.0f};
    m_movementCtrl->SetPosition(world.row[3]);
    m_movementCtrl->SetFacingDirection(facing);
    m_movementCtrl->Update(frame.frameTime);
}

void PlayerActionCtrl::StepPlayerControls(const GameFrameRecord& frame) {
    const zk_float32 dt = frame.frameTime;
    // Comes first, so the controls below already see the start-up request's effect on the status
    // record.
    m_startUpRequest.Update();
    if (m_turnCtrl) m_turnCtrl->Update(dt);
    if (m_jumpCtrl) m_jumpCtrl->Update(dt);
    if (m_dodgeCtrl) m_dodgeCtrl->Update(dt);
    m_handWeaponCtrl.Update(dt);
    // The hand weapons' effects are run right after their update, not in the controller's later
    // effects stage.
    m_handWeaponCtrl.UpdateEffects(dt);
    m_itemCtrl.Update(dt);
    if (m_equipBrokenCtrl) m_equipBrokenCtrl->Update(dt);
    m_eventActionCtrl.Update(dt);
    if (m_lookAtCtrl) m_lookAtCtrl->Update(dt);
    // The stance machine and the manipulator's gesture request, as the player has always run them.
    m_stanceCtrl.Update();
    ChrActionServices::RequestManipulatorGesture(GetCharacter());
    if (m_moveIkCtrl) m_moveIkCtrl->UpdateTerrainWeights(dt);
    m_quickStopCtrl.Update(dt);
    // Reads the hold style and the bone pose as they are at this point and leaves the IK target in
    // the status record.
    m_twoHandGripCtrl.Update();
    // The damage reaction is stepped by the base, whose slot it holds.
    if (m_rigidBody) m_rigidBody->Update(dt);
}

ChrLookAtCtrl* PlayerActionCtrl::GetLookAtCtrl() const {
    return m_lookAtCtrl;
}

ChrEquipBrokenActionCtrl* PlayerActionCtrl::GetEquipBrokenActionCtrl() const {
    return m_equipBrokenCtrl;
}

ChrMoveIkCtrl* PlayerActionCtrl::GetMoveIkCtrl() const {
    return m_moveIkCtrl;
}

PlayerDamageActionCtrl* PlayerActionCtrl::GetPlayerDamageActionCtrl() const {
    // Null when the slot is empty or holds a reaction of another type, as it can before Initialize
    // has replaced the base's.
    return dynamic_cast<PlayerDamageActionCtrl*>(m_damageCtrl);
}

// ---- Maxima

zk_int32 PlayerActionCtrl::HitPointLimit(zk_int32 maximum, zk_float32 factor) {
    // In double: in single precision 100 + 0.999999 is already 101, which would lift every whole
    // limit by one.
    const zk_int32 limit =
        static_cast<zk_int32>(static_cast<zk_float64>(maximum) * static_cast<zk_float64>(factor) + 0.999999);
    // Fractions round up: 1001 * 0.5 is 500.5, plus 0.999999 makes 501.499999, cut to 501, while
    // 1000 * 0.5 stays 500. A zero maximum or factor still leaves a limit of 1.
    return limit < 1 ? 1 : limit;
}

void PlayerActionCtrl::RefreshHitPointLimit() {
    CharacterCtrl* character = GetCharacter();
    ChrGaugeRecord* gauge = character->GetGaugeRecord();
    const zk_int32 limit = HitPointLimit(gauge->maxHitPoints, GetHitPointLimitFactor());
    // A lower limit cuts the hit points at once, but a higher one does not heal: with 400 points,
    // a limit going from 500 to 800 leaves 400.
    character->SetVitalLimit(limit);
    zk_int32 hp = gauge->hitPoints;
    if (hp > limit) hp = limit;
    if (hp > gauge->maxHitPoints) hp = gauge->maxHitPoints;
    // Applied last, so the minimum holds even against a smaller limit.
    if (hp < gauge->minHitPoints) hp = gauge->minHitPoints;
    gauge->hitPoints = hp;
}

zk_int32 PlayerActionCtrl::GetHitPointValue() const {
    const PlayerGameData* data = PlayerActionCtrlParts::GameData(GetCharacter());
    // Without game data the value is 0, and UpdateMaxima would then compute a maximum of 0.
    return data ? data->GetHitPointValue() : 0;
}

zk_float32 PlayerActionCtrl::GetStaminaValue() const {
    const PlayerGameData* data = PlayerActionCtrlParts::GameData(GetCharacter());
    return data ? data->GetStaminaValue() : 0.0f;
}

void PlayerActionCtrl::UpdateMaxima() {
    CharacterCtrl* character = GetCharacter();
    ChrStatusRecord* status = character->GetStatusRecord();
    if (!status) return;
    ChrGaugeRecord* gauge = character->GetGaugeRecord();
    const zk_float32* bases = status->maxValueBases;
    bool changed[ChrStatusRecord::kMaxValueBaseCount];
    // All comparisons are made up front because the cache is overwritten before the last step,
    // which still needs to know what changed. Only the bases are watched: a new value in the game
    // data alone does not start a recalculation.
    for (zk_int32 i = 0; i < ChrStatusRecord::kMaxValueBaseCount; ++i) changed[i] = bases[i] != m_cachedMaxima[i];
    if (changed[ChrStatusRecord::kMaxBaseHitPoints]) {
        // The base is a factor on the game data's value, and the product is cut to a whole number:
        // 1.5 * 333 = 499.5 gives 499.
        const zk_int32 maximum = static_cast<zk_int32>(bases[ChrStatusRecord::kMaxBaseHitPoints] *
                                                       static_cast<zk_float32>(GetHitPointValue()));
        gauge->maxHitPoints = maximum;
        gauge->baseMaxHitPoints = maximum;
        // Only pulls the current points back into range; a raised maximum does not refill them.
        if (gauge->hitPoints > gauge->maxHitPoints) gauge->hitPoints = gauge->maxHitPoints;
        if (gauge->hitPoints < gauge->minHitPoints) gauge->hitPoints = gauge->minHitPoints;
    }
    if (changed[ChrStatusRecord::kMaxBaseStamina]) {
        ChrGaugeMeter& stamina = gauge->stamina;
        // Unlike the hit points, the stamina maximum keeps its fraction.
        stamina.maximum = bases[ChrStatusRecord::kMaxBaseStamina] * GetStaminaValue();
        if (stamina.value > stamina.maximum) stamina.value = stamina.maximum;
        if (stamina.value < stamina.minimum) stamina.value = stamina.minimum;
    }
    for (zk_int32 i = 0; i < ChrStatusRecord::kMaxValueBaseCount; ++i) m_cachedMaxima[i] = bases[i];
    // Set on every call, not just on a change, so a control bit reaches the part in the same
    // frame.
    if (ChrAsmCtrl* appearance = character->GetAppearance()) {
        appearance->SetPartSwitch(1, (status->controlFlags & PlayerActionCtrlParts::kPartSwitch1OffBit) == 0);
        appearance->SetPartSwitch(0, (status->controlFlags & PlayerActionCtrlParts::kPartSwitch0OffBit) == 0);
    }
    // The stamina base alone leaves the limit as it is.
    if (changed[ChrStatusRecord::kMaxBaseHitPoints] || changed[2] || changed[3]) RefreshHitPointLimit();
}

// ---- Category and dispatch

zk_int32 PlayerActionCtrl::ClassifyCategory() {
    CharacterCtrl* character = GetCharacter();
    ChrStatusRecord* status = character ? character->GetStatusRecord() : nullptr;
    if (!status) return kCategoryNone;
    // May be null. Every manipulator bit then reads as clear, but the ladder and rope categories
    // can still be chosen.
    const ChrManipulator* manipulator = PlayerActionCtrlParts::Manipulator(character);
    const auto bit = [manipulator](zk_int32 n) { return manipulator && manipulator->TestBit1(n); };
    zk_int32 category = kCategoryNone;
    // A dead character always ends up with kCategoryNone.
    if (character->IsVitalAboveZero()) {
        const ChrLadderCtrl* ladder = GetLadderCtrl();
        // The chain is in order of priority and the first match wins: a step asked for together
        // with a jump is a step, and either beats the ladder and the rope.
        if ((m_dodgeCtrl && bit(kBitStepWithDodge)) || bit(kBitStep)) {
            category = kCategoryStep;
        } else if (m_dodgeCtrl && (bit(kBitRollA) || bit(kBitRollC) || bit(kBitRollB))) {
            category = kCategoryRoll;
        } else if (bit(kBitJump) && m_jumpCtrl) {
            category = kCategoryJump;
        } else if (ladder && ladder->IsSliding()) {
            category = kCategoryLadderSpecial;
        } else if (m_ropeCtrl.GetState() != ChrRopeCtrl::kStateOff) {
            category = kCategoryRope;
        } else if (ladder) {
            switch (ladder->GetClimbState()) {
                case ChrLadderCtrl::kClimbUp: category = kCategoryLadderUp; break;
                case ChrLadderCtrl::kClimbAtTop: category = kCategoryLadderTop; break;
                case ChrLadderCtrl::kClimbDown: category = kCategoryLadderDown; break;
                case ChrLadderCtrl::kClimbAtBottom: category = kCategoryLadderBottom; break;
                // A ladder control in any other climb state leaves the category at none.
                default: break;
            }
        }
    }
    // Overwritten on every call, so a category lasts no longer than the condition behind it.
    status->actionKind = category;
    // Without a manipulator the flag keeps its last value; it is not cleared.
    if (manipulator) status->SetStatusFlag(ChrStatusFlag::MenuIdle, manipulator->TestBit3(kBitHold));
    return category;
}

void PlayerActionCtrl::DispatchCategory() {
    const ChrStatusRecord* status = GetCharacter() ? GetCharacter()->GetStatusRecord() : nullptr;
    if (!status) return;
    // Works from the stored category and calls the start method on each frame the category is
    // held. Ladder and rope categories need no start from here and fall to the default.
    switch (status->actionKind) {
        case kCategoryStep:
            // Still needed, as kBitStep can choose this category without a dodge control.
            if (m_dodgeCtrl) m_dodgeCtrl->StartStep();
            break;
        case kCategoryRoll:
            if (m_dodgeCtrl) m_dodgeCtrl->StartDodge();
            break;
        case kCategoryJump:
            if (m_jumpCtrl) m_jumpCtrl->PrepareKind4Jump();
            break;
        case kCategoryStandingJump:
            if (m_jumpCtrl) m_jumpCtrl->PrepareKind5Jump();
            break;
        default:
            break;
    }
}

// ---- Vignette

AppVignettingFilter* PlayerActionCtrl::GetVignettingFilter() const {
    // Any missing link in the chain from services to scene gives null, and UpdateVignette then
    // leaves the frame as it is.
    GraphicsServices* services = GetGraphicsServices();
    RaveloDrawSystem* system = services ? services->GetFrameworkDrawSystem() : nullptr;
    RaveloDrawScene* scene = system ? system->GetDrawingState() : nullptr;
    return scene ? scene->GetVignettingFilter() : nullptr;
}

void PlayerActionCtrl::UpdateVignette() {
    CharacterCtrl* character = GetCharacter();
    const ChrStatusRecord* status = character->GetStatusRecord();
    // The filter belongs to the scene and not to a character, so only the local player may drive
    // it.
    if (!status || !PlayerActionCtrlParts::IsLocalPlayerType(character)) return;
    AppVignettingFilter* filter = GetVignettingFilter();
    if (!filter) return;
    if (status->vignetteCounter >= 1) {
        const ZKMT::ZK_VECTOR4AL colour = {{0.0f, 0.0f, 0.0f, 1.0f}};
        // The target is set before the filter is switched on, so it does not start with old
        // values. The colour is opaque black.
        filter->SetTarget(colour, kVignetteOffset, kVignetteNarrowness);
        filter->SetActive(true);
    } else {
        // Switched off on each frame without a request, so the vignette ends once the counter
        // falls below 1.
        filter->SetActive(false);
    }
}

// ---- Hits and movement

void PlayerActionCtrl::OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) {
    (void)result;
    CharacterCtrl* character = GetCharacter();
    // Life is tested before the damage is taken, so the hit that kills still goes through the
    // interruption and grab steps below.
    if (!m_synchronised || !character || !character->IsVitalAboveZero() || !record) return;
    DamageResult damage;
    // The damage is taken first; the steps after it work from the same record.
    ReceiveHitDamage(record, &damage);
    // The item use is cancelled only when the hit really interrupts, as reported by the call that
    // also receives the event action control.
    if (InterruptByHit(*record, m_eventActionCtrl)) m_itemCtrl.CancelItemUse();
    TellGrabOfHit(*record);
}

void PlayerActionCtrl::SetForcedMoveVector(const Vector4& vector) {
    if (m_movementCtrl) m_movementCtrl->SetForcedMoveVector(vector);
}

void PlayerActionCtrl::SetMoveVector(const Vector4& vector) {
    if (m_movementCtrl) m_movementCtrl->SetMoveVector(vector);
}

Vector4 PlayerActionCtrl::GetMoveVelocity() const {
    // Without a movement control the velocity is zero, and IsMoving judges that same vector.
    return m_movementCtrl ? m_movementCtrl->GetMoveVector() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

bool PlayerActionCtrl::IsMoving() const {
    return IsMoveVelocity(GetMoveVelocity());
}

zk_float32 PlayerActionCtrl::GetTurnRate() const {
    return m_movementCtrl ? m_movementCtrl->GetCurrentTurnSpeed() : 0.0f;
}

CharacterMovementCtrl* PlayerActionCtrl::GetMovementCtrl() const {
    return m_movementCtrl;
}

ChrTurnCtrl* PlayerActionCtrl::GetTurnCtrl() const {
    return m_turnCtrl;
}

// ---- Movement lock

void PlayerActionCtrl::LockMovement() {
    // The flag lets this controller hold at most one count: two calls in a row raise lockCount by
    // 1, and a single UnlockMovement takes it back. Without a movement control nothing is locked
    // and the flag stays down.
    if (m_movementLocked || !m_movementCtrl) return;
    ++m_movementCtrl->lockCount;
    m_movementLocked = 1;
}

void PlayerActionCtrl::UnlockMovement() {
    if (!m_movementLocked) return;
    // Only this controller's own count is given back, so locks held by others stay in force. The
    // count never drops below 0, and the flag is cleared even when the movement control is gone.
    if (m_movementCtrl && m_movementCtrl->lockCount > 0) --m_movementCtrl->lockCount;
    m_movementLocked = 0;
}
