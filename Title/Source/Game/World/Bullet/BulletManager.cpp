#include "Title/Source/Game/World/Bullet/BulletManager.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Title/Source/App/AppLog.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Bullet/BulletRows.h"
#include "Title/Source/Game/World/GameDataPath.h"
#include "Title/Source/Game/World/GameManager.h"

namespace BulletManagerDetail {

constexpr const char* kOwner = "BulletManager";
constexpr const char* kTableNames[BulletManager::kTableCount] = {"BulletParam", "EnemyBulletParam",
                                                                 "SystemBulletParam", "BulletAttachParam"};
// Bullet and damage ids beyond the tables' ranges name nothing.
constexpr zk_uint32 kIdLimit = 1000000000u;

bool Finite(zk_float32 value) {
    return std::isfinite(value);
}

bool IsInGame() {
    GameManager* game = GetGameManager();
    return game && game->IsInGame();
}

// Handle kinds that name an entity (0, the empty handle, names none).
bool IsKnownKind(zk_uint32 kind) {
    return kind <= 5 || kind == 7 || kind == 8;
}

void LogRefused(const char* why, zk_int32 bulletId, BulletNetPeer sender) {
    char line[160];
    std::snprintf(line, sizeof(line),
                  "BulletManager: a bullet record (bullet %d) from peer %d was refused: %s",
                  static_cast<int>(bulletId), static_cast<int>(sender), why);
    AppLog::Line(line);
}

}  // namespace BulletManagerDetail

BulletManager::BulletManager(ZKKR::ZKAllocator* allocator)
    : m_bullets(GetSystemHeapAllocator()),
      m_tables{{BulletManagerDetail::kOwner, "BulletParam", kBulletRowSize},
               {BulletManagerDetail::kOwner, "EnemyBulletParam", kBulletRowSize},
               {BulletManagerDetail::kOwner, "SystemBulletParam", kBulletRowSize},
               {BulletManagerDetail::kOwner, "BulletAttachParam", 0}},
      m_allocator(allocator) {}

BulletManager::~BulletManager() {
    Finalize();
}

// ---- Tables

