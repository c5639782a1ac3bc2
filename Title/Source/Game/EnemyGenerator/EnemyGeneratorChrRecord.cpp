/*
 * Keeps an enemy's state on behalf of its generator, with or without a live character. Reset fills
 * the record from the generator, AttachCharacter ties it to a created character, Snapshot copies
 * that character's state back, and ReleaseCharacter takes a last snapshot before letting go. While
 * no character is attached, Update ticks the status abnormalities here, and a periodic value that
 * uses up the hit points is reported as the death of an absent enemy. MarkDead applies a death and
 * its one-time effects. The state is also written to two fixed byte layouts, stored and transfer,
 * whose readers and writers must change together.
 */
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Network/ChrDeadPacketReceiver.h"
#include "Title/Source/Game/Character/Status/ChrStatusAbnormalities.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorPacketCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackOwner.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace EnemyGeneratorChrRecordDetail {

// words2 bits a reset sets and clears.
constexpr zk_int32 kResetSetBits = (1 << 19) | (1 << 21);
constexpr zk_int32 kResetClearBits = (1 << 18) | (1 << 20);
// A character parameter row whose int32 at byte 4 holds this keeps its item pack while alive.
constexpr zk_int32 kKeepPackParamValue = 321000;
constexpr ParamRowField<zk_int32> kKeepPackField{4};
// The periodic damage effect type of a damage row (its first added-value kind).
constexpr zk_uint8 kPeriodicDamageKind = 5;
// The floor drop of a falling body: from 0.5 above, 50.0 down.
constexpr zk_float32 kFallUp = 0.5f;
constexpr zk_float32 kFallLength = 50.0f;
// Within this of +Z or -Z the heading is taken as 0 or pi.
constexpr zk_float32 kAxisDot = 0.99999f;
constexpr zk_float32 kPi = 3.14159265358979323846f;
// Character types whose dropped packs the item-pack link flags.
constexpr zk_int8 kFlaggedTypeA = 7;
constexpr zk_int8 kFlaggedTypeB = 10;

// Walks generator, area, manager and gives null as soon as one link is missing, so callers test
// just the final pointer.
EnemyGeneratorManager* ManagerOf(const EnemyGeneratorCtrl* generator) {
    const EnemyGeneratorAreaCtrl* area = generator != nullptr ? generator->GetArea() : nullptr;
    return area != nullptr ? area->GetManager() : nullptr;
}

EnemyGeneratorDeadCounter* DeadCounterOf(const EnemyGeneratorCtrl* generator) {
    EnemyGeneratorManager* manager = ManagerOf(generator);
    return manager != nullptr ? manager->GetDeadCounter() : nullptr;
}

EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

bool IsFinite3(const zk_float32* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Goes through the little-endian bit pattern, so the bytes mean the same on any machine, and
// memcpy avoids reading the buffer through a float pointer. A NaN or infinity comes through as it
// is; range checks are left to StoredIsSound and ReadTransfer.
zk_float32 LoadFloat(const zk_uint8* at) {
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(at);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void StoreFloat(zk_uint8* at, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    ZKUT::StoreLittleEndian32(at, bits);
}

zk_int32 LoadInt(const zk_uint8* at) { return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(at)); }
void StoreInt(zk_uint8* at, zk_int32 value) { ZKUT::StoreLittleEndian32(at, static_cast<zk_uint32>(value)); }

// The 128-bit group mask of a map part.
EnemyGeneratorGroupMask GroupsOf(const MapEntity* part) {
    return EnemyGeneratorGroupMask{part->drawGroups[0], part->drawGroups[1]};
}

}  // namespace EnemyGeneratorChrRecordDetail

// A new record starts under local control. ResetSnapshot later carries the bit over instead of
// deciding it afresh.
EnemyGeneratorChrRecord::EnemyGeneratorChrRecord() : m_periodicOwner(this) { words[1] |= kLocalControlBit; }

EnemyGeneratorChrRecord::~EnemyGeneratorChrRecord() { ReleaseStatusAbnormalities(); }

CharacterCtrlBase* EnemyGeneratorChrRecord::GetCharacter() const { return character.GetCharacter(); }

const void* EnemyGeneratorChrRecord::GetCharacterRow() const {
    return m_generator != nullptr ? m_generator->GetChrRow() : nullptr;
}

const void* EnemyGeneratorChrRecord::GetParam() const {
    return m_generator != nullptr ? m_generator->GetParam() : nullptr;
}

