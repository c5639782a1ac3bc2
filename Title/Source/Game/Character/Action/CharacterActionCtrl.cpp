/*
 * Runs a character's actions: it builds the sub-controllers on the character's heap, steps them
 * once a frame and turns collisions and hits into pushes, throws, grabs and damage. Update first
 * reads the physics proxy and writes ground, slope and fall values into the attribute and status
 * records, then steps the sub-controllers, then settles camera, status flags and fades. Those
 * records belong to the character and are how the steps pass values on. Initialize comes before
 * the first frame; PreDestroy and then Finalize take everything down while the character's
 * allocator still exists.
 */
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrTargetPrediction.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/ChrActionSubRecord.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDeadActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDownActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrHitReactionRecord.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Action/ChrObjGenerateCtrl.h"
#include "Title/Source/Game/Character/Status/ChrBreakGaugeCtrl.h"
#include "Title/Source/Game/Character/Status/ChrPoiseCtrl.h"
#include "Title/Source/Game/Character/Action/ChrRoutineStandIns.h"
#include "Title/Source/Game/Character/Action/Grab/ChrThrowSubRecord.h"
#include "Title/Source/Game/Character/Action/ChrWetCtrl.h"
#include "Title/Source/Game/Character/Action/ChrWindCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpAttackCtrl.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Event/ChrEventActionCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"

namespace CharacterActionCtrlParts {
// Makes a sub-controller on the character's heap; null without memory.
template <class T>
T* Make(ZKKR::ZKAllocator* allocator, const char* name) {
    return NewGameObject<T>(allocator, name);
}
template <class T>
T* MakeRecord(ZKKR::ZKAllocator* allocator, const char* name) {
    return NewGameObject<T>(allocator, name, name);
}
// The plain records are bound to the character; the others are bound and set up.
void Bind(ChrActionSubRecord* record, CharacterCtrl* character) {
    if (record) record->Bind(character);
}
// Setup runs only when Bind reports success, so a record that did not accept the character is left
// without set-up.
void BindAndSetup(ChrActionSubRecord* record, CharacterCtrl* character) {
    if (record && record->Bind(character)) record->Setup();
}
void Step(ChrActionSubRecord* record, const GameFrameRecord& frame) {
    if (record) record->Update(frame);
}
// An absent part is skipped, since its creation may have failed for want of memory. A present one
// is finalised first, while its memory is still valid.
template <class T>
void Release(ZKKR::ZKAllocator* allocator, T*& part) {
    if (!part) return;
    part->Finalize();
    DeleteGameObject(allocator, part);
}
// The push flag: the active bit of node-state slot 3.
bool PushFlag(const CharacterCtrl* character) {
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    return motion && ChrMotionStateRecord::IsActive(motion->nodeStates[CharacterActionCtrl::kSlotPush]);
}
// The limit handed to FacesWithin. Without a common row it is 0, so only an exact facing passes.
zk_float32 PushAngle(const CharacterCtrl* character) {
    const void* common = character->GetCommonRow();
    return common ? ReadRow(common, ChrCommonParamRow::kPushAngle) : 0.0f;
}
// The body size that decides who pushes whom: the calculator's weight class.
zk_float32 BodySize(const CharacterCtrl* character) {
    const ChrGameParamCalculator* calculator = character->GetGameParamCalculator();
    return calculator ? static_cast<zk_float32>(calculator->GetLoadClass()) : 0.0f;
}
// Row 3 of the world matrix is the translation; rows 2 and 0 are the forward and side axes used
// further down.
Vector4 Position(const CharacterCtrl* character) {
    return character->GetWorldMatrix().row[3];
}
// The w of 0 marks a direction rather than a point.
Vector4 NegatedForward(const CharacterCtrl* character) {
    const Vector4& forward = character->GetWorldMatrix().row[2];
    return {-forward.x, -forward.y, -forward.z, 0.0f};
}
// Whether the angle the character's calculator gives towards the offset lies within +-limit.
bool FacesWithin(const CharacterCtrl* character, const Vector4& offset, zk_float32 limit) {
    // Both ends of the range are included: with a limit of 0.5 an angle of -0.5 still passes.
    // Without a calculator the character faces nothing, so no push can start from it.
    const ChrGameParamCalculator* calculator = character->GetGameParamCalculator();
    if (!calculator) return false;
    const zk_float32 angle = calculator->GetSignedYawTo(offset).x;
    return angle >= -limit && angle <= limit;
}
GameWorld* Game() {
    return GetGameWorld();
}
// The landing effect of a ground kind: entry kind of the character manager's foot-effect row of
// the id (kinds 1 to 32); 0 for another kind or without the row.
zk_int32 LandingEffectId(zk_int32 rowId, zk_int32 groundKind) {
    // The range check protects the table index below: kind 1 reads entry 0 and kind 32 reads entry
    // 31, while kind 0 would wrap round to a huge unsigned index.
    if (groundKind < 1 || groundKind > FootEffectSfxParamRow::kMaterialCount) return 0;
    GameWorld* game = Game();
    const CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    const void* row = characters ? characters->GetFootEffectSfxParam(rowId) : nullptr;
    return row ? ReadRow(row, FootEffectSfxParamRow::kEffectByMaterial.At(static_cast<zk_uint32>(groundKind - 1))) : 0;
}
// The attack of the floor or of a condition: the damage row as its own sub-attack on source
// slot -2, every scale 1.0.
AttackRequest BodyAttack(zk_int32 attackId, const HitDamageModifiers& modifiers) {
    AttackRequest request;
    request.damageParamId = attackId;
    request.sourceIndex = -2;
    request.modifiers = modifiers;
    return request;
}
}  // namespace CharacterActionCtrlParts

// The offset move, the model blend and the action ramp are held by value and get the character
// here. The heap-made parts, the rope control and the fall control wait for Initialize.
CharacterActionCtrl::CharacterActionCtrl(CharacterCtrl* character)
    : m_character(character), m_actionRamp(character) {
    m_offsetMove.Initialise(character);
    m_modelBlendCtrl.Initialise(character);
}

// The class name in the call makes the choice of method explicit; inside a destructor an override
// in a derived class would not be reached anyway.
CharacterActionCtrl::~CharacterActionCtrl() {
    CharacterActionCtrl::Finalize();
}

// Adds one bit and leaves those already set: bit 3 ors in 0x8. The one is widened to 64 bits
// before the shift, because shifting a 32-bit value by 32 or more is undefined. Bits outside 0 to
// 63 are ignored.
void CharacterActionCtrl::SetDeathMask(zk_int32 bit) {
    if (bit >= 0 && bit < 64) m_deathMask |= zk_uint64{1} << bit;
}

bool CharacterActionCtrl::IsDeathFinished() const {
    return m_deadCtrl != nullptr && m_deadCtrl->state == ChrDeadActionCtrl::kStateFinished;
}

