/*
 * Keeps the live attack hits: each record ties an optional physics volume to a damage row, with a
 * wind and a camera noise that follow it. Register builds a record, StepVolumes opens the volumes'
 * step, and Update closes it, turns contacts into pending damages and sends them through Dispatch.
 * Dispatch lets the struck entity and the attacker answer, then writes lockouts that keep a target
 * from being struck again too soon. Update ages and reads those lockouts, and EraseHit trims them
 * as hits end. Receivers may change the hit list during a dispatch, so records are found again by
 * id.
 */
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Physics/Body/PXPhantom.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

namespace AttackHitManagerDetail {

// Rehit intervals no farther from zero than this count as no interval at all.
constexpr zk_float32 kIntervalEpsilon = 1.1920929e-7f;
// The angle from straight up, in radians (45 degrees), at which a struck surface begins to count
// as a wall.
constexpr zk_float32 kWallAngle = 0.7853981852531433f;

// Whether the kind mask keeps the attack off targets of the handle's kind.
bool MaskExcludes(zk_uint32 kindMask, GameEntityHandle target) {
    // A set bit does not stop the hit from landing. Update and Dispatch use it only to leave that
    // kind of target out of the group lockout, so each hit of a group may strike it separately.
    // Mask 2 does this for map hits, while characters and map entities still share the group's
    // lockout.
    switch (target.GetKind()) {
        case kGameEntityHandleCharacter:
            return (kindMask & 1u) != 0;
        case kGameEntityHandleMapHit:
            return (kindMask & 2u) != 0;
        case kGameEntityHandleMapEntity:
            return (kindMask & 4u) != 0;
        default:
            return false;
    }
}

// v turned by the unit quaternion q (x, y, z, w).
Vector4 Rotate(const Vector4& q, const Vector4& v) {
    // t = 2 q.xyz x v; v' = v + w t + q.xyz x t
    const zk_float32 tx = 2.0f * (q.y * v.z - q.z * v.y);
    // Half a turn about y, q = (0, 1, 0, 0), takes v = (2, 0, 0) to t = (0, 0, -4) and then to
    // (-2, 0, 0). The shortcut holds only for a unit q.
    const zk_float32 ty = 2.0f * (q.z * v.x - q.x * v.z);
    const zk_float32 tz = 2.0f * (q.x * v.y - q.y * v.x);
    return {v.x + q.w * tx + (q.y * tz - q.z * ty), v.y + q.w * ty + (q.z * tx - q.x * tz),
            v.z + q.w * tz + (q.x * ty - q.y * tx), 0.0f};
}

// Left squared because Update only compares distances: the order is the same without a root. w
// plays no part.
zk_float32 SquaredDistance(const Vector4& a, const Vector4& b) {
    const zk_float32 x = a.x - b.x;
    const zk_float32 y = a.y - b.y;
    const zk_float32 z = a.z - b.z;
    return x * x + y * y + z * z;
}

// A contact without a link gives null here, and Update passes over contacts that have no entity.
GameEntity* EntityOfLink(const PXEntityLink* link) {
    return link != nullptr ? PXUserData::ToGameEntity(link->owner) : nullptr;
}

// May be null while hits are registered; Register then leaves the new volume outside any world,
// and ReleaseRecordResources checks for that before removing it.
PXWorld* GetWorld() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetPhysicsWorld() : nullptr;
}

// Null as soon as the game, its map manager or the wind system is absent, which is why a hit must
// be able to live without a wind.
MapWindManager* GetWindSystem() {
    GameWorld* game = GetGameWorld();
    MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    return map != nullptr ? map->GetWindSystem() : nullptr;
}

RumbleManager* GetRumble() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetRumbleManager() : nullptr;
}

}  // namespace AttackHitManagerDetail

// NaN marks a contact position that has not been filled in: unlike zeros, it cannot pass for a
// point at the origin. Dispatch overwrites it with the real contact.
HitDamageInfo::HitDamageInfo() {
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    contact.position = {nan, nan, nan, nan};
}

