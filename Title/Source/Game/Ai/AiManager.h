// The world's hub of non-player AI: the registered character AIs, which it thinks once per frame in
// list order; the AI scripts enemy generators pre-load by id; the two AI parameter tables and the
// 52-value cache of shared parameters; 64 AI groups; the target coordination of the AIs attacking
// one character; the board of noises AIs hear; and a suspension counter for events and cut-scenes.
//
// Contract: main thread only, inside the game manager's frame; nothing is locked. Nothing
// allocates per frame: groups and coordination records come from fixed pools made with the
// manager, AIs are linked through their own field; only a newly added script id takes a node of
// the script registry on the manager's heap.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKMap.h"
#include "Title/Source/Game/Character/Ai/AiSoundEventBoard.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"

class AiCoordination;
class AiGroup;
class AppResourceManagerBase;
class ChrAi;
class ChrAiBase;
class GameEntity;
class OrvaneResourceObject;
class TargetBulletCtrl;
class XorShiftRandom;
struct AiCoordinationMember;
struct AiGroupMember;
struct GameFrameRecord;
struct HitDamageInfo;
struct HitDamageResult;
namespace ZKKR {
class ZKAllocator;
}

// A hit as the AI manager hears it: the source object (a character or a bullet), the victim, the
// damage record and the damage parameter record (null when the hit has none).
struct AiDamageNotice {
    GameEntity* attacker = nullptr;
    GameEntity* target = nullptr;
    const HitDamageResult* result = nullptr;
    const HitDamageInfo* info = nullptr;
};

// A shared parameter row with its status: 1 with the row, 2 (and null) when the row is absent.
struct AiSharedParamRow {
    static constexpr zk_int32 kFound = 1;
    static constexpr zk_int32 kMissing = 2;
    const void* row = nullptr;
    zk_int32 status = kMissing;
};

class alignas(16) AiManager {
public:
    static constexpr zk_int32 kGroupCount = 64;
    static constexpr zk_int32 kSharedCacheCount = 52;
    // Bytes every "LogicComParam" row must own: the AIs read up to byte 104.
    static constexpr zk_size_t kLogicComParamRowSize = 105;
    static constexpr zk_size_t kSharedParamRowSize = sizeof(zk_float32);
    // The row ids of the shared-value cache, in cache order.
    static const zk_int32 kSharedCacheIds[kSharedCacheCount];

    // The heap the parameter tables load on.
    static constexpr zk_int32 kParamHeapId = 28;

    // resources: where LoadParams and AddScriptRef request their files (null: none are requested,
    // so every table is absent and every script stays unloaded). random: the world's generator
    // the coordination limits draw from (null: every draw is 0).
    explicit AiManager(ZKKR::ZKAllocator* allocator, AppResourceManagerBase* resources = nullptr,
                       XorShiftRandom* random = nullptr);
    AiManager(const AiManager&) = delete;
    AiManager& operator=(const AiManager&) = delete;
    // Empties the script registry (releasing every script) and drops the parameter references.
    virtual ~AiManager();

    // ---- Lifecycle, in the game manager's order.
    // Does nothing; true.
    bool Start();
    // Requests "param:/LogicOrvaneSharedParam.param" and "param:/LogicComParam.param" and holds
    // them.
    void LoadParams();
    // Fills the shared-value cache from the shared table; true.
    bool CacheSharedValues();
    void ReleaseParams();
    // Of the two parameter tables: how many were asked for and how many loaded and passed their
    // checks (the run report's "tables.ai").
    ResourceLoadCount GetTableCount() const;
    // Between worlds: sound board cleared, coordination reset, every group freed.
    void ResetWorld();
    // Before destruction: sound board cleared, coordination reset.
    void Shutdown();
    // Purges unreferenced scripts; unless suspended, ages the noises, steps the coordination,
    // thinks every AI front to back and ages the groups' targets.
    void Update(const GameFrameRecord& frame);

    // ---- The AI registry: AIs register after their initialisation and unregister before they go.
    // Pushes the AI at the front; false for null or an AI already listed.
    bool RegisterAi(ChrAiBase* ai);
    // False for null, an empty list or an AI not in the list.
    bool UnregisterAi(ChrAiBase* ai);
    ChrAiBase* GetFirstAi() const { return m_aiList; }
    zk_int32 GetAiCount() const;