// Looks the map up through the block slot on each call instead of keeping an id. Gives -1 without
// a world, map manager, generator or loaded area.
zk_int32 EnemyGeneratorChrRecord::GetMapId() const {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr || m_generator == nullptr) return -1;
    const MapAreaCtrl* area = maps->GetAreaCtrl(m_generator->GetBlockSlot());
    return area != nullptr ? area->mapId : -1;
}

// Creates the container on first use. The caller gets a reference of its own and must release it:
// after the first call the count is 2, one for the record and one for the caller. A failed
// creation returns null before AddRef and is tried again on the next call.
ChrStatusAbnormalities* EnemyGeneratorChrRecord::GetStatusAbnormalities(ZKKR::ZKAllocator* allocator) {
    if (m_statusAbnormalities == nullptr) {
        // Create hands over one reference, which the record keeps.
        m_statusAbnormalities = ChrStatusAbnormalities::Create(allocator);
        if (m_statusAbnormalities == nullptr) return nullptr;
    }
    m_statusAbnormalities->AddRef();
    return m_statusAbnormalities;
}

void EnemyGeneratorChrRecord::HoldStatusAbnormalities(ChrStatusAbnormalities* container) {
    ZKUT::HoldRef(m_statusAbnormalities, container);
}

void EnemyGeneratorChrRecord::ReleaseStatusAbnormalities() { ZKUT::DropRef(m_statusAbnormalities); }

// The generator has to be set before Reset, which reads the spawn point, floor part and parameter
// row through it. With null the record is unbound and cleared, but id and the generator handle
// keep their last values.
void EnemyGeneratorChrRecord::InitFromGenerator(EnemyGeneratorCtrl* generatorCtrl) {
    m_generator = generatorCtrl;
    if (generatorCtrl != nullptr) {
        id = generatorCtrl->GetId();
        generator = GameEntityHandle::FromGenerator(generatorCtrl);
    }
    Reset();
}

void EnemyGeneratorChrRecord::ResetSnapshot(zk_int32 fullHitPoints) {
    // Read before the memset below wipes words, since the local control bit lives in words[1].
    // Without a player manager there is no other side to control the enemy, so the record counts
    // as local whatever the bit said.
    const bool localControl = IsLocallyControlled() || NetGetPlayerManager() == nullptr;
    position[0] = position[1] = position[2] = 0.0f;
    yaw = 0.0f;
    lockTargetId = 0;
    weaponSlot = 0;
    std::memset(packedValues, 0, sizeof(packedValues));
    std::memset(words, 0, sizeof(words));
    std::memset(unpackedValues, 0, sizeof(unpackedValues));
    hitPoints = fullHitPoints;
    if (localControl) words[1] |= kLocalControlBit;
    words[1] |= EnemyGeneratorChrRecordDetail::kResetSetBits;
    words[1] &= ~EnemyGeneratorChrRecordDetail::kResetClearBits;
}

void EnemyGeneratorChrRecord::Reset() {
    // The handle is emptied without a Snapshot: what the live character had reached is not carried
    // into the reset record.
    character = ChrHandle();
    deathTime = 0.0f;
    hitCount = 0;
    playerHitCount = 0;
    // Drops the death kind and action bits only; the other bits of deathState survive a reset.
    deathState = static_cast<zk_uint8>(deathState & ~(kDeathKindMask | kDeathActionBits));
    destroyedParts = 0;
    holdByte = 0;
    std::memset(scriptCounters, 0, sizeof(scriptCounters));
    lockValue = 0;
    lockByte = 0;
    ReleaseStatusAbnormalities();
    // An unbound record has no spawn data to fill from. It ends with zero hit points and no
    // parameter row, and keeps just its static flag.
    if (m_generator == nullptr) {
        ResetSnapshot(0);
        alertByte = 0;
        stateFlags = static_cast<zk_uint8>(stateFlags & kStatic);
        chrParam = nullptr;
        return;
    }
    const bool isStatic = m_generator->IsStatic();
    stateFlags = isStatic ? kStatic : 0;
    // Has to come before the fills below, because it zeroes position, yaw and weapon slot. The
    // full hit points given here are a first value, replaced once the parameter row is known.
    ResetSnapshot(kFullHitPoints);
    spawnPart = m_generator->floorPart;
    // A static enemy takes every group, so it is not tied to the groups of the floor it stands on.
    // SetSpawnPart leaves this mask alone for the same reason.
    anchorGroups = isStatic ? EnemyGeneratorGroupMask::All() : m_generator->GetFloorGroups();
    const Vector4 spawnPosition = m_generator->GetSpawnPosition();
    position[0] = spawnPosition.x;
    position[1] = spawnPosition.y;
    position[2] = spawnPosition.z;
    SetYawFromRotation(m_generator->GetSpawnRotation());
    alertByte = m_generator->GetInitialAlert();
    chrParam = m_generator->GetChrParamRow();
    hitPoints = GetHitPointsByCycle(chrParam, m_generator);
    // Four bits are kept because both byte layouts give the weapon slot a four-bit field: a row
    // value of 0x13 becomes slot 3.
    weaponSlot = chrParam != nullptr
                     ? static_cast<zk_uint8>(ReadRow(chrParam, EnemyGeneratorChrParamRow::kWeaponSlot) & 0x0F)
                     : 0;
}

