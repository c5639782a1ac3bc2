/*
 * Holds small pieces of online state and answers game code's questions through one shared
 * OnlineServices pointer. Where that pointer is null, the functions here refuse, do nothing or
 * give their fallback. The penalty list keeps its used entries packed at the front, with m_count
 * as their number; Add, Countdown and Import change it, and Export writes it out.
 * LowFrameRateWatch needs no services, since its caller passes in both rate and time.
 */
#include "Title/Source/App/Online/OnlineHandles.h"

#include <cstring>

#include "Title/Source/App/Online/OnlineStandIns.h"

namespace OnlineHandlesDetail {
// Not owned: SetOnlineServices only swaps the pointer, so the object must live until another one
// or null is set.
OnlineServices* g_services = nullptr;
// Stands for no entry: id 0 and a negative time both fail IsActive. It has static storage because
// GetEntry returns a reference to it.
const MultiplayPenaltyList::Entry kNoEntry = {0, -1.0f};
constexpr zk_int32 kDuelAffiliation = 16;
constexpr zk_int32 kDuelItem = 62100000;

// Stores the low byte first on any machine: 0x12345678 becomes 78 56 34 12.
void Store32(zk_uint8* p, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<zk_uint8>(value >> (8 * i));
}
zk_uint32 Load32(const zk_uint8* p) {
    // Each byte is widened before the shift; as a plain int, a high top byte shifted by 24 would
    // reach the sign bit.
    return static_cast<zk_uint32>(p[0]) | static_cast<zk_uint32>(p[1]) << 8 | static_cast<zk_uint32>(p[2]) << 16 |
           static_cast<zk_uint32>(p[3]) << 24;
}
}  // namespace OnlineHandlesDetail

OnlineServices* GetOnlineServices() { return OnlineHandlesDetail::g_services; }
void SetOnlineServices(OnlineServices* services) { OnlineHandlesDetail::g_services = services; }

void LowFrameRateWatch::Init(zk_float32 threshold, zk_float32 duration) {
    m_threshold = threshold;
    m_duration = duration;
    m_state = kOff;
    m_startTime = 0.0f;
}

void LowFrameRateWatch::Arm() {
    // Arming again neither restarts a running timing nor clears a fired watch; only Init takes
    // kFired back to kOff.
    if (m_state == kOff) m_state = kArmed;
}

zk_int32 LowFrameRateWatch::Disarm() {
    if (m_state == kArmed || m_state == kTiming) {
        m_state = kOff;
        return 0;
    }
    return m_state - 2;
}

void LowFrameRateWatch::Update(zk_float32 drawnFps, zk_float32 now) {
    if (m_state == kOff || m_state == kFired) return;
    // One frame above the threshold discards the time gathered so far; a rate equal to it still
    // counts as low.
    if (drawnFps > m_threshold) {
        m_state = kArmed;
        return;
    }
    if (m_state == kArmed) {
        // The first low frame only starts the clock. With a duration of 10, low from second 100,
        // the watch fires at the first update at 110 or later.
        m_startTime = now;
        m_state = kTiming;
    } else if (now - m_startTime >= m_duration) {
        m_state = kFired;
    }
}

const MultiplayPenaltyList::Entry& MultiplayPenaltyList::GetEntry(zk_uint32 index) const {
    return index < m_count ? m_entries[index] : OnlineHandlesDetail::kNoEntry;
}

bool MultiplayPenaltyList::Add(zk_uint32 playerId) {
    OnlineServices* services = GetOnlineServices();
    if (services == nullptr || !services->IsLoggedIn() || playerId == 0 || !services->IsMultiplayIdle()) return false;
    services->NotifyPenalty(playerId);
    // Without parameters the time is 0, so the player is listed but the penalty is not active.
    const zk_float32 time = services->HasPenaltyParams() ? services->GetPenaltyTime() : 0.0f;
    bool found = false;
    for (zk_uint32 i = 0; i < m_count; ++i) {
        if (m_entries[i].playerId == playerId) {
            // A repeated penalty starts the time afresh instead of adding to it, and keeps one
            // entry per player.
            m_entries[i].remaining = time;
            found = true;
            break;
        }
    }
    // With 50 entries a new player gets no place, though known players can still be renewed.
    if (!found && m_count < kCapacity) m_entries[m_count++] = Entry{playerId, time};
    services->MarkPlayerStatusChanged(kStatusItem);
    return true;
}

