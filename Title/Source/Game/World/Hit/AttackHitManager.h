// The attack-hit manager owns every live attack hit of the world. A character's damage control, a
// damage gimmick of a map object and a bullet register a hit when an attack becomes active; the
// manager gives each hit a physics volume (a bullet rigid body, or a bullet phantom for hits that
// re-hit or grow), and once per frame, after the physics step, turns the contacts each volume
// reports into damages: through the damage exclusions, the group and per-hit lockouts and the
// one-character rule, nearest contact of each entity first, handed to the target, its damage
// component and the attacker, and told to the AI, enemy generators, events and online play. A hit
// can also raise a point wind, a camera noise and a pad rumble at its place.
//
// The lockout and count lists are fixed inline arrays searched linearly (16 group counts, 64 group
// lockouts, 64 hit targets, 32 damage exclusions); a full list silently refuses new entries. The
// per-frame work arrays are reused between frames. Ids are never reused while the manager lives.
//
// Contract: main thread only; the game manager creates one manager with the world and keeps it
// for the life of the world. A hit id that names no hit is ignored by every operation taking one.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManagerBase;
class GameEntity;
class MapPointWind;
class PXUserData;

// The attack as the registering code describes it (defaults as given).
struct AttackHitDesc {
    // The row of the player, enemy or system damage table.
    zk_int32 damageParamId = 0;
    // The volume's collision layer; layer 26 hits are dispatched after all others.
    zk_int32 layer = 26;
    // The registering code's own system group, so that the volume does not touch its owner.
    zk_int32 systemGroup = 0;
    // The volume's category word (characters and bullets set 0x1f).
    zk_uint32 categoryBits = 0;
    GameEntityHandle owner;
    PXShapeDesc shape;
    // How long a target stays locked out after this hit or its group damaged it; a magnitude of
    // at most 1.1920929e-7 means for as long as the hit or group lives. Above 0 selects a phantom.
    zk_float32 rehitInterval = 0.0f;
    // Hits of one group owner with the same non-zero group id share their lockouts. Register
    // replaces it (and the kind mask) from the damage row when the row exists.
    zk_int32 groupId = 0;
    // Bit 0: the attack does not hit characters; bit 1: not map hits; bit 2: not map entities.
    zk_uint32 kindMask = 0;
    // Contacts of that hit with the same target make this hit's damages non-primary.
    zk_uint32 linkedHitId = 0;
    // Carried unchanged to the receivers (characters put their team type into the first).
    zk_uint8 attackAttributes[2] = {0, 0};
};

// What Register takes besides the pose.
struct AttackHitRequest {
    AttackHitDesc desc;
    HitDamageModifiers modifiers;
    // The owner's physics user data the volume shall carry (not owned); null for none.
    PXUserData* userData = nullptr;
    // None: the descriptor's owner groups the hit (bullets put their shooter here).
    GameEntityHandle groupOwner;
    // How long a group's lockouts outlive the group's last hit (seconds; -1 not at all).
    zk_float32 lingeringLockout = -1.0f;
    // Rigid volumes only: layer 51 for the main body and a second body on layer 52.
    zk_uint8 alternativeLayer = 0;
};

// One live hit.
struct AttackHitRecord {
    zk_uint32 hitId = 0;
    // Owned; null once removed.
    PXBulletBase* volume = nullptr;
    // Updates survived.
    zk_uint32 frameCount = 0;
    zk_float32 elapsedTime = 0.0f;
    zk_uint8 removalRequested = 0;
    zk_uint8 paused = 0;
    zk_uint8 hasHitCharacter = 0;
    zk_uint8 marked = 0;
    AttackHitDesc desc;
    HitDamageModifiers modifiers;
    PXUserData* userData = nullptr;
    GameEntityHandle groupOwner;
    zk_float32 lingeringLockout = -1.0f;
    // A counted reference, or null.
    MapPointWind* wind = nullptr;
    // The wind's distance from the volume along the volume's local x axis.
    zk_float32 windOffset = 0.0f;
    zk_float32 windFadeTime = 0.0f;
    // 0 for none.
    zk_uint32 cameraNoiseHandle = 0;
    // The camera noise loops (negative duration): it is stopped when the hit ends.
    zk_uint8 cameraNoiseLoops = 0;