// A lighter return than Reset: the enemy goes back to its spawn point and initial alert, while hit
// points, death state, counters and status abnormalities stay as they are.
void EnemyGeneratorChrRecord::ResetToSpawnPoint() {
    if (m_generator == nullptr) return;
    // The live character is given up first, so whatever that call leaves in position and yaw is
    // overwritten by the spawn values below.
    if (GetCharacter() != nullptr) {
        if (EnemyGeneratorManager* manager = EnemyGeneratorChrRecordDetail::ManagerOf(m_generator))
            manager->OnCharacterDead(m_generator, false, false);
    }
    spawnPart = m_generator->floorPart;
    const Vector4 spawnPosition = m_generator->GetSpawnPosition();
    position[0] = spawnPosition.x;
    position[1] = spawnPosition.y;
    position[2] = spawnPosition.z;
    SetYawFromRotation(m_generator->GetSpawnRotation());
    holdByte = static_cast<zk_uint8>(holdByte & ~kHoldRemoved);
    alertByte = m_generator->GetInitialAlert();
    stateFlags |= kResetToSpawn;
}

void EnemyGeneratorChrRecord::ApplyFreeze() {
    // The freeze needs both bits and the thaw needs both clear. With just one bit set neither
    // branch runs and the last applied state stands, so a single changing bit does not flip it
    // back and forth.
    const bool requested = (controlFlags & (kFreezeByDeferredDeath | kFreezeRequested)) ==
                           (kFreezeByDeferredDeath | kFreezeRequested);
    const bool lifted = (controlFlags & (kFreezeByDeferredDeath | kFreezeRequested)) == 0;
    // The character's lock state takes the freeze (lock flag bit 20) or the thaw (bit 21) once
    // the enemy lock controllers read it; the record keeps which one it asked for.
    if (requested && (controlFlags & kFreezeApplied) == 0) {
        controlFlags |= kFreezeApplied;
    } else if (lifted && (controlFlags & kFreezeApplied) != 0) {
        controlFlags = static_cast<zk_uint8>(controlFlags & ~kFreezeApplied);
    }
}

void EnemyGeneratorChrRecord::Snapshot() {
    // Without a live character nothing is copied and the record keeps its last values.
    CharacterCtrl* live = CharacterCtrl::CastFrom(static_cast<GameEntity*>(GetCharacter()));
    if (live == nullptr) return;
    const void* param = GetParam();
    if (param != nullptr &&
        (ReadRow(param, EnemyGeneratorParamRow::kParamFlags) & EnemyGeneratorParamRow::kTracksDeferredDeath) != 0) {
        EventManager* events = EnemyGeneratorChrRecordDetail::Events();
        // A missing event manager counts as deaths not being deferred. The bit is set in that
        // state and cleared while deaths are deferred; ApplyFreeze must run after this, as it
        // reads the result.
        const bool notDeferred = events == nullptr || !events->IsDeathDeferred();
        controlFlags = static_cast<zk_uint8>(notDeferred ? (controlFlags | kFreezeByDeferredDeath)
                                                         : (controlFlags & ~kFreezeByDeferredDeath));
    }
    ApplyFreeze();
    // MarkDead has already dropped a dead falling body to the floor in the record. Copying the
    // character's position here would overwrite that landing point.
    if (!(live->GetParamId() == kFallingBodyParamId && IsDead())) {
        Vector4 at;
        live->GetPosition(&at);
        position[0] = at.x;
        position[1] = at.y;
        position[2] = at.z;
    }
    const Matrix44& world = live->GetWorldMatrix();
    SetYawFromRotation(Matrix44::ToQuaternion(&world));
    // A live character ends the pending alert. The byte is zeroed before sending, so later
    // snapshots do not send again, and the packet goes out only from the side that controls the
    // enemy. An area holds at most 256 generators, so the index fits the byte.
    if (alertByte != 0) {
        alertByte = 0;
        if (IsLocallyControlled() && m_generator != nullptr) {
            EnemyGeneratorManager* manager = EnemyGeneratorChrRecordDetail::ManagerOf(m_generator);
            EnemyGeneratorPacketCtrl* packets = manager != nullptr ? manager->GetPacketCtrl() : nullptr;
            if (packets != nullptr && manager->IsBoundMap(m_generator->GetMapId()))
                packets->SendAlertCleared(static_cast<zk_uint8>(m_generator->GetIndex()));
        }
    }
    hitPoints = live->GetVitalValue();
}