// Makes each part and binds it to the character. The result is true even when there is no
// character or a part could not be made, so it says nothing about success. A part that failed
// stays null, and the per-frame code steps around it.
bool CharacterActionCtrl::Initialize() {
    namespace P = CharacterActionCtrlParts;
    if (!m_character) return true;
    ZKKR::ZKAllocator* allocator = m_character->GetAllocator();
    CharacterCtrl* character = m_character;

    m_staminaCtrl = P::Make<ChrStaminaCtrl>(allocator, "ChrStaminaCtrl");
    if (m_staminaCtrl) m_staminaCtrl->Initialize(character);
    m_subRecord2 = P::MakeRecord<ChrActionSubRecord>(allocator, "ChrActionSubRecord2");
    P::BindAndSetup(m_subRecord2, character);
    m_subRecord3 = P::MakeRecord<ChrActionSubRecord>(allocator, "ChrActionSubRecord3");
    P::Bind(m_subRecord3, character);
    m_subRecord4 = P::MakeRecord<ChrActionSubRecord>(allocator, "ChrActionSubRecord4");
    P::BindAndSetup(m_subRecord4, character);
    m_ladderCtrl = P::Make<ChrLadderCtrl>(allocator, "ChrLadderCtrl");
    if (m_ladderCtrl) m_ladderCtrl->Initialize(character);
    m_positionFixCtrl = P::Make<ChrPositionFixCtrl>(allocator, "ChrPositionFixCtrl");
    if (m_positionFixCtrl) m_positionFixCtrl->Initialize(character);
    m_grabCtrl = P::Make<ChrGrabActionCtrl>(allocator, "ChrGrabActionCtrl");
    if (m_grabCtrl) m_grabCtrl->Initialize(character);
    m_jumpAttackCtrl = P::Make<ChrJumpAttackCtrl>(allocator, "ChrJumpAttackCtrl");
    if (m_jumpAttackCtrl) m_jumpAttackCtrl->Initialise(character);
    m_deadCtrl = P::Make<ChrDeadActionCtrl>(allocator, "ChrDeadActionCtrl");
    if (m_deadCtrl) m_deadCtrl->Initialise(character);
    m_subRecord5 = P::MakeRecord<ChrActionSubRecord>(allocator, "ChrActionSubRecord5");
    P::BindAndSetup(m_subRecord5, character);
    m_downCtrl = P::Make<ChrDownActionCtrl>(allocator, "ChrDownActionCtrl");
    if (m_downCtrl) m_downCtrl->Initialise(character);
    m_damageCtrl = P::Make<ChrDamageActionCtrl>(allocator, "ChrDamageActionCtrl");
    if (m_damageCtrl) m_damageCtrl->Initialise(character);
    m_hitReactionRecord = P::Make<ChrHitReactionRecord>(allocator, "ChrHitReactionRecord");
    if (m_hitReactionRecord) m_hitReactionRecord->Bind(character);
    m_poiseCtrl = P::Make<ChrPoiseCtrl>(allocator, "ChrPoiseCtrl");
    if (m_poiseCtrl) m_poiseCtrl->Bind(character);
    m_breakGaugeCtrl = P::Make<ChrBreakGaugeCtrl>(allocator, "ChrBreakGaugeCtrl");
    if (m_breakGaugeCtrl) m_breakGaugeCtrl->Bind(character);
    m_subRecord6 = P::Make<ChrThrowSubRecord>(allocator, "ChrThrowSubRecord");
    P::BindAndSetup(m_subRecord6, character);
    m_wetCtrl = P::Make<ChrWetCtrl>(allocator, "ChrWetCtrl");
    if (m_wetCtrl) m_wetCtrl->Bind(character);
    m_objGenerateCtrl = P::Make<ChrObjGenerateCtrl>(allocator, "ChrObjGenerateCtrl");
    if (m_objGenerateCtrl) m_objGenerateCtrl->Bind(character);
    m_windCtrl = P::Make<ChrWindCtrl>(allocator, "ChrWindCtrl");
    if (m_windCtrl) m_windCtrl->Bind(character);
    m_subRecord7 = P::MakeRecord<ChrActionSubRecord>(allocator, "ChrActionSubRecord7");
    P::Bind(m_subRecord7, character);
    m_ropeCtrl.Initialize(character);
    m_fallCtrl.Initialise(character);

    ChrStatusRecord* status = character->GetStatusRecord();
    const void* common = character->GetCommonRow();
    if (status && common) {
        // These counters are raised once per set-up, so a second Initialize on the same character
        // would count them twice.
        if (ReadRow(common, ChrCommonParamRow::kSetupFlag) == 1) {
            RaiseCounter(status->furtherCounters[kCounterSetupFlag]);
        }
        const zk_uint8 kind = ReadRow(common, ChrCommonParamRow::kSetupKind);
        // Kinds 1 to 4 map to four counters in a row: kind 3 raises the one at
        // kCounterSetupKindFirst + 2. The range test keeps any other kind from reaching a counter
        // outside those four.
        if (kind >= 1 && kind <= 4) RaiseCounter(status->furtherCounters[kCounterSetupKindFirst + kind - 1]);
    }
    return true;
}

// Must run before Finalize, which does not touch the held bullets. Their emitters live in the
// world's emitter manager, so dropping the list without releasing them would leave the emitters
// running. The cleared list makes a second call release nothing.
void CharacterActionCtrl::PreDestroy() {
    if (m_deadCtrl) m_deadCtrl->CompleteNow();
    for (const HeldBullet& bullet : m_heldBullets) ReleaseHeldBullet(bullet);
    m_heldBullets.clear();
}

// The parts go back to the allocator that made them, in the reverse order of their creation, so a
// part made later is gone before the ones made ahead of it. Without a character there is no
// allocator, and nothing was made.
void CharacterActionCtrl::Finalize() {
    if (!m_character) return;
    ZKKR::ZKAllocator* allocator = m_character->GetAllocator();
    using CharacterActionCtrlParts::Release;
    m_ropeCtrl.Finalize();
    Release(allocator, m_subRecord7);
    // Release needs a method called Finalize, so the parts that unbind instead, or spell it
    // Finalise, are taken down by hand.
    if (m_windCtrl) {
        m_windCtrl->Unbind();
        DeleteGameObject(allocator, m_windCtrl);
    }
    if (m_objGenerateCtrl) {
        m_objGenerateCtrl->Unbind();
        DeleteGameObject(allocator, m_objGenerateCtrl);
    }
    if (m_wetCtrl) {
        m_wetCtrl->Unbind();
        DeleteGameObject(allocator, m_wetCtrl);
    }
    Release(allocator, m_subRecord6);
    DeleteGameObject(allocator, m_breakGaugeCtrl);
    DeleteGameObject(allocator, m_poiseCtrl);
    // The one-word record has nothing to finalise.
    DeleteGameObject(allocator, m_hitReactionRecord);
    if (m_damageCtrl) {
        m_damageCtrl->Finalise();
        DeleteGameObject(allocator, m_damageCtrl);
    }
    Release(allocator, m_downCtrl);
    Release(allocator, m_subRecord5);
    Release(allocator, m_deadCtrl);
    if (m_jumpAttackCtrl) {
        m_jumpAttackCtrl->Finalise();
        DeleteGameObject(allocator, m_jumpAttackCtrl);
    }
    Release(allocator, m_grabCtrl);
    Release(allocator, m_positionFixCtrl);
    Release(allocator, m_ladderCtrl);
    Release(allocator, m_subRecord4);
    Release(allocator, m_subRecord3);
    Release(allocator, m_subRecord2);
    Release(allocator, m_staminaCtrl);
}

// ---- The per-frame update

void CharacterActionCtrl::Update(const GameFrameRecord& frame) {
    // The order of the steps carries data. The ground step stores the material words that the
    // landing step reads, stamina drains are charged before the stamina control steps, and the
    // camera step settles m_camera.active before the status flags and the model fades look at it.
    // Moving a step across one of these pairs makes it work on last frame's values.
    if (!m_character) return;
    UpdateGroundMaterial(frame);
    // Without a physical proxy the slope angles keep their last values.
    if (const ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy()) {
        UpdateSlopeAngles(proxy->GetGroundPoint(), proxy->GetGroundNormal());
    }
    UpdateMapValue();
    UpdateTimedConditions(frame);
    ApplyChannelValues();
    UpdateLandingImpact();
    ApplyAbnormalStateRule();
    UpdateHeldBullets();
    ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (attributes && status)
        attributes->condition15Byte = status->HasCondition(ChrCondition::AttributeByte) ? 1 : 0;
    StepSubControllers(frame);
    m_actionRamp.Update(frame.frameTime);
    UpdateCameraRequest();
    UpdateStatusFlags();
    ForwardProxyValues();
    UpdateDelayedFlag(frame);
    UpdateModelFades();
    m_offsetMove.Update(frame.frameTime);
    m_modelBlendCtrl.Update(frame.frameTime);
    EndFrame();
}