AttackHitManager::AttackHitManager(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_damageParams(allocator) {}

AttackHitManager::~AttackHitManager() {
    // Reset, unlike Clear, destroys the volumes without removing them from a physics world.
    Reset();
    m_damageParams.Release();
}

// ---- Registration

zk_uint32 AttackHitManager::Register(const AttackHitRequest& request, const Vector4& position,
                                     const Vector4& rotation) {
    using namespace AttackHitManagerDetail;
    // Filled in as a local and copied into m_hits near the end, so whatever StartWindAndRumble
    // stores in it must be there before the copy is made.
    AttackHitRecord record;
    record.hitId = m_nextHitId++;
    record.desc = request.desc;
    record.modifiers = request.modifiers;
    record.userData = request.userData;
    record.groupOwner = request.groupOwner;
    record.lingeringLockout = request.lingeringLockout;

    const void* row = m_damageParams.FindDamageParam(static_cast<zk_uint32>(record.desc.damageParamId));
    // A hit that may strike repeatedly, by its own interval or by the damage row's, gets a
    // phantom. Any other gets a rigid body, and only that kind can take the second body on the
    // alternative layers.
    const bool phantom = record.desc.rehitInterval > 0.0f ||
                         (row != nullptr && ReadRow(row, DamageParamRow::kRepeatInterval) > 0.0f);
    PXBulletSetup setup;
    setup.position = position;
    setup.rotation = rotation;
    // The group fills the upper 16 bits and the layer the lower ones: group 3 with layer 5 gives
    // 0x00030005.
    const zk_uint32 group = static_cast<zk_uint32>(record.desc.systemGroup) << 16;
    setup.filterInfo = group | static_cast<zk_uint32>(record.desc.layer);
    setup.shape = record.desc.shape;
    setup.categoryBits = record.desc.categoryBits;
    setup.reportStay = 1;
    if (!phantom && request.alternativeLayer != 0) {
        setup.filterInfo = group | static_cast<zk_uint32>(kAlternativeLayer);
        setup.secondFilterInfo = group | static_cast<zk_uint32>(kAlternativeSecondLayer);
        setup.hasSecondBody = 1;
    }
    // Without an allocator, or when the allocation fails, the hit is still registered and gets an
    // id. It ages and can be removed like the others, but having no volume it yields no contacts.
    if (m_allocator != nullptr) {
        if (phantom) {
            if (void* block = m_allocator->AllocateAligned(sizeof(PXBulletPhantom), 16)) {
                PXBulletPhantom* volume = new (block) PXBulletPhantom(m_allocator);
                volume->Create(setup);
                record.volume = volume;
            }
        } else if (void* block = m_allocator->AllocateAligned(sizeof(PXBulletRigidBody), 16)) {
            PXBulletRigidBody* volume = new (block) PXBulletRigidBody(m_allocator);
            volume->Create(setup);
            record.volume = volume;
        }
    }
    // The user data is set before the volume joins the world, so the volume is complete when the
    // world first sees it.
    if (record.volume != nullptr) {
        if (record.userData != nullptr) record.volume->SetUserData(record.userData);
        if (PXWorld* world = GetWorld()) world->AddEntity(record.volume);
    }

    if (row != nullptr) {
        // The row's group and kinds replace those of the request; without a row the request's own
        // values stand.
        record.desc.groupId = ReadRow(row, DamageParamRow::kHitGroupId);
        const zk_uint8 kinds = ReadRow(row, DamageParamRow::kExcludedVolumeKinds);
        // The row's bits are inverted: a set bit there keeps the kind inside the group lockout, a
        // set bit in kindMask takes it out. Kinds 5 (bits 0 and 2) gives mask 2, so only map hits
        // are left out.
        record.desc.kindMask = ((kinds & 1u) ? 0u : 1u) | ((kinds & 2u) ? 0u : 2u) | ((kinds & 4u) ? 0u : 4u);
        if (const void* control = m_damageParams.FindDamageCtrlParam(
                static_cast<zk_uint32>(ReadRow(row, DamageParamRow::kControlId))))
            StartWindAndRumble(record, row, control, position);
    }

    // Update walks m_hits from the front, so hits off the plain layer deal their damage before the
    // plain ones. Among those put at the front, the newest goes first.
    if (record.desc.layer == kPlainLayer)
        m_hits.push_back(record);
    else
        m_hits.insert(m_hits.begin(), record);

    // EraseHit has to know when the last hit of a group goes, so live hits are counted for each
    // pair of owner and group. Group 0 stands for no group and is not counted.
    if (record.desc.groupId != 0) {
        const GameEntityHandle owner = record.GetGroupOwner();
        if (GroupCount* count = FindGroupCount(owner, record.desc.groupId)) {
            ++count->liveCount;
        } else if (m_groupCountSize < kGroupCountCapacity) {
            m_groupCounts[m_groupCountSize++] = GroupCount{owner, record.desc.groupId, 1};
        }
    }
    return record.hitId;
}

void AttackHitManager::StartWindAndRumble(AttackHitRecord& record, const void* row, const void* control,
                                          const Vector4& position) {
    using namespace AttackHitManagerDetail;
    const zk_float32 windRadius = ReadRow(control, DamageCtrlParamRow::kWindRadius);
    MapWindManager* winds = GetWindSystem();
    // A radius of zero or less means no wind. The reference added here belongs to the record, and
    // EndWind or Reset gives it back.
    if (windRadius > 0.0f && winds != nullptr) {
        MapPointWind* wind = winds->CreatePointWind();
        wind->AddRef();
        wind->flags |= 0x4u | 0x8u;
        wind->priority = 1.0f;
        wind->SetPosition(position);
        wind->position.w = wind->targetOuterRadius = windRadius;
        wind->strength.minStrength = wind->strength.trough = ReadRow(control, DamageCtrlParamRow::kWindGustLow);
        wind->strength.maxStrength = wind->strength.crest = ReadRow(control, DamageCtrlParamRow::kWindGustHigh);
        // Both bounds get the reciprocal of the period, which leaves a single frequency: a period
        // of 0.5 gives 2.
        wind->strength.minFrequency = wind->strength.maxFrequency =
            1.0f / ReadRow(control, DamageCtrlParamRow::kWindPeriod);
        wind->innerRadius = wind->targetInnerRadius = ReadRow(control, DamageCtrlParamRow::kWindPower);
        if (const void* category = m_damageParams.FindDamageWindCateParam(
                static_cast<zk_uint32>(ReadRow(control, DamageCtrlParamRow::kWindCategoryId)))) {
            // Clears the category bits from 0x400 upward before the loop sets its own, so none are
            // left over from the wind's earlier flags. Category i becomes 0x400 << i: i = 2 sets
            // 0x1000.
            wind->flags = static_cast<zk_uint16>((wind->flags & 0x3FBu) | 0x4u);
            for (zk_uint32 i = 0; i < DamageWindCateParamRow::kCategoryBitCount; ++i) {
                if (ReadRow(category, DamageWindCateParamRow::kCategoryBits.At(i)) != 0)
                    wind->flags = static_cast<zk_uint16>(wind->flags | (0x400u << i));
            }
            const zk_float32 fadeIn = ReadRow(category, DamageWindCateParamRow::kFadeInTime);
            // A negative fade-in keeps the wind's own fadeTime. Zero stores 0 and leaves
            // innerRadius at full value. A positive time starts innerRadius at 0, while
            // targetInnerRadius keeps the value it was given above.
            if (fadeIn >= 0.0f) wind->fadeTime = fadeIn;
            if (fadeIn > 0.0f) wind->innerRadius = 0.0f;
            if (ReadRow(category, DamageWindCateParamRow::kUnattenuated) != 0) wind->flags |= 0x20u;
            wind->flags = static_cast<zk_uint16>(wind->flags & ~(0x40u | 0x80u | 0x100u | 0x200u));
        }
        record.wind = wind;
        record.windOffset = ReadRow(row, DamageParamRow::kWindOffset);
        record.windFadeTime = ReadRow(control, DamageCtrlParamRow::kWindFadeTime);
    }
    if (RumbleManager* rumble = GetRumble()) {
        const zk_float32 duration = ReadRow(control, DamageCtrlParamRow::kRumbleDuration);
        const zk_float32 inner = ReadRow(control, DamageCtrlParamRow::kRumbleInnerRadius);
        const zk_float32 outer = ReadRow(control, DamageCtrlParamRow::kRumbleOuterRadius);
        const zk_int32 noise = ReadRow(control, DamageCtrlParamRow::kCameraNoiseId);
        if (noise > 0) {
            // The handle is kept so that MoveHit can carry the noise along. A negative duration
            // marks it as looping, and StopLoopingNoise then has to end it with the hit.
            record.cameraNoiseHandle = rumble->StartCameraNoise(noise, duration, position, inner, outer, 4);
            record.cameraNoiseLoops = duration < 0.0f ? 1 : 0;
        }
        const zk_int32 pad = ReadRow(control, DamageCtrlParamRow::kPadRumbleId);
        if (pad > 0) (void)rumble->StartPadRumble(pad, duration, position, inner, outer, 4);
    }
}

void AttackHitManager::Unregister(zk_uint32 hitId, zk_uint8 deferred) {
    // An immediate removal may come from a receiver in the middle of a dispatch; Update allows for
    // that by looking ids up again. A deferred one only marks the record, and Update erases it
    // once it has outlived the minimum life. An unknown id is ignored, so removing a hit twice
    // does nothing.
    const zk_int32 index = FindRecordIndex(hitId);
    if (index < 0) return;
    if (deferred == 0)
        EraseHit(index);
    else
        m_hits[static_cast<zk_size_t>(index)].removalRequested = 1;
}

void AttackHitManager::MoveHit(zk_uint32 hitId, const Vector4& position, const Vector4& rotation) {
    AttackHitRecord* record = FindRecord(hitId);
    if (record == nullptr) return;
    if (record->volume != nullptr) record->volume->SetTargetPose(position, rotation);
    if (record->wind != nullptr) {
        // The wind sits windOffset along the volume's own x axis. Without a volume the identity
        // rotation applies, so an offset of 2 puts the wind at position.x + 2.
        const Vector4 turn =
            record->volume != nullptr ? record->volume->GetPreviousRotation() : Vector4{0, 0, 0, 1};
        const Vector4 offset =
            AttackHitManagerDetail::Rotate(turn, Vector4{record->windOffset, 0.0f, 0.0f, 0.0f});
        record->wind->SetPosition(position.x + offset.x, position.y + offset.y, position.z + offset.z);
    }
    if (RumbleManager* rumble = AttackHitManagerDetail::GetRumble())
        rumble->SetCameraNoisePosition(record->cameraNoiseHandle, position);
}

void AttackHitManager::SetHitPaused(zk_uint32 hitId, zk_uint8 paused) {
    // Pausing holds back new damages only: Update goes on stepping the volume, ageing the record
    // and counting down the lockouts.
    if (AttackHitRecord* record = FindRecord(hitId)) record->paused = paused;
}

void AttackHitManager::SetHitShape(zk_uint32 hitId, const PXShapeDesc& shape) {
    AttackHitRecord* record = FindRecord(hitId);
    if (record != nullptr && record->volume != nullptr) record->volume->SetShape(shape);
}

Vector4 AttackHitManager::GetHitPosition(zk_uint32 hitId) const {
    // An unknown id, or a hit without a volume, answers the zero vector.
    const AttackHitRecord* record = FindHit(hitId);
    if (record == nullptr || record->volume == nullptr) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return record->volume->GetPreviousPosition();
}

// ---- Damage exclusions

bool AttackHitManager::AddDamageExclusion(zk_int32 damageParamId, zk_uint8 slot, zk_uint8 kind,
                                          zk_int32 value) {
    // A repeated entry answers true without taking a second place in the table. False means that
    // the table is full.
    for (zk_int32 i = 0; i < m_exclusionSize; ++i) {
        const DamageExclusion& e = m_exclusions[i];
        if (e.damageParamId == damageParamId && e.slot == slot && e.kind == kind && e.value == value)
            return true;
    }
    if (m_exclusionSize >= kDamageExclusionCapacity) return false;
    m_exclusions[m_exclusionSize++] = DamageExclusion{damageParamId, slot, kind, value};
    return true;
}

void AttackHitManager::RemoveDamageExclusions(zk_uint8 slot, zk_uint8 kind) {
    // The last entry fills the gap, so i stays where it is to test the entry just moved in.
    // Removing index 0 of three puts the third entry there; order is not kept.
    for (zk_int32 i = 0; i < m_exclusionSize;) {
        if (m_exclusions[i].slot == slot && m_exclusions[i].kind == kind)
            m_exclusions[i] = m_exclusions[--m_exclusionSize];
        else
            ++i;
    }
}

bool AttackHitManager::IsExcluded(const AttackHitRecord& record, const GameEntity* target,
                                  GameEntityHandle handle) const {
    // Exclusions concern characters alone; with an empty table the ids need not be fetched.
    if (handle.GetKind() != kGameEntityHandleCharacter || m_exclusionSize == 0) return false;
    const CharacterCtrlBase* character = handle.GetCharacter();
    // The handle must still resolve to the very entity that was touched, or the ids below would
    // belong to something else.
    if (character == nullptr || static_cast<const GameEntity*>(character) != target) return false;
    const zk_int32 first = character->GetExternalIdA();
    // Takes the 14 bits from 8 to 21 of the second id: 0x12345 gives 0x123.
    const zk_int32 second =
        static_cast<zk_int32>((static_cast<zk_uint32>(character->GetExternalIdB()) >> 8) & 0x3FFFu);
    for (zk_int32 i = 0; i < m_exclusionSize; ++i) {
        const DamageExclusion& e = m_exclusions[i];
        if (e.damageParamId != record.desc.damageParamId) continue;
        // Kind 1 compares with the first id and kind 0 with the second; another kind matches
        // nothing. The slot is not compared: it only tells entries apart when they are added or
        // removed.
        if ((e.kind == 1 && e.value == first) || (e.kind == 0 && e.value == second)) return true;
    }
    return false;
}

// ---- Frame steps

void AttackHitManager::StepVolumes(zk_float32 frameTime) {
    // Written so that NaN is turned away together with zero and negative times. Update has the
    // same test, so a frame without time neither opens nor closes a step.
    if (!(frameTime > 0.0f)) return;
    for (AttackHitRecord& record : m_hits) {
        if (record.volume != nullptr) record.volume->BeginStep(frameTime);
    }
}

void AttackHitManager::Update(zk_float32 frameTime) {
    using namespace AttackHitManagerDetail;
    if (!(frameTime > 0.0f)) return;

    // Runs before the walk, so a marked hit goes only after it has been walked often enough. With
    // a minimum life of 0, a hit registered and marked between two updates is still walked once,
    // and is erased at the start of the following update.
    for (zk_size_t i = 0; i < m_hits.size();) {
        if (m_hits[i].removalRequested != 0 && m_hits[i].frameCount > m_minimumLife)
            EraseHit(static_cast<zk_int32>(i));
        else
            ++i;
    }
    // A negative timer has no end of its own and is skipped. An entry stored with 0.5 at frames of
    // 0.25 reads 0.25, then 0, and falls below zero in the third update after it was made. The
    // walk below can then strike the target again in that same update.
    for (zk_int32 i = 0; i < m_groupLockoutSize;) {
        GroupLockout& entry = m_groupLockouts[i];
        if (entry.timer >= 0.0f) {
            entry.timer =
                static_cast<zk_float32>(static_cast<double>(entry.timer) - static_cast<double>(frameTime));
            if (entry.timer < 0.0f) {
                RemoveGroupLockout(i);
                continue;
            }
        }
        ++i;
    }
    // The same countdown for the entries kept per hit, which also cover targets outside the group
    // rule.
    for (zk_int32 i = 0; i < m_hitTargetSize;) {
        HitTargetEntry& entry = m_hitTargets[i];
        if (entry.timer >= 0.0f) {
            entry.timer =
                static_cast<zk_float32>(static_cast<double>(entry.timer) - static_cast<double>(frameTime));
            if (entry.timer < 0.0f) {
                RemoveHitTarget(i);
                continue;
            }
        }
        ++i;
    }
    // Links made by Dispatch last for one update and reach only the hits walked later in it.
    m_frameLinked.clear();

    // Receivers may register and erase hits while damages are dispatched, so the walk goes by id
    // and finds each record again.
    std::vector<zk_uint32> order;
    order.reserve(m_hits.size());
    for (const AttackHitRecord& record : m_hits) order.push_back(record.hitId);
    for (zk_uint32 hitId : order) {
        AttackHitRecord* record = FindRecord(hitId);
        if (record == nullptr) continue;
        ++record->frameCount;
        record->elapsedTime += frameTime;
        m_events.clear();
        if (record->volume != nullptr) record->volume->EndStep(frameTime, &m_events);
        m_work.clear();
        m_pending.clear();
        if (!m_events.empty()) {
            // Distances are taken from where the volume was, not from where it ended, so that
            // sorting follows the path of the blow. Bullets are measured from the start of the
            // step.
            const Vector4 reference = record->desc.owner.GetKind() == kGameEntityHandleBullet
                                          ? record->volume->GetStepStartPosition()
                                          : record->volume->GetPreviousPosition();
            for (const PXBulletHitEvent& event : m_events) {
                WorkContact work;
                work.event = &event;
                work.distance = SquaredDistance(event.position, reference);
                work.entity = EntityOfLink(event.otherLink);
                m_work.push_back(work);
            }
            // Nearest first matters because a target can stop the hit and so shield those farther
            // away. Contacts at equal distance keep the order in which the volume reported them.
            std::stable_sort(m_work.begin(), m_work.end(), [](const WorkContact& a, const WorkContact& b) {
                return a.distance < b.distance;
            });
            // An entity touched at several points takes damage once, at its nearest contact. With
            // contacts A, B, A the third is dropped.
            for (zk_size_t i = 1; i < m_work.size(); ++i) {
                for (zk_size_t j = 0; j < i; ++j) {
                    if (m_work[j].entity == m_work[i].entity) {
                        m_work[i].firstOfEntity = 0;
                        break;
                    }
                }
            }
            const GameEntityHandle groupOwner = record->GetGroupOwner();
            // No interval becomes -1, a timer that does not run down: the target then stays locked
            // out until the hit or its group ends.
            const zk_float32 interval = std::fabs(record->desc.rehitInterval) <= kIntervalEpsilon
                                            ? -1.0f
                                            : record->desc.rehitInterval;
            for (const WorkContact& work : m_work) {
                if (work.firstOfEntity == 0 || work.entity == nullptr) continue;
                const GameEntityHandle target = GameEntityHandle::FromEntity(work.entity);
                if (target.IsEmpty()) continue;
                if (IsExcluded(*record, work.entity, target)) continue;
                // Shared by all hits with the same group and group owner, so once one of them has
                // struck a target, the others walked later in this update already find it locked
                // out.
                if (record->desc.groupId != 0 && !MaskExcludes(record->desc.kindMask, target)) {
                    if (GroupLockout* lockout =
                            FindGroupLockoutEntry(groupOwner, target, record->desc.groupId)) {
                        // The lockout was left behind by a group whose last hit has ended. This
                        // hit continues the group, so the leftover time gives way to its own
                        // interval and the entry lives with the group again.
                        if (lockout->ended != 0) {
                            lockout->timer = interval;
                            lockout->ended = 0;
                        }
                        // A stopped entry means the blow was halted at this target before, so the
                        // farther contacts are given up too. Otherwise only this target is passed
                        // over.
                        if (lockout->stopped != 0) break;
                        continue;
                    }
                }
                // Covers the hits that the group test lets through: those of group 0 and targets
                // whose kind the mask leaves out.
                if (HitTargetEntry* entry = FindHitTargetEntry(groupOwner, target, record->hitId)) {
                    if (entry->stopped != 0) break;
                    continue;
                }
                // Tested after the lockouts, so a paused hit can still take over an ended group
                // entry and is still halted by a stopped target.
                if (record->paused != 0) continue;
                PendingHitDamage pending;
                // Copied, because m_work only points into m_events and the damage has to stand on
                // its own during dispatch.
                pending.contact = *work.event;
                pending.hitId = record->hitId;
                pending.target = target;
                pending.groupOwner = groupOwner;
                pending.groupId = record->desc.groupId;
                pending.kindMask = record->desc.kindMask;
                pending.interval = interval;
                m_pending.push_back(pending);
            }
        }
        // While suspended, pending damages are dropped without writing a lockout, so a contact
        // reported again after the suspension can still land.
        if (m_suspended == 0 && !m_pending.empty()) {
            m_finished.clear();
            // Dispatch may register hits and so re-enter nothing of this walk; keep the list local.
            std::vector<PendingHitDamage> pending;
            pending.swap(m_pending);
            for (const PendingHitDamage& damage : pending) {
                // A receiver may have erased this hit, and its remaining damages then go with it.
                // From the first Dispatch on only hitId may be used here: registering or erasing
                // can move the elements of m_hits and leave record dangling.
                if (FindRecordIndex(hitId) < 0) break;
                Dispatch(damage);
            }
            pending.clear();
            // Hands the grown buffer back for the next hit to reuse, unless m_pending was filled
            // in the meantime.
            if (m_pending.empty()) m_pending.swap(pending);
        }
        m_pending.clear();
        m_work.clear();
    }
}

void AttackHitManager::Dispatch(const PendingHitDamage& pending) {
    using namespace AttackHitManagerDetail;
    // An earlier target of this update ended the hit, by deflection or because the attacker
    // refused to apply it, so the farther ones are spared.
    if (IsFinished(pending.hitId)) return;
    AttackHitRecord* record = FindRecord(pending.hitId);
    if (record == nullptr) return;
    const GameEntityHandle target = pending.target;
    const void* row = m_damageParams.FindDamageParam(static_cast<zk_uint32>(record->desc.damageParamId));
    // Under this flag the first character struck is the only one; map targets can still be hit
    // afterwards.
    if (row != nullptr &&
        (ReadRow(row, DamageParamRow::kHitFlags) & DamageParamRow::kHitFlagOnceOnCharacter) != 0 &&
        record->hasHitCharacter != 0 && target.GetKind() == kGameEntityHandleCharacter)
        return;

    HitDamageInfo info;
    // Receivers are given a copy of the record, which stays whole even if they erase the hit.
    info.record = *record;
    info.contact = pending.contact;
    info.target = target;
    info.primary = 1;
    // Three cases make the damage secondary: a hit landed earlier in this update named this one as
    // its link, the linked hit already has an entry for this target, or a hit marked by an earlier
    // result meets a live map target.
    if (std::find(m_frameLinked.begin(), m_frameLinked.end(), record->hitId) != m_frameLinked.end())
        info.primary = 0;
    if (record->desc.linkedHitId != 0 &&
        FindHitTargetEntry(pending.groupOwner, target, record->desc.linkedHitId) != nullptr)
        info.primary = 0;
    if (record->marked != 0 &&
        (target.GetKind() == kGameEntityHandleMapEntity || target.GetKind() == kGameEntityHandleMapHit) &&
        target.GetEntity() != nullptr)
        info.primary = 0;

    // Copied out before the receivers run, since they may register or erase hits and so invalidate
    // record.
    const zk_uint32 hitId = record->hitId;
    const GameEntityHandle owner = record->desc.owner;
    const zk_uint32 linkedHitId = record->desc.linkedHitId;
    HitDamageResult result;
    GameEntity* attacker = owner.GetEntity();
    GameEntity* struck = target.GetEntity();
    if (struck != nullptr) {
        struck->ReceiveHit(&result, &info);
        // Only the first component with the damage interface is told; the walk ends there.
        for (GameEntityComponent* c = struck->GetFirstComponent(); c != nullptr; c = c->GetNext()) {
            if (c->IsKindOf(ZKRF::GetRuntimeClassOf<GameEntityDamageInterface>())) {
                static_cast<GameEntityDamageInterface*>(c)->OnDamage(&result, &info);
                break;
            }
        }
    }
    // With no attacker left the damage counts as applied, so the hit goes on to its other targets.
    bool applied = true;
    attacker = owner.GetEntity();
    if (attacker != nullptr) applied = attacker->ApplyHit(&info, target.GetEntity(), &result);

    // Kind 0 means that neither side gave the damage an effect: no count, no notices and no
    // lockout, so the same contact may be tried again in the next update.
    if (result.kind != 0) {
        CountLandedHit(owner, target);
        // The receivers may have ended either side: resolve them again.
        attacker = owner.GetEntity();
        struck = target.GetEntity();
        GameWorld* game = GetGameWorld();
        if (AiManager* ai = game != nullptr ? game->GetAiManager() : nullptr) {
            AiDamageNotice notice;
            notice.attacker = attacker;
            notice.target = struck;
            notice.result = &result;
            notice.info = &info;
            ai->OnHit(notice);
        }
        if (EnemyGeneratorManager* generators = game != nullptr ? game->GetEnemyGeneratorManager() : nullptr)
            generators->OnCharacterHit(attacker, struck, &result);
        EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
        if (EventNotifyManager* notices = events != nullptr ? events->GetNotifyManager() : nullptr)
            notices->AddHit(owner, target, info);
        if (NetPlayerManager* players = NetGetPlayerManager())
            players->OnPlayerHitPlayer(CharacterCtrl::CastFrom(attacker), CharacterCtrl::CastFrom(struck));

        // A receiver that erased the hit leaves nothing to lock out.
        record = FindRecord(hitId);
        if (record != nullptr) {
            if (target.GetKind() == kGameEntityHandleCharacter) record->hasHitCharacter = 1;
            if (result.markFlag != 0) record->marked = 1;
            const bool groupEntry = pending.groupId != 0 && !MaskExcludes(pending.kindMask, target);
            // An entry that is already present keeps its timer and is not doubled. The interval
            // stored here is the one Update counts down, or -1 for no end.
            if (groupEntry && FindGroupLockoutEntry(pending.groupOwner, target, pending.groupId) == nullptr &&
                m_groupLockoutSize < kGroupLockoutCapacity)
                m_groupLockouts[m_groupLockoutSize++] =
                    GroupLockout{pending.groupOwner, target, pending.groupId, pending.interval, 0, 0};
            if (FindHitTargetEntry(pending.groupOwner, target, hitId) == nullptr &&
                m_hitTargetSize < kHitTargetCapacity)
                m_hitTargets[m_hitTargetSize++] =
                    HitTargetEntry{pending.groupOwner, target, hitId, pending.interval, 0};
            // A deflected blow ends for this update, sparing the targets sorted behind the wall.
            // The stopped marks carry this into later updates, where Update breaks off its walk on
            // meeting them.
            if (IsDeflectedByWall(*record, pending, result)) {
                m_finished.push_back(hitId);
                if (HitTargetEntry* entry = FindHitTargetEntry(owner, target, hitId)) entry->stopped = 1;
                if (groupEntry) {
                    if (GroupLockout* lockout = FindGroupLockoutEntry(owner, target, pending.groupId))
                        lockout->stopped = 1;
                }
            }
        }
    }
    // A refusal by the attacker holds for this update only, because m_finished is cleared before
    // the next dispatch.
    if (!applied) m_finished.push_back(hitId);
    // Result kind 3 passes the linked hit on, so that its damage is secondary if it is dispatched
    // later in this update.
    if (result.kind == 3 && linkedHitId != 0) m_frameLinked.push_back(linkedHitId);
}

bool AttackHitManager::IsDeflectedByWall(const AttackHitRecord& record, const PendingHitDamage& pending,
                                         const HitDamageResult& result) const {
    if (result.noDeflection != 0) return false;
    // Only blows owned by a character whose type has a nonzero column3 can be deflected, and only
    // by map entities or map hits.
    if (record.desc.owner.GetKind() != kGameEntityHandleCharacter) return false;
    const CharacterCtrlBase* character = record.desc.owner.GetCharacter();
    if (character == nullptr || ChrType::GetTraits(ChrType::FromCharacter(character)).column3 == 0)
        return false;
    const zk_uint32 kind = pending.target.GetKind();
    if (kind != kGameEntityHandleMapEntity && kind != kGameEntityHandleMapHit) return false;
    // A contact without a normal is taken as level ground: straight up gives an angle of 0 and no
    // deflection.
    const Vector4 n = (pending.contact.flags & PXBulletHitEvent::kHasNormal)
                          ? pending.contact.normal
                          : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    const zk_float32 length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A zero or NaN length gives no direction, so the surface is not taken for a wall.
    if (!(length > 0.0f)) return false;
    zk_float32 cosine = n.y / length;
    // Rounding can push the quotient just past 1, where acos would answer NaN. A level floor (0,
    // 1, 0) gives angle 0 and passes; an upright face (1, 0, 0) gives about 1.57 and deflects, as
    // does a ceiling.
    cosine = cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine);
    return std::acos(cosine) >= AttackHitManagerDetail::kWallAngle;
}

