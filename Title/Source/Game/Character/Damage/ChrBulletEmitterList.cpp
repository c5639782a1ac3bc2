/*
 * Starts bullet emitters for one character and remembers their ids so they can be released later.
 * Emit drops finished ids, checks that shooting is allowed, has FillRequest translate the bullet
 * request, and stores the id the manager returns. The emitter manager is looked up through the
 * game world at each use, and a missing world or manager is handled as nothing running. Init must
 * have set an owner before Emit or FillRequest can work; Emit tests for it, FillRequest does not.
 */
#include "Title/Source/Game/Character/Damage/ChrBulletEmitterList.h"

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Damage/ChrAttackRequests.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

namespace ChrBulletEmitterListDetail {

// Damage row: the first volume's source (0 the character's own model) and dummy polygon.
constexpr zk_uint32 kFirstSource = 0x30;
constexpr zk_uint32 kFirstDummyPoly = 0x31;
// Bullet row: non-zero when bullets fired without a lock aim at the auto-aim target.
constexpr zk_uint32 kAutoAim = 7;
// The second lock-on parameter scales the request's homing-range factor.
constexpr zk_int32 kHomingRangeParameter = 1;

BulletEmitterManager* Emitters() {
    GameWorld* game = GetGameWorld();
    return game ? game->GetBulletEmitterManager() : nullptr;
}

TargetManager* Targets() {
    GameWorld* game = GetGameWorld();
    return game ? game->GetTargetManager() : nullptr;
}

// Zero stands for no target, whether the manager or the entity is missing.
zk_uint32 TargetHandleOf(const GameEntity* entity) {
    TargetManager* targets = Targets();
    return targets && entity ? targets->MakeHandle(GetEntityTargetCtrl(entity)) : 0;
}

}  // namespace ChrBulletEmitterListDetail

ChrBulletEmitterList::ChrBulletEmitterList(ZKKR::ZKAllocator* allocator) : m_entries(allocator) {}

ChrBulletEmitterList::~ChrBulletEmitterList() = default;

void ChrBulletEmitterList::Init(ChrAttackOwner* owner) {
    ZKKR::CheckContainerHeap(m_entries.GetAllocator());
    m_owner = owner;
    // The entries are forgotten without releasing their emitters, so ReleaseAll has to come first
    // when some may still run.
    m_entries.clear();
}

bool ChrBulletEmitterList::TryReserve(zk_uint32 n) {
    // The reserve runs inside a transaction point so that a failed allocation comes back as false.
    return ZKKR::TransactionPoint([&] { m_entries.reserve(n); });
}

bool ChrBulletEmitterList::Contains(zk_uint32 emitterId) const {
    for (const ChrBulletEmitterEntry& entry : m_entries)
        if (entry.emitterId == emitterId) return true;
    return false;
}

void ChrBulletEmitterList::RemoveAt(zk_uint32 index) {
    // The last entry fills the gap: removing index 0 from ids 7, 8, 9 leaves 9, 8. The index must
    // be below the size; for the last entry this is a harmless self-assignment.
    m_entries[index] = m_entries.back();
    m_entries.pop_back();
}

void ChrBulletEmitterList::Remove(zk_uint32 emitterId) {
    for (zk_uint32 i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].emitterId != emitterId) continue;
        // The entry goes even when no manager is left to release the emitter, and an id that is
        // not in the list changes nothing.
        if (BulletEmitterManager* emitters = ChrBulletEmitterListDetail::Emitters())
            emitters->ReleaseEmitter(emitterId);
        RemoveAt(i);
        return;
    }
}

void ChrBulletEmitterList::ReleaseAll() {
    if (BulletEmitterManager* emitters = ChrBulletEmitterListDetail::Emitters()) {
        for (const ChrBulletEmitterEntry& entry : m_entries) emitters->ReleaseEmitter(entry.emitterId);
    }
    m_entries.clear();
}

