#include "Title/Source/Game/Character/Model/Effect/ChrFootEffectCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMotionCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ChrFootEffectCtrlDetail {
// Effect ids per foot-effect row: materials 1 to 32.
constexpr zk_int32 kTableMaterials = 32;

// Common row: the foot-effect row id, the eight foot dummy polygons, the seven tuning values, the
// run threshold (percent), the two water depth thresholds and the water effect offset.
constexpr zk_uint32 kCommonParamId = 0x348;
constexpr zk_uint32 kCommonDummyPolys = 0x204;
constexpr zk_uint32 kCommonTuning = 0x20C;
constexpr zk_uint32 kCommonRunThreshold = 0x228;
constexpr zk_uint32 kCommonDepthShallow = 0x36C;
constexpr zk_uint32 kCommonDepthDeep = 0x370;
constexpr zk_uint32 kCommonWaterOffset = 0x374;
// Move row: the walk and run speeds.
constexpr zk_uint32 kMoveWalkSpeed = 0x48;
constexpr zk_uint32 kMoveRunSpeed = 0x6C;

constexpr zk_float32 kFastCoolDown = 0.3f;
constexpr zk_float32 kSlowCoolDown = 1.0f;
// The probe reaches this far below the foot's own height.
constexpr zk_float32 kProbeReach = 0.2f;
// Slopes steeper than this (radians) lift or drop the ground fully.
constexpr zk_float32 kFullSlope = 0.785398f;
// The material bit that lets a silent step still show its effect.
constexpr zk_uint8 kMaterialSoundsBit = 0x01;
// Materials: the one whose first ground word forces steps while standing, the waters, the ones
// with a secondary effect, and the one that never splashes.
constexpr zk_int32 kMaterialNone = 1;
constexpr zk_int32 kMaterialShallowWater = 5;
constexpr zk_int32 kWaterMaterials[] = {5, 6, 27, 28, 29, 32};
constexpr zk_int32 kMaterialSecondA = 25;
constexpr zk_int32 kMaterialSecondB = 29;
constexpr zk_int32 kEffectSecondA = 900002;
constexpr zk_int32 kEffectSecondB = 900005;
constexpr zk_int32 kEffectPuddle = 900003;
constexpr zk_uint8 kLastPuddleKind = 2;
// Below this wetness the splash is scaled down in proportion.
constexpr zk_float32 kFullWetness = 0.1f;
// The ground effect's mode.
constexpr zk_int32 kGroundEffectMode = 2;
// Category and wind mode of the foot effects (drawn in the second view too).
constexpr zk_uint32 kSfxCategory = 2;
constexpr zk_uint8 kSfxWindMode = 4;
// Movement kinds.
constexpr zk_int32 kKindStill = 0;
constexpr zk_int32 kKindWalking = 1;
constexpr zk_int32 kKindMoving = 2;
constexpr zk_int32 kKindDashing = 3;
constexpr zk_int32 kKindDodging = 5;
constexpr zk_int32 kMovementDashing = 4;

using ChrMotionReads::RowF32;
using ChrMotionReads::RowI32;