// Finds the floor's material row in three stages: the proxy gives the part and its index, the map
// manager gives the material id, and the character manager gives the row. A miss at any stage ends
// in a null row. The row's values in the records then stay as they were, but wetness, fall effect
// and floor damage still run without a row, so they can switch off.
void CharacterActionCtrl::UpdateGroundMaterial(const GameFrameRecord& frame) {
    GameWorld* game = CharacterActionCtrlParts::Game();
    MapManager* maps = game ? game->GetMapManager() : nullptr;
    CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    const ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy();
    GameEntity* under = proxy ? proxy->GetFloorPartEntity() : nullptr;
    const zk_int32 materialIndex = proxy ? proxy->GetFloorPartIndex() : -1;
    const zk_int32 materialId =
        maps && under && materialIndex >= 0 ? maps->GetMaterialId(under, materialIndex) : -1;
    const void* row =
        characters && materialId >= 0 ? characters->GetGroundMaterialParam(materialId) : nullptr;

    ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    if (row && attributes && status) {
        attributes->groundMaterialWords[0] = ReadRow(row, GroundMaterialParamRow::kWordA);
        attributes->groundMaterialWords[1] = ReadRow(row, GroundMaterialParamRow::kWordB);
        attributes->groundEffectId = ReadRow(row, GroundMaterialParamRow::kEffect);
        attributes->groundValue48 = ReadRow(row, GroundMaterialParamRow::kValue);
        attributes->groundFlag = ReadRow(row, GroundMaterialParamRow::kFlag) != 0 ? 1 : 0;
        // How much of the ground's friction the character feels: a sensitivity of s percent keeps
        // s percent of the ground's reduction. Without a move row the ground applies in full.
        const void* move = m_character->GetMoveRow();
        const zk_float32 sensitivity[2] = {
            move ? ReadRow(move, ChrMoveParamRow::kGroundSensitivityA) : 100.0f,
            move ? ReadRow(move, ChrMoveParamRow::kGroundSensitivityB) : 100.0f};
        const zk_float32 factors[2] = {ReadRow(row, GroundMaterialParamRow::kFactorA),
                                       ReadRow(row, GroundMaterialParamRow::kFactorB)};
        for (zk_int32 i = 0; i < 2; ++i) {
            status->groundFactors[i] = GetGroundFactor(factors[i], sensitivity[i]);
        }
        status->groundByte = ReadRow(row, GroundMaterialParamRow::kStatusByte);
        for (zk_uint32 i = 0; i < 4; ++i)
            status->groundWords[i] = ReadRow(row, GroundMaterialParamRow::kStatusWords.At(i));
        const zk_uint8 surfaceMode = ReadRow(row, GroundMaterialParamRow::kSurfaceMode);
        // Any of the slot's low three bits counts as contact.
        const bool inContact = motion && (motion->nodeStates[kSlotGroundContact] & 0x07) != 0;
        // With a lit torch, mode 1 stores the surface effect at once, while mode 2 also asks for
        // ground contact. When the test fails, the stored effect is left as it is.
        if (status->GetStatusFlag(ChrStatusFlag::TorchLit) &&
            (surfaceMode == 1 || (surfaceMode == 2 && inContact))) {
            status->surfaceEffect = ReadRow(row, GroundMaterialParamRow::kSurfaceEffect);
        }
    }
    if (attributes && proxy) {
        // The floor part's map id and the touched entity's sub-id and part index.
        attributes->contacts[0] = proxy->GetFloorMapId();
        attributes->contacts[1] = static_cast<zk_int32>(proxy->GetContactSubId());
        attributes->contacts[2] = proxy->GetContactPartIndex();
    }
    // A missing row reads as 0, so stepping off the ground also resets the source mode of the wet
    // control.
    const zk_uint8 wetness = row ? ReadRow(row, GroundMaterialParamRow::kWetness) : 0;
    if (m_wetCtrl) m_wetCtrl->SetSourceMode(wetness);
    UpdateFallEffect(frame, row);
    UpdateFloorDamage(row);

    // Standing in water shows the character's wet full-body effect.
    const void* common = m_character->GetCommonRow();
    // 0 stands for no effect; wetness values other than 2 and 4 leave it so.
    zk_int32 effectId = 0;
    if (common && wetness == 2) effectId = ReadRow(common, ChrCommonParamRow::kWetEffectLight);
    if (common && wetness == 4) effectId = ReadRow(common, ChrCommonParamRow::kWetEffectHeavy);
    // Acts on a change only, since applying the row anew each frame would keep restarting the
    // effect. Start and stop both name slot 2, so the stop ends what the start put there.
    if (effectId != m_fullBodyEffectId) {
        if (ChrFullBodySfxCtrl* fullBody = m_character->GetFullBodySfxCtrl()) {
            if (effectId != 0) {
                fullBody->ApplyParamRow(2, effectId);
            } else {
                fullBody->Stop(2);
            }
        }
        m_fullBodyEffectId = effectId;
    }
    // Looked up only while the stored value is negative, so an area once found stays until other
    // code sets it below 0 again.
    if (attributes && attributes->areaValue < 0) attributes->areaValue = maps ? maps->FindAreaOf(under) : -1;
}