void ChrBulletEmitterList::Prune() {
    BulletEmitterManager* emitters = ChrBulletEmitterListDetail::Emitters();
    // Without a manager no emitter can still be running for this list.
    if (!emitters) {
        m_entries.clear();
        return;
    }
    for (zk_uint32 i = 0; i < m_entries.size();) {
        if (emitters->IsActive(m_entries[i].emitterId)) {
            ++i;
            continue;
        }
        // The index stays where it is, because the entry moved into this place has not been tested
        // yet.
        RemoveAt(i);
    }
}

void ChrBulletEmitterList::Tidy(zk_int32 unused) {
    (void)unused;
    if (!m_owner) ReleaseAll();
}

void ChrBulletEmitterList::FillRequest(const ChrBulletRequest& request, BulletEmitRequest* out) const {
    using namespace ChrBulletEmitterListDetail;
    out->Reset();
    out->bulletParamId = request.bulletParamId;
    out->damageParamId = request.damageParamId;
    out->systemGroup = m_owner->GetCollisionGroup();
    out->owner = m_owner->GetEntityHandle();
    out->attachmentPointId = request.attachPartId;
    out->unusedFloat = request.floats[1];
    const ChrAttributeRecord* attributes = m_owner->GetAttributeRecord();
    out->attribute = static_cast<zk_uint8>(attributes ? GetChrTypeRemapped(*attributes) : 0);
    out->scales[0] = request.floats[2];
    out->scales[1] = request.floats[3];
    out->scales[2] = request.floats[4];
    out->modifiers = request.modifiers;
    // Without a lock-on controller the target and the homing range keep the values Reset gave
    // them.
    if (!m_owner->HasLockOnCtrl()) return;
    // A locked target takes precedence. The auto-aim target is used only when there is none and
    // the bullet row asks for it.
    if (const TargetCtrl* locked = m_owner->GetLockedTarget()) {
        TargetManager* targets = Targets();
        out->target = targets ? targets->MakeHandle(locked) : 0;
    } else {
        GameWorld* game = GetGameWorld();
        BulletManager* bullets = game ? game->GetBulletManager() : nullptr;
        const void* row = bullets ? bullets->GetBulletParam(request.bulletParamId) : nullptr;
        if (row && static_cast<const zk_uint8*>(row)[kAutoAim] != 0)
            out->target = TargetHandleOf(m_owner->GetAutoAimTarget());
    }
    // The request's factor scales the character's lock-on parameter: a factor of 1.5 and a
    // parameter of 20 give a range of 30.
    out->shotFloat = request.floats[0] * m_owner->GetLockOnParameter(kHomingRangeParameter);
}

zk_uint32 ChrBulletEmitterList::Emit(const ChrBulletRequest& request) {
    using namespace ChrBulletEmitterListDetail;
    Prune();
    // The bound keeps the byte size of the entries within a signed 32-bit value.
    if (!m_owner || m_entries.size() >= 0x7FFFFFFFu / sizeof(ChrBulletEmitterEntry)) return 0;
    if (m_owner->GetRequestCounter(kShootBlockCounter) != 0) return 0;
    BulletEmitterManager* emitters = Emitters();
    if (!emitters) return 0;
    BulletEmitRequest emission;
    FillRequest(request, &emission);
    // A bullet that leaves from a body part the character has disabled is not fired.
    if (const void* damage = FindDamageParamRow(request.damageParamId)) {
        const zk_uint8* row = static_cast<const zk_uint8*>(damage);
        if (row[kFirstSource] == 0 &&
            m_owner->IsDummyPolyDisabled(ChrAttackOwner::kDisabledForAttacks, row[kFirstDummyPoly]))
            return 0;
    }
    const zk_uint32 id = emitters->CreateEmitter(emission, 1);
    // Zero is the manager's failure answer and is not stored, since the list would otherwise hold
    // an entry that names no emitter.
    if (id == 0) return 0;
    m_entries.push_back({id, emitters});
    return id;
}

void ChrBulletEmitterList::Finalize() {
    ReleaseAll();
    m_entries.Deallocate();
}