bool IsWaterMaterial(zk_int32 material) {
    for (zk_int32 water : kWaterMaterials)
        if (material == water) return true;
    return false;
}
zk_float32 Clamp01(zk_float32 v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
bool SlotActive(const ChrMotionStateRecord* motion, zk_int32 slot) {
    return motion != nullptr && ChrMotionStateRecord::IsActive(motion->GetNodeState(slot));
}
bool SlotSettled(const ChrMotionStateRecord* motion, zk_int32 slot) {
    return motion != nullptr && ChrMotionStateRecord::IsSettled(motion->GetNodeState(slot));
}
// An effect of the game's effect system at the matrix, uniformly scaled.
void CreateSfx(zk_int32 effectId, const Matrix44& matrix, zk_float32 scale) {
    GameWorld* game = GetGameWorld();
    RaveloSfxSystem* effects = game != nullptr ? game->GetSfxSystem() : nullptr;
    if (effects == nullptr) return;
    FX4CG::FXCGSfxCtrl made;
    effects->CreateSfxAtMatrix(&made, effectId, matrix, kSfxCategory, kSfxWindMode, false);
    made.SetScale(scale);
}

// The material's ground effect at the foot: an effect of the game's effect system that no one
// owns (it plays out by itself, so it outlives the character), counted by the character manager.
void CreateGroundEffect(zk_int32 effectId, const Matrix44& matrix) {
    if (!SpawnSfxAtMatrix(nullptr, effectId, matrix, kGroundEffectMode)) return;
    GameWorld* game = GetGameWorld();
    if (CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr)
        characters->CountFootEffect();
}

// A character whose foot-effect row the loaded table lacks shows no ground effect at its steps;
// one line says so when its control is set up.
void ReportMissingRow(zk_int32 paramId) {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr || !characters->GetParamTable(ChrParamSlot::FootEffectSfxParam).IsLoaded()) return;
    if (characters->GetFootEffectSfxParam(paramId) != nullptr) return;
    ZKKR::Trace("Foot effects: no foot-effect row %d; the character's steps show no ground effect\n",
                static_cast<int>(paramId));
}

// The footstep sound of the material at the position.
void PlayFootstepSound(const ChrAttributeRecord& attributes, zk_int32 material, bool running,
                       const Vector4& position) {
    Sound::SoundPlayback* sounds = Sound::GetSoundPlayback();
    if (sounds == nullptr) return;
    // Steps 1 and 2 are the walking and running kinds of the character's foot sounds (landings and
    // actions take 3 and 4); prefix "h" for characters whose sound byte asks for it.
    AppSoundID id;
    zk_uint8 valid = 0;
    id.SetFootId(valid, attributes.soundVariant, material, running ? 2 : 1, attributes.soundByte > 0 ? 1 : 0);
    if (valid != 0) (void)sounds->PlaySoundAt(id, position, Sound::kGroupGame);
}
}  // namespace ChrFootEffectCtrlDetail

ChrFootEffectCtrl::ChrFootEffectCtrl() = default;

ChrFootEffectCtrl::~ChrFootEffectCtrl() {
    for (Entry& entry : m_entries) entry = Entry();
    m_character = nullptr;
}

bool ChrFootEffectCtrl::Initialize(CharacterCtrl* character) {
    using namespace ChrFootEffectCtrlDetail;
    if (character == nullptr) return false;
    m_character = character;
    m_fastCoolDown = kFastCoolDown;
    m_slowCoolDown = kSlowCoolDown;
    const void* common = character->GetCommonRow();
    if (common == nullptr) return true;
    const auto* bytes = static_cast<const zk_uint8*>(common);
    zk_float32* tuning[] = {&m_tuning.forwardOffset,    &m_tuning.leadTime,   &m_tuning.probeHeight,
                            &m_tuning.groundTolerance,  &m_tuning.uphillLift, &m_tuning.downhillDrop,
                            &m_tuning.movementThreshold};
    for (zk_uint32 i = 0; i < 7; ++i) *tuning[i] = RowF32(common, kCommonTuning + i * 4);
    const zk_float32 height = character->GetWorldMatrix().row[3].y;
    for (zk_int32 i = 0; i < kEntryCount; ++i) {
        Entry& entry = m_entries[i];
        entry = Entry();
        entry.paramId = RowI32(common, kCommonParamId);
        entry.dummyPolyId = bytes[kCommonDummyPolys + static_cast<zk_uint32>(i)];
        Matrix44 dummy;
        if (entry.dummyPolyId != 0 && GetDummyMatrix(entry.dummyPolyId, &dummy))
            entry.referenceHeight = dummy.row[3].y - height;
    }
    ReportMissingRow(RowI32(common, kCommonParamId));
    return true;
}

bool ChrFootEffectCtrl::GetDummyMatrix(zk_int32 dummyPolyId, Matrix44* out) const {
    return m_character != nullptr && m_character->GetDummyPolyMatrix(dummyPolyId, out, true);
}

