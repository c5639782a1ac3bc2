/*
 * Evaluates a task's conditions in numbered groups and shares the outcome with the other machines
 * of an online session. AddCondition builds the groups for one path, EvaluateGroups turns them
 * into a bit mask, and PublishLocalResult stores that mask as a record, so it has to come after
 * the evaluation. Peers' results enter through OnConditionPacket and pass the same acceptance test
 * in RecordResult. GetGroupResult lets a current record of the path outrank the local mask.
 * Records are keyed by path, carry a wrapping generation and outlive ClearGroups.
 */
#include "Title/Source/Game/Event/Script/EventConditionHolder.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/INetSessionManager.h"

// The group owns its conditions; the next link is read before the delete, since it goes with the
// condition.
EventConditionGroup::~EventConditionGroup() {
    while (first != nullptr) {
        EventConditionBase* condition = first;
        first = condition->next;
        delete condition;
    }
}

bool EventConditionGroup::Evaluate() const {
    // Groups 8 and up need every condition true, lower ones just one. The walk stops at the first
    // deciding condition, so later ones may not be evaluated.
    const bool all = number >= 8;
    for (EventConditionBase* condition = first; condition != nullptr; condition = condition->next) {
        const bool value = condition->Evaluate();
        if (all && !value) return false;
        if (!all && value) return true;
    }
    // Reached when nothing decided early: an empty group is true from number 8 up and false below.
    return all;
}

bool EventConditionHolder::Path::operator==(const Path& other) const {
    return std::memcmp(bytes, other.bytes, kPathLength) == 0;
}

void EventConditionHolder::Payload::Write(zk_uint8 (&out)[kPayloadSize]) const {
    out[0] = taskIndex;
    out[1] = generation;
    std::memcpy(out + 2, path.bytes, kPathLength);
    // The path starts at byte 2 and has six bytes before the mask at 8. The byte order is fixed,
    // so mask 0x0208 is written as 08 02 on any machine.
    ZKUT::StoreLittleEndian16(out + 8, mask);
    ZKUT::StoreLittleEndian16(out + 10, sender);
}

bool EventConditionHolder::Payload::Read(const zk_uint8* bytes, zk_size_t size, Payload* out) {
    // A longer payload is accepted and its extra bytes ignored; a short one leaves the output
    // untouched.
    if (bytes == nullptr || out == nullptr || size < kPayloadSize) return false;
    out->taskIndex = bytes[0];
    out->generation = bytes[1];
    std::memcpy(out->path.bytes, bytes + 2, kPathLength);
    out->mask = ZKUT::LoadLittleEndian16(bytes + 8);
    out->sender = ZKUT::LoadLittleEndian16(bytes + 10);
    return true;
}

// Compares generations that wrap at 256: 2 is newer than 250, since 250 - 2 = 248 is at least 128.
// At a distance of exactly 128 the smaller number counts as newer, so two different values never
// both win.
bool EventConditionHolder::IsNewer(zk_uint8 g, zk_uint8 h) {
    if (g > h) return g - h <= 127;
    if (g < h) return h - g >= 128;
    return false;
}

bool EventConditionHolder::IsCurrent(zk_uint8 g, zk_uint8 t) {
    if (g == kNoGeneration) return false;
    return g == t || IsNewer(g, t);
}

EventConditionHolder::~EventConditionHolder() {
    // ClearGroups leaves the records alone, so they are freed separately below.
    ClearGroups();
    while (m_records != nullptr) {
        Record* record = m_records;
        m_records = record->next;
        delete record;
    }
    m_recordCount = 0;
}

zk_uint16 EventConditionHolder::LocalNetworkId() {
    if (!NetIsOnlineSetUp()) return kHostNetworkId;
    const NetPlayerManager* players = NetGetPlayerManager();
    return players != nullptr ? players->GetOwnId() : kHostNetworkId;
}

zk_uint8 EventConditionHolder::TaskGeneration() const {
    return m_task != nullptr ? m_task->GetSequence() : kNoGeneration;
}

EventConditionGroup* EventConditionHolder::FindGroup(zk_int32 n) const {
    for (EventConditionGroup* group = m_groups; group != nullptr; group = group->next)
        if (group->number == n) return group;
    return nullptr;
}

EventConditionHolder::Record* EventConditionHolder::FindRecord(const Path& path) const {
    for (Record* record = m_records; record != nullptr; record = record->next)
        if (record->path == path) return record;
    return nullptr;
}