    // ---- Notices from the world.
    // Every registered AI hears a bullet target just registered, or about to be released.
    void OnBulletCreated(TargetBulletCtrl* bullet);
    void OnBulletRemoved(TargetBulletCtrl* bullet);
    // The struck character's AI gets OnDamaged; then the attacking character's AI (the source, or
    // a bullet source's owner) gets OnHitLanded. Both hear the hit's source, victim and damage id.
    void OnHit(const AiDamageNotice& hit);

    // ---- Suspension: thinking stops while the count is above 0.
    // On: count + 1. Off: count - 1 (never below 0), then every AI's Resume, whatever the count.
    void SetSuspended(bool on);
    bool IsSuspended() const { return m_suspendCount != 0; }
    zk_int32 GetSuspendCount() const { return m_suspendCount; }
    // Every registered AI's Reset.
    void ResetAllAis();

    // ---- Scripts by id; a negative id names the fallback script under its own id.
    void AddScriptRef(zk_int32 id);
    // False when the id is absent; the count may fall to 0 or below (purged at the next Update).
    bool ReleaseScriptRef(zk_int32 id);
    bool IsScriptReferenced(zk_int32 id) const;
    // The script of the id with a new reference the caller releases (its load requested), or null
    // when the id is absent.
    OrvaneResourceObject* GetScript(zk_int32 id) const;
    zk_int32 GetScriptCount() const { return static_cast<zk_int32>(m_scripts.size()); }

    // ---- Parameters.
    // The "LogicComParam" row of the id, or null.
    const zk_uint8* GetComParamRow(zk_int32 id) const;
    // The first field of the shared row of the id as a float; 0 when absent.
    zk_float32 GetSharedParamFloat(zk_int32 id) const;
    AiSharedParamRow GetSharedParamRow(zk_int32 id) const;
    // Entry i of the shared-value cache (0 outside 0..51).
    zk_float32 GetCachedSharedValue(zk_int32 index) const;

    // ---- Groups.
    // Joins the group of the member's group id, opening one from the pool; false for a member
    // already in a group or when all 64 are in use (the member stays without a group).
    bool JoinGroup(AiGroupMember* member);
    // Leaves the member's group (by its id when it has none); empty groups go back to the pool.
    bool LeaveGroup(AiGroupMember* member);
    AiGroup* GetFirstGroup() const { return m_groupList; }
    // Pool record 0..63; null outside.
    AiGroup* GetGroupRecord(zk_int32 index) const;

    // ---- Sounds (the board) and coordination.
    void AddSound(GameEntity* character, const Vector4& point, zk_int32 level, zk_float32 rangeFactor);
    // teamMask: the teams whose sounds the listener hears (its callers leave out its own team).
    // The board does not keep the posting character's team yet, so the mask filters nothing for
    // now; once it does, sounds posted by characters outside the mask are passed over.
    const AiSoundEventBoard::Entry* FindSound(const GameEntity* listener, const Vector4& position,
                                              zk_float32 rangeScale, zk_int32 minLevel, zk_uint32 teamMask) const;
    const AiSoundEventBoard::Entry* FindNearestSound(const Vector4& point, zk_int32 minLevel) const;
    AiSoundEventBoard& GetSoundBoard() { return m_soundBoard; }
    const AiSoundEventBoard& GetSoundBoard() const { return m_soundBoard; }
    bool AddCoordinationMember(AiCoordinationMember* member);
    bool RemoveCoordinationMember(AiCoordinationMember* member);
    AiCoordination& GetCoordination() const { return *m_coordination; }

    // Where LoadParams and AddScriptRef request their files from now on (null: nowhere).
    void SetResourceManager(AppResourceManagerBase* resources) { m_resources = resources; }
    AppResourceManagerBase* GetResourceManager() const { return m_resources; }
    // The number of Update calls.
    zk_int64 GetUpdateCount() const { return m_updateCount; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    struct ScriptEntry {
        zk_int32 count = 0;
        ResourceObjectRef resource;
    };
    void FreeGroup(AiGroup& group);

    ZKKR::ZKAllocator* m_allocator;
    AppResourceManagerBase* m_resources;
    ChrAiBase* m_aiList = nullptr;
    zk_int32 m_suspendCount = 0;
    AiGroup* m_groupList = nullptr;
    // kGroupCount records, made with the manager.
    AiGroup* m_groupPool = nullptr;
    CheckedParamTable m_sharedParam;
    CheckedParamTable m_comParam;
    ZKMap<zk_int32, ScriptEntry> m_scripts;
    AiSoundEventBoard m_soundBoard;
    // Made with the manager; holds the shared-value cache.
    AiCoordination* m_coordination = nullptr;
    zk_int64 m_updateCount = 0;
};
