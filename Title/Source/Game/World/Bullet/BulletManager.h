// The bullet manager owns every live bullet, the four bullet parameter tables and the network
// records of bullets waiting for the play to begin, and creates bullets from the create infos that
// emitters, event commands and network packets hand it. The game manager owns one.
//
// Bullet rows are read at fixed offsets up to byte 304 from a regulation the server can supply, so
// a table whose rows are shorter is refused with a log line (CheckedParamTable): its bullets are
// never made. Records received from other players become bullets only when the packet receiver
// converts them (the sending peer speaks for the owner, ids and floats in bounds).
//
// Contract: main thread only. Update is O(bullets); FindBullet is a linear search over the live
// bullets; creation allocates one bullet (plus its motion and renderer) on the manager's
// allocator. Bullet ids are 24-bit and never 0.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "Title/Source/Game/World/Bullet/BulletHitEffectManager.h"
#include "Title/Source/Game/World/Bullet/BulletNetPackets.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"

namespace ZKKR {
class ZKAllocator;
}
class BulletNetSync;
class AppResourceManagerBase;
class BulletObject;
class GameEntity;
struct BulletCreateInfo;
struct GameFrameRecord;

class BulletManager {
public:
    enum Table : zk_int32 {
        kBulletParam = 0,
        kEnemyBulletParam,
        kSystemBulletParam,
        kBulletAttachParam,
        kTableCount
    };
    // The bytes every bullet row must own: the row of the layout, whose last field read (the
    // periodic interval at 296) ends inside it.
    static constexpr zk_size_t kBulletRowSize = 304;
    // The bytes every row of the table must own: a bullet row for the three bullet tables, an
    // attachment row for the last.
    static constexpr zk_size_t GetRequiredRowSize(zk_int32 table) {
        return table == kBulletAttachParam ? BulletHitEffectManager::kAttachRowSize : kBulletRowSize;
    }
    static constexpr zk_int32 kRegulationHeapId = 28;
    static constexpr zk_uint32 kReservedBullets = 256;
    static constexpr zk_int32 kDeferredCapacity = 16;
    static constexpr zk_uint32 kBulletIdMask = 0xFFFFFF;
    // Row fields the manager reads.
    static constexpr zk_uint32 kRowNetworkKind = 6;
    static constexpr zk_uint32 kRowLifeTime = 72;
    static constexpr zk_uint32 kRowOnePerOwner = 210;

    explicit BulletManager(ZKKR::ZKAllocator* allocator);
    BulletManager(const BulletManager&) = delete;
    BulletManager& operator=(const BulletManager&) = delete;
    ~BulletManager();

    // Null when no bullet was made: no bullet row, a refused announcement, no memory, or a
    // failed Init.
    BulletObject* CreateBullet(const BulletCreateInfo& info, zk_uint8 announce);
    // A peer's records: each that converts becomes a bullet (not announced again); one that does
    // not and ShouldDefer holds for waits in the deferred list (the 17th drops the oldest).
    // Refused records are logged and dropped.
    void CreateFromRecords(const BulletNetRecord* records, zk_int32 count, const ZKJT::JTPlayerDataHandle& sender);
    // Whether a record that did not convert may wait: its row's network kind is 4, the play has not
    // begun and its character owner is missing.
    bool ShouldDefer(const BulletNetRecord& record) const;
    // Nothing while suspended; else the deferred records once the play has begun, then every
    // active bullet's step; bullets no longer active are removed (the last takes the place).
    void Update(zk_float32 frameTime);
    // Set: the bullets with their suspension byte go at once; the others stay but do not step.
    void Suspend(zk_uint8 suspend);
    bool IsSuspended() const { return m_suspend != 0; }
    // Every bullet finalised and released, the deferred list emptied.
    void Clear();
    // Clear, room for 256 bullets, the packet receiver made and registered, the network sync object
    // made.
    void SetUp();
    // Receiver and sync object stopped and destroyed, hit effects, bullets, list and tables released.
    void Finalize();

    // The first live bullet with the id, or null.
    BulletObject* FindBullet(zk_int32 bulletId) const;
    // Appends every active bullet whose owner resolves to the entity.
    void CollectBulletsOf(const GameEntity* owner, ZKUT::PODVector<BulletObject*>& list) const;
    // Ends every active bullet of the owner whose motion is a shot (with shot set) or an
    // attachment (with attached set).
    void EndBulletsOf(const GameEntity* owner, zk_uint8 shot, zk_uint8 attached);
    // Bullets whose row puts them into network snapshots (network kind 4).
    zk_int32 CountNetworkBullets() const;
    // A record of each such bullet whose owner can travel, at most max, with its remaining life as
    // the life scale and no launch effect; answers how many were written.
    zk_int32 ExportNetworkBullets(BulletNetRecord* records, zk_int32 max) const;

