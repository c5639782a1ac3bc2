/*
 * Runs a character's fall as a per-frame state machine fed by the proxy's ground answer and
 * vertical velocity. Update starts a fall, marks it as deep, lands it or cancels it, and calls the
 * damage, death and landing effect methods on the way. The shared reference is startPosition: it
 * follows the character while grounded or rising, and a landing measures its height from it, so
 * the landing has to be handled before the later steps move it. Each started fall raises the
 * airborne counter by one, and each way out of a fall lowers it again.
 */
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Action/ChrRoutineStandIns.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"

namespace ChrFallCtrlDetail {

// Map pieces of these part types answer their own material.
constexpr zk_uint8 kPieceTypeA = 1;
constexpr zk_uint8 kPieceTypeB = 5;
// Map entities of this parameter type give no material.
constexpr zk_int32 kParamTypeNoMaterial = 40;
// The MaterialParam bit that still lets a silent landing sound.
constexpr zk_uint8 kMaterialLandingBit = 0x01;
// The sound kind and effect kind of a landing.
constexpr zk_int32 kLandingSoundKind = 2;
constexpr zk_int32 kLandingSfxKind = 2;

CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

// The proxy's answers the fall reads; a character without a proxy stands.
bool GroundedOrHeld(const ChrPhysicalProxy* proxy) {
    // Without a proxy the answer is true, so such a character starts no fall by leaving the
    // ground; a request or the fall-start bit can still start one.
    return proxy == nullptr || proxy->IsGroundedOrHeld();
}
bool GroundedForMotion(const ChrPhysicalProxy* proxy) {
    return proxy == nullptr || proxy->IsGroundedForMotion();
}
bool Suspended(const ChrPhysicalProxy* proxy) {
    return proxy != nullptr && proxy->IsSuspended();
}
zk_float32 VerticalVelocity(const ChrPhysicalProxy* proxy) {
    return proxy != nullptr ? proxy->GetMeasuredVelocity().y : 0.0f;
}

bool SlotActive(const CharacterCtrl* character, zk_int32 slot) {
    const ChrMotionStateRecord* record = character->GetMotionStateRecord();
    return record != nullptr && ChrMotionStateRecord::IsActive(record->GetNodeState(slot));
}

// Undoes the raise made when a fall starts. The counter stops at 0, so a lowering without a
// matching raise cannot make it negative.
void LowerAirborne(ChrStatusRecord* status) {
    zk_int32& counter = status->requestCounters[ChrStatusRecord::kCounterAirborne];
    if (counter > 0) --counter;
}

// The material of one body of a hit, or 0 when it gives none. A body of a single shape reports
// no shape key: its one part is part 0.
zk_int32 MaterialOfBody(const PXEntityLink* link, zk_int32 shapeKey) {
    // 0 means that this body gives no material, which lets the caller try the other body of the
    // hit. Bodies whose owner is not a map entity end here too.
    if (link == nullptr || link->owner == nullptr) return 0;
    const MapEntity* map = MapEntity::CastFrom(PXUserData::ToGameEntity(link->owner));
    if (map == nullptr) return 0;
    const ChrProxyMapParts& parts = GetChrProxyMapParts();
    if (map->GetPartType() == kPieceTypeA || map->GetPartType() == kPieceTypeB) {
        // These part types skip the ground material table: the id of part 0 is the answer itself,
        // and a negative id becomes 0.
        const zk_int32 own = parts.GetMaterialId(map, 0);
        return own > 0 ? own : 0;
    }
    if (parts.GetParamType(map) == kParamTypeNoMaterial) return 0;
    const zk_int32 part = parts.GetMaterialId(map, shapeKey < 0 ? 0 : shapeKey);
    CharacterManager* characters = Characters();
    const void* row = characters != nullptr && part >= 0 ? characters->GetGroundMaterialParam(part) : nullptr;
    if (row == nullptr) return 0;
    const zk_int32 second = ReadRow(row, GroundMaterialParamRow::kWordB);
    // A second word of 1 stands for no material of its own and falls back to the first word: words
    // A = 7 and B = 1 give 7, while A = 7 and B = 12 give 12.
    return second == 1 ? ReadRow(row, GroundMaterialParamRow::kWordA) : second;
}

}  // namespace ChrFallCtrlDetail

bool ChrFallCtrl::Initialise(CharacterCtrl* owner) {
    character = owner;
    if (owner == nullptr) return false;
    // Starting from the current position keeps the first height measurement from being taken
    // against the zero vector.
    startPosition = Position();
    return true;
}

Vector4 ChrFallCtrl::Position() const {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    if (character != nullptr) character->GetPosition(&position);
    return position;
}

