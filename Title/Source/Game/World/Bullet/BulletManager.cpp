/*
 * Bullets are made in CreateBullet: local callers choose the announce byte, while records from
 * other players come through CreateFromRecords or the deferred list with announce 0. m_bullets
 * holds one reference to each bullet. Update steps the active ones and then releases those that
 * have ended, so ending a bullet and removing it are separate steps. Some records that arrive too
 * early wait in m_deferred until the world is in game. SetUp builds the network objects, and
 * Finalize takes everything down with the parameter tables last.
 */
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Bullet/BulletRows.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace BulletManagerDetail {

constexpr const char* kOwner = "BulletManager";
constexpr const char* kTableNames[BulletManager::kTableCount] = {"BulletParam", "EnemyBulletParam",
                                                                 "SystemBulletParam", "BulletAttachParam"};
// Bullet ids beyond the tables' ranges name nothing.
constexpr zk_uint32 kIdLimit = 1000000000u;

bool IsInGame() {
    GameWorld* game = GetGameWorld();
    return game && game->IsInGame();
}

}  // namespace BulletManagerDetail

// The list's storage lives on the system heap, while bullets and network objects come from the
// allocator passed in.
BulletManager::BulletManager(ZKKR::ZKAllocator* allocator)
    : m_bullets(GetSystemHeapAllocator()),
      m_tables{{BulletManagerDetail::kOwner, "BulletParam", GetRequiredRowSize(kBulletParam)},
               {BulletManagerDetail::kOwner, "EnemyBulletParam", GetRequiredRowSize(kEnemyBulletParam)},
               {BulletManagerDetail::kOwner, "SystemBulletParam", GetRequiredRowSize(kSystemBulletParam)},
               {BulletManagerDetail::kOwner, "BulletAttachParam", GetRequiredRowSize(kBulletAttachParam)}},
      m_allocator(allocator) {}

BulletManager::~BulletManager() {
    Finalize();
}

// ---- Tables

const void* BulletManager::GetBulletParam(zk_int32 id) const {
    // Negative ids turn into large unsigned keys: -1 becomes 4294967295 and names nothing.
    // 150000000 goes to the enemy table, 250000000 to the system table.
    const zk_uint32 key = static_cast<zk_uint32>(id);
    if (key < 100000000u) return m_tables[kBulletParam].FindRow(key);
    if (key < 200000000u) return m_tables[kEnemyBulletParam].FindRow(key);
    if (key < BulletManagerDetail::kIdLimit) return m_tables[kSystemBulletParam].FindRow(key);
    return nullptr;
}

const void* BulletManager::FindBulletAttachParam(zk_int32 id) const {
    return m_tables[kBulletAttachParam].FindRow(static_cast<zk_uint32>(id));
}

void BulletManager::LoadTables() {
    for (zk_int32 i = 0; i < kTableCount; ++i) {
        ParamFileResourceObject* answer = nullptr;
        // Without a resource manager each table is still handed a null answer. The index picks
        // both path and table, so the two orders must agree.
        if (m_resources) {
            ZKTX::ZKWString path;
            GameDataPath::BulletParam(i, path);
            answer =
                m_resources->GetParamFileResourceObject(path.c_str(), GetHeapAllocator(kRegulationHeapId), 0);
        }
        m_tables[i].Hold(answer);
    }
}

void BulletManager::ReleaseTables() {
    for (zk_int32 i = kTableCount - 1; i >= 0; --i) m_tables[i].Release();
}

// ---- Creation

BulletObject* BulletManager::CreateBullet(const BulletCreateInfo& info, zk_uint8 announce) {
    using namespace BulletRow;
    const void* row = GetBulletParam(info.bulletParamId);
    if (!row) return nullptr;
    const zk_uint8 network = Byte(row, kNetworkKind);
    // An announced networked bullet is refused when its owner is driven from another machine; the
    // same bullet made from a received record passes, because that comes with announce 0.
    if (announce && network != 0 && IsOperatorOwnMode(info.owner)) return nullptr;
    if (info.owner && Byte(row, kOnePerOwner)) {
        // Only End is called here, since releasing would reorder the list under this loop; the
        // sweep in Update does the removal.
        for (BulletObject* bullet : m_bullets) {
            if (bullet->IsActive() && bullet->GetBulletParamId() == info.bulletParamId &&
                bullet->GetOwner().GetEntity() == info.owner)
                bullet->End();
        }
    }
    // A row whose angles, offsets or limits are not finite places its bullets nowhere.
    for (const Vector4& r : info.startTransform.row) {
        if (std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w)) continue;
        char line[128];
        std::snprintf(line, sizeof(line),
                      "BulletManager: bullet %d not made: its start transform is not finite",
                      static_cast<int>(info.bulletParamId));
        AppLog::Line(line);
        return nullptr;
    }
    const zk_uint32 id = m_nextBulletId;
    // A counter that wraps to 0 goes on to 1. The id is used up even when the allocation or Init
    // below fails.
    m_nextBulletId = (m_nextBulletId + 1) & kBulletIdMask;
    if (m_nextBulletId == 0) m_nextBulletId = 1;
    void* block = m_allocator ? m_allocator->AllocateAligned(sizeof(BulletObject), 16) : nullptr;
    if (!block) return nullptr;
    BulletObject* bullet = new (block) BulletObject(m_allocator);
    if (!bullet->Init(info, announce, id)) {
        // The object was built in place, so after a failed Init its destructor is called by hand
        // before the block is freed. It has not joined the list yet.
        bullet->Finalize();
        bullet->~BulletObject();
        m_allocator->Free(block);
        return nullptr;
    }
    // This reference belongs to m_bullets; ReleaseBullet and Clear give it back.
    bullet->AddReference();
    m_bullets.push_back(bullet);
    if (info.owner) {
        // The owner gets two pointers, the create info first and then the bullet. The array is on
        // the stack, so it is valid only during the call.
        const void* record[2] = {&info, bullet};
        info.owner->QueryAction(record);
    }
    // Kinds 1 and 3 are announced by the emitter manager instead. A bullet made from a record has
    // announce 0 and is not sent on again.
    if ((network == 2 || network == 4) && announce) SendBulletPacket(info);
    return bullet;
}