// Takes ownership of the condition on every path: it is linked into a group or deleted here, so
// the caller must not use it after a refusal.
void EventConditionHolder::AddCondition(zk_int32 group, EventConditionBase* condition, const Path& path) {
    if (condition == nullptr) return;
    // The mask has one bit per group: a higher number could never be read back.
    if (group < 0 || group > 15) {
        delete condition;
        return;
    }
    EventConditionGroup* found = FindGroup(group);
    if (found != nullptr) {
        // An existing group accepts conditions only for the path already held; a new group
        // replaces that path instead.
        if (m_path != path) {
            delete condition;
            return;
        }
        found->result = 0;
    } else {
        found = new (std::nothrow) EventConditionGroup();
        if (found == nullptr) {
            delete condition;
            return;
        }
        found->number = static_cast<zk_uint8>(group);
        found->next = m_groups;
        m_groups = found;
    }
    // Conditions go in at the front, so the last one added is evaluated first.
    condition->next = found->first;
    found->first = condition;
    m_path = path;
    m_news = 1;
}

bool EventConditionHolder::EvaluateGroups() {
    // Without groups there is nothing to wait for, so the answer is true and the mask keeps its
    // value.
    if (m_groups == nullptr) return true;
    ++m_serial;
    m_mask = 0;
    for (EventConditionGroup* group = m_groups; group != nullptr; group = group->next) {
        if (group->serial == m_serial) continue;
        // The serial is stamped before evaluating, so a condition that leads back to this group
        // through EvaluateGroup finds it done and does not recurse.
        group->serial = m_serial;
        group->result = group->Evaluate() ? 1 : 0;
        if (group->result != 0) m_mask |= static_cast<zk_uint16>(1u << group->number);
    }
    return m_mask != 0;
}

void EventConditionHolder::EvaluateGroup(zk_int32 n) {
    EventConditionGroup* group = FindGroup(n);
    // At most one evaluation per serial; a repeated call relies on the mask bit set earlier.
    if (group == nullptr || group->serial == m_serial) return;
    group->serial = m_serial;
    group->result = group->Evaluate() ? 1 : 0;
    if (group->result != 0) m_mask |= static_cast<zk_uint16>(1u << group->number);
}

zk_int32 EventConditionHolder::GetGroupResult(zk_int32 n) const {
    if (n < 0 || n > 15) return kGroupFalse;
    const zk_uint16 bit = static_cast<zk_uint16>(1u << n);
    const zk_uint8 t = TaskGeneration();
    bool anyCurrent = false;
    for (const Record* record = m_records; record != nullptr; record = record->next) {
        if (!IsCurrent(record->generation, t) || record->path != m_path) continue;
        // A current record with the bit settles the group. One without it makes the group false
        // even when the local mask has the bit; for group 3 that bit is 0x0008.
        if ((record->mask & bit) != 0) return kGroupDecided;
        anyCurrent = true;
    }
    if (anyCurrent) return kGroupFalse;
    return (m_mask & bit) != 0 ? kGroupLocallyTrue : kGroupFalse;
}

bool EventConditionHolder::HasNews() {
    if (m_news == 0) return false;
    // Reading consumes the news, even when no current record of the path is found and the answer
    // is false.
    m_news = 0;
    const zk_uint8 t = TaskGeneration();
    for (const Record* record = m_records; record != nullptr; record = record->next)
        if (IsCurrent(record->generation, t) && record->path == m_path) return true;
    return false;
}

zk_uint8 EventConditionHolder::FindLatestGeneration(zk_uint8 t) const {
    zk_uint8 latest = kNoGeneration;
    for (const Record* record = m_records; record != nullptr; record = record->next) {
        if (!IsCurrent(record->generation, t)) continue;
        if (latest == kNoGeneration || IsNewer(record->generation, latest)) latest = record->generation;
    }
    return latest;
}