// ---- Ending hits

void AttackHitManager::EndWind(AttackHitRecord& record) {
    if (record.wind == nullptr) return;
    // Without a wind system there is nothing left to fade, and only the reference is given back.
    // Otherwise a positive fade time becomes the wind's remaining lifetime.
    if (AttackHitManagerDetail::GetWindSystem() != nullptr) {
        if (record.windFadeTime > 0.0f)
            record.wind->lifetime = record.windFadeTime;
        else
            record.wind->SetBit0b();
    }
    record.wind->Unref();
    // Cleared so that a second call cannot give the reference back twice.
    record.wind = nullptr;
}

void AttackHitManager::StopLoopingNoise(AttackHitRecord& record) {
    // Short noises outlive their hit; a looping one would play for ever.
    if (record.cameraNoiseHandle != 0 && record.cameraNoiseLoops != 0) {
        if (RumbleManager* rumble = AttackHitManagerDetail::GetRumble())
            rumble->StopCameraNoise(record.cameraNoiseHandle);
    }
    // Cleared for short noises as well, which then play on with no tie to the record.
    record.cameraNoiseHandle = 0;
}

// touchWorld is false when the physics world may no longer be reached. The volume was built by
// placement new in Register, so it needs an explicit destructor call before its memory goes back
// to the same allocator.
void AttackHitManager::ReleaseRecordResources(AttackHitRecord& record, bool touchWorld) {
    if (PXBulletBase* volume = record.volume) {
        if (touchWorld && volume->IsAttached()) {
            if (PXWorld* world = volume->GetWorld()) world->RemoveEntity(volume);
        }
        volume->~PXBulletBase();
        m_allocator->Free(volume);
        record.volume = nullptr;
    }
}

