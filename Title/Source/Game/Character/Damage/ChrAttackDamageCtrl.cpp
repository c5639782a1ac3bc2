/*
 * Queues a character's melee attack and bullet requests, starts them on the next Update, and keeps
 * a list of those running so that a caller can end them by serial. Two numbers are in play: the
 * serial handed to the caller, and the emitter id or attack serial the bullet or hit part returns
 * on starting; a running entry ties them together. End requests are collected as well and take
 * effect in ProcessEndRequests, which removes matches from the running list and from both queues.
 * Slots hold prepared requests that are fired through the same queues. Initialize must succeed
 * before Update can start anything.
 */
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"

#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/Character/Damage/CharacterDamageCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrBulletEmitterList.h"

ChrAttackDamageCtrl::ChrAttackDamageCtrl(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

ChrAttackDamageCtrl::~ChrAttackDamageCtrl() {
    Finalize();
}

bool ChrAttackDamageCtrl::Initialize(CharacterCtrl* character) {
    // The adapter is a member, so the owner pointer handed to the parts stays valid as long as
    // this object does.
    m_characterOwner.SetCharacter(character);
    return Initialize(static_cast<ChrAttackOwner*>(&m_characterOwner));
}

bool ChrAttackDamageCtrl::Initialize(ChrAttackOwner* owner) {
    m_bullets = NewGameObject<ChrBulletEmitterList>(m_allocator, "ChrBulletEmitterList", m_allocator);
    if (!m_bullets) return false;
    m_bullets->Init(owner);
    if (!m_bullets->TryReserve(kReservedEmitters)) {
        DestroyParts();
        return false;
    }
    m_hits = NewGameObject<CharacterDamageCtrl>(m_allocator, "CharacterDamageCtrl", owner);
    if (!m_hits) {
        DestroyParts();
        return false;
    }
    // Requests queued and slots filled before this point are discarded. The owner is set only once
    // both parts exist, so a failed call leaves it as it was.
    m_running.clear();
    m_endRequests.clear();
    m_bulletQueue.clear();
    m_attackQueue.clear();
    m_owner = owner;
    ClearAttackSlots();
    ClearBulletSlots();
    return true;
}

void ChrAttackDamageCtrl::DestroyParts() {
    if (m_bullets) {
        m_bullets->Finalize();
        DeleteGameObject(m_allocator, m_bullets);
    }
    if (m_hits) DeleteGameObject(m_allocator, m_hits);
}

void ChrAttackDamageCtrl::Finalize() {
    // EndRunning is not used here because it erases from the list being walked. It would also let
    // the volumes finish, whereas here they are dropped at once.
    for (const RunningAttack& entry : m_running) {
        if (entry.emitterId != 0 && m_bullets && m_bullets->Contains(entry.emitterId))
            m_bullets->Remove(entry.emitterId);
        if (m_hits) m_hits->EndAttack(entry.attackSerial, false);
    }
    m_running.clear();
    m_bulletQueue.clear();
    m_attackQueue.clear();
    m_endRequests.clear();
    // Must come before DestroyParts: the hit part's destructor releases its effects but not its
    // hit registrations.
    if (m_hits) m_hits->EndAll();
    m_owner = nullptr;
    DestroyParts();
}

// A serial of 0 asks for a new one. A nonzero return means the request was accepted as valid; it
// does not show that an attack has started, as that is decided in Update.
zk_int32 ChrAttackDamageCtrl::QueueAttack(const AttackRequest& request, zk_int32 serial) {
    if (request.damageParamId == 0) return 0;
    const zk_int32 given = serial != 0 ? serial : NewSerial();
    if (!m_attackQueue.full()) m_attackQueue.push_back({given, request});
    return given;
}

zk_int32 ChrAttackDamageCtrl::QueueBullet(const ChrBulletRequest& request, zk_int32 serial) {
    if (request.bulletParamId == 0 || request.damageParamId == 0) return 0;
    const zk_int32 given = serial != 0 ? serial : NewSerial();
    if (!m_bulletQueue.full()) m_bulletQueue.push_back({given, request});
    return given;
}

void ChrAttackDamageCtrl::RequestEnd(zk_int32 serial) {
    if (!m_endRequests.full()) m_endRequests.push_back(serial);
}

void ChrAttackDamageCtrl::ProcessEndRequests() {
    if (m_endRequests.empty()) return;
    for (zk_int32 serial : m_endRequests) EndBySerial(serial);
    m_endRequests.clear();
}

// Each of the three lists loses at most its first match. All are searched because a slot reuses
// its serial, so one firing can be running while another is still queued.
void ChrAttackDamageCtrl::EndBySerial(zk_int32 serial) {
    for (zk_uint32 i = 0; i < m_running.size(); ++i) {
        if (m_running[i].serial != serial) continue;
        EndRunning(i);
        break;
    }
    for (zk_uint32 i = 0; i < m_bulletQueue.size(); ++i) {
        if (m_bulletQueue[i].serial != serial) continue;
        // The last element fills the gap, so queue order is not kept: removing 4 from 4, 5, 6
        // leaves 6, 5.
        m_bulletQueue[i] = m_bulletQueue.back();
        m_bulletQueue.pop_back();
        break;
    }
    for (zk_uint32 i = 0; i < m_attackQueue.size(); ++i) {
        if (m_attackQueue[i].serial != serial) continue;
        m_attackQueue[i] = m_attackQueue.back();
        m_attackQueue.pop_back();
        break;
    }
}

void ChrAttackDamageCtrl::Update() {
    if (m_bullets) {
        if (!m_bulletQueue.empty()) {
            for (const QueuedBullet& queued : m_bulletQueue) StartQueuedBullet(queued);
            m_bulletQueue.clear();
        }
        m_bullets->Tidy(0);
    }
    if (m_hits) {
        if (!m_attackQueue.empty()) {
            for (const QueuedAttack& queued : m_attackQueue) StartQueuedAttack(queued);
            m_attackQueue.clear();
        }
        // Runs after the queue is started, so new volumes are also updated in the same call.
        m_hits->Update();
    }
}

void ChrAttackDamageCtrl::AppendRunning(const RunningAttack& entry) {
    // New entries go to the back, so index 0 is the longest running one and is ended to make room.
    if (m_running.full()) EndRunning(0);
    m_running.push_back(entry);
}

void ChrAttackDamageCtrl::StartQueuedBullet(const QueuedBullet& queued) {
    // Dropping finished entries first means a live one is ended only when the list is full of live
    // ones.
    PruneRunning();
    const zk_uint32 emitterId = m_bullets->Emit(queued.request);
    if (emitterId == 0) return;
    AppendRunning({queued.serial, emitterId, 0});
}

void ChrAttackDamageCtrl::StartQueuedAttack(const QueuedAttack& queued) {
    PruneRunning();
    const zk_int32 attackSerial = m_hits->StartAttack(queued.request);
    // The request's first damage row does not exist, so there is nothing to track and the caller's
    // serial matches no running entry.
    if (attackSerial == 0) return;
    AppendRunning({queued.serial, 0, attackSerial});
}

// An entry carries either an emitter id or an attack serial, with 0 for the other. For example,
// {7, 0, 3} stays while attack 3 is active, whatever the bullets do.
void ChrAttackDamageCtrl::PruneRunning() {
    for (zk_uint32 i = 0; i < m_running.size();) {
        const RunningAttack& entry = m_running[i];
        const bool alive = (entry.emitterId != 0 && m_bullets && m_bullets->Contains(entry.emitterId)) ||
                           (entry.attackSerial != 0 && m_hits && m_hits->IsAttackActive(entry.attackSerial));
        if (alive) {
            ++i;
            continue;
        }
        // The index is not advanced, as the following entry moves into this place.
        m_running.erase(m_running.begin() + i);
    }
}

void ChrAttackDamageCtrl::EndRunning(zk_uint32 index) {
    const RunningAttack entry = m_running[index];
    if (entry.emitterId != 0 && m_bullets && m_bullets->Contains(entry.emitterId))
        m_bullets->Remove(entry.emitterId);
    // The volumes are left to the hit manager to finish.
    if (m_hits) m_hits->EndAttack(entry.attackSerial, true);
    m_running.erase(m_running.begin() + index);
}

// ---- Slots

zk_int32 ChrAttackDamageCtrl::SetAttackSlot(zk_int32 index, const AttackRequest& request,
                                            zk_int32 userValue) {
    if (!ValidIndex(index)) return 0;
    AttackSlot& slot = m_attackSlots[index];
    slot.request = request;
    slot.userValue = userValue;
    // Every set takes a new serial, so an attack fired from the slot's earlier content keeps its
    // old one and is not ended through the new one.
    slot.serial = NewSerial();
    return slot.serial;
}

zk_int32 ChrAttackDamageCtrl::SetBulletSlot(zk_int32 index, const ChrBulletRequest& request,
                                            zk_int32 userValue) {
    if (!ValidIndex(index)) return 0;
    BulletSlot& slot = m_bulletSlots[index];
    slot.request = request;
    slot.userValue = userValue;
    slot.serial = NewSerial();
    return slot.serial;
}

// Either output may be null to skip it; on a bad index both are left untouched.
bool ChrAttackDamageCtrl::GetAttackSlot(zk_int32 index, AttackRequest* request, zk_int32* userValue) const {
    if (!ValidIndex(index)) return false;
    if (request) *request = m_attackSlots[index].request;
    if (userValue) *userValue = m_attackSlots[index].userValue;
    return true;
}

bool ChrAttackDamageCtrl::GetBulletSlot(zk_int32 index, ChrBulletRequest* request,
                                        zk_int32* userValue) const {
    if (!ValidIndex(index)) return false;
    if (request) *request = m_bulletSlots[index].request;
    if (userValue) *userValue = m_bulletSlots[index].userValue;
    return true;
}

void ChrAttackDamageCtrl::ClearAttackSlot(zk_int32 index) {
    if (ValidIndex(index)) m_attackSlots[index] = AttackSlot();
}

void ChrAttackDamageCtrl::ClearBulletSlot(zk_int32 index) {
    if (ValidIndex(index)) m_bulletSlots[index] = BulletSlot();
}

void ChrAttackDamageCtrl::ClearAttackSlots() {
    for (AttackSlot& slot : m_attackSlots) slot = AttackSlot();
}

void ChrAttackDamageCtrl::ClearBulletSlots() {
    for (BulletSlot& slot : m_bulletSlots) slot = BulletSlot();
}

// Firing passes on the slot's stored serial. If setting the slot returned 7, each firing returns 7
// until the slot is set again, and RequestEnd(7) applies to it. A nonzero block counter refuses
// the shot without changing the slot; with no owner that check is skipped.
zk_int32 ChrAttackDamageCtrl::FireAttackSlot(zk_int32 index) {
    if (m_owner && m_owner->GetRequestCounter(kAttackSlotBlockCounter) != 0) return 0;
    if (!ValidIndex(index) || m_attackSlots[index].request.damageParamId == 0) return 0;
    return QueueAttack(m_attackSlots[index].request, m_attackSlots[index].serial);
}

zk_int32 ChrAttackDamageCtrl::FireBulletSlot(zk_int32 index) {
    if (m_owner && m_owner->GetRequestCounter(kBulletSlotBlockCounter) != 0) return 0;
    // Only the bullet id is checked here; QueueBullet also refuses a damage id of 0, so the result
    // can still be 0.
    if (!ValidIndex(index) || m_bulletSlots[index].request.bulletParamId == 0) return 0;
    return QueueBullet(m_bulletSlots[index].request, m_bulletSlots[index].serial);
}