void EnemyGeneratorChrRecord::ReleaseCharacter() {
    // Must precede emptying the handle, since Snapshot returns at once when there is no character.
    Snapshot();
    character = ChrHandle();
    // The applied bit belonged to the character just released. Clearing it lets ApplyFreeze ask
    // again for the next one.
    controlFlags = static_cast<zk_uint8>(controlFlags & ~kFreezeApplied);
}

void EnemyGeneratorChrRecord::AttachCharacter(CharacterCtrl* created, const Vector4& createdPosition,
                                              const Vector4& createdRotation, GameEntityHandle createdSpawnPart,
                                              zk_uint8 createdAlert) {
    if (created == nullptr || m_generator == nullptr) return;
    position[0] = createdPosition.x;
    position[1] = createdPosition.y;
    position[2] = createdPosition.z;
    SetYawFromRotation(createdRotation);
    // Assigned directly, without the checks of SetSpawnPart, so anchorGroups does not change here.
    // The next Update passes a map entity part through SetSpawnPart, which brings the groups in
    // line.
    spawnPart = createdSpawnPart;
    hitPoints = created->GetVitalValue();
    character.Assign(created);
    stateFlags |= kHasState;
    alertByte = createdAlert;
    const zk_int8 type = created->GetChrType();
    if (type == EnemyGeneratorChrRecordDetail::kFlaggedTypeA ||
        type == EnemyGeneratorChrRecordDetail::kFlaggedTypeB) {
        // Their drops stay when the link is dropped or cleared.
        itemPackLink.keep = 1;
        RefreshPackLink();
    }
}

void EnemyGeneratorChrRecord::MarkDead(bool remote, zk_uint8 kind, bool quiet) {
    // Decided before the writes below change the death kind and hit points. A repeated, quiet or
    // zero-kind call still stores its kind and zero hit points, but skips the one-time effects, so
    // a death is counted and weighed once.
    const bool firstDeath = !quiet && kind != 0 && !IsDead();
    stateFlags = static_cast<zk_uint8>(remote ? (stateFlags | kRemoteDeath) : (stateFlags & ~kRemoteDeath));
    deathState = static_cast<zk_uint8>((deathState & ~kDeathKindMask) | (kind & kDeathKindMask));
    alertByte = 0;
    hitPoints = 0;
    if (!firstDeath || m_generator == nullptr) return;
    const void* param = m_generator->GetParam();
    if (param != nullptr) {
        const zk_int32 blockFlag = ReadRow(param, EnemyGeneratorParamRow::kBlockFlag);
        if (blockFlag != 0) SetEventFlag(blockFlag, true);
    }
    if (!NetGetGameManagerFlag()) {
        EventManager* events = EnemyGeneratorChrRecordDetail::Events();
        // While deaths are deferred the id is handed to the event manager in place of the counter,
        // so one death does not go to both.
        if (events != nullptr && events->IsDeathDeferred()) {
            events->AddDeferredDeath(m_generator->GetId());
        } else if (EnemyGeneratorDeadCounter* counter = EnemyGeneratorChrRecordDetail::DeadCounterOf(m_generator)) {
            counter->Increment(m_generator->GetBlockSlot(), m_generator->GetId());
        }
    }
    m_generator->AddAreaWeight(-1.0f);
    const void* chrRow = GetCharacterRow();
    // A falling body may die in mid-air, so its recorded position is dropped to the floor below.
    // The cast starts 0.5 above the position, so a floor level with it is still met; with no hit
    // the position stays.
    if (chrRow != nullptr && ReadRow(chrRow, EnemyGeneratorChrRow::kChrParamId) == kFallingBodyParamId) {
        EnemyGeneratorManager* manager = EnemyGeneratorChrRecordDetail::ManagerOf(m_generator);
        Vector4 hit;
        const Vector4 from{position[0], position[1], position[2], 1.0f};
        if (manager != nullptr && manager->CastDown(&hit, from, EnemyGeneratorChrRecordDetail::kFallUp,
                                                    EnemyGeneratorChrRecordDetail::kFallLength) != nullptr) {
            position[0] = hit.x;
            position[1] = hit.y;
            position[2] = hit.z;
        }
    }
}