zk_float32 ChrFootEffectCtrl::GetPhysicsSpeed() const {
    const ChrPhysicalProxy* proxy = m_character != nullptr ? m_character->GetPhysicalProxy() : nullptr;
    if (proxy == nullptr) return 0.0f;
    const Vector4& v = proxy->GetMeasuredVelocity();
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void ChrFootEffectCtrl::UpdateSteps(zk_float32 frameTime) {
    if (m_character == nullptr) return;
    const zk_float32 height = m_character->GetWorldMatrix().row[3].y;
    for (Entry& entry : m_entries) {
        if (entry.dummyPolyId == 0) continue;
        if (entry.coolDown > 0.0f) entry.coolDown -= frameTime;
        Matrix44 dummy = m_character->GetWorldMatrix();
        const bool found = GetDummyMatrix(entry.dummyPolyId, &dummy);
        const zk_float32 h = found ? dummy.row[3].y - height : 0.0f;
        zk_uint8 direction = kStill;
        if (std::fabs(h - entry.referenceHeight) > m_tuning.movementThreshold) {
            direction = h < entry.referenceHeight ? kFalling : kRising;
            entry.referenceHeight = h;
        }
        if (direction == entry.direction) {
            entry.directionTime += frameTime;
        } else {
            entry.directionTime = 0.0f;
            entry.direction = direction;
        }
        if (direction == kRising) entry.phase = kPhaseLifted;
        if (direction == kFalling) entry.phase = kPhaseDown;
        if (entry.phase == kPhaseLifted) {
            entry.grounded = 0;
        } else if (entry.phase == kPhaseDown && entry.grounded == 0) {
            // Characters whose network skipped its full update this frame keep the foot as it was.
            const ChrMotionCtrl* motion = m_character->GetMotionCtrl();
            if (motion == nullptr || motion->IsFullUpdate()) ProbeGround(entry, dummy);
        }
    }
}

void ChrFootEffectCtrl::ProbeGround(Entry& entry, const Matrix44& dummy) {
    using namespace ChrFootEffectCtrlDetail;
    entry.grounded = 0;
    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (world == nullptr) return;
    const Vector4& foot = dummy.row[3];
    const Vector4 start = {foot.x, foot.y + m_tuning.probeHeight, foot.z, 1.0f};
    const Vector4 reach = {0.0f, -(m_tuning.probeHeight + kProbeReach), 0.0f, 0.0f};
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(start.z) ||
        !std::isfinite(reach.y))
        return;
    PXRayCastInput input;
    input.Init(start, reach, kProbeFilter);
    PXRayCastOutput output;
    world->CastRay(input, output);
    if (!output.hit) return;
    const zk_float32 hitY = start.y + reach.y * output.fraction;
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const zk_float32 slope = attributes != nullptr ? attributes->slopeAngle : 0.0f;
    const zk_float32 e = std::fmin(std::fabs(slope) / kFullSlope, 1.0f);
    const zk_float32 offset = slope < 0.0f ? m_tuning.uphillLift : -m_tuning.downhillDrop;
    const zk_float32 base = offset * e + m_character->GetWorldMatrix().row[3].y;
    const zk_float32 blend = status != nullptr ? status->groundBlendFactor : 0.0f;
    const zk_float32 ground = (hitY - base) * blend + base;
    entry.grounded = foot.y - ground < m_tuning.groundTolerance ? 1 : 0;
}