const void* BulletManager::GetBulletParam(zk_int32 id) const {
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
    if (announce && network != 0 && IsOperatorOwnMode(info.owner)) return nullptr;
    if (info.owner && Byte(row, kOnePerOwner)) {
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
    m_nextBulletId = (m_nextBulletId + 1) & kBulletIdMask;
    if (m_nextBulletId == 0) m_nextBulletId = 1;
    void* block = m_allocator ? m_allocator->AllocateAligned(sizeof(BulletObject), 16) : nullptr;
    if (!block) return nullptr;
    BulletObject* bullet = new (block) BulletObject(m_allocator);
    if (!bullet->Init(info, announce, id)) {
        bullet->Finalize();
        bullet->~BulletObject();
        m_allocator->Free(block);
        return nullptr;
    }
    bullet->AddReference();
    m_bullets.push_back(bullet);
    if (info.owner) {
        const void* record[2] = {&info, bullet};
        info.owner->QueryAction(record);
    }
    if ((network == 2 || network == 4) && announce && m_packetReceiver) m_packetReceiver->SendCreated(info);
    return bullet;
}

bool BulletManager::AcceptsRecord(const BulletNetRecord& record, BulletNetPeer sender) const {
    using namespace BulletManagerDetail;
    const BulletPacketReceiver::Fields f = BulletPacketReceiver::Peek(record);
    if (static_cast<zk_uint32>(f.bulletParamId) >= kIdLimit || static_cast<zk_uint32>(f.damageParamId) >= kIdLimit) {
        LogRefused("an id outside the tables", f.bulletParamId, sender);
        return false;
    }
    if (!IsKnownKind(f.owner.GetKind()) || !IsKnownKind(f.attachEntity.GetKind())) {
        LogRefused("an entity of no known kind", f.bulletParamId, sender);
        return false;
    }
    if (f.owner.IsEmpty() || !NetIsControlledByPeer(f.owner, sender)) {
        LogRefused("its owner is not the sender's", f.bulletParamId, sender);
        return false;
    }
    const Vector4& p = f.position;
    const Vector4& q = f.rotation;
    const zk_float32 length = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    const bool finite = Finite(p.x) && Finite(p.y) && Finite(p.z) && Finite(length) && length > 1e-6f &&
                        Finite(f.motionFloat) && Finite(f.secondScale) && Finite(f.thirdScale) &&
                        f.remainingLife >= 0.0f && f.remainingLife <= 1.0f;
    if (!finite) {
        LogRefused("a transform or scale that is not finite", f.bulletParamId, sender);
        return false;
    }
    return true;
}

void BulletManager::CreateFromRecords(const BulletNetRecord* records, zk_int32 count, BulletNetPeer sender) {
    using namespace BulletRow;
    if (!records || count <= 0) return;
    for (zk_int32 i = 0; i < count; ++i) {
        const BulletNetRecord& record = records[i];
        if (!AcceptsRecord(record, sender)) continue;
        BulletCreateInfo info;
        if (BulletPacketReceiver::ToCreateInfo(record, &info)) {
            CreateBullet(info, 0);
            continue;
        }
        const void* row = GetBulletParam(BulletPacketReceiver::Peek(record).bulletParamId);
        if (row && Byte(row, kNetworkKind) == 4 && !BulletManagerDetail::IsInGame() &&
            BulletPacketReceiver::MayWait(record)) {
            if (m_deferred.full()) m_deferred.erase(m_deferred.begin());
            m_deferred.push_back(DeferredRecord{record, sender});
        }
    }
}

// ---- The frame

void BulletManager::ReleaseBullet(zk_uint32 index) {
    BulletObject* bullet = m_bullets[index];
    m_bullets[index] = m_bullets[m_bullets.size() - 1];
    m_bullets.pop_back();
    GameObject::ReleaseReference(bullet);
}

void BulletManager::Update(zk_float32 frameTime) {
    if (m_suspend) return;
    if (BulletManagerDetail::IsInGame() && !m_deferred.empty()) {
        // Taken off first: a bullet made now may bring records of its own.
        const zk_uint32 count = m_deferred.size();
        DeferredRecord waiting[kDeferredCapacity];
        for (zk_uint32 i = 0; i < count; ++i) waiting[i] = m_deferred[i];
        m_deferred.clear();
        for (zk_uint32 i = 0; i < count; ++i) {
            BulletCreateInfo info;
            // Checked again: the sender may no longer drive the owner.
            if (AcceptsRecord(waiting[i].record, waiting[i].sender) &&
                BulletPacketReceiver::ToCreateInfo(waiting[i].record, &info))
                CreateBullet(info, 0);
        }
    }
    // Bullets made during the steps (a bullet's children come through emitters, next frame) join
    // behind and step from the next frame on.
    const zk_size_t count = m_bullets.size();
    for (zk_size_t i = 0; i < count && i < m_bullets.size(); ++i) {
        BulletObject* bullet = m_bullets[i];
        if (bullet->IsActive()) bullet->Update(frameTime);
    }
    for (zk_uint32 i = 0; i < m_bullets.size();) {
        if (m_bullets[i]->IsActive())
            ++i;
        else
            ReleaseBullet(i);
    }
}

void BulletManager::UpdateSecond(const GameFrameRecord& frame) {
    (void)frame;
    if (m_netSync) m_netSync->Step(0.0f);
}

void BulletManager::Suspend(zk_uint8 suspend) {
    m_suspend = suspend;
    if (!suspend) return;
    for (zk_uint32 i = 0; i < m_bullets.size();) {
        if (m_bullets[i]->GetSuspension())
            ReleaseBullet(i);
        else
            ++i;
    }
}

void BulletManager::Clear() {
    while (!m_bullets.empty()) {
        BulletObject* bullet = m_bullets[m_bullets.size() - 1];
        m_bullets.pop_back();
        bullet->Finalize();
        GameObject::ReleaseReference(bullet);
    }
    m_deferred.clear();
}

void BulletManager::DestroyNetworkObjects() {
    if (m_netSync) {
        m_netSync->Stop();
        m_netSync->~BulletNetSync();
        m_allocator->Free(m_netSync);
        m_netSync = nullptr;
    }
    if (m_packetReceiver) {
        m_packetReceiver->~BulletPacketReceiver();
        m_allocator->Free(m_packetReceiver);
        m_packetReceiver = nullptr;
    }
}

void BulletManager::SetUp() {
    Clear();
    m_bullets.reserve(kReservedBullets);
    DestroyNetworkObjects();
    if (!m_allocator) return;
    if (void* block = m_allocator->AllocateAligned(sizeof(BulletPacketReceiver), 16))
        m_packetReceiver = new (block) BulletPacketReceiver();
    if (void* block = m_allocator->AllocateAligned(sizeof(BulletNetSync), 16)) {
        m_netSync = new (block) BulletNetSync();
        m_netSync->SetUp();
    }
}

void BulletManager::Finalize() {
    DestroyNetworkObjects();
    Clear();
    m_bullets.Deallocate();
    ReleaseTables();
}

// ---- Queries

BulletObject* BulletManager::FindBullet(zk_int32 bulletId) const {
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
        BulletPacketReceiver::FromCreateInfo(info, remaining, &records[written++]);
    }
    return written;
}