// The index must be valid. The record is read right up to the last line, so the removal from
// m_hits has to stay the final step; it also shifts the index of each later hit.
void AttackHitManager::EraseHit(zk_int32 index) {
    AttackHitRecord& record = m_hits[static_cast<zk_size_t>(index)];
    ReleaseRecordResources(record, true);
    const GameEntityHandle owner = record.GetGroupOwner();
    if (record.desc.groupId != 0) {
        if (GroupCount* count = FindGroupCount(owner, record.desc.groupId)) {
            // The group ends with its last live hit, and that hit alone decides how long the
            // lockouts linger.
            if (--count->liveCount <= 0) {
                *count = m_groupCounts[--m_groupCountSize];
                // With a lingering lockout of 1 and 0.25 elapsed, 0.75 remains.
                const zk_float32 remaining = record.lingeringLockout - record.elapsedTime;
                for (zk_int32 i = 0; i < m_groupLockoutSize;) {
                    GroupLockout& lockout = m_groupLockouts[i];
                    if (lockout.groupOwner == owner && lockout.groupId == record.desc.groupId) {
                        if (remaining > 0.0f) {
                            // The larger value wins: an endless -1 becomes 0.75 here, while a
                            // timer still at 2 stays. The ended mark lets a later hit of the same
                            // group take the entry over.
                            lockout.timer = std::max(lockout.timer, remaining);
                            lockout.ended = 1;
                        } else {
                            // Nothing lingers, so the target is free for the group's next hit at
                            // once. The entry moved into place i is tested next.
                            RemoveGroupLockout(i);
                            continue;
                        }
                    }
                    ++i;
                }
            }
        }
    }
    // Entries kept per hit do not linger: they go with their hit, whatever became of the group.
    for (zk_int32 i = 0; i < m_hitTargetSize;) {
        if (m_hitTargets[i].groupOwner == owner && m_hitTargets[i].hitId == record.hitId)
            RemoveHitTarget(i);
        else
            ++i;
    }
    EndWind(record);
    StopLoopingNoise(record);
    m_hits.erase(m_hits.begin() + index);
}