void ChrFootEffectCtrl::UpdateEmission() {
    using namespace ChrFootEffectCtrlDetail;
    if (m_character == nullptr) return;
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    // Standing in shallow water still splashes now and then. The movement kind is the same for
    // every foot, so it is asked once.
    const bool standingInShallows = attributes != nullptr &&
                                    attributes->groundMaterialWords[0] == kMaterialShallowWater &&
                                    GetMovementKind() == kKindStill;
    for (Entry& entry : m_entries) {
        if (standingInShallows && entry.dummyPolyId != 0 && entry.coolDown <= 0.0f) {
            entry.phase = kPhaseDown;
            entry.emitted = 0;
            entry.forced = 1;
        }
        if (entry.phase == kPhaseDown && entry.emitted == 0 && entry.grounded != 0 &&
            entry.coolDown <= 0.0f) {
            EmitFootEffect(entry.dummyPolyId, entry.paramId, entry.forced != 0, true);
            entry.emitted = 1;
            const void* move = m_character->GetMoveRow();
            if (move == nullptr) {
                entry.coolDown = m_fastCoolDown;
            } else {
                const bool walking = status != nullptr && status->walkModeByte == 1;
                const zk_float32 full = RowF32(move, walking ? kMoveWalkSpeed : kMoveRunSpeed);
                const zk_float32 t = full > 0.0f ? Clamp01(GetPhysicsSpeed() / full) : 0.0f;
                entry.coolDown = m_slowCoolDown + (m_fastCoolDown - m_slowCoolDown) * t;
            }
        }
        if (entry.phase == kPhaseLifted) {
            entry.emitted = 0;
            entry.forced = 0;
        }
    }
}

void ChrFootEffectCtrl::EmitFootEffect(zk_int32 dummyPolyId, zk_int32 paramId, bool forced, bool waterCheck) {
    using namespace ChrFootEffectCtrlDetail;
    if (m_character == nullptr) return;
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (attributes == nullptr || status == nullptr) return;
    const zk_int32* words = attributes->groundMaterialWords;

    // 1. Silent steps keep the ground effect and the sound unless the ground's material sounds
    // anyway; the no-footstep byte keeps everything.
    bool quiet = false;
    if (status->HasCondition(ChrCondition::SilentStep)) {
        GameWorld* game = GetGameWorld();
        const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
        const void* row = characters != nullptr ? characters->GetMaterialParam(words[0]) : nullptr;
        quiet = row == nullptr || (static_cast<const zk_uint8*>(row)[0] & kMaterialSoundsBit) == 0;
    }
    const bool silent = status->noFootstepByte != 0;

    // 2.-3. The material under the foot and its effect; water ground takes the water effect.
    zk_int32 material = words[1];
    if (material == kMaterialNone) material = words[2];
    if (material == kMaterialNone) material = words[0];
    zk_int32 effectId = ChrFootEffectTableLookup(paramId, material);
    bool inWater = false;
    const zk_int32 depthClass = GetWaterDepthClass(&inWater);
    if (waterCheck && IsWaterMaterial(material)) {
        if (inWater) {
            const void* common = m_character->GetCommonRow();
            const zk_int32 offset =
                common != nullptr ? static_cast<const zk_uint8*>(common)[kCommonWaterOffset] : 0;
            effectId = ChrFootEffectWaterTableLookup(attributes->waterEffectBaseId + offset, GetMovementKind(),
                                                     depthClass);
        } else if (forced) {
            effectId = 0;
        }
    }

    // 4. Where: ahead of the foot along its forward axis and ahead in time along the character's
    // velocity; in water on the surface, and in deep water where the character stands.
    Matrix44 transform = m_character->GetWorldMatrix();
    GetDummyMatrix(dummyPolyId, &transform);
    const Vector4 forward = transform.row[2];
    const ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy();
    const Vector4 velocity =
        proxy != nullptr ? proxy->GetMeasuredVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4& position = transform.row[3];
    position.x += forward.x * m_tuning.forwardOffset + velocity.x * m_tuning.leadTime;
    position.y += forward.y * m_tuning.forwardOffset + velocity.y * m_tuning.leadTime;
    position.z += forward.z * m_tuning.forwardOffset + velocity.z * m_tuning.leadTime;
    if (inWater) {
        position.y = status->waterSurfacePoint.y;
        if (depthClass == 2) {
            const Vector4& own = m_character->GetWorldMatrix().row[3];
            position.x = own.x;
            position.z = own.z;
        }
    }

    // 5.-6. The effects.
    if (effectId > 0 && !quiet && !silent) CreateGroundEffect(effectId, transform);
    if (!silent) {
        if (material == kMaterialSecondA) CreateSfx(kEffectSecondA, transform, 1.0f);
        if (material == kMaterialSecondB) CreateSfx(kEffectSecondB, transform, 1.0f);
        if (material != kMaterialShallowWater) {
            const zk_float32 w = std::fmax(attributes->wetnessValues[0], attributes->wetnessValues[1]);
            if (w > 0.0f && attributes->puddleKind <= kLastPuddleKind)
                CreateSfx(kEffectPuddle, transform, w < kFullWetness ? w * 10.0f : 1.0f);
        }
    }

    // 7. The sound, running when the character moves at its run threshold or faster.
    if (m_enable == 0 || quiet || silent || forced) return;
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    bool running = false;
    const void* move = m_character->GetMoveRow();
    const void* common = m_character->GetCommonRow();
    if (move != nullptr && common != nullptr && SlotActive(motion, kNodeSlotBasicMovement) &&
        !SlotActive(motion, kNodeSlotIdle)) {
        const zk_float32 full = status->GetSpeedFactorProduct() *
                                RowF32(move, status->walkModeByte == 1 ? kMoveWalkSpeed : kMoveRunSpeed);
        running = full > 0.0f && GetPhysicsSpeed() / full >= RowF32(common, kCommonRunThreshold) * 0.01f;
    }
    const zk_int32 soundMaterial = words[1] == kMaterialNone ? words[0] : words[1];
    PlayFootstepSound(*attributes, soundMaterial, running, position);
}