    // The group owner when the request named one, else the descriptor's owner.
    GameEntityHandle GetGroupOwner() const { return groupOwner.IsEmpty() ? desc.owner : groupOwner; }
};

// What the receivers of a damage get.
struct HitDamageInfo {
    HitDamageInfo();
    // A copy of the hit as it was when the damage was dispatched.
    AttackHitRecord record;
    // The contact's fields (defaults: position NaN, normal zero, flags zero, both indexes -1).
    PXBulletHitEvent contact;
    GameEntityHandle target;
    // 1 unless the hit's linked hit or its mark made the damage a secondary one.
    zk_uint8 primary = 1;
};

// What the receivers fill. Kind 0: the damage took no effect; kind 3 records the hit's linked hit
// id for the rest of the frame; kind 5 is a bullet's bounce. The receiver-defined values are
// agreed between the registering code and the receivers.
struct HitDamageResult {
    zk_int32 kind = 0;
    // ---- Receiver-defined values. The bullets' first value.
    zk_int32 receiverValue = 0;
    // The characters': a flag with a value the hit word takes, the action type (1 throw, 3 hit
    // reaction, 4 grab, 5 self hit) with its value, and a throw byte.
    zk_uint8 hasFlag = 0;
    zk_int32 flagValue = 0;
    zk_int32 actionType = 0;
    zk_int32 actionValue = 0;
    zk_uint8 throwByte = 0;
    // ----
    // Set: the wall deflection test is skipped.
    zk_uint8 noDeflection = 0;
    // A bullet's ApplyHit plays its second impact effect instead of the first.
    zk_uint8 secondImpact = 0;
    zk_uint8 receiverByte = 0;
    // Set: the hit is marked.
    zk_uint8 markFlag = 0;
    zk_uint8 receiverBytes[3] = {0, 255, 0};
    zk_float32 receiverFloat = 1.0f;
};

class AttackHitManager {
public:
    static constexpr zk_int32 kGroupCountCapacity = 16;
    static constexpr zk_int32 kGroupLockoutCapacity = 64;
    static constexpr zk_int32 kHitTargetCapacity = 64;
    static constexpr zk_int32 kDamageExclusionCapacity = 32;
    // A hit marked for deferred removal is erased once its frame count exceeds this.
    static constexpr zk_uint8 kMinimumLife = 2;
    static constexpr zk_int32 kPlainLayer = 26;
    static constexpr zk_int32 kAlternativeLayer = 51;
    static constexpr zk_int32 kAlternativeSecondLayer = 52;

    explicit AttackHitManager(ZKKR::ZKAllocator* allocator);
    AttackHitManager(const AttackHitManager&) = delete;
    AttackHitManager& operator=(const AttackHitManager&) = delete;
    // Destroys every record without touching the volumes' world (Reset), then releases the damage
    // tables.
    virtual ~AttackHitManager();

    // A new hit at the pose (a point and a rotation quaternion); never fails, the id is always new.
    zk_uint32 Register(const AttackHitRequest& request, const Vector4& position, const Vector4& rotation);
    // Deferred 0: erased at once; else marked, and erased by the first Update in which its frame
    // count exceeds 2 at the start (a hit registered and marked in one frame takes part in three).
    void Unregister(zk_uint32 hitId, zk_uint8 deferred);
    // The volume's new target pose; the wind and the camera noise follow.
    void MoveHit(zk_uint32 hitId, const Vector4& position, const Vector4& rotation);
    // A paused hit makes no new candidate damages.
    void SetHitPaused(zk_uint32 hitId, zk_uint8 paused);
    // A new shape for the volume (a phantom rebuilds its shape; a rigid volume ignores it).
    void SetHitShape(zk_uint32 hitId, const PXShapeDesc& shape);
    // The volume's previous position (the pose of its last contact step); zero for no hit.
    Vector4 GetHitPosition(zk_uint32 hitId) const;
    // True when the identical entry exists or was added; false when the list is full.
    bool AddDamageExclusion(zk_int32 damageParamId, zk_uint8 slot, zk_uint8 kind, zk_int32 value);
    // Removes every entry with that slot and kind.
    void RemoveDamageExclusions(zk_uint8 slot, zk_uint8 kind);
    // Before the physics step: each volume begins its step (frame times above 0 only).
    void StepVolumes(zk_float32 frameTime);
    // After the physics step: contacts become damages. Nothing happens for frame times of 0 or less.
    void Update(zk_float32 frameTime);
    // Every volume out of the world and freed, every list emptied, every record destroyed; point
    // winds end as an erased hit's do, and looping camera noises stop.
    void Clear();
    // Every record destroyed and the lists emptied without touching the volumes (the physics
    // world is gone).
    void Reset();
    bool IsReady() const { return true; }