// Ends every hit while the world still stands. Damage exclusions and landed-hit counts are kept,
// and the id counter runs on rather than starting again.
void AttackHitManager::Clear() {
    for (AttackHitRecord& record : m_hits) {
        ReleaseRecordResources(record, true);
        // Ended as an erased hit's: a wind dropped here without ending would blow for ever.
        EndWind(record);
        StopLoopingNoise(record);
    }
    m_hits.clear();
    m_groupCountSize = 0;
    m_groupLockoutSize = 0;
    m_hitTargetSize = 0;
}

// For use once the world is gone: winds only lose the record's reference, with no fade set up, and
// looping noises are not stopped.
void AttackHitManager::Reset() {
    for (AttackHitRecord& record : m_hits) {
        // The world is gone: the volume is destroyed without leaving it.
        ReleaseRecordResources(record, false);
        if (record.wind != nullptr) record.wind->Unref();
        record.wind = nullptr;
    }
    m_hits.clear();
    m_groupCountSize = 0;
    m_groupLockoutSize = 0;
    m_hitTargetSize = 0;
}

// Until the tables are loaded, Register has no row to go by: such hits keep the group and mask of
// their request and start no wind or rumble.
void AttackHitManager::BeginLoad() {
    m_damageParams.Load(m_resources);
}