zk_float32 ChrFallCtrl::GetFallHeight() const {
    return startPosition.y - Position().y;
}

bool ChrFallCtrl::MayTakeFallDamage() const {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    // A true result also guarantees a character and a status record, which is why the damage and
    // death methods use both without testing them again.
    return status != nullptr && character->GetOperatorModeFlag() && status->noFallDamageByte == 0 &&
           !status->GetStatusFlag(ChrStatusFlag::Dead) &&
           status->requestCounters[ChrStatusRecord::kCounterDeathBlock] == 0;
}

void ChrFallCtrl::RequestDeath(zk_int32 motion, zk_uint8 source) const {
    ChrStatusRecord* status = character->GetStatusRecord();
    // The first request wins: a later one in the same life of the flag changes neither the motion
    // nor the source.
    if (status->GetStatusFlag(ChrStatusFlag::DeathRequested)) return;
    status->SetStatusFlag(ChrStatusFlag::DeathRequested, true);
    status->SetDeathRequest(GameEntityHandle(), 0, 0.0f, motion, static_cast<zk_uint32>(source) << 8);
}

void ChrFallCtrl::ApplyFallDamage(zk_float32 height) {
    if (!MayTakeFallDamage()) return;
    ChrHpCtrl* holder = character->GetHpCtrl();
    const ChrStatusRecord* status = character->GetStatusRecord();
    const ChrGameParamCalculator* calculator = character->GetGameParamCalculator();
    // A negative height, from landing above the start, counts as 0, so the calculator sees only
    // values from 0 to kMaxFallHeight.
    const zk_float32 h = height < 0.0f ? 0.0f : (height > kMaxFallHeight ? kMaxFallHeight : height);
    zk_int32 damage = calculator != nullptr ? calculator->GetFallDamage(h) : 0;
    // A lethal landing replaces the computed damage with the full HP. It comes before the
    // never-lethal limit, so that limit still applies to it: with 50 HP left, a damage of 400 is
    // cut to 49 and leaves 1.
    if (status->GetStatusFlag(ChrStatusFlag::LethalLanding)) damage = holder->GetHpMax();
    const ChrTargetRecord* target = character->GetTargetRecord();
    if (target != nullptr && target->neverLethalWord != 0 && damage > holder->GetHp() - 1)
        damage = holder->GetHp() - 1;
    // Only damage that brings the HP to zero goes on to a death request; the height then just
    // selects the death motion.
    if (holder->ApplyDamage(damage) != ChrHpCtrl::kReachedZero) return;
    const bool heavy = calculator != nullptr && calculator->IsHeavyFall(h);
    RequestDeath(heavy ? kMotionHeavyLanding : kMotionLanding, kSourceFall);
}

void ChrFallCtrl::ApplyFallDeath() {
    if (!MayTakeFallDamage()) return;
    const ChrTargetRecord* target = character->GetTargetRecord();
    if (target != nullptr && target->neverLethalWord != 0) return;
    const void* row = character->GetMainRow();
    // A row with the survive value set keeps its HP, yet the death request is still made, with
    // source 4 in place of 2. Without a row the HP goes to 0.
    const bool survives = row != nullptr && ReadRow(row, ChrParamRow::kFallSurvive) != 0;
    if (!survives) {
        character->GetHpCtrl()->SetHp(0);
    }
    RequestDeath(kMotionFallDeath, survives ? kSourceFallSurvived : kSourceFall);
}

zk_int32 ChrFallCtrl::ProbeLandingMaterial() const {
    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (world == nullptr || character == nullptr) return kNoMaterial;
    const Vector4 position = Position();
    PXSphereCastInput input;
    // The start is raised so that the sphere does not begin inside the floor the character stands
    // on. At height 10 its centre travels from 10.5 down to 8.0.
    input.Init({{position.x, position.y + kProbeRise, position.z, 1.0f},
                {0.0f, -kProbeLength, 0.0f, 0.0f},
                kProbeRadius},
               kProbeFilter);
    TPXFixedCollisionCollector<10> hits;
    world->CastSphere(input, hits);
    for (zk_int32 i = 0; i < hits.GetCount(); ++i) {
        const PXCollisionHit* hit = hits.GetHit(i);
        // Either side of a hit may be the map body, so both are tried. The first hit with a
        // nonzero material ends the search.
        zk_int32 material = ChrFallCtrlDetail::MaterialOfBody(hit->linkA, hit->shapeKeyA);
        if (material == 0) material = ChrFallCtrlDetail::MaterialOfBody(hit->linkB, hit->shapeKeyB);
        if (material != 0) return material;
    }
    return kNoMaterial;
}