zk_float32 CharacterActionCtrl::GetGroundFactor(zk_float32 factor, zk_float32 sensitivity) {
    const zk_float32 value = 1.0f - (1.0f - factor) * sensitivity * 0.01f;
    return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

void CharacterActionCtrl::UpdateFallEffect(const GameFrameRecord& frame, const void* groundRow) {
    if (!ChrType::HasBodyEffects(m_character->GetChrType())) return;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    if (!status || !attributes) return;
    const Vector4 position = CharacterActionCtrlParts::Position(m_character);
    const bool falling = status->GetStatusFlag(ChrStatusFlag::Falling);
    // Taken on the first falling frame only. Taken on each frame, the height would follow the
    // character down and the drop would stay at 0.
    if (falling && !m_wasFalling) m_fallStartHeight = position.y;
    m_wasFalling = falling ? 1 : 0;
    if (falling) {
        // The window is refilled while falling and runs out afterwards, so a drop still counts for
        // a short while after the landing, measured from the same start height.
        m_fallWindow = kFallWindow;
    } else {
        m_fallWindow -= frame.frameTime;
        if (m_fallWindow < 0.0f) m_fallWindow = 0.0f;
    }
    // The drop counts in units of the character's height; a row without a height never counts.
    const bool dropped = m_fallWindow > 0.0f && attributes->heightReference > 0.0f &&
                         (m_fallStartHeight - position.y) / attributes->heightReference >= 1.0f;
    if (!dropped) {
        m_fallFlag = 0;
        return;
    }
    // The effect has already been spawned for this drop.
    if (m_fallFlag) return;
    m_fallFlag = 1;
    // The row's own fall effect comes first. A 0 there, or no row, falls back on the ground effect
    // id, which the ground step may have just refreshed.
    const zk_int32 rowEffect = groundRow ? ReadRow(groundRow, GroundMaterialParamRow::kFallEffect) : 0;
    const zk_int32 effectId = rowEffect != 0 ? rowEffect : attributes->groundEffectId;
    Matrix44 matrix = m_character->GetWorldMatrix();
    // Keeps the character's orientation and horizontal place but puts the effect at the height
    // where the fall began, not where the character is now.
    matrix.row[3] = {position.x, m_fallStartHeight, position.z, 1.0f};
    SpawnSfxAtMatrix(nullptr, effectId, matrix, 2);
}

// Keeps at most one floor attack registered. The wanted id is worked out afresh each frame, with
// -1 for none, and only a change ends the old registration and queues the new attack. Leaving the
// ground or losing the row makes the id -1, which ends the attack.
void CharacterActionCtrl::UpdateFloorDamage(const void* groundRow) {
    const ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    zk_int32 attackId = -1;
    if (proxy && proxy->IsGrounded() && groundRow) {
        attackId = ReadRow(groundRow, GroundMaterialParamRow::kFloorAttack);
        // Ground marked avoidable spares a character that is avoiding it.
        if (ReadRow(groundRow, GroundMaterialParamRow::kAvoidable) != 0) {
            const zk_uint8 contact = motion ? motion->nodeStates[kSlotGroundContact] : 0;
            const bool avoiding = (status && status->GetStatusFlag(ChrStatusFlag::MenuIdle)) ||
                                  ChrMotionStateRecord::IsSettled(contact);
            if (avoiding) attackId = -1;
        }
        // Two characters get a different attack from the one in the row. The swap comes after the
        // avoidance test, so a spared character's -1 matches neither case, and before the
        // comparison below, so the remembered id is the swapped one.
        const zk_int32 paramId = m_character->GetParamId();
        if (paramId == 501000 && attackId == 200014030) attackId = 150109000;
        if (paramId == 326000 && attackId == 200014050) attackId = 200014051;
    }
    if (attackId != m_floorAttackId) {
        ChrAttackDamageCtrl* damage = m_character->GetAttackDamageCtrl();
        // A registration of 0 means that nothing is queued, so there is nothing to end.
        if (damage && m_floorDamageRegistration != 0) damage->EndBySerial(m_floorDamageRegistration);
        m_floorDamageRegistration = 0;
        if (damage && attackId != -1 && FindDamageParamRow(attackId))
            m_floorDamageRegistration =
                damage->QueueAttack(CharacterActionCtrlParts::BodyAttack(attackId, HitDamageModifiers()), 0);
        // Remembered even when the id has no damage row, so an unknown id is looked up once per
        // change and not on each frame.
        m_floorAttackId = attackId;
    }
    // Written each frame, whether or not the attack changed.
    if (ChrRequestRecord* request = m_character->GetRequestRecord(0))
        request->floorAttackId = m_floorAttackId;
}

// Writes three angles in radians: the overall tilt, the pitch along the facing and the roll along
// the side axis. A normal of (0, 0.8, 0.6) tilts by atan2(0.6, 0.8), about 0.64. A character
// facing +z there gets a pitch of about -0.64, because the ground falls away ahead, and a roll of
// 0.
void CharacterActionCtrl::UpdateSlopeAngles(const Vector4& groundPosition, const Vector4& groundNormal) {
    (void)groundPosition;
    ChrAttributeRecord* attributes = m_character ? m_character->GetAttributeRecord() : nullptr;
    if (!attributes) return;
    const Vector4& n = groundNormal;
    const Matrix44& world = m_character->GetWorldMatrix();
    // Taking the ratio of the horizontal part to the height means that the normal need not have
    // length 1.
    attributes->slopeAngle = std::atan2(std::sqrt(n.x * n.x + n.z * n.z), n.y);
    // The slope along a horizontal direction d of a plane with normal n rises by -(n.d)/n.y per
    // unit; its angle is atan2(-(n.d), n.y).
    const Vector4* axes[2] = {&world.row[2], &world.row[0]};
    zk_float32* slopes[2] = {&attributes->groundPitch, &attributes->groundRoll};
    for (zk_int32 i = 0; i < 2; ++i) {
        const Vector4& axis = *axes[i];
        // Only the horizontal part of the axis counts, and dividing by its length keeps a leaning
        // character from understating the slope. An axis that points straight up has no horizontal
        // part; its dot product is set to 0 to avoid a division by zero.
        const zk_float32 length = std::sqrt(axis.x * axis.x + axis.z * axis.z);
        const zk_float32 dot = length > 0.0f ? (n.x * axis.x + n.z * axis.z) / length : 0.0f;
        *slopes[i] = std::atan2(-dot, n.y);
    }
}

void CharacterActionCtrl::UpdateMapValue() {
    ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    if (!attributes) return;
    // The default is put back first each frame, so the value of a map part does not linger once
    // the character has left it.
    attributes->mapValue = 1;
    const ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy();
    GameEntity* under = proxy ? proxy->GetFloorPartEntity() : nullptr;
    if (!under || GameEntityHandle::KindOf(under) != kGameEntityHandleMapEntity) return;
    if (const MapEntity* map = MapEntity::CastFrom(under)) attributes->mapValue = map->GetMapValue(1);
}

// Follows three conditions that each drain stamina while they hold. They share one counter, raised
// when a condition starts and lowered when it ends: if the first and third start the counter gains
// 2, and when the first ends it drops by 1.
void CharacterActionCtrl::UpdateTimedConditions(const GameFrameRecord& frame) {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (!status) return;
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    const bool holds[3] = {
        motion && ChrMotionStateRecord::IsActive(motion->nodeStates[kSlotTimedConditionA]) &&
            status->movementKind == 4,
        motion && ChrMotionStateRecord::IsActive(motion->nodeStates[kSlotTimedConditionB]),
        m_subRecord4 && m_subRecord4->stateByte == 2,
    };
    const void* main = m_character->GetMainRow();
    const void* common = m_character->GetCommonRow();
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    const CharacterLockTargetCtrl* lock = m_character->GetLockTargetCtrl();
    for (zk_int32 i = 0; i < 3; ++i) {
        // Only the change between frames moves the counter. Raising it on each frame would leave
        // it far above what the single lowering at the end can undo.
        if (holds[i] && !m_rememberedFlags[i]) RaiseCounter(status->requestCounters[kCounterTimedCondition]);
        if (!holds[i] && m_rememberedFlags[i]) LowerCounter(status->requestCounters[kCounterTimedCondition]);
        // Updated before the skip below, so a missing stamina control or row leaves out the drain
        // but not the counting.
        m_rememberedFlags[i] = holds[i] ? 1 : 0;
        if (!holds[i] || !m_staminaCtrl || !main || !common) continue;
        // Condition 1 keeps this rate. Condition 0 takes one of two rates, depending on whether a
        // target is locked, and condition 2 has its own.
        ParamRowField<zk_float32> commonRate = ChrCommonParamRow::kRateB;
        if (i == 0)
            commonRate =
                lock && lock->GetLockedTarget() ? ChrCommonParamRow::kRateLockedA : ChrCommonParamRow::kRateA;
        if (i == 2) commonRate = ChrCommonParamRow::kRateC;
        // The load reductions of ids 30 to 32.
        const zk_float32 resistance = calculator ? calculator->GetLoadReduction(30 + i) : 0.0f;
        // Two row rates and the load reduction multiply: 10 * 0.5 * (1 - 0.2) is 4 per unit of
        // time, so a frame time of 0.05 takes 0.2. Without a calculator nothing is reduced.
        const zk_float32 rate =
            ReadRow(main, ChrParamRow::kTimedRate) * ReadRow(common, commonRate) * (1.0f - resistance);
        m_staminaCtrl->Consume(rate * frame.frameTime, ChrStaminaCtrl::kKindScaled);
    }
}

// Copies the operator's channel values into the status record. The operator's disable byte stops
// all of them, and a channel not marked present keeps its old value.
void CharacterActionCtrl::ApplyChannelValues() {
    const CharacterOperator* characterOperator = m_character->GetOperator();
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (!characterOperator || !status || characterOperator->disableByte) return;
    // Channel numbers start at 1 while the operator's arrays start at 0, so channel 4 reads entry
    // 3. The channels are handed over in this listed order.
    static constexpr zk_int32 kChannels[4] = {2, 3, 1, 4};
    for (zk_int32 channel : kChannels) {
        if (!characterOperator->channelPresent[channel - 1]) continue;
        const zk_int32 value = characterOperator->channelValue[channel - 1];
        status->SetChannelValue(channel, value, 1000);
        if (channel != 4) continue;
        // Channel 4 also goes to the target record, with a request flag set to tell that a new
        // value is there.
        if (ChrTargetRecord* target = m_character->GetTargetRecord()) {
            target->channelValue = value;
            target->requestFlags |= ChrTargetRecord::kRequestPosition;
        }
    }
}

// Detects a landing from the jump in vertical velocity between two frames: the character was
// falling fast enough, and the fall was broken off sharply enough. It then plays the effect and
// the sound of the ground's kind.
void CharacterActionCtrl::UpdateLandingImpact() {
    const ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy();
    const Vector4 velocity = proxy ? proxy->GetMeasuredVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    if (status && attributes && ChrType::HasBodyEffects(m_character->GetChrType())) {
        // A landing value of 0 re-arms the test; while it stays non-zero, one landing at most is
        // reported.
        if (!status->landingValue) {
            m_landingFlag = 0;
        } else if (!m_landingFlag) {
            const zk_float32 previous = m_previousVelocity.y;
            const zk_float32 rise = velocity.y - previous;
            // The needed rise is the larger of a fixed amount and a share of the falling speed.
            // With thresholds of, say, 2, 3 and 0.5 and a previous speed of -10, the rise must
            // exceed 5: slowing to -6 rises by 4 and is no landing, while stopping dead rises by
            // 10 and is one.
            const zk_float32 scaled = std::fabs(m_landingThresholds[2] * previous);
            const zk_float32 needed = m_landingThresholds[1] > scaled ? m_landingThresholds[1] : scaled;
            if (previous < -m_landingThresholds[0] && rise > needed) {
                m_landingFlag = 1;
                const zk_int32* words = attributes->groundMaterialWords;
                // The second material word wins; the first serves only when the second is marked
                // as no material.
                const zk_int32 kind = words[1] == ChrAttributeRecord::kNoGroundMaterial ? words[0] : words[1];
                const void* move = m_character->GetMoveRow();
                const zk_int32 table = move ? ReadRow(move, ChrMoveParamRow::kLandingTable) : 0;
                const zk_int32 effectId = CharacterActionCtrlParts::LandingEffectId(table, kind);
                if (effectId > 0) {
                    Matrix44 matrix = m_character->GetWorldMatrix();
                    // The body's position replaces the matrix translation, and the orientation
                    // stays the character's.
                    if (proxy) {
                        const Vector4 body = proxy->GetBodyPosition();
                        matrix.row[3] = {body.x, body.y, body.z, 1.0f};
                    }
                    SpawnSfxAtMatrix(nullptr, effectId, matrix, 2);
                }
                // Outside the effect test, so the sound is asked for even on ground without a
                // landing effect.
                PlayCharacterSound(m_character, 3, kind, CharacterActionCtrlParts::Position(m_character));
            }
        }
    }
    // Stored on each call, also when the test above was skipped, so the next comparison is against
    // the frame directly before it. Without a proxy the velocity is zero.
    m_previousVelocity = velocity;
}

// While the abnormal state is active, any one of the three status signs below is enough to set the
// rule off; with none of them nothing happens.
void CharacterActionCtrl::ApplyAbnormalStateRule() {
    ChrSpEffectCtrl* effects = m_character->GetSpEffectCtrl();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (!effects || !status || !effects->IsAbnormalStateActive(kAbnormalKind)) return;
    if (!status->HasCondition(ChrCondition::AbnormalStateAttack) &&
        !status->GetStatusFlag(ChrStatusFlag::TorchEffectAlive) &&
        !status->GetStatusFlag(ChrStatusFlag::DamageBuildUp))
        return;
    HitDamageModifiers block;
    ChrAttackDamageCtrl* damage = m_character->GetAttackDamageCtrl();
    // The attack is queued only when its damage row could be read into the block.
    if (damage && AddDamageParamValues(&block, kAbnormalAttack))
        damage->QueueAttack(CharacterActionCtrlParts::BodyAttack(kAbnormalAttack, block), 0);
    // Added whether or not the attack could be queued.
    effects->AddSpEffectBundle(kAbnormalEndCondition);
}

// Works by mark and sweep: all marks are cleared, the one bullet asked for this frame is marked or
// created, and what is left unmarked is released. When the wanted id changes, the new emitter is
// made before the old one goes.
void CharacterActionCtrl::UpdateHeldBullets() {
    for (HeldBullet& bullet : m_heldBullets) bullet.alive = 0;
    const ChrTargetRecord* target = m_character->GetTargetRecord();
    // Both the flag bit and a non-zero id are needed. When either goes away nothing gets marked,
    // and the sweep below empties the list.
    if (target && (target->bulletFlags & 0x8000u) != 0 && target->heldBulletParamId != 0) {
        const zk_int32 id = target->heldBulletParamId;
        HeldBullet* held = nullptr;
        for (HeldBullet& bullet : m_heldBullets) {
            if (bullet.bulletParamId == id) held = &bullet;
        }
        GameWorld* game = CharacterActionCtrlParts::Game();
        BulletEmitterManager* emitters = game ? game->GetBulletEmitterManager() : nullptr;
        if (held) {
            held->alive = 1;
        } else if (!m_heldBullets.full() && emitters) {
            BulletEmitRequest request;
            request.bulletParamId = id;
            // The one id serves both as the bullet row and as the damage row.
            request.damageParamId = id;
            request.owner = GameEntityHandle::FromCharacter(m_character);
            zk_int32 attribute = 0;
            if (const ChrAttributeRecord* attributes = m_character->GetAttributeRecord()) {
                // The team byte is used directly unless a remap flag is set. If both flags are
                // set, the first one decides.
                attribute = attributes->teamByte;
                if (attributes->firstRemapFlag) {
                    attribute = ChrAttributeTable::GetSlotA(attribute);
                } else if (attributes->secondRemapFlag) {
                    attribute = ChrAttributeTable::GetSlotB(attribute);
                }
            }
            request.attribute = static_cast<zk_uint8>(attribute);
            HeldBullet bullet;
            bullet.bulletParamId = id;
            bullet.emitterHandle = emitters->CreateEmitter(request, 0);
            bullet.alive = 1;
            m_heldBullets.push_back(bullet);
        }
    }
    // The index moves on only past a kept entry: erase shifts the next entry into the same place,
    // and stepping on would skip it.
    for (zk_uint32 i = 0; i < m_heldBullets.size();) {
        if (m_heldBullets[i].alive) {
            ++i;
            continue;
        }
        // The emitter is released before the erase, since the entry holds the only handle to it
        // kept here.
        ReleaseHeldBullet(m_heldBullets[i]);
        m_heldBullets.erase(m_heldBullets.begin() + i);
    }
}

// Leaves the list alone; the callers drop the entry themselves.
void CharacterActionCtrl::ReleaseHeldBullet(const HeldBullet& bullet) {
    GameWorld* game = CharacterActionCtrlParts::Game();
    if (BulletEmitterManager* emitters = game ? game->GetBulletEmitterManager() : nullptr) {
        emitters->ReleaseEmitter(bullet.emitterHandle);
    }
}

void CharacterActionCtrl::StepSubControllers(const GameFrameRecord& frame) {
    using CharacterActionCtrlParts::Step;
    // The parts are stepped in a fixed order, and one that could not be made is passed over.
    if (m_jumpAttackCtrl) m_jumpAttackCtrl->Update(frame.frameTime);
    if (m_staminaCtrl) m_staminaCtrl->Update(frame.frameTime);
    Step(m_subRecord3, frame);
    Step(m_subRecord4, frame);
    if (m_ladderCtrl) m_ladderCtrl->Update(frame.frameTime);
    if (m_positionFixCtrl) m_positionFixCtrl->Update(frame.frameTime);
    Step(m_subRecord2, frame);
    if (m_grabCtrl) m_grabCtrl->Update(frame.frameTime);
    // Before the death control, so that a fall that kills is taken up in the same frame.
    m_fallCtrl.Update(frame.frameTime);
    if (m_deadCtrl) m_deadCtrl->Update(frame.frameTime);
    if (m_breakGaugeCtrl) m_breakGaugeCtrl->Update(frame.frameTime);
    Step(m_subRecord5, frame);
    if (m_downCtrl) m_downCtrl->Update(frame.frameTime);
    if (m_damageCtrl) {
        // A non-zero m_kindUpdatesDamage leaves out the damage control's own update here, but its
        // hit effects are stepped either way.
        if (m_kindUpdatesDamage == 0) m_damageCtrl->Update(frame.frameTime);
        m_damageCtrl->UpdateHitEffects(frame.frameTime);
    }
    if (m_poiseCtrl) m_poiseCtrl->Update(frame.frameTime);
    Step(m_subRecord6, frame);
    if (m_wetCtrl) m_wetCtrl->Update(frame.frameTime);
    if (m_objGenerateCtrl) m_objGenerateCtrl->Update(frame.frameTime);
    if (m_windCtrl) m_windCtrl->Update(frame.frameTime);
    m_ropeCtrl.Update(frame.frameTime);
}

// Turns the one-frame wishes in m_camera into a lasting camera request. EndFrame clears wanted and
// releaseWanted, while active stays set from the frame the request is added until the frame it is
// removed.
void CharacterActionCtrl::UpdateCameraRequest() {
    GameWorld* game = CharacterActionCtrlParts::Game();
    CameraManager* cameras = game ? game->GetCameraManager() : nullptr;
    ChrAsmCtrl* appearance = m_character->GetAppearance();
    // What the camera request tells goes to the appearance's model.
    ChrAsmCtrl* told = appearance && appearance->GetModel() ? appearance : nullptr;
    // The test on active keeps a wish repeated over several frames from adding a second request.
    // Without a camera manager nothing becomes active, and a later wish tries again.
    if (m_camera.wanted && !m_camera.active && cameras) {
        CameraRequest request;
        request.kind = 2;
        request.second = m_character->GetHandleWord();
        // The returned id is kept, because the removal below needs it.
        m_cameraOperator = static_cast<zk_uint32>(cameras->AddRequest(request));
        m_camera.active = 1;
        if (told) told->SetCameraValue(1);
    }
    // Not an else branch: when both wishes fall in one frame, the request is added and taken away
    // again at once.
    if (m_camera.releaseWanted && m_camera.active) {
        if (cameras) {
            // Hand the view back looking where the character's camera looked.
            const Vector4 forward = CameraForwardOf(cameras->GetView(-1));
            // Yaw is measured from +z towards +x: a forward of (0, 0, 1) gives 0 and (1, 0, 0)
            // gives half of pi. The view is read before the request is removed, while it is still
            // the one to carry over.
            const zk_float32 yaw = std::atan2(forward.x, forward.z);
            const zk_float32 pitch =
                std::atan2(forward.y, std::sqrt(forward.x * forward.x + forward.z * forward.z));
            cameras->RemoveRequest(static_cast<zk_int32>(m_cameraOperator));
            cameras->HandleRequest(CameraMessage::Turn(pitch, yaw));
        }
        // Cleared even without a camera manager, so the state here does not stay active for a
        // request that can no longer be reached.
        m_cameraOperator = 0;
        m_camera.active = 0;
        if (told) told->SetCameraValue(0);
    }
}

void CharacterActionCtrl::UpdateStatusFlags() {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (!status) return;
    // Written before the marker is worked out, because the marker test reads this flag back. In
    // the other order the marker would follow the camera one frame late.
    status->SetStatusFlag(ChrStatusFlag::CameraRequest, m_camera.active != 0);
    GameWorld* game = CharacterActionCtrlParts::Game();
    const GameDataManager* data = game ? game->GetGameDataManager() : nullptr;
    const GameOptionsRecord* options = data ? data->GetOptions() : nullptr;
    // The marker needs the local player's role, the option switched on and no camera request;
    // missing options count as switched off.
    const bool marked = ChrType::GetRole(m_character->GetChrType()) == kChrTypeRoleLocalPlayer && options &&
                        options->localPlayerMarker != 0 &&
                        !status->GetStatusFlag(ChrStatusFlag::CameraRequest);
    status->SetStatusFlag(ChrStatusFlag::LocalPlayerMarker, marked);
}

void CharacterActionCtrl::ForwardProxyValues() {
    const ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy();
    ChrAsmCtrl* appearance = m_character->GetAppearance();
    if (!proxy || !appearance || !appearance->GetModel()) return;
    // The floor material id is cut to its low 16 bits on the way.
    appearance->SetProxyValues(proxy->GetFloorMapId(), static_cast<zk_uint16>(proxy->GetFloorMaterialId()));
}

// Smooths the held flag: the counter follows it only after the new value has lasted for the row's
// delay. With a delay of 0.25 and frames of 0.125, the first differing frame waits and the second
// switches.
void CharacterActionCtrl::UpdateDelayedFlag(const GameFrameRecord& frame) {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (!status) return;
    const bool value = IsHeldFlag();
    // A frame on which both values agree starts the wait over, so short flickers do not add up.
    if (value == (m_delayedValue != 0)) {
        m_delayTimer = 0.0f;
        return;
    }
    m_delayTimer += frame.frameTime;
    const void* main = m_character->GetMainRow();
    const zk_float32 delay = main ? ReadRow(main, ChrParamRow::kDelayedFlagTime) : 0.0f;
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    // Switching off need not wait while this slot is active: the timer is set to the full delay,
    // which passes the test below. Switching on has no such shortcut.
    if (!value && main && motion && ChrMotionStateRecord::IsActive(motion->nodeStates[kSlotDelayedFlag]))
        m_delayTimer = delay;
    // Without a main row there is no delay, and the change takes effect at once.
    if (main && m_delayTimer < delay) return;
    if (value) {
        // Runs only when m_delayedValue flips, so each raise is paired with one later lowering.
        RaiseCounter(status->furtherCounters[kCounterDelayedFlag]);
    } else {
        LowerCounter(status->furtherCounters[kCounterDelayedFlag]);
    }
    m_delayedValue = value ? 1 : 0;
}

// Starts two separate fades, one for the character's camera request and one for a bit of the
// motion record. If both change in the same frame, the motion fade is started second.
void CharacterActionCtrl::UpdateModelFades() {
    CharacterModelCtrl* model = m_character->GetModelCtrl();
    // Compares with the value EndFrame kept from the last frame, so the fade starts once per
    // change and not on each frame.
    if (model && m_camera.active != m_camera.previousActive) {
        if (m_camera.active) {
            model->StartFade(m_fadeTimeOn, 1, 0);
        } else {
            model->StartFade(m_fadeTimeOff, 0, 0);
        }
    }
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (!motion || !status) return;
    // Bit 0x10 is reduced to 0 or 1 so that it can be compared with the remembered flag and passed
    // on as the fade's target.
    const zk_uint8 bit = (motion->FadeFlagWord() & 0x10) != 0 ? 1 : 0;
    if (bit == m_rememberedFlags[3]) return;
    // The remembered flag still holds the old state here: coming from 1 takes the first time, and
    // coming from 0 takes the second.
    zk_float32 time = m_rememberedFlags[3] ? status->fadeTimes[0] : status->fadeTimes[1];
    // A zero time would divide by zero in the fade; the shortest fade stands in for "at once".
    if (std::fabs(time) <= kFadeTimeEpsilon) time = kMinimumFadeTime;
    if (model) model->StartFade(time, bit, status->fadeByte);
    m_rememberedFlags[3] = bit;
}

void CharacterActionCtrl::EndFrame() {
    ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (attributes && status) attributes->currentByte = status->currentByte;
    // Must come after the model fades, which look for the difference between the two values.
    // Copied any earlier, a camera change would go unnoticed there.
    m_camera.previousActive = m_camera.active;
    // Wishes last one frame: whoever wants the camera asks again if the request could not be
    // served.
    m_camera.wanted = 0;
    m_camera.releaseWanted = 0;
}

void CharacterActionCtrl::RaiseCounter(zk_int32& counter) {
    ++counter;
}

// Stops at 0, so a lowering without a matching raise does not leave a negative count that would
// swallow the next raise.
void CharacterActionCtrl::LowerCounter(zk_int32& counter) {
    if (counter > 0) --counter;
}

// ---- Effects and after-motion passes

void CharacterActionCtrl::UpdateEffects(const GameFrameRecord& frame) {
    // The character has moved: the ladder's rung follows its height.
    if (m_ladderCtrl) m_ladderCtrl->RefreshRung();
    // From here on the weapons are considered. This part only ever switches a weapon's display on
    // and does not hide one.
    if (!m_character) return;
    ChrAsmCtrl* appearance = m_character->GetAppearance();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    if (!appearance || !appearance->GetModel() || !status || !motion) return;
    // Each flag holds back one of the two weapons below, so with both set there is nothing left to
    // show.
    if (appearance->GetWeaponStateFlag() && appearance->GetWeaponLockFlag()) return;
    // Any of these values being non-zero leaves both displays as they are.
    if (status->blockingValue != 0 || motion->weaponWords[0] != 0 || motion->weaponWords[1] != 0) return;
    // Each weapon has its own condition and its own flag, so one can come back while the other
    // stays hidden.
    if (!status->HasCondition(ChrCondition::KeepsWeapon0Hidden) && !appearance->GetWeaponStateFlag())
        appearance->SetWeaponDisplay(0, 1);
    if (!status->HasCondition(ChrCondition::KeepsWeapon1Hidden) && !appearance->GetWeaponLockFlag())
        appearance->SetWeaponDisplay(1, 1);
}

void CharacterActionCtrl::UpdateAfterMotion(const GameFrameRecord& frame) {
    if (m_grabCtrl) m_grabCtrl->UpdateAfterMotion(frame);
}

// ---- Collision and hits

void CharacterActionCtrl::OnCollideCharacter(const GameEntityCollideRecord* record) {
    namespace P = CharacterActionCtrlParts;
    // The two halves below ask opposite things of this character: the first needs it not to be
    // pushing, and the second needs it to be. When both characters push, the call on each side
    // therefore goes by the second half.
    CharacterCtrl* self = m_character;
    CharacterCtrl* other = record ? CharacterCtrl::CastFrom(record->other) : nullptr;
    // Leaves out a missing record, anything that is not a character, and a contact with oneself.
    if (!self || !other || other == self) return;
    const Vector4 selfPosition = P::Position(self);
    const Vector4 otherPosition = P::Position(other);

    // The other character pushes this one when it is pushing (anyone, or this one as its partner)
    // and faces it.
    CharacterActionCtrl* otherAction = other->GetActionCtrl();
    const ChrPushRecord* otherPush = otherAction ? otherAction->GetPushRecord() : nullptr;
    if (otherPush && P::PushFlag(other) && !P::PushFlag(self) &&
        (otherPush->pushingMode == 0 || (otherPush->pushingMode == 1 && otherPush->partner == self))) {
        // The offset runs from the pusher to the pushed character, since it is the pusher's facing
        // that is judged. The second half turns it round for the same reason.
        const Vector4 offset = {selfPosition.x - otherPosition.x, selfPosition.y - otherPosition.y,
                                selfPosition.z - otherPosition.z, 0.0f};
        if (P::FacesWithin(other, offset, P::PushAngle(other))) DeliverPushHit(self, other, kPushHit);
    }

    // This one pushes a smaller character it faces, and is pushed back by one as large or larger.
    ChrPushRecord* push = GetPushRecord();
    // Once a push-back has set the result word, further contacts do nothing until the word is 0
    // again.
    if (push && push->resultWord == 0 && P::PushFlag(self)) {
        const Vector4 offset = {otherPosition.x - selfPosition.x, otherPosition.y - selfPosition.y,
                                otherPosition.z - selfPosition.z, 0.0f};
        if (P::FacesWithin(self, offset, P::PushAngle(self))) {
            // Strictly smaller is needed: class 3 pushes class 2, while class 2 against class 2 is
            // pushed back.
            if (P::BodySize(other) < P::BodySize(self)) {
                // No hit is dealt here. The record now names the partner, and the other
                // character's own collision call finds mode 1 with itself as partner and delivers
                // the push hit.
                push->pushing = 1;
                push->pushingMode = 1;
                push->partner = other;
            } else {
                // This character is the target of the hit and the larger one is its source.
                DeliverPushHit(self, other, kPushBackHit);
                push->resultWord = 2;
            }
        }
    }
}

void CharacterActionCtrl::DeliverPushHit(CharacterCtrl* target, CharacterCtrl* source, zk_int32 hitId) {
    // A damage block of kind 10 that carries the pushing character's body size.
    HitDamageModifiers block;
    // The size is taken from the source, so the target can weigh the push by who is behind it.
    block.additive[kPushDamageKind] = CharacterActionCtrlParts::BodySize(source);
    // The direction is opposite to the target's own facing, whichever side the source stands on.
    ApplyDamageToCharacter(target, source, hitId, block, CharacterActionCtrlParts::Position(target),
                           CharacterActionCtrlParts::NegatedForward(target), Vector4{0.0f, 0.0f, 0.0f, 0.0f});
}

void CharacterActionCtrl::OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) {
    (void)result;
    // The detailed result is not wanted here; hitTaken and damageKind still come back in the
    // record. The rope is reset afterwards whatever the damage came to, unlike in InterruptByHit,
    // which tests the hit first.
    ReceiveHitDamage(record, nullptr);
    m_ropeCtrl.Reset();
}