void AttackHitManager::CleanUp() {
    // The hits are ended through Clear, so the physics world must still be there at this point,
    // unlike in the destructor.
    Clear();
    m_damageParams.Release();
}

// ---- Lists

AttackHitRecord* AttackHitManager::FindRecord(zk_uint32 hitId) {
    const zk_int32 index = FindRecordIndex(hitId);
    return index < 0 ? nullptr : &m_hits[static_cast<zk_size_t>(index)];
}

const AttackHitRecord* AttackHitManager::FindHit(zk_uint32 hitId) const {
    const zk_int32 index = FindRecordIndex(hitId);
    return index < 0 ? nullptr : &m_hits[static_cast<zk_size_t>(index)];
}

// A linear search, since the list is ordered by layer and not by id. The index is as short-lived
// as a pointer from FindRecord.
zk_int32 AttackHitManager::FindRecordIndex(zk_uint32 hitId) const {
    for (zk_size_t i = 0; i < m_hits.size(); ++i) {
        if (m_hits[i].hitId == hitId) return static_cast<zk_int32>(i);
    }
    return -1;
}

// An entry exists only while its group has live hits, because EraseHit drops it when the count
// reaches zero.
AttackHitManager::GroupCount* AttackHitManager::FindGroupCount(GameEntityHandle groupOwner,
                                                               zk_int32 groupId) {
    for (zk_int32 i = 0; i < m_groupCountSize; ++i) {
        if (m_groupCounts[i].groupOwner == groupOwner && m_groupCounts[i].groupId == groupId)
            return &m_groupCounts[i];
    }
    return nullptr;
}