zk_int32 ChrFootEffectCtrl::GetMovementKind() const {
    using namespace ChrFootEffectCtrlDetail;
    if (m_character == nullptr) return kKindStill;
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    if (SlotSettled(motion, kNodeSlotDodge) || SlotSettled(motion, kNodeSlotRollLanding)) return kKindDodging;
    if (!SlotActive(motion, kNodeSlotBasicMovement) || GetPhysicsSpeed() <= ChrMotionReads::kEpsilon)
        return kKindStill;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return kKindMoving;
    if (status->walkModeByte == 1) return kKindWalking;
    return status->movementKind == kMovementDashing ? kKindDashing : kKindMoving;
}

zk_int32 ChrFootEffectCtrl::GetWaterDepthClass(bool* inWater) const {
    using namespace ChrFootEffectCtrlDetail;
    if (inWater != nullptr) *inWater = false;
    if (m_character == nullptr) return 0;
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (attributes == nullptr || status == nullptr || attributes->inWaterByte == 0 || status->waterByte == 0)
        return 0;
    if (inWater != nullptr) *inWater = true;
    const void* common = m_character->GetCommonRow();
    if (common == nullptr) return 0;
    const zk_float32 depth = status->waterSurfacePoint.y - m_character->GetWorldMatrix().row[3].y;
    if (depth < RowF32(common, kCommonDepthShallow)) return 0;
    if (depth < RowF32(common, kCommonDepthDeep)) return 1;
    return 2;
}

zk_int32 ChrFootEffectTableLookup(zk_int32 paramId, zk_int32 material) {
    if (material < 1 || material > ChrFootEffectCtrlDetail::kTableMaterials) return 0;
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const void* row = characters != nullptr ? characters->GetFootEffectSfxParam(paramId) : nullptr;
    if (row == nullptr) return 0;
    // The table keeps only rows of all 32 ids (its required row size).
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) +
                                                          static_cast<zk_uint32>(material - 1) * 4));
}

zk_int32 ChrFootEffectWaterTableLookup(zk_int32 waterId, zk_int32 movementKind, zk_int32 depthClass) {
    using namespace FootEffectWaterSfxParamRow;
    if (movementKind < 0 || movementKind >= kMovementKinds || depthClass < 0 || depthClass >= kDepthClasses)
        return 0;
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const void* row = characters != nullptr ? characters->GetFootEffectWaterSfxParam(waterId) : nullptr;
    if (row == nullptr) return 0;
    return ReadRow(row, kEffectByKindAndDepth.At(static_cast<zk_uint32>(movementKind * kDepthClasses + depthClass)));
}