MultiplayPenaltyList::Entry MultiplayPenaltyList::FindLocal() const {
    OnlineServices* services = GetOnlineServices();
    if (services == nullptr) return OnlineHandlesDetail::kNoEntry;
    const zk_uint32 local = services->GetLocalIdentity();
    for (zk_uint32 i = 0; i < m_count; ++i)
        if (m_entries[i].playerId == local) return m_entries[i];
    return OnlineHandlesDetail::kNoEntry;
}

void MultiplayPenaltyList::Countdown(zk_float32 dt) {
    OnlineServices* services = GetOnlineServices();
    if (services == nullptr || !services->IsLoggedIn()) return;
    const zk_uint32 local = services->GetLocalIdentity();
    for (zk_uint32 i = 0; i < m_count; ++i) {
        Entry& entry = m_entries[i];
        // Only the local player's time runs down here; the other entries keep theirs.
        if (entry.playerId != local) continue;
        if (entry.playerId != 0 && entry.remaining > 0.0f) {
            entry.remaining -= dt;
            // Marked once, on the step that reaches zero: 0.5 less 1.0 gives -0.5, and the next
            // call fails the test above. The spent entry stays in the list.
            if (entry.remaining <= 0.0f) services->MarkPlayerStatusChanged(kStatusItem);
        }
        return;
    }
}

bool MultiplayPenaltyList::IsActive() const {
    OnlineServices* services = GetOnlineServices();
    if (services == nullptr || !services->IsLoggedIn()) return false;
    const Entry entry = FindLocal();
    return entry.playerId != 0 && entry.remaining > 0.0f;
}

bool MultiplayPenaltyList::Export(zk_uint8* record, zk_size_t recordSize) const {
    if (record == nullptr || recordSize < kRecordOffset + kRecordBytes) return false;
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        // Unused places are overwritten too, so nothing from an earlier, longer list remains in
        // the record.
        const Entry& entry = i < m_count ? m_entries[i] : OnlineHandlesDetail::kNoEntry;
        zk_uint32 bits;
        std::memcpy(&bits, &entry.remaining, 4);
        OnlineHandlesDetail::Store32(record + kRecordOffset + i * 8, entry.playerId);
        OnlineHandlesDetail::Store32(record + kRecordOffset + i * 8 + 4, bits);
    }
    return true;
}

bool MultiplayPenaltyList::Import(const zk_uint8* record, zk_size_t recordSize) {
    if (record == nullptr || recordSize < kRecordOffset + kRecordBytes) return false;
    // Cleared only after the size check, so a refused record leaves the current list as it was.
    m_count = 0;
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        Entry entry;
        entry.playerId = OnlineHandlesDetail::Load32(record + kRecordOffset + i * 8);
        const zk_uint32 bits = OnlineHandlesDetail::Load32(record + kRecordOffset + i * 8 + 4);
        std::memcpy(&entry.remaining, &bits, 4);
        // Places without time left are dropped and the rest close up: times in places 0 and 2
        // become entries 0 and 1.
        if (entry.remaining > 0.0f) m_entries[m_count++] = entry;  // NaN fails the comparison
    }
    return true;
}

bool DuelManagerHandle::CanStartDuel() const {
    OnlineServices* services = GetOnlineServices();
    if (m_duelManager == nullptr || services == nullptr || !services->HasLocalPlayer()) return false;
    // The item is demanded only of this affiliation, and only when there is an inventory to look
    // in.
    if (services->GetAffiliation() == OnlineHandlesDetail::kDuelAffiliation && services->HasInventory() &&
        !services->HasItem(OnlineHandlesDetail::kDuelItem, 1)) {
        return false;
    }
    return services->IsDuelAvailable();
}

bool QueryOnlineState(zk_int32 flag, bool fallback) {
    if (flag != 0) return fallback;
    OnlineServices* services = GetOnlineServices();
    if (services == nullptr || !services->HasServerManager()) return fallback;
    return services->QueryServerOnlineState();
}