    // While set, contacts are still gathered and filtered but no damage is dispatched.
    void SetSuspended(zk_uint8 suspended) { m_suspended = suspended; }
    zk_uint8 IsSuspended() const { return m_suspended; }

    // ---- The game manager's hooks. Begin-load loads the damage tables from the resource manager
    // given to SetResourceManager; unloading an area and ending play clear every hit; the
    // clean-up before destruction clears every hit and releases the tables.
    void SetResourceManager(AppResourceManagerBase* resources) { m_resources = resources; }
    AppResourceManagerBase* GetResourceManager() const { return m_resources; }
    void BeginLoad();
    void Unload() { Clear(); }
    void End() { Clear(); }
    void CleanUp();

    DamageParamContainer& GetDamageParams() { return m_damageParams; }
    const DamageParamContainer& GetDamageParams() const { return m_damageParams; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // ---- Inspection (tests, debug views).
    zk_int32 GetHitCount() const { return static_cast<zk_int32>(m_hits.size()); }
    // The record of the hit, or null.
    const AttackHitRecord* FindHit(zk_uint32 hitId) const;
    // The records in dispatch order.
    const std::vector<AttackHitRecord>& GetHits() const { return m_hits; }
    zk_uint32 GetNextHitId() const { return m_nextHitId; }
    zk_int32 GetGroupCountSize() const { return m_groupCountSize; }
    zk_int32 GetGroupLockoutSize() const { return m_groupLockoutSize; }
    zk_int32 GetHitTargetSize() const { return m_hitTargetSize; }
    zk_int32 GetDamageExclusionSize() const { return m_exclusionSize; }
    // The hits of the owner's attacks that took effect on what they struck (a damage result of
    // any kind), over the manager's life; 0 for an owner whose hits never landed.
    zk_int32 GetLandedHitCount(GameEntityHandle owner) const;
    // Those of them that struck the target.
    zk_int32 GetLandedHitCount(GameEntityHandle owner, GameEntityHandle target) const;
    // The effects the struck characters' hit reactions created, over the manager's life.
    void CountHitEffects(zk_int32 created) { m_hitEffects += created > 0 ? created : 0; }
    zk_int32 GetHitEffectCount() const { return m_hitEffects; }
    // The hit sound cues those reactions started, over the manager's life.
    void CountHitSounds(zk_int32 started) { m_hitSounds += started > 0 ? started : 0; }
    zk_int32 GetHitSoundCount() const { return m_hitSounds; }
    // The live count of the group, or -1 when it is not counted.
    zk_int32 GetGroupLiveCount(GameEntityHandle groupOwner, zk_int32 groupId) const;
    // The lockout of the target by the group: its timer, or false when there is none.
    bool FindGroupLockout(GameEntityHandle groupOwner, GameEntityHandle target, zk_int32 groupId,
                          zk_float32* timer) const;
    bool FindHitTarget(GameEntityHandle groupOwner, GameEntityHandle target, zk_uint32 hitId,
                       zk_float32* timer) const;

    struct GroupCount {
        GameEntityHandle groupOwner;
        zk_int32 groupId = 0;
        zk_int32 liveCount = 0;
    };
    struct GroupLockout {
        GameEntityHandle groupOwner;
        GameEntityHandle target;
        zk_int32 groupId = 0;
        // Negative: no expiry.
        zk_float32 timer = 0.0f;
        zk_uint8 ended = 0;
        zk_uint8 stopped = 0;
    };
    struct HitTargetEntry {
        GameEntityHandle groupOwner;
        GameEntityHandle target;
        zk_uint32 hitId = 0;
        zk_float32 timer = 0.0f;
        zk_uint8 stopped = 0;
    };
    struct DamageExclusion {
        zk_int32 damageParamId = 0;
        zk_uint8 slot = 0;
        zk_uint8 kind = 0;
        zk_int32 value = 0;
    };
    // One candidate damage of one hit against one target, kept for one frame.
    struct PendingHitDamage {
        PXBulletHitEvent contact;
        zk_uint32 hitId = 0;
        GameEntityHandle target;
        GameEntityHandle groupOwner;
        zk_int32 groupId = 0;
        zk_uint32 kindMask = 0;
        // The interval, or -1.0.
        zk_float32 interval = -1.0f;
    };

private:
    struct WorkContact {
        const PXBulletHitEvent* event = nullptr;
        zk_float32 distance = 0.0f;
        GameEntity* entity = nullptr;
        zk_uint8 firstOfEntity = 1;
    };

    AttackHitRecord* FindRecord(zk_uint32 hitId);
    zk_int32 FindRecordIndex(zk_uint32 hitId) const;
    void EraseHit(zk_int32 index);
    // Volume out of the world (when asked) and freed; wind ended; looping noise stopped.
    void ReleaseRecordResources(AttackHitRecord& record, bool touchWorld);
    void EndWind(AttackHitRecord& record);
    void StopLoopingNoise(AttackHitRecord& record);
    void StartWindAndRumble(AttackHitRecord& record, const void* damageRow, const void* controlRow,
                            const Vector4& position);
    void Dispatch(const PendingHitDamage& pending);
    bool IsDeflectedByWall(const AttackHitRecord& record, const PendingHitDamage& pending,
                           const HitDamageResult& result) const;

    GroupCount* FindGroupCount(GameEntityHandle groupOwner, zk_int32 groupId);
    void CountLandedHit(GameEntityHandle owner, GameEntityHandle target);
    GroupLockout* FindGroupLockoutEntry(GameEntityHandle groupOwner, GameEntityHandle target,
                                        zk_int32 groupId);
    HitTargetEntry* FindHitTargetEntry(GameEntityHandle groupOwner, GameEntityHandle target, zk_uint32 hitId);
    void RemoveGroupLockout(zk_int32 index);
    void RemoveHitTarget(zk_int32 index);
    bool IsFinished(zk_uint32 hitId) const;
    bool IsExcluded(const AttackHitRecord& record, const GameEntity* target, GameEntityHandle handle) const;

    ZKKR::ZKAllocator* m_allocator;
    zk_uint8 m_minimumLife = kMinimumLife;
    zk_uint8 m_suspended = 0;
    zk_uint32 m_nextHitId = 1;
    std::vector<AttackHitRecord> m_hits;
    GroupCount m_groupCounts[kGroupCountCapacity];
    zk_int32 m_groupCountSize = 0;
    GroupLockout m_groupLockouts[kGroupLockoutCapacity];
    zk_int32 m_groupLockoutSize = 0;
    HitTargetEntry m_hitTargets[kHitTargetCapacity];
    zk_int32 m_hitTargetSize = 0;
    DamageParamContainer m_damageParams;
    DamageExclusion m_exclusions[kDamageExclusionCapacity];
    zk_int32 m_exclusionSize = 0;
    AppResourceManagerBase* m_resources = nullptr;

    // Per-frame work, kept between frames so a frame allocates nothing once warmed up.
    PXBulletHitEventList m_events;
    std::vector<WorkContact> m_work;
    std::vector<PendingHitDamage> m_pending;
    std::vector<zk_uint32> m_finished;
    std::vector<zk_uint32> m_frameLinked;
    // The landed hits by attack owner and struck target, in order of the first landing (a handful
    // of pairs).
    struct LandedHits {
        GameEntityHandle owner;
        GameEntityHandle target;
        zk_int32 count = 0;
    };
    std::vector<LandedHits> m_landedHits;
    zk_int32 m_hitEffects = 0;
    zk_int32 m_hitSounds = 0;
};
