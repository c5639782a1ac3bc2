/*
 * Keeps a short list of penalised players with the time each has left, and moves it to and from a
 * fixed part of the save record. Add starts or restarts a penalty, Countdown runs down the local
 * player's entry and IsActive reads that same entry. Login state, identity and penalty length come
 * from m_services, and without it these calls do nothing or answer no penalty.
 */
#include "Title/Source/Network/Server/MultiplayPenaltyList.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"

namespace MultiplayPenaltyListDetail {
// Stands for a missing entry: player 0 and a negative time, which IsActive and Import both treat
// as no penalty.
const MultiplayPenaltyList::Entry kNoEntry = {0, -1.0f};

void StoreFloat(zk_uint8* p, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, 4);
    ZKUT::StoreLittleEndian32(p, bits);
}
}  // namespace MultiplayPenaltyListDetail

const MultiplayPenaltyList::Entry& MultiplayPenaltyList::GetEntry(zk_uint32 index) const {
    return index < m_entries.size() ? m_entries[index] : MultiplayPenaltyListDetail::kNoEntry;
}

bool MultiplayPenaltyList::Add(zk_uint32 playerId) {
    if (m_services == nullptr || !m_services->IsLoggedIn() || playerId == 0 || !m_services->IsMultiplayIdle())
        return false;
    m_services->NotifyPenalty(playerId);
    const zk_float32 time = m_services->GetPenaltyTime();
    bool found = false;
    // A player already listed has the time set afresh, not added to, so an id is not entered twice
    // here.
    for (Entry& entry : m_entries) {
        if (entry.playerId == playerId) {
            entry.remaining = time;
            found = true;
            break;
        }
    }
    if (!found && !m_entries.full()) m_entries.push_back(Entry{playerId, time});
    m_services->MarkPlayerStatusChanged(kStatusItem);
    return true;
}

MultiplayPenaltyList::Entry MultiplayPenaltyList::FindLocal() const {
    if (m_services == nullptr) return MultiplayPenaltyListDetail::kNoEntry;
    const zk_uint32 local = m_services->GetLocalIdentity();
    for (const Entry& entry : m_entries)
        if (entry.playerId == local) return entry;
    return MultiplayPenaltyListDetail::kNoEntry;
}

void MultiplayPenaltyList::Countdown(zk_float32 dt) {
    if (m_services == nullptr || !m_services->IsLoggedIn()) return;
    const zk_uint32 local = m_services->GetLocalIdentity();
    for (Entry& entry : m_entries) {
        // Only the local player's time runs; the entries of others keep theirs.
        if (entry.playerId != local) continue;
        if (entry.playerId != 0 && entry.remaining > 0.0f) {
            entry.remaining -= dt;
            // The change is marked once, on the step that crosses zero: 0.5 less 1.0 leaves -0.5,
            // and the next call fails the test above. The entry stays in the list, where Add can
            // restart it.
            if (entry.remaining <= 0.0f) m_services->MarkPlayerStatusChanged(kStatusItem);
        }
        return;
    }
}

bool MultiplayPenaltyList::IsActive() const {
    if (m_services == nullptr || !m_services->IsLoggedIn()) return false;
    const Entry entry = FindLocal();
    return entry.playerId != 0 && entry.remaining > 0.0f;
}

bool MultiplayPenaltyList::Export(zk_uint8* record, zk_size_t recordSize) const {
    if (record == nullptr || recordSize < kRecordOffset + kRecordBytes) return false;
    // All slots are written, the unused ones as kNoEntry, so no old bytes of the record survive in
    // them.
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        const Entry& entry = GetEntry(i);
        ZKUT::StoreLittleEndian32(record + kRecordOffset + i * 8, entry.playerId);
        MultiplayPenaltyListDetail::StoreFloat(record + kRecordOffset + i * 8 + 4, entry.remaining);
    }
    return true;
}

bool MultiplayPenaltyList::Import(const zk_uint8* record, zk_size_t recordSize) {
    if (record == nullptr || recordSize < kRecordOffset + kRecordBytes) return false;
    m_entries.clear();
    ZKUT::ZKSpanReader reader(record + kRecordOffset, kRecordBytes);
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        Entry entry;
        entry.playerId = reader.ReadU32LE();
        entry.remaining = reader.ReadF32LE();
        // Drops unused slots and penalties that have run out, so the list closes up and may come
        // back shorter than it was saved.
        if (entry.remaining > 0.0f) m_entries.push_back(entry);  // NaN fails the comparison
    }
    return true;
}