void ChrFallCtrl::PlayLandingEffects() {
    using namespace ChrFallCtrlDetail;
    // Used without a null test because Update, the caller, has already returned when there is no
    // status record.
    const ChrStatusRecord* status = character->GetStatusRecord();
    const ChrAttributeRecord* attributes = character->GetAttributeRecord();
    if (!ChrType::GetTraits(character->GetChrType()).bodyEffects || attributes == nullptr) return;
    CharacterManager* characters = Characters();
    // Silent steps mute the whole landing, effect and sound, unless the material row under the
    // character carries the landing bit. A missing row counts as not carrying it.
    if (status->HasCondition(ChrCondition::SilentStep)) {
        const void* material = characters != nullptr
                                   ? characters->GetMaterialParam(attributes->groundMaterialWords[0])
                                   : nullptr;
        if (material == nullptr || (ReadRow(material, MaterialParamRow::kFlags) & kMaterialLandingBit) == 0)
            return;
    }
    zk_int32 material = ProbeLandingMaterial();
    // The probe's 1 doubles as its "none" answer, so the ground words kept in the attribute record
    // take over, with the same fallback from the second word to the first.
    if (material == kNoMaterial) {
        const zk_int32 second = attributes->groundMaterialWords[1];
        material = second == 1 ? attributes->groundMaterialWords[0] : second;
    }
    const void* move = character->GetMoveRow();
    zk_int32 effect = 0;
    // An effect selected in the status record goes before the foot effect table. The material
    // still decides the sound below.
    if (status->landingEffectSelectors[0] >= 1) {
        effect = status->landingEffect;
    } else if (move != nullptr && characters != nullptr && material >= 1 &&
               material <= FootEffectSfxParamRow::kMaterialCount) {
        // Material ids count from 1 and the row's effects from 0: material 3 reads entry 2. The
        // range test above keeps the index inside the row.
        const void* row =
            characters->GetFootEffectSfxParam(ReadRow(move, ChrMoveParamRow::kLandingFootEffectRow));
        if (row != nullptr)
            effect = ReadRow(
                row, FootEffectSfxParamRow::kEffectByMaterial.At(static_cast<zk_uint32>(material - 1)));
    }
    const zk_float32 effectHeight =
        move != nullptr ? ReadRow(move, ChrMoveParamRow::kLandingEffectHeight) : 0.0f;
    // Update stores fallHeight before calling this. A fall no higher than the row's limit gives
    // neither effect nor sound; without a move row the limit is 0.
    if (fallHeight <= effectHeight) return;
    const Vector4 position = Position();
    if (effect > 0) {
        // The character's orientation is kept and just the translation row is replaced, so the
        // effect faces the way the character does.
        Matrix44 matrix = character->GetWorldMatrix();
        matrix.row[3] = position;
        SpawnSfxAtMatrix(nullptr, effect, matrix, kLandingSfxKind);
    }
    PlayCharacterSound(character, kLandingSoundKind, material, position);
}