// Takes a new floor part only if it resolves to a map part with a non-empty group mask; otherwise
// the old part and groups stay. A zero mask intersects nothing and would keep the enemy unseen in
// the zone map.
void EnemyGeneratorChrRecord::SetSpawnPart(GameEntityHandle handle) {
    const zk_uint32 kind = handle.GetKind();
    if (handle.IsEmpty() || (kind != kGameEntityHandleMapEntity && kind != kGameEntityHandleMapHit)) return;
    const MapEntity* part = MapEntity::CastFrom(handle.GetEntity());
    if (part == nullptr) return;
    const EnemyGeneratorGroupMask groups = EnemyGeneratorChrRecordDetail::GroupsOf(part);
    if (groups.IsZero()) return;
    spawnPart = handle;
    if (!IsStatic()) anchorGroups = groups;
}

void EnemyGeneratorChrRecord::SetVisible(bool visible) {
    // Acts on a change only, so the per-frame call from Update shows or hides the pack once per
    // transition.
    if (visible == IsVisible()) return;
    if (visible) {
        stateFlags |= kVisible;
        MapItemPackOwner::ShowPack(generator);
    } else {
        stateFlags = static_cast<zk_uint8>(stateFlags & ~kVisible);
        MapItemPackOwner::HidePack(generator);
    }
}

void EnemyGeneratorChrRecord::Update(zk_float32 frameTime, const EnemyGeneratorGroupMask& observedGroups,
                                     bool inZoneMap) {
    if (spawnPart.IsEmpty() && m_generator != nullptr) spawnPart = m_generator->floorPart;
    // Setting the same part again looks redundant, but it rereads the part's groups each frame, so
    // anchorGroups follows them if they change.
    if (spawnPart.GetKind() == kGameEntityHandleMapEntity) SetSpawnPart(spawnPart);
    const MapEntity* part = spawnPart.IsEmpty() ? nullptr : MapEntity::CastFrom(spawnPart.GetEntity());
    // Observed groups count only for the zone map; elsewhere the enemy is taken as seen. It still
    // needs a floor part whose level 0 is available.
    const bool seen = !inZoneMap || observedGroups.Intersects(anchorGroups);
    SetVisible(seen && part != nullptr && part->IsLevelAvailable(0));
    UpdateStatusAbnormalities(frameTime);
}

void EnemyGeneratorChrRecord::UpdateStatusAbnormalities(zk_float32 frameTime) {
    // An attached character stops the tick here, so the record does not advance the abnormalities
    // while one is present.
    if (m_statusAbnormalities == nullptr || GetCharacter() != nullptr) return;
    // The tick may hand a periodic value that kills the record; the container stays held until
    // the tick has returned.
    m_statusAbnormalities->Update(&m_periodicOwner, frameTime);
    // An emptied container is let go; GetStatusAbnormalities creates a new one when it is next
    // needed.
    if (m_statusAbnormalities != nullptr && m_statusAbnormalities->GetCount() == 0) ReleaseStatusAbnormalities();
}

void EnemyGeneratorChrRecord::OnPeriodicValue(zk_int32 damageParamId) {
    if (IsDead()) return;
    const void* row = FindDamageParamRow(damageParamId);
    if (row == nullptr) return;
    // Rows of any other kind leave the hit points untouched.
    if (ReadRow(row, DamageParamRow::kAddedValueKinds) != EnemyGeneratorChrRecordDetail::kPeriodicDamageKind) return;
    const bool wasAlive = hitPoints > 0;
    // Computed in 64 bits so that subtracting a negative value cannot overflow. Such a value
    // raises the hit points, up to kFullHitPoints. With 30 hit points, a value of 45 gives -15,
    // stored as 0.
    const zk_int64 lowered = static_cast<zk_int64>(hitPoints) - ReadRow(row, DamageParamRow::kAddedValues);
    hitPoints = lowered <= 0 ? 0 : (lowered > kFullHitPoints ? kFullHitPoints : static_cast<zk_int32>(lowered));
    // Killed once: by the tick that took the last hit points, not by every tick after it.
    if (hitPoints != 0 || !wasAlive) return;
    ChrAbsentGeneratorDeathNotice notice;
    notice.record = this;
    ApplyDeathToAbsentGenerator(notice);
}

void EnemyGeneratorChrRecord::SetPosition(const Vector4& point) {
    position[0] = point.x;
    position[1] = point.y;
    position[2] = point.z;
}