bool CharacterActionCtrl::IsQuietDamageKind(zk_uint8 kind) {
    for (zk_uint8 k : kQuietDamageKinds)
        if (kind == k) return true;
    return false;
}

// Reads hitTaken and damageKind, which ReceiveHitDamage fills in, so it has to run after that
// method. The answer tells whether the hit broke off what the character was doing.
bool CharacterActionCtrl::InterruptByHit(const ChrReceivedHitRecord& record, ChrEventActionCtrl& eventAction) {
    if (record.hitTaken == 0 || IsQuietDamageKind(record.damageKind)) return false;
    // The ladder control learns the damage kind before the event action is ended by force.
    if (m_ladderCtrl) m_ladderCtrl->OnDamage(record.damageKind);
    eventAction.ForceEnd();
    m_ropeCtrl.Reset();
    return true;
}

void CharacterActionCtrl::TellGrabOfHit(const ChrReceivedHitRecord& record) {
    if (!m_grabCtrl) return;
    // The grab control takes a character handle, so the record's entity handle is converted first.
    // The damage kind passed along is the one written back by ReceiveHitDamage.
    ChrHandle attacker;
    attacker.FromEntityHandle(record.attacker);
    m_grabCtrl->OnDamage(record.attackBytes[0], record.damageKind, attacker);
}