void ChrFallCtrl::Update(zk_float32 dt) {
    using namespace ChrFallCtrlDetail;
    // Cleared ahead of the early returns, so an update that stops there leaves no deep fall from
    // the frame before.
    deepFallThisFrame = 0;
    if (character == nullptr) return;
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status == nullptr) return;
    const ChrPhysicalProxy* proxy = character->GetPhysicalProxy();
    const ChrGameParamCalculator* calculator = character->GetGameParamCalculator();
    CharacterActionCtrl* action = character->GetActionCtrl();
    const Vector4 position = Position();
    const bool grounded = GroundedOrHeld(proxy);
    const zk_float32 vy = VerticalVelocity(proxy);
    const bool jumping = SlotActive(character, kSlotJump);

    // 2. A running fall: deepen it, follow a rise, or land.
    if (falling) {
        // An active take-off slot keeps the fall running even while the proxy still reports
        // ground, which prevents a jump from landing as it begins.
        if (!grounded || SlotActive(character, kSlotJumpTakeOff)) {
            if (vy <= 0.0f) {
                // With a fall value of 2 and a start height of 10, the fall turns deep at height 8
                // or below. A fall during an active jump slot is deep as soon as the character
                // stops rising.
                const zk_float32 threshold = calculator != nullptr ? calculator->GetFallValue() : 0.0f;
                if (startPosition.y - position.y >= threshold || jumping) {
                    deepFallLatch = 1;
                    deepFallThisFrame = 1;
                }
            } else {
                // While rising, the start follows the character, so the height is measured from
                // the top of the arc and not from where it left the ground.
                startPosition = position;
            }
        } else {
            fallTimeAtLanding = fallTime;
            // Has to be read here: step 4 moves the start to the current position in this same
            // update, after which the difference would be 0.
            fallHeight = startPosition.y - position.y;
            ApplyFallDamage(fallHeight);
            falling = 0;
            LowerAirborne(status);
            // Only a deep fall gives a landing record and a recovery time. A shallow one still
            // takes the damage call above and the effects below.
            if (deepFallLatch) {
                landingPending = 1;
                landingLatch = 1;
                deepFallLatch = 0;
                const zk_int32 kind = status->landingType == kLandingTypeDodge  ? 2
                                      : status->landingType == kLandingTypeJump ? 1
                                                                                : 0;
                if (action != nullptr) action->GetLandingRecord().Give(kind, fallHeight);
                landingRecoveryTimer = calculator != nullptr
                                           ? calculator->GetLoadScaledRateA(fallHeight, fallTimeAtLanding)
                                           : 0.0f;
            }
            PlayLandingEffects();
        }
    } else {
        // 3. No fall yet: one starts on request, on the fall-start bit or on leaving the ground.
        if (action == nullptr || action->GetLandingRecord().IsIdle()) landingLatch = 0;
        // The velocity test needs a downward speed, so a rising character starts no fall by
        // itself. The suppress byte blocks this last trigger but not the request or the fall-start
        // bit.
        if (startRequest || status->GetStatusFlag(ChrStatusFlag::FallStart) ||
            (!grounded && vy < 0.0f && status->fallSuppressByte == 0)) {
            // The request is used up whichever trigger started the fall, so it cannot start a
            // second one after landing.
            startRequest = 0;
            falling = 1;
            ++status->requestCounters[ChrStatusRecord::kCounterAirborne];
            // Fixed at the start because the landing reads it later, when the dodge or jump may
            // have ended. A dodge takes precedence over a jump.
            status->landingType = status->dodgeActiveByte ? kLandingTypeDodge
                                  : jumping               ? kLandingTypeJump
                                                          : 0;
        }
    }

    // 4. Fall time.
    if (grounded || status->fallSuppressByte) {
        fallTime = 0.0f;
        startPosition = position;
    } else {
        fallTime += dt;
        // A row that gives no maximum fall time (0) sets no limit: otherwise every step off a
        // ledge would kill at once.
        const void* move = character->GetMoveRow();
        const zk_float32 maxFallTime = move != nullptr ? ReadRow(move, ChrMoveParamRow::kMaxFallTime) : 0.0f;
        if (status->GetStatusFlag(ChrStatusFlag::FallKill) || (maxFallTime > 0.0f && fallTime >= maxFallTime))
            ApplyFallDeath();
    }

    // 5. A landing reset or a held body ends the fall.
    if (status->requestCounters[ChrStatusRecord::kCounterLandingReset] != 0 || Suspended(proxy)) {
        // This way out deals no damage and plays no landing: the start is moved to the character
        // and the airborne counter given back.
        startPosition = position;
        fallTime = 0.0f;
        if (falling) {
            falling = 0;
            LowerAirborne(status);
        }
    }

    // 6. A warp moves the start.
    const ChrTargetRecord* target = character->GetTargetRecord();
    // Placed after the steps that set the start, so the warp's position stands and the distance
    // warped is not counted as fall height.
    if (target != nullptr && (target->requestFlags & ChrTargetRecord::kRequestWarpPosition) != 0)
        startPosition = target->warpPosition;

    // 7. The landing lock holds while the recovery runs or a deep fall happens.
    if (action != nullptr) action->SetLandingLock(landingRecoveryTimer > 0.0f || deepFallThisFrame);
    // Lowered after the lock was set, so a started frame is locked in full: a timer of 0.05 with
    // steps of 0.03 locks two updates.
    if (landingRecoveryTimer > 0.0f) landingRecoveryTimer -= dt;

    // 8. Falls measured from the last grounded position.
    if (character->GetOperatorModeFlag()) {
        // This measurement uses the motion ground test and its own airborne byte, apart from the
        // falling state above. The tracking bytes gate only the kill and the damage; the position
        // and the byte are kept up to date without them.
        const bool w = GroundedForMotion(proxy);
        if (status->fallTrackingBytes[0] || status->fallTrackingBytes[1]) {
            if (!w && status->GetStatusFlag(ChrStatusFlag::FallKill)) ApplyFallDeath();
            if (w && wasAirborne) ApplyFallDamage(lastGroundedPosition.y - position.y);
        }
        // Overwritten only after the damage above has used the old value, the position from before
        // the character left the ground.
        if (w) lastGroundedPosition = startPosition;
        wasAirborne = w ? 0 : 1;
    }

    // 9.
    status->SetStatusFlag(ChrStatusFlag::Falling, deepFallThisFrame != 0);
    // Written last, so readers of the status record get the time with this update's resets already
    // applied.
    status->fallTime = fallTime;
}