void EnemyGeneratorChrRecord::SetDestroyedPartsFromList(const zk_int32* partHitPoints, zk_int32 count) {
    destroyedParts = 0;
    if (partHitPoints == nullptr) return;
    // One bit per part, and destroyedParts is a byte, so entries past the eighth are ignored. Hit
    // points {10, 0, -5} set bits 1 and 2, giving 0x06. A null list means no destroyed parts.
    for (zk_int32 i = 0; i < count && i < 8; ++i)
        if (partHitPoints[i] <= 0) destroyedParts = static_cast<zk_uint8>(destroyedParts | (1u << i));
}

zk_float32 EnemyGeneratorChrRecord::YawFromRotation(const Vector4& rotation) {
    using namespace EnemyGeneratorChrRecordDetail;
    // The heading is where the rotation takes +Z, flattened onto the ground, so pitch does not
    // count.
    const Vector4 forward = Quaternion::Rotate(Vector4{0.0f, 0.0f, 1.0f, 0.0f}, rotation);
    const zk_float32 length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    // A vertical forward axis has length 0 and makes these quotients NaN or infinite. The test
    // below turns that into NaN, which SetYawFromRotation takes as no heading.
    const zk_float32 x = forward.x / length;
    const zk_float32 z = forward.z / length;
    if (!(length > 0.0f) || !std::isfinite(x) || !std::isfinite(z)) return std::nanf("");
    // Headings within about 0.0045 rad of either axis snap to exactly 0 or pi. At -Z this also
    // settles the sign, which would otherwise hang on a tiny x.
    if (z >= kAxisDot) return 0.0f;
    if (z <= -kAxisDot) return kPi;
    // The half-angle quaternion about Y from +Z onto (x, 0, z) has w = cos(yaw / 2) =
    // sqrt((1 + z) / 2); twice its arc cosine is the unsigned heading.
    const zk_float32 w = std::sqrt((1.0f + z) * 0.5f);
    // The clamp keeps a rounding error above 1 from making acos return NaN. Forward +X has z = 0,
    // so w = 0.7071 and the heading is pi/2; forward -X gives the same angle, negated by the sign
    // of x.
    const zk_float32 heading = 2.0f * std::acos(w > 1.0f ? 1.0f : w);
    return x < 0.0f ? -heading : heading;
}

void EnemyGeneratorChrRecord::SetYawFromRotation(const Vector4& rotation) {
    const zk_float32 value = YawFromRotation(rotation);
    // A rotation with no horizontal forward axis has no heading: the last one stands.
    if (std::isfinite(value)) yaw = value;
}

// Six bytes hold eight 6-bit values, lowest bits first. Bytes 0x81, 0x00 give value 0 = 0x81 &
// 0x3F = 1 and value 1 = 0x81 >> 6 = 2.
void EnemyGeneratorChrRecord::UnpackValues() {
    zk_uint64 bits = 0;
    for (zk_int32 i = 0; i < 6; ++i) bits |= static_cast<zk_uint64>(packedValues[i]) << (8 * i);
    for (zk_int32 i = 0; i < 8; ++i) unpackedValues[i] = static_cast<zk_uint8>((bits >> (6 * i)) & 0x3F);
}

// The inverse of UnpackValues; bits above the sixth are cut off. WriteStored and WriteTransfer
// copy packedValues as it stands, so a change to unpackedValues has to be packed before either is
// called.
void EnemyGeneratorChrRecord::PackValues() {
    zk_uint64 bits = 0;
    for (zk_int32 i = 0; i < 8; ++i) bits |= static_cast<zk_uint64>(unpackedValues[i] & 0x3F) << (6 * i);
    for (zk_int32 i = 0; i < 6; ++i) packedValues[i] = static_cast<zk_uint8>(bits >> (8 * i));
}

void EnemyGeneratorChrRecord::RefreshLink() {
    if (chrParam != nullptr &&
        ReadRow(chrParam, EnemyGeneratorChrRecordDetail::kKeepPackField) == EnemyGeneratorChrRecordDetail::kKeepPackParamValue &&
        !IsFinishedDying())
        return;
    // The pack on the ground stays there; the link lets go of it.
    MapItemPackOwner::DropPack(generator, true);
    ReloadLink();
}

// Hands itemPackLink to the dead counter to fill from the entry of this block slot and id. Without
// a generator or counter the link keeps its contents. The words behind packWords are not touched;
// RefreshPackLink updates those.
void EnemyGeneratorChrRecord::ReloadLink() {
    if (m_generator == nullptr) return;
    if (EnemyGeneratorDeadCounter* counter = EnemyGeneratorChrRecordDetail::DeadCounterOf(m_generator))
        counter->ReadEntry(m_generator->GetBlockSlot(), m_generator->GetId(), &itemPackLink);
}