void CharacterActionCtrl::ReceiveHitDamage(ChrReceivedHitRecord* record, DamageResult* out) {
    // Reset before anything else, so an early return leaves the caller with a default result and
    // not an old one.
    if (out) *out = DamageResult();
    if (!m_damageCtrl || !record) return;
    ChrDamageHitRecord hit;
    // The hit record is built field by field from the received one; what is absent there keeps the
    // default of ChrDamageHitRecord.
    hit.damageRowId = record->damageRowId;
    // The hit's damage block holds its values by damage kind: the attack values of kinds 0 to 4,
    // the direct damage (kind 5) and the build-ups of status kinds 0 to 6 (kinds 6 to 12).
    if (const auto* block = static_cast<const HitDamageModifiers*>(record->damageBlock)) {
        for (zk_int32 i = 0; i < 5; ++i) hit.attackValues[i] = block->additive[i];
        hit.directValue = block->additive[5];
        for (zk_int32 i = 0; i < 7; ++i) hit.buildUpValues[i] = block->additive[6 + i];
    }
    // The two carried words scale the damage a defence can cut (and the attack-scale factor):
    // nothing the intake receives carries them, so they stay neutral. Left at 0 they would cut
    // every physical, magic, fire and lightning hit to nothing.
    hit.carriedWords[0] = 1;
    hit.carriedWords[1] = 1;
    hit.attacker = record->attacker;
    hit.bodyPartIndex = record->partByte;
    GameEntity* root = record->attacker.GetEntity();
    // An attacker that is no character, or that has no attribute record, leaves the team byte at
    // its default.
    if (const CharacterCtrl* attacker = CharacterCtrl::CastFrom(root)) {
        if (const ChrAttributeRecord* attributes = attacker->GetAttributeRecord())
            hit.teamByte = attributes->teamByte;
    }
    // Position and direction are taken only when marked present. The has-flags go along, so that a
    // zero vector can be told from a missing one.
    if (record->vectorPresent[0] != 0) {
        hit.hitPosition = record->vectors[0][0];
        hit.hasPosition = 1;
    }
    if (record->vectorPresent[2] != 0) {
        hit.hitDirection = record->vectors[2][0];
        hit.hasDirection = 1;
    }
    DamageResult damage;
    m_damageCtrl->ReceiveHit(&damage, hit);
    // Either sign of an effect counts as a taken hit. Both results go back into the caller's
    // record, where InterruptByHit looks at them.
    record->hitTaken = (damage.played != 0 || damage.valuesApplied != 0) ? 1 : 0;
    record->damageKind = damage.damageType;
    if (out) *out = damage;
}