    // ---- The follow-up bullet a bullet spawns where it hits: the request is kept (how many, and the
    // last); no bullet is fired from it yet.
    struct FollowUpBulletRequest {
        GameEntityHandle owner;
        zk_int32 dummyPolyId = -1;
        Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
        // 0 plain, 1 stagger-through, 2 and 3 a guard by guard side.
        zk_int32 kind = 0;
        zk_int32 material = 1;
        zk_int32 bulletWord = -1;
        Vector4 direction = {0.0f, 0.0f, 0.0f, 1.0f};
    };
    void SpawnFollowUpBullet(const FollowUpBulletRequest& request) {
        m_lastFollowUpBullet = request;
        ++m_followUpBulletCount;
    }
    const FollowUpBulletRequest& GetLastFollowUpBullet() const { return m_lastFollowUpBullet; }
    zk_int32 GetFollowUpBulletCount() const { return m_followUpBulletCount; }

    // ---- A bullet that struck a collision: what it leaves there. The collision, the hit material's
    // first hit value, the bullet's owner word, the hit point and the bullet's rotation (a unit
    // quaternion), with the bullet's row id and the hit material the hit effect is chosen by.
    struct MapHitRequest {
        GameEntityHandle collision;
        zk_int32 value = 0;
        zk_uint32 owner = 0;
        Vector4 point = {0.0f, 0.0f, 0.0f, 1.0f};
        Vector4 rotation = {0.0f, 0.0f, 0.0f, 1.0f};
        zk_int32 bulletParamId = 0;
        zk_int32 material = 0;
    };
    // The bullet row's hit effect at the point, facing along the bullet's forward axis (see
    // BulletHitEffectManager::Spawn: a collision has no model, so the effect is made once and ends
    // by itself).
    void AddMapHit(const MapHitRequest& request);

    // The row by the id's range: below 100,000,000 "BulletParam", below 200,000,000
    // "EnemyBulletParam", below 1,000,000,000 "SystemBulletParam"; null above (negative ids too).
    const void* GetBulletParam(zk_int32 id) const;
    const void* FindBulletAttachParam(zk_int32 id) const;
    // Each table in order from the resource manager ("param:/<name>.param" on heap 28); an answer
    // that differs from the held resource replaces it. Without a resource manager nothing is held.
    void LoadTables();
    void ReleaseTables();
    void SetResourceManager(AppResourceManagerBase* resources) { m_resources = resources; }
    const CheckedParamTable& GetTable(Table table) const { return m_tables[table]; }
    // Tables held (asked for) and accepted by their row checks (loaded).
    ResourceLoadCount GetTableCount() const { return CheckedParamTable::Count(m_tables, kTableCount); }

    // ---- The game manager's hooks: start sets up; begin-load loads the tables; the end hooks of
    // a play and of an area clear every bullet; the clean-up before destruction finalises; the
    // second update steps the network sync object.
    void Start() { SetUp(); }
    void BeginLoad() { LoadTables(); }
    void End() { Clear(); }
    void BeginEnd() { Clear(); }
    void Unload() { Clear(); }
    void BeginUnload() { Clear(); }
    void CleanUp() { Finalize(); }
    void UpdateSecond(const GameFrameRecord& frame);

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    zk_uint32 GetNextBulletId() const { return m_nextBulletId; }
    void SetNextBulletId(zk_uint32 id) { m_nextBulletId = id & kBulletIdMask ? id & kBulletIdMask : 1; }
    const ZKUT::PODVector<BulletObject*>& GetBullets() const { return m_bullets; }
    zk_int32 GetDeferredCount() const { return static_cast<zk_int32>(m_deferred.size()); }
    BulletPacketReceiver* GetPacketReceiver() const { return m_packetReceiver; }
    BulletNetSync* GetNetSync() const { return m_netSync; }
    BulletHitEffectManager& GetHitEffectManager() { return m_hitEffects; }

private:
    struct DeferredRecord {
        BulletNetRecord record;
        ZKJT::JTPlayerDataHandle sender;
    };
    void ReleaseBullet(zk_uint32 index);
    void DestroyNetworkObjects();

    ZKUT::PODVector<BulletObject*> m_bullets;
    CheckedParamTable m_tables[kTableCount];
    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_nextBulletId = 1;
    zk_uint8 m_suspend = 0;
    BulletPacketReceiver* m_packetReceiver = nullptr;
    BulletNetSync* m_netSync = nullptr;
    ZKUT::ZKFixedVector<DeferredRecord, kDeferredCapacity> m_deferred;
    AppResourceManagerBase* m_resources = nullptr;
    BulletHitEffectManager m_hitEffects{this};
    FollowUpBulletRequest m_lastFollowUpBullet;
    zk_int32 m_followUpBulletCount = 0;
};