// Copies the link out through packWords. The two pointers are tested separately, as either may be
// unset.
void EnemyGeneratorChrRecord::RefreshPackLink() {
    if (packWords.lotId != nullptr) *packWords.lotId = static_cast<zk_uint32>(itemPackLink.lotId);
    if (packWords.saveWord != nullptr) *packWords.saveWord = itemPackLink.GetSaveWord();
}

void EnemyGeneratorChrRecord::ShowAndReloadLink() {
    MapItemPackOwner::ShowPack(generator);
    ReloadLink();
}

// Hides the pack but leaves kVisible set. A later SetVisible(true) therefore returns early, and
// ShowAndReloadLink is the call that shows the pack again. Id 0 is skipped.
void EnemyGeneratorChrRecord::HideIfVisible() {
    if (id != 0 && IsVisible()) MapItemPackOwner::HidePack(generator);
}

void EnemyGeneratorChrRecord::WriteStored(zk_uint8 (&out)[kStoredSize]) const {
    using namespace EnemyGeneratorChrRecordDetail;
    std::memset(out, 0, sizeof(out));
    StoreInt(out + 0, hitPoints);
    // Sixteen bits are enough, as generator ids end at 9999.
    ZKUT::StoreLittleEndian16(out + 4, static_cast<zk_uint16>(id));
    std::memcpy(out + 6, packedValues, sizeof(packedValues));
    out[12] = destroyedParts;
    // The low five bits are stored. The upper three stay with the record in memory, and ReadStored
    // preserves them.
    out[13] = static_cast<zk_uint8>(deathState & 0x1F);
    out[14] = alertByte;
    const bool modeFlags = m_generator != nullptr && m_generator->GetModeFlags() != 0;
    // Packs the has-state flag, the weapon slot in bits 1 to 4, remote death in 0x20 and removed
    // in 0x40. Slot 3 with a remote death and no state gives 0x06 | 0x20 = 0x26. A generator with
    // mode flags is written as removed even if holdByte does not say so.
    out[15] = static_cast<zk_uint8>((stateFlags & kHasState) | ((weaponSlot & 0x0F) << 1) |
                                    ((stateFlags & kRemoteDeath) != 0 ? 0x20 : 0) |
                                    ((holdByte & kHoldRemoved) != 0 || modeFlags ? 0x40 : 0));
    StoreFloat(out + 16, position[0]);
    StoreFloat(out + 20, position[1]);
    StoreFloat(out + 24, position[2]);
    StoreFloat(out + 28, yaw);
    for (zk_int32 i = 0; i < 4; ++i) StoreInt(out + 32 + 4 * i, words[i]);
    ZKUT::StoreLittleEndian32(out + 48, spawnPart.GetWord());
}

// Copies position and yaw without testing them; StoredIsSound is the test for a buffer and belongs
// before this call.
void EnemyGeneratorChrRecord::ReadStored(const zk_uint8 (&in)[kStoredSize]) {
    using namespace EnemyGeneratorChrRecordDetail;
    hitPoints = LoadInt(in + 0);
    id = StoredId(in);
    std::memcpy(packedValues, in + 6, sizeof(packedValues));
    UnpackValues();
    deathState = static_cast<zk_uint8>((deathState & 0xE0) | (in[13] & 0x1F));
    alertByte = in[14];
    destroyedParts = in[12];
    const zk_uint8 bits = in[15];
    stateFlags = static_cast<zk_uint8>((stateFlags & ~(kHasState | kRemoteDeath)) | (bits & 0x01) |
                                       ((bits & 0x20) != 0 ? kRemoteDeath : 0));
    weaponSlot = static_cast<zk_uint8>((bits >> 1) & 0x0F);
    // The bit can set the flag but does not clear it: a record already marked removed stays so.
    if ((bits & 0x40) != 0) holdByte |= kHoldRemoved;
    position[0] = LoadFloat(in + 16);
    position[1] = LoadFloat(in + 20);
    position[2] = LoadFloat(in + 24);
    yaw = LoadFloat(in + 28);
    for (zk_int32 i = 0; i < 4; ++i) words[i] = LoadInt(in + 32 + 4 * i);
    const GameEntityHandle stored(ZKUT::LoadLittleEndian32(in + 48));
    // An unchanged part is skipped, and a handle that SetSpawnPart rejects leaves the present part
    // in place.
    if (stored != spawnPart) SetSpawnPart(stored);
}

bool EnemyGeneratorChrRecord::StoredIsSound(const zk_uint8* stored) {
    using namespace EnemyGeneratorChrRecordDetail;
    const zk_float32 values[4] = {LoadFloat(stored + 16), LoadFloat(stored + 20), LoadFloat(stored + 24),
                                  LoadFloat(stored + 28)};
    return IsFinite3(values) && std::isfinite(values[3]);
}