void EventConditionHolder::RecordResult(zk_uint8 kind, zk_uint8 generation, const Path& path, zk_uint16 mask,
                                        zk_uint16 sender) {
    Record* record = FindRecord(path);
    bool accepted = false;
    if (record == nullptr) {
        // A peer naming ever new paths must not grow the list (and every look-up) without end.
        if (kind != kKindLocal && m_recordCount >= kMaxRecords) return;
        record = new (std::nothrow) Record();
        if (record != nullptr) {
            record->next = m_records;
            m_records = record;
            ++m_recordCount;
        }
        accepted = true;
    } else {
        // A repeat of the same generation is refused, so the first result stored for a path and
        // generation stands.
        accepted = record->generation == kNoGeneration || IsNewer(generation, record->generation);
    }
    if (accepted) {
        if (record != nullptr) {
            record->kind = kind;
            record->generation = generation;
            record->path = path;
            record->mask = mask;
            record->sender = sender;
        }
        // Still done when the allocation of a new record failed.
        m_sender = sender;
        m_news = 1;
    }
    if (kind != kKindLocal) return;
    // The stored mask replaces the local one: if a peer's result of this generation came first,
    // this machine adopts it.
    m_mask = record != nullptr ? record->mask : mask;
    if (m_task == nullptr || !m_task->IsSynchronised() || !NetIsOnlineSetUp()) return;
    if (EventFlagManager::IsOnlineGuest()) {
        if (accepted && m_synchronisedQuery == 0) SendResult();
    } else if (m_synchronisedQuery != 0) {
        // Outside the guest role, a synchronised query resends even when the result was not
        // accepted.
        SendResync();
    } else if (accepted) {
        SendResult();
    }
}

void EventConditionHolder::PublishLocalResult() {
    if (m_groups == nullptr) return;
    RecordResult(kKindLocal, TaskGeneration(), m_path, m_mask, LocalNetworkId());
}

void EventConditionHolder::ClearGroups() {
    while (m_groups != nullptr) {
        EventConditionGroup* group = m_groups;
        m_groups = group->next;
        delete group;
    }
    m_serial = 0;
    m_path = Path();
    m_mask = 0;
    m_decisionSent = 0;
    m_synchronisedQuery = 0;
}

void EventConditionHolder::ResetSender() { m_sender = LocalNetworkId(); }

void EventConditionHolder::OnConditionPacket(zk_uint8 packet, const zk_uint8* payload, zk_size_t size) {
    if (packet < kPacketResult || packet > kPacketResync) return;
    Payload read;
    if (!Payload::Read(payload, size, &read)) return;
    // The first packet type becomes kind 1 and the following ones count up from there.
    RecordResult(static_cast<zk_uint8>(packet - kPacketResult + 1), read.generation, read.path, read.mask,
                 read.sender);
}

bool EventConditionHolder::ReadSynchronisedGroup(zk_int32 n) {
    // Stays set until ClearGroups and changes what RecordResult sends.
    m_synchronisedQuery = 1;
    EvaluateGroup(n);
    const zk_int32 result = GetGroupResult(n);
    if (m_task == nullptr || !m_task->IsSynchronised()) return result != kGroupFalse;
    if (result == kGroupDecided) return true;
    if (result != kGroupLocallyTrue) return false;
    if (NetIsOnlineSetUp() && EventFlagManager::IsOnlineGuest()) {
        // A guest does not act on its own result: it tells the host and answers false until a
        // current record carries the bit.
        SendDecision();
        return false;
    }
    return true;
}

zk_size_t EventConditionHolder::CollectResults(Payload* out, zk_size_t max, zk_uint8 taskIndex) const {
    zk_size_t count = 0;
    for (const Record* record = m_records; record != nullptr && count < max; record = record->next) {
        Payload& payload = out[count++];
        payload.taskIndex = taskIndex;
        payload.generation = record->generation;
        payload.path = record->path;
        payload.mask = record->mask;
        payload.sender = record->sender;
    }
    return count;
}

bool EventConditionHolder::CanSync() const {
    if (!NetIsOnlineSetUp() || NetGetSessionManager() == nullptr) return true;
    NetSummonManager* summons = NetGetSummonManager();
    if (summons == nullptr) return true;
    zk_int32 mapId = -1;
    summons->GetWatchedId(mapId);
    // With a task, its map must be the watched one; without a task nothing is held back.
    return m_task == nullptr || mapId == m_task->GetMapId();
}

void EventConditionHolder::Send(zk_uint8 packet, zk_uint16 sender, bool toHost) {
    if (!CanSync()) return;
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    Payload payload;
    payload.taskIndex = m_task != nullptr ? m_task->GetIndex() : 0;
    payload.generation = TaskGeneration();
    payload.path = m_path;
    payload.mask = m_mask;
    payload.sender = sender;
    zk_uint8 bytes[kPayloadSize];
    payload.Write(bytes);
    if (toHost)
        session->SendToHost(packet, bytes, sizeof(bytes));
    else
        session->SendToAll(packet, bytes, sizeof(bytes));
}

void EventConditionHolder::SendDecision() {
    // Sent once until ClearGroups. CanSync is checked before the mark is set, so a decision held
    // back by it is tried again on a later call.
    if (m_decisionSent != 0 || !CanSync()) return;
    Send(kPacketDecision, LocalNetworkId(), true);
    m_decisionSent = 1;
}