bool BulletManager::ShouldDefer(const BulletNetRecord& record) const {
    const void* row = GetBulletParam(BulletPacketReceiver::GetBulletParamId(record));
    // Only kind 4 waits for its owner, and only until the world is in game; after that a missing
    // owner drops the record.
    return row && BulletRow::Byte(row, BulletRow::kNetworkKind) == 4 && !BulletManagerDetail::IsInGame() &&
           BulletPacketReceiver::OwnerMissing(record);
}

void BulletManager::CreateFromRecords(const BulletNetRecord* records, zk_int32 count, const ZKJT::JTPlayerDataHandle& sender) {
    if (!records || count <= 0) return;
    for (zk_int32 i = 0; i < count; ++i) {
        const BulletNetRecord& record = records[i];
        BulletCreateInfo info;
        const BulletPacketReceiver::Conversion result = BulletPacketReceiver::Convert(record, sender, &info);
        if (result == BulletPacketReceiver::kConverted) {
            CreateBullet(info, 0);
        } else if (result == BulletPacketReceiver::kOwnerMissing && ShouldDefer(record)) {
            // A full list loses its oldest record to make room for the new one.
            if (m_deferred.full()) m_deferred.erase(m_deferred.begin());
            m_deferred.push_back(DeferredRecord{record, sender});
        }
    }
}

// ---- The frame

void BulletManager::ReleaseBullet(zk_uint32 index) {
    BulletObject* bullet = m_bullets[index];
    // The last bullet takes the freed place, so callers look at the same index again. The pointer
    // leaves the list before its reference is released.
    m_bullets[index] = m_bullets[m_bullets.size() - 1];
    m_bullets.pop_back();
    GameObject::ReleaseReference(bullet);
}

void BulletManager::AddMapHit(const MapHitRequest& request) {
    Matrix44 orientation;
    MatrixFromQuaternion(&orientation, &request.rotation);
    // Bone index and variant keep their defaults, -1 and 0.
    BulletHitEffectRecord hit;
    hit.entity = request.collision;
    hit.position = Vector4{request.point.x, request.point.y, request.point.z, 1.0f};
    hit.materialId = request.material;
    hit.bulletParamId = request.bulletParamId;
    hit.direction = Vector4{orientation.row[2].x, orientation.row[2].y, orientation.row[2].z, 0.0f};
    m_hitEffects.Spawn(hit);
}

void BulletManager::Update(zk_float32 frameTime) {
    // While suspended, deferred records wait and hit effects neither move nor lose time.
    if (m_suspend) return;
    if (BulletManagerDetail::IsInGame() && !m_deferred.empty()) {
        // Taken off first: a bullet made now may bring records of its own.
        const zk_uint32 count = m_deferred.size();
        DeferredRecord waiting[kDeferredCapacity];
        for (zk_uint32 i = 0; i < count; ++i) waiting[i] = m_deferred[i];
        m_deferred.clear();
        for (zk_uint32 i = 0; i < count; ++i) {
            BulletCreateInfo info;
            // Converted again now: the sender may no longer drive the owner.
            if (BulletPacketReceiver::Convert(waiting[i].record, waiting[i].sender, &info) ==
                BulletPacketReceiver::kConverted)
                CreateBullet(info, 0);
        }
    }
    // Bullets made during the steps (a bullet's children come through emitters, next frame) join
    // behind and step from the next frame on.
    const zk_size_t count = m_bullets.size();
    // The list is indexed afresh each time because a bullet made during a step may make it
    // reallocate; the second bound covers a list that shrinks.
    for (zk_size_t i = 0; i < count && i < m_bullets.size(); ++i) {
        BulletObject* bullet = m_bullets[i];
        if (bullet->IsActive()) bullet->Update(frameTime);
    }
    // With A, B and C in the list and A ended, C moves to index 0 and is checked next, then B.
    for (zk_uint32 i = 0; i < m_bullets.size();) {
        if (m_bullets[i]->IsActive())
            ++i;
        else
            ReleaseBullet(i);
    }
    // Effects left at hits follow their entities and run their time out with the bullets' frame.
    m_hitEffects.Update(frameTime);
}