// The owner here is the group owner, so hits from different owners do not share a lockout even
// when their group ids are equal.
AttackHitManager::GroupLockout* AttackHitManager::FindGroupLockoutEntry(GameEntityHandle groupOwner,
                                                                        GameEntityHandle target,
                                                                        zk_int32 groupId) {
    for (zk_int32 i = 0; i < m_groupLockoutSize; ++i) {
        GroupLockout& e = m_groupLockouts[i];
        if (e.groupOwner == groupOwner && e.target == target && e.groupId == groupId) return &e;
    }
    return nullptr;
}

AttackHitManager::HitTargetEntry* AttackHitManager::FindHitTargetEntry(GameEntityHandle groupOwner,
                                                                       GameEntityHandle target,
                                                                       zk_uint32 hitId) {
    for (zk_int32 i = 0; i < m_hitTargetSize; ++i) {
        HitTargetEntry& e = m_hitTargets[i];
        if (e.groupOwner == groupOwner && e.target == target && e.hitId == hitId) return &e;
    }
    return nullptr;
}

// Moves the last entry into the gap, so a loop must test the same index again, and pointers to
// either entry no longer lead where they did.
void AttackHitManager::RemoveGroupLockout(zk_int32 index) {
    m_groupLockouts[index] = m_groupLockouts[--m_groupLockoutSize];
}