void CharacterActionCtrl::OnHitEvent(zk_int32 firstValue, zk_int32 secondValue) {
    // A character without vitality left receives no hit events.
    if (!m_character || !m_character->IsVitalAboveZero()) return;
    if (ChrHitEventReceiver* receiver = GetHitEventReceiver()) receiver->OnHitEvent(firstValue, secondValue);
}

// Carries out what a resolved hit asks for beyond its damage. The flag part runs for any action
// type; the switch then picks a throw (1), a hit reaction (3), a grab (4) or a self-inflicted hit
// with a notice to the AI (5), and other types add nothing.
void CharacterActionCtrl::OnApplyHit(const HitDamageInfo* hit, GameEntity* hitEntity,
                                     HitDamageResult* result) {
    (void)hitEntity;
    if (!m_character || !result) return;
    // A null hit gives a null attacker and so no attacker character. The uses of hit further down
    // that are guarded only by the attacker character or its status rest on this.
    GameEntity* attacker = hit ? hit->record.desc.owner.GetEntity() : nullptr;
    CharacterCtrl* attackerCharacter = CharacterCtrl::CastFrom(attacker);
    if (result->hasFlag) {
        if (ChrMotionStateRecord* motion = m_character->GetMotionStateRecord())
            motion->hitWord = result->flagValue;
        if (attackerCharacter && m_grabCtrl) m_grabCtrl->RememberAttacker(hit->record.desc.owner);
    }
    // The control row is reached through the damage row, so it can be present only when the damage
    // row is.
    const void* damageRow = hit ? FindDamageParamRow(hit->record.desc.damageParamId) : nullptr;
    const void* controlRow =
        damageRow ? FindDamageSubParamRow(ReadRow(damageRow, DamageParamRow::kControlId)) : nullptr;
    switch (result->actionType) {
        case 1: {
            // A throw: only by a character that still resolves, and when the throw may start.
            if (!m_subRecord6 || !hit || hit->record.desc.owner.GetKind() != kGameEntityHandleCharacter)
                break;
            if (!CharacterCtrl::CastFrom(hit->record.desc.owner.GetCharacter()) ||
                !ChrCanStartThrow(result->throwByte))
                break;
            if (!damageRow || !controlRow) break;
            // The throw goes against the character's own facing: facing (0, 0, 1) with a distance
            // of 2 gives a direction of (0, 0, -1) and a scaled vector of (0, 0, -2).
            const Vector4 direction = CharacterActionCtrlParts::NegatedForward(m_character);
            const zk_float32 distance = ReadRow(damageRow, DamageParamRow::kPushDistance);
            const Vector4 scaled = {direction.x * distance, direction.y * distance, direction.z * distance,
                                    0.0f};
            m_subRecord6->StartThrow(direction, scaled, ReadRow(controlRow, DamageCtrlParamRow::kThrowId));
            break;
        }
        case 3:
            if (!damageRow || !controlRow) break;
            // The mark is set even when there is no reaction record to take the reaction id.
            if (ChrStatusRecord* status = m_character->GetStatusRecord()) status->markHit = 1;
            if (m_hitReactionRecord)
                m_hitReactionRecord->Take(0, ReadRow(controlRow, DamageCtrlParamRow::kReactionId));
            break;
        case 4: {
            const ChrStatusRecord* attackerStatus =
                attackerCharacter ? attackerCharacter->GetStatusRecord() : nullptr;
            // The grab takes hold only while the attacker still has its damage flag. A status
            // record that is present also proves that hit is not null.
            if (attackerStatus && attackerStatus->GetStatusFlag(ChrStatusFlag::Damage) && m_grabCtrl) {
                m_grabCtrl->TakeGrab(hit->record.desc.owner, result->actionValue);
            }
            break;
        }
        case 5: {
            // The character is both target and source, so the hit is dealt in its own name and not
            // in the attacker's.
            ApplyDamageByIdTo(
                m_character, m_character, kSelfHit, CharacterActionCtrlParts::Position(m_character),
                CharacterActionCtrlParts::NegatedForward(m_character), Vector4{0.0f, 0.0f, 0.0f, 0.0f});
            GameWorld* game = CharacterActionCtrlParts::Game();
            if (AiManager* ai = game ? game->GetAiManager() : nullptr) {
                // The notice holds plain pointers to the caller's hit and result, so they are good
                // for the length of this call only. The attacker in it may be null.
                AiDamageNotice notice;
                notice.attacker = attacker;
                notice.target = m_character;
                notice.result = result;
                notice.info = hit;
                ai->OnHit(notice);
            }
            break;
        }
        default:
            break;
    }
}