void EnemyGeneratorChrRecord::WriteTransfer(zk_uint8 (&out)[kTransferSize]) const {
    using namespace EnemyGeneratorChrRecordDetail;
    // Byte 17 belongs to no field, so clearing the buffer first keeps stale memory out of the
    // packet.
    std::memset(out, 0, sizeof(out));
    StoreInt(out + 0, hitPoints);
    StoreFloat(out + 4, position[0]);
    StoreFloat(out + 8, position[1]);
    StoreFloat(out + 12, position[2]);
    out[16] = destroyedParts;
    // The spawn packet's angle scale (32767 per half turn), not whole radians: a guest's enemy
    // faces within 1e-4 rad of the host's.
    ZKUT::StoreLittleEndian16(out + 18, static_cast<zk_uint16>(EnemyGeneratorPacketCtrl::QuantizeYaw(yaw)));
    // The local control bit is stripped because it describes the sender. ReadTransfer copies the
    // words whole, so the receiver's record ends up not locally controlled.
    for (zk_int32 i = 0; i < 4; ++i) StoreInt(out + 20 + 4 * i, i == 1 ? (words[i] & ~kLocalControlBit) : words[i]);
    std::memcpy(out + 36, packedValues, sizeof(packedValues));
    // Death kind, weapon slot from bit 2, has-state in 0x40, and 0x80 when no alert is pending.
    // Kind 1, slot 3, with state and no alert give 0x01 | 0x0C | 0x40 | 0x80 = 0xCD.
    out[42] = static_cast<zk_uint8>(GetDeathKind() | ((weaponSlot & 0x0F) << 2) |
                                    ((stateFlags & kHasState) != 0 ? 0x40 : 0) | (alertByte == 0 ? 0x80 : 0));
    out[43] = static_cast<zk_uint8>(((stateFlags & kRemoteDeath) != 0 ? 0x01 : 0) |
                                    ((holdByte & kHoldRemoved) != 0 ? 0x02 : 0) |
                                    ((deathState & kOnMovingEntityBit) != 0 ? 0x04 : 0));
    ZKUT::StoreLittleEndian32(out + 44, spawnPart.GetWord());
    StoreInt(out + 48, lockTargetId);
}

bool EnemyGeneratorChrRecord::ReadTransfer(const zk_uint8 (&in)[kTransferSize]) {
    using namespace EnemyGeneratorChrRecordDetail;
    // The position goes into locals first, so a rejected item returns before any field has been
    // written.
    const zk_float32 at[3] = {LoadFloat(in + 4), LoadFloat(in + 8), LoadFloat(in + 12)};
    // A host's item that places the character nowhere is dropped: the record keeps its own state.
    if (!IsFinite3(at)) return false;
    hitPoints = LoadInt(in + 0);
    destroyedParts = in[16];
    position[0] = at[0];
    position[1] = at[1];
    position[2] = at[2];
    yaw = EnemyGeneratorPacketCtrl::DequantizeYaw(static_cast<zk_int16>(ZKUT::LoadLittleEndian16(in + 18)));
    std::memcpy(packedValues, in + 36, sizeof(packedValues));
    UnpackValues();
    for (zk_int32 i = 0; i < 4; ++i) words[i] = LoadInt(in + 20 + 4 * i);
    const zk_uint8 a = in[42];
    const zk_uint8 b = in[43];
    deathState = static_cast<zk_uint8>((deathState & 0xE0) | (a & kDeathKindMask) | ((b & 0x04) != 0 ? kOnMovingEntityBit : 0));
    stateFlags = static_cast<zk_uint8>((stateFlags & ~(kHasState | kRemoteDeath)) | ((a & 0x40) != 0 ? kHasState : 0) |
                                       ((b & 0x01) != 0 ? kRemoteDeath : 0));
    // The packet says only whether the alert is over, not its value. Without the bit, the receiver
    // keeps the alert byte it has.
    if ((a & 0x80) != 0) alertByte = 0;
    weaponSlot = static_cast<zk_uint8>((a >> 2) & 0x0F);
    if ((b & 0x02) != 0) holdByte |= kHoldRemoved;
    // The handle comes from the sender and may not resolve here; SetSpawnPart then keeps the
    // present floor part, and the transfer still succeeds.
    SetSpawnPart(GameEntityHandle(ZKUT::LoadLittleEndian32(in + 44)));
    lockTargetId = LoadInt(in + 48);
    return true;
}