void BulletManager::UpdateSecond(const GameFrameRecord& frame) {
    (void)frame;
    // There is no suspend test here, so the network step goes on while bullets stand still.
    if (m_netSync) m_netSync->Step(0.0f);
}

void BulletManager::Suspend(zk_uint8 suspend) {
    m_suspend = suspend;
    if (!suspend) return;
    // Bullets with a nonzero GetSuspension go at once; the rest stay in the list, unstepped, until
    // Suspend(0).
    for (zk_uint32 i = 0; i < m_bullets.size();) {
        if (m_bullets[i]->GetSuspension())
            ReleaseBullet(i);
        else
            ++i;
    }
}

void BulletManager::Clear() {
    while (!m_bullets.empty()) {
        // Each bullet leaves the list before its Finalize runs, so a search made meanwhile does
        // not find it.
        BulletObject* bullet = m_bullets[m_bullets.size() - 1];
        m_bullets.pop_back();
        bullet->Finalize();
        GameObject::ReleaseReference(bullet);
    }
    m_deferred.clear();
}

// Both objects were built in place, so each is shut down, destroyed by hand and then freed.
// Nulling the pointers lets SetUp and Finalize call this repeatedly.
void BulletManager::DestroyNetworkObjects() {
    if (m_netSync) {
        m_netSync->Stop();
        m_netSync->~BulletNetSync();
        m_allocator->Free(m_netSync);
        m_netSync = nullptr;
    }
    if (m_packetReceiver) {
        m_packetReceiver->Unregister();
        m_packetReceiver->~BulletPacketReceiver();
        m_allocator->Free(m_packetReceiver);
        m_packetReceiver = nullptr;
    }
}

void BulletManager::SetUp() {
    Clear();
    m_bullets.reserve(kReservedBullets);
    DestroyNetworkObjects();
    // Without an allocator there are no network objects, and a failed allocation leaves its
    // pointer null, which UpdateSecond and DestroyNetworkObjects test for.
    if (!m_allocator) return;
    if (void* block = m_allocator->AllocateAligned(sizeof(BulletPacketReceiver), 16)) {
        m_packetReceiver = new (block) BulletPacketReceiver(this);
        m_packetReceiver->Register();
    }
    if (void* block = m_allocator->AllocateAligned(sizeof(BulletNetSync), 16)) {
        m_netSync = new (block) BulletNetSync();
        m_netSync->SetUp();
    }
}

void BulletManager::Finalize() {
    // The packet receiver was given this manager, so it is unregistered before the bullets go.
    // Bullets go before the tables, as they still give out their rows through GetRow.
    DestroyNetworkObjects();
    m_hitEffects.Clear();
    Clear();
    m_bullets.Deallocate();
    ReleaseTables();
}

// ---- Queries

BulletObject* BulletManager::FindBullet(zk_int32 bulletId) const {
    // Bullets that have ended but are not yet swept are found too.
    for (BulletObject* bullet : m_bullets)
        if (static_cast<zk_int32>(bullet->GetBulletId()) == bulletId) return bullet;
    return nullptr;
}

void BulletManager::CollectBulletsOf(const GameEntity* owner, ZKUT::PODVector<BulletObject*>& list) const {
    if (!owner) return;
    for (BulletObject* bullet : m_bullets)
        if (bullet->IsActive() && bullet->GetOwner().GetEntity() == owner) list.push_back(bullet);
}

void BulletManager::EndBulletsOf(const GameEntity* owner, zk_uint8 shot, zk_uint8 attached) {
    if (!owner) return;
    for (BulletObject* bullet : m_bullets) {
        if (!bullet->IsActive() || bullet->GetOwner().GetEntity() != owner) continue;
        const bool isShot = bullet->GetMotionKind() == BulletObject::kShotMotion;
        // With shot 1 and attached 0, bullets of kShotMotion end and those of other motion kinds
        // stay.
        if ((isShot && shot) || (!isShot && attached)) bullet->End();
    }
}

zk_int32 BulletManager::CountNetworkBullets() const {
    zk_int32 count = 0;
    for (const BulletObject* bullet : m_bullets)
        if (bullet->GetRow() && BulletRow::Byte(bullet->GetRow(), BulletRow::kNetworkKind) == 4) ++count;
    return count;
}

zk_int32 BulletManager::ExportNetworkBullets(BulletNetRecord* records, zk_int32 max) const {
    if (!records) return 0;
    zk_int32 written = 0;
    for (const BulletObject* bullet : m_bullets) {
        if (written >= max) break;
        if (!bullet->GetRow() || BulletRow::Byte(bullet->GetRow(), BulletRow::kNetworkKind) != 4) continue;
        BulletCreateInfo info;
        zk_float32 remaining = 0.0f;
        bullet->MakeCreateInfo(&info, &remaining);
        // The count moves on only when WriteBody succeeds, so the next bullet reuses a failed
        // entry and the records have no gaps.
        if (BulletPacketReceiver::WriteBody(info, remaining, 0, &records[written])) ++written;
    }
    return written;
}