// Fills the gap in the same way, with the same care needed in loops.
void AttackHitManager::RemoveHitTarget(zk_int32 index) {
    m_hitTargets[index] = m_hitTargets[--m_hitTargetSize];
}

bool AttackHitManager::IsFinished(zk_uint32 hitId) const {
    return std::find(m_finished.begin(), m_finished.end(), hitId) != m_finished.end();
}

// Keeps one entry for each pair of owner and target. The count goes by the hit's owner, not its
// group owner, and goes up even if a receiver erased the hit.
void AttackHitManager::CountLandedHit(GameEntityHandle owner, GameEntityHandle target) {
    for (LandedHits& entry : m_landedHits) {
        if (entry.owner == owner && entry.target == target) {
            ++entry.count;
            return;
        }
    }
    m_landedHits.push_back(LandedHits{owner, target, 1});
}

// Sums over all the targets of the owner: 2 hits on one and 3 on another answer 5.
zk_int32 AttackHitManager::GetLandedHitCount(GameEntityHandle owner) const {
    zk_int32 count = 0;
    for (const LandedHits& entry : m_landedHits)
        if (entry.owner == owner) count += entry.count;
    return count;
}

zk_int32 AttackHitManager::GetLandedHitCount(GameEntityHandle owner, GameEntityHandle target) const {
    for (const LandedHits& entry : m_landedHits)
        if (entry.owner == owner && entry.target == target) return entry.count;
    return 0;
}

// Answers -1 rather than 0 for a group without a count, since entries do not stay at zero.
zk_int32 AttackHitManager::GetGroupLiveCount(GameEntityHandle groupOwner, zk_int32 groupId) const {
    for (zk_int32 i = 0; i < m_groupCountSize; ++i) {
        if (m_groupCounts[i].groupOwner == groupOwner && m_groupCounts[i].groupId == groupId)
            return m_groupCounts[i].liveCount;
    }
    return -1;
}

// The cast only lets the non-const search be reused; nothing is changed. timer may be null and is
// left untouched when no entry is found. A negative timer means a lockout with no time limit.
bool AttackHitManager::FindGroupLockout(GameEntityHandle groupOwner, GameEntityHandle target,
                                        zk_int32 groupId, zk_float32* timer) const {
    GroupLockout* entry =
        const_cast<AttackHitManager*>(this)->FindGroupLockoutEntry(groupOwner, target, groupId);
    if (entry != nullptr && timer != nullptr) *timer = entry->timer;
    return entry != nullptr;
}

// Works as the group query does, but for a single hit id; the answer turns false once that hit is
// erased.
bool AttackHitManager::FindHitTarget(GameEntityHandle groupOwner, GameEntityHandle target, zk_uint32 hitId,
                                     zk_float32* timer) const {
    HitTargetEntry* entry =
        const_cast<AttackHitManager*>(this)->FindHitTargetEntry(groupOwner, target, hitId);
    if (entry != nullptr && timer != nullptr) *timer = entry->timer;
    return entry != nullptr;
}