void* CharacterActionCtrl::QueryAction(const void* record) {
    (void)record;
    return nullptr;
}

void CharacterActionCtrl::EnterActionState(zk_int32 flag) {
    (void)flag;
}

void CharacterActionCtrl::LeaveActionState(zk_int32 argument) {
    (void)argument;
}

// ---- Character services

TimeActEventHandler* CharacterActionCtrl::CreateTimeActEventHandler(ZKUT::ZKReferenceCountObject* shared) {
    // Without a character there is no allocator to make the handler from, so null comes back.
    if (!m_character) return nullptr;
    return NewGameObject<CharacterTimeActEventHandler>(m_character->GetAllocator(),
                                                       "CharacterTimeActEventHandler",
                                                       m_character->GetAllocator(), m_character, shared);
}

Vector4* CharacterActionCtrl::GetOffsetPosition(Vector4* out, zk_float32 scale) const {
    // The pointer passed in is returned, so the call can stand inside a larger expression; null is
    // handed straight back.
    if (!out) return out;
    *out = m_character ? CharacterActionCtrlParts::Position(m_character) : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    if (const ChrPhysicalProxy* proxy = m_character ? m_character->GetPhysicalProxy() : nullptr) {
        // Only x and z move: from (1, 2, 3) with offsets 0.5 and -1 and a scale of 2 the result is
        // (2, 2, 1).
        out->x += proxy->GetOffsetX() * scale;
        out->z += proxy->GetOffsetZ() * scale;
    }
    return out;
}

// True only while the motion's hold word and the guard stance flag agree. This is the raw value;
// UpdateDelayedFlag turns it into the delayed one.
bool CharacterActionCtrl::IsHeldFlag() const {
    const ChrMotionStateRecord* motion = m_character ? m_character->GetMotionStateRecord() : nullptr;
    const ChrStatusRecord* status = m_character ? m_character->GetStatusRecord() : nullptr;
    return motion && status && motion->holdWord != 0 && status->GetStatusFlag(ChrStatusFlag::GuardStance);
}

bool CharacterActionCtrl::HasLockCounter() const {
    const ChrStatusRecord* status = m_character ? m_character->GetStatusRecord() : nullptr;
    return status && status->lockCounters[0] != 0;
}

// Passes the value to the death control's ForceDeath at once; no mode is kept here.
void CharacterActionCtrl::SetDeathMode(zk_int32 value) {
    if (m_deadCtrl) m_deadCtrl->ForceDeath(value);
}

void CharacterActionCtrl::SetGroundHandle(const GameEntityHandle& handle) {
    (void)handle;
}

// Multiplies eight adjustments, so a single 0 makes the whole factor 0, while 1.1 and 0.5 among
// neutral ones give 0.55. Without a calculator the factor is the neutral 1.0. The target is handed
// on unchecked.
zk_float32 CharacterActionCtrl::GetSpeedFactor(CharacterCtrl* target) const {
    const ChrGameParamCalculator* calculator = m_character ? m_character->GetGameParamCalculator() : nullptr;
    if (!calculator) return 1.0f;
    // Floating-point products can differ in their last bits with the order, so a reordering may
    // change the result slightly.
    zk_float32 product = 1.0f;
    // The three without the target, then the five with it, multiplied in that order.
    product *= calculator->GetRandomAdjust();
    product *= calculator->GetPlayerRateA();
    product *= calculator->GetPlayerRateB();
    product *= calculator->GetMultiplayAdjust(target);
    product *= calculator->GetLevelAdjust(target);
    product *= calculator->GetPlayerRateC(target);
    product *= calculator->GetKindAdjust(target);
    product *= calculator->GetPlayerStateAdjust(target);
    return product;
}

void CharacterActionCtrl::SetSetupMode(zk_uint8 mode) {
    (void)mode;
}

// ---- The prediction of where a target character will be

void PredictTargetPoint(Vector4* point, GameEntity* target, const Vector4& shooterPosition,
                        zk_float32 leadTime) {
    (void)shooterPosition;
    // The lead time comes from a bullet row: a negative or non-finite one predicts nothing.
    if (!point || !(leadTime > 0.0f) || leadTime > 1e30f) return;
    // A target that is no character, or that has no action control, leaves the point untouched.
    const CharacterCtrl* character = target ? CharacterCtrl::CastFrom(target) : nullptr;
    const CharacterActionCtrl* action = character ? character->GetActionCtrl() : nullptr;
    if (!action) return;
    // Assumes that the target keeps its present velocity: at (3, 0, -1) with a lead time of 0.5
    // the point moves by (1.5, 0, -0.5). The point is changed in place, so it must hold the
    // aimed-at position before the call, and its w is left alone.
    const Vector4 velocity = action->GetMoveVelocity();
    point->x += velocity.x * leadTime;
    point->y += velocity.y * leadTime;
    point->z += velocity.z * leadTime;
}
