/*
 * Keeps the table of remote players in a multiplayer session beside a separate entry for the local
 * player. Received records wait in a pending queue until the game has room, then become table
 * entries with a character. The per-frame update drains that queue, runs the local and remote
 * timers, exchanges values and flags through the sync object, and fades out entries whose member
 * has left the session. Look-ups, status and record queries read the same table, and many accept
 * active entries only. Characters, names and options come from an installable game interface,
 * while membership comes from the session manager.
 */
#include "Title/Source/Network/Session/NetPlayerManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/Steam/SteamFriends.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"
#include "Title/Source/Network/Session/NetEventListener.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayTypeTable.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Network/Session/NetPlayerWatcher.h"

namespace NetPlayerManagerDetail {

// Answers in place of the game while none is installed, so callers can use the returned reference
// without a null test.
INetPlayerTableGame g_noGame;
INetPlayerTableGame* g_game = nullptr;

// A pending record of this type is held back until it has been marked ready; other types register
// as soon as there is room.
constexpr zk_int32 kRecordType14 = 14;
constexpr zk_uint32 kMostNetworkPlayers = 4;
constexpr zk_float32 kOwnFlagsInterval = 1.0f;

// Copies the bytes because a byte array need not be aligned for an integer; a cast pointer would
// break the aliasing rules.
zk_int32 ReadWord(const zk_uint8* bytes) {
    zk_int32 value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Carries a float unchanged through a message of integer words; BitsFloat is the exact inverse.
// For example, 1.0f travels as 0x3F800000.
zk_uint32 FloatBits(zk_float32 value) {
    zk_uint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

zk_float32 BitsFloat(zk_uint32 bits) {
    zk_float32 value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The member's online id text: its 64-bit platform id as 16 lower-case hexadecimal digits.
void OnlineIdText(const ZKJT::JTPlayerDataHandle& handle, char (&out)[17]) {
    std::memset(out, 0, sizeof out);
    // An invalid handle leaves the text empty.
    if (!handle.IsValid()) return;
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(handle.GetSteamId()));
}

// Whether a wide name (zero-terminated) equals the handle's online id text.
bool NameMatches(const ZKJT::JTPlayerDataHandle& handle, const zk_wchar* name) {
    // Invalid handles are refused here because their empty text would otherwise equal an empty
    // name.
    if (name == nullptr || !handle.IsValid()) return false;
    char text[17];
    OnlineIdText(handle, text);
    // The terminator is compared as well, so a name that merely starts with the sixteen digits
    // fails at index 16.
    for (zk_uint32 i = 0; i < sizeof text; ++i) {
        if (name[i] != static_cast<zk_wchar>(static_cast<unsigned char>(text[i]))) return false;
        if (text[i] == 0) return true;
    }
    return false;
}

void CopyName(zk_wchar (&to)[NetPlayerRecord::kNameUnits], const zk_wchar (&from)[NetPlayerRecord::kNameUnits]) {
    std::memcpy(to, from, sizeof to);
    // The source may fill the whole array, so the last unit is forced to zero to end the text.
    to[NetPlayerRecord::kNameUnits - 1] = 0;
}

// Moves the arrival state from 0 (not seen arriving) to 1 (arriving) to 2 (finished). A character
// never reported as arriving stays at 0, so the timer runs in every state and lets IsPresent
// answer true once the limit is reached.
void StepArrival(INetPlayerTableGame& game, CharacterCtrl* character, zk_int32& state, zk_float32& timer,
                 zk_float32 frameSeconds) {
    const bool arriving = game.IsArriving(character);
    if (state == 0 && arriving) state = 1;
    else if (state == 1 && !arriving) state = 2;
    timer += frameSeconds;
    if (timer > NetPlayerManager::kArrivalLimit) timer = NetPlayerManager::kArrivalLimit;
}

bool IsPresent(zk_int32 arrivalState, zk_float32 arrivalTimer) {
    return arrivalState == 2 || arrivalTimer >= NetPlayerManager::kArrivalLimit;
}

void OtherMembers(std::vector<ZKJT::JTPlayerDataHandle>& out) {
    out.clear();
    // Without a session the list stays empty, so the entry update treats the remote players as
    // having left.
    if (INetSessionManager* session = NetGetSessionManager()) session->GetOtherMembers(out);
}

bool Contains(const std::vector<ZKJT::JTPlayerDataHandle>& handles, const ZKJT::JTPlayerDataHandle& handle) {
    for (const ZKJT::JTPlayerDataHandle& h : handles)
        if (h == handle) return true;
    return false;
}

bool IsOwnHandle(const ZKJT::JTPlayerDataHandle& handle) {
    if (!handle.IsValid()) return false;
    // The session's own handle decides when there is a session; the handle's own local test is
    // used only without one.
    if (INetSessionManager* session = NetGetSessionManager()) return handle == session->GetOwnHandle();
    return handle.IsLocalPlayer();
}

NetParamRow CurrentRow() {
    const NetParamContainer* params = NetGetParamContainer();
    // With no container, a default-built row is returned, so callers need no null test.
    return params != nullptr ? params->GetCurrentParam() : NetParamRow();
}

}  // namespace NetPlayerManagerDetail

// The pointer is stored without taking ownership. Passing null brings the built-in fallback back.
void NetSetPlayerTableGame(INetPlayerTableGame* game) { NetPlayerManagerDetail::g_game = game; }

INetPlayerTableGame& NetGetPlayerTableGame() {
    return NetPlayerManagerDetail::g_game != nullptr ? *NetPlayerManagerDetail::g_game : NetPlayerManagerDetail::g_noGame;
}

// ---- Parameter accessors of the timers

bool TickTimer(NetPlayerTimer& timer, zk_float32 frameSeconds, zk_float32 extra) {
    // A negative remainder means the timer is stopped, so running out is reported once. With 0.5
    // left, a 0.25 second frame and 0.5 extra, the remainder becomes -0.25 and the answer is true;
    // the next call stops here. Exactly zero still counts as running.
    if (timer.remaining < 0.0f) return false;
    // The flag selects the row's speed factor. It scales the frame time only; the extra seconds
    // are taken off at full value.
    const zk_float32 speed = timer.flag != 0 ? NetPlayerManagerDetail::CurrentRow().F32(396, 1.0f) : 1.0f;
    timer.remaining -= frameSeconds * speed + extra;
    return timer.remaining < 0.0f;
}

void ResetTimer(NetPlayerTimer& timer) {
    timer.flag = 0;
    timer.remaining = -1.0f;
}

bool IsAtLeastRowLimit(zk_float32 seconds) {
    const NetParamRow row = NetPlayerManagerDetail::CurrentRow();
    // A row that does not hold this field has no limit to compare with, so the limit counts as not
    // reached. Reaching it exactly counts as reached.
    if (!row.Holds(392, 4)) return false;
    return !(seconds < row.F32(392, 0.0f));
}

zk_uint32 CopyVoiceOptionBit(zk_uint32 word) {
    // Replaces bit 0 and keeps the others: 6 becomes 7 with the option on, and 7 becomes 6 with it
    // off.
    return (word & ~1u) | (NetGetPlayerTableGame().GetVoiceChatOption() ? 1u : 0u);
}

// ---- Records

zk_int32 NetPlayerRecord::GetType() const { return NetPlayerManagerDetail::ReadWord(partner); }

// The type is the first word of the partner block, so copying the block from a record to an entry
// carries the type with it.
void NetPlayerRecord::SetType(zk_int32 type) { std::memcpy(partner, &type, sizeof type); }

zk_int32 NetPlayerEntry::GetType() const { return NetPlayerManagerDetail::ReadWord(partner); }

// ---- Life

NetPlayerManager::NetPlayerManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    for (NetPlayerEntry& entry : m_entries) ClearEntry(entry);
    for (PendingRecord& pending : m_pending) {
        std::memset(&pending.record, 0, sizeof pending.record);
        pending.ready = 0;
    }
}

NetPlayerManager::~NetPlayerManager() {
    // Stops the sync before the handles go. Characters are not given back here; LeaveWorld and
    // RemoveAt do that.
    m_sync.Unregister();
    for (PendingRecord& pending : m_pending) pending.handle.Release();
    for (NetPlayerEntry& entry : m_entries) entry.handle.Release();
}

bool NetPlayerManager::AttachWatcher(NetPlayerWatcher* watcher) {
    // The watcher is not owned and is called at the end of the update, so it must stay alive for
    // as long as it is attached.
    m_watcher = watcher;
    m_sync.Register();
    return true;
}

// Resets the fields without giving the character back to the game. RemoveAt therefore releases the
// character first; clearing an occupied entry directly would lose the only pointer the table has
// to it.
void NetPlayerManager::ClearEntry(NetPlayerEntry& entry) {
    entry.handle.Release();
    entry.character = nullptr;
    entry.state = NetPlayerEntry::kFree;
    std::memset(entry.partner, 0, sizeof entry.partner);
    entry.loaded = 0;
    entry.networkId = kNoId;
    entry.timer = NetPlayerTimer();
    entry.runningTotal = 0.0f;
    entry.leaveTimer = 0.0f;
    entry.serverValue = 0;
    entry.arrivalState = 0;
    entry.arrivalTimer = 0.0f;
    entry.flags = 0;
    std::memset(entry.name, 0, sizeof entry.name);
}

// Empties the table at once, with no fade, and drops the records still waiting. The last Recount
// is needed even when no entry was removed, since the local player's type also feeds the counts.
void NetPlayerManager::LeaveWorld() {
    for (NetPlayerEntry& entry : m_entries)
        if (entry.state != NetPlayerEntry::kFree || entry.handle.IsValid()) RemoveAt(entry);
    for (PendingRecord& pending : m_pending) {
        pending.handle.Release();
        std::memset(&pending.record, 0, sizeof pending.record);
        pending.ready = 0;
    }
    Recount();
}

// ---- Registration

zk_int16 NetPlayerManager::ReserveEntry(const ZKJT::JTPlayerDataHandle& handle) {
    if (!handle.IsValid()) return kNoId;
    for (zk_int32 i = 0; i < kRemoteCount; ++i) {
        NetPlayerEntry& entry = m_entries[i];
        // A valid handle is what marks a slot as taken, whatever its state.
        if (entry.handle.IsValid()) continue;
        entry.handle = handle;
        entry.state = NetPlayerEntry::kReserved;
        // The generation runs from 0 to 127 and then wraps, which keeps the id positive in 16
        // bits. It moves on with each reservation, so a reused slot gets a different id from its
        // previous holder until the wrap.
        m_generation = static_cast<zk_uint8>(m_generation >= 127 ? 0 : m_generation + 1);
        // The high byte is the generation and the low byte the slot number counted from one.
        // Generation 3 in slot 2 gives 3 * 256 + 3 = 771, or 0x0303. Starting at one keeps these
        // ids apart from 0x7F00, even in generation 127.
        entry.networkId = static_cast<zk_int16>(m_generation * 256 + i + 1);
        Recount();
        return entry.networkId;
    }
    return kNoId;
}

bool NetPlayerManager::AddPendingRecord(const ZKJT::JTPlayerDataHandle& handle, const NetPlayerRecord& record,
                                        bool ready) {
    if (!handle.IsValid()) return false;
    // Takes the first free place. When the queue is full the record is not stored and the caller
    // gets false.
    for (PendingRecord& pending : m_pending) {
        if (pending.handle.IsValid()) continue;
        pending.handle = handle;
        pending.record = record;
        pending.ready = ready ? 1 : 0;
        return true;
    }
    return false;
}

void NetPlayerManager::MarkRecordReady(const char* onlineId) {
    if (onlineId == nullptr) return;
    for (PendingRecord& pending : m_pending) {
        if (!pending.handle.IsValid()) continue;
        // The comparison is bounded by the field's size, so an id without a terminator is not read
        // past its end. All waiting records with this id are marked, not just the first.
        if (std::strncmp(pending.record.onlineId, onlineId, sizeof pending.record.onlineId) == 0) pending.ready = 1;
    }
}

void NetPlayerManager::SetOwnEntry(zk_int16 id, zk_float32 seconds) {
    m_own.networkId = id;
    m_own.timer.flag = 0;
    // A negative number of seconds leaves the timer stopped.
    m_own.timer.remaining = seconds;
    m_own.runningTotal = 0.0f;
    // Keeps the starting values, because the running timer is overwritten as it counts down; the
    // own status reports this start as its total.
    m_own.startTimer = m_own.timer;
    m_own.startTotal = m_own.runningTotal;
    m_own.flags = CopyVoiceOptionBit(m_own.flags);
    // Zero makes the next update compare the voice option at once instead of waiting out an
    // interval.
    m_own.countdown = 0.0f;
    Recount();
}

void NetPlayerManager::RemoveEntry(const ZKJT::JTPlayerDataHandle& handle) {
    if (NetPlayerEntry* entry = FindEntry(handle)) RemoveAt(*entry);
}

// Gives the character back before the entry is cleared. The remote count follows characters rather
// than entries, so a reserved entry without one leaves it unchanged.
void NetPlayerManager::RemoveAt(NetPlayerEntry& entry) {
    if (entry.character != nullptr) {
        NetGetPlayerTableGame().ReleaseRemoteCharacter(entry.character);
        entry.character = nullptr;
        if (m_remoteCount > 0) --m_remoteCount;
    }
    ClearEntry(entry);
    Recount();
}

// Rebuilds both counts from nothing, so it can be called after any change without tracking what
// changed. Reserved and leaving entries are left out.
void NetPlayerManager::Recount() {
    m_hostileCount = 0;
    m_cooperatorCount = 0;
    auto count = [this](zk_int32 type) {
        const NetMultiplayTypeRow* row = NetMultiplayTypeTable::Find(type);
        // Types without a row, or with a zero multiplier column, count for neither side. Of the
        // rest, side 2 is hostile and any other side is a cooperator.
        if (row == nullptr || row->columns[NetMultiplayTypeRow::kMultiplierKind] == 0) return;
        if (row->columns[NetMultiplayTypeRow::kSide] == 2) ++m_hostileCount;
        else ++m_cooperatorCount;
    };
    count(NetGetPlayerTableGame().GetActiveType());
    for (const NetPlayerEntry& entry : m_entries)
        if (entry.IsActive()) count(entry.GetType());
}

// ---- Update

bool NetPlayerManager::IsSyncAllowed() const {
    // The answer also gates the timers: while it is false, neither the local nor the remote ones
    // run down, for instance during a cut scene.
    if (m_basic == nullptr || !m_basic->IsGameServerLoggedIn()) return false;
    bool anyCharacter = false;
    for (const NetPlayerEntry& entry : m_entries) anyCharacter = anyCharacter || entry.character != nullptr;
    if (!anyCharacter) return false;
    INetPlayerTableGame& game = NetGetPlayerTableGame();
    // In accept phase group 3 the local player must exist and be alive.
    if (m_basic->GetAcceptPhaseGroup() == 3) {
        CharacterCtrl* local = game.GetLocalPlayer();
        if (local == nullptr || !game.IsAlive(local)) return false;
    }
    const zk_int32 join = m_basic->GetJoinPhaseGroup();
    // Join group 0 passes, and group 3 passes while sign check 12 is off; any other group blocks
    // the sync.
    if (join != 0 && (join != 3 || game.IsSignCheck12())) return false;
    return !game.IsCutScenePlaying();
}

void NetPlayerManager::Update(zk_float32 frameSeconds) {
    // Runs first so that a record registered in this frame is already in the table for the steps
    // below.
    UpdatePending();
    std::vector<ZKJT::JTPlayerDataHandle> members;
    NetPlayerManagerDetail::OtherMembers(members);
    // Asked once, after the pending records, so the local player and all entries work from the
    // same answer within a frame and a newly created character is taken into account.
    const bool syncAllowed = IsSyncAllowed();
    UpdateOwn(frameSeconds, syncAllowed);
    for (NetPlayerEntry& entry : m_entries)
        if (entry.state != NetPlayerEntry::kFree) UpdateEntry(entry, members, frameSeconds, syncAllowed);
    // Comes last, so the watcher sees the table after arrivals, timers and removals have been
    // applied.
    if (m_watcher != nullptr) m_watcher->Update();
}

void NetPlayerManager::UpdatePending() {
    INetPlayerTableGame& game = NetGetPlayerTableGame();
    const zk_int32 held = game.CountNetworkPlayers();
    // The reported count is held between 0 and 4 before it is subtracted, so room also stays
    // within 0 to 4. With three players held, one more record can register.
    zk_int32 room = static_cast<zk_int32>(NetPlayerManagerDetail::kMostNetworkPlayers) -
                    (held < 0 ? 0 : (held > 4 ? 4 : held));
    bool waiting = false;
    for (PendingRecord& pending : m_pending) {
        if (!pending.handle.IsValid()) continue;
        const bool eligible = pending.record.GetType() != NetPlayerManagerDetail::kRecordType14 || pending.ready != 0;
        // A failed registration leaves the record in the queue, and it is tried again on the next
        // update.
        if (eligible && room > 0 && RegisterRemotePlayer(pending)) {
            // The game was asked for its count only once, so each success is taken off here;
            // otherwise several records could share the last place.
            --room;
            pending.handle.Release();
            std::memset(&pending.record, 0, sizeof pending.record);
            pending.ready = 0;
        } else {
            waiting = true;
        }
    }
    // Asked at most once per update, however many records are waiting.
    if (waiting) game.UpdatePlayerDataList(false);
}

bool NetPlayerManager::RegisterRemotePlayer(PendingRecord& pending) {
    // An entry already holding this handle, such as a reserved one, is used first; a free slot is
    // the second choice. With neither, the record stays pending.
    NetPlayerEntry* entry = FindEntry(pending.handle);
    for (zk_int32 i = 0; entry == nullptr && i < kRemoteCount; ++i)
        if (!m_entries[i].handle.IsValid()) entry = &m_entries[i];
    if (entry == nullptr) return false;

    const NetPlayerRecord& record = pending.record;
    const zk_int32 type = record.GetType();
    NetRemotePlayerRequest request;
    // The transform holds the rotation quaternion in its first 16 bytes and the position from byte
    // 48. SetType14Place writes the same layout, so the two must change together.
    std::memcpy(request.position, record.transform + 48, sizeof request.position);
    // The record comes from another machine: a position that is not finite places the character at
    // the origin rather than handing the world a NaN.
    for (zk_float32& component : request.position)
        if (!std::isfinite(component)) component = 0.0f;
    request.position[3] = 1.0f;
    std::memcpy(request.rotation, record.transform, sizeof request.rotation);
    const zk_float32 length = std::sqrt(request.rotation[0] * request.rotation[0] + request.rotation[1] * request.rotation[1] +
                                        request.rotation[2] * request.rotation[2] + request.rotation[3] * request.rotation[3]);
    // The rotation is scaled to unit length. A zero or non-finite length cannot be divided by, so
    // the rotation becomes all zeros instead.
    if (length > 0.0f && std::isfinite(length))
        for (zk_float32& component : request.rotation) component /= length;
    else
        for (zk_float32& component : request.rotation) component = 0.0f;
    // Types 0 to 5 give kind 1 and all others kind 2. The hit test in OnPlayerHitPlayer uses the
    // same range.
    request.kind = type >= 0 && type <= 5 ? 1 : 2;
    request.type = static_cast<zk_uint8>(type);
    request.appearanceOption = record.appearance[146] != 0;
    request.type14 = type == NetPlayerManagerDetail::kRecordType14;
    request.scale = 1.0f;
    // Joins two 32-bit halves, low half first: {1, 2} becomes 0x0000000200000001. The cast comes
    // before the shift because shifting a 32-bit value by 32 is undefined.
    request.attachedValue64 = static_cast<zk_uint64>(record.attachedValue64[0]) |
                              (static_cast<zk_uint64>(record.attachedValue64[1]) << 32);
    request.attachedValue32 = record.attachedValue32;
    std::memcpy(request.group, record.group, sizeof request.group);

    INetPlayerTableGame& game = NetGetPlayerTableGame();
    // Created before the entry is touched, so a refusal leaves the table as it was.
    CharacterCtrl* character = game.CreateRemoteCharacter(request, record);
    if (character == nullptr) return false;

    // A handle registered twice gives its earlier character back first.
    if (entry->character != nullptr) {
        game.ReleaseRemoteCharacter(entry->character);
        // Balances the increment below, so replacing a character does not change the count.
        if (m_remoteCount > 0) --m_remoteCount;
    }
    entry->handle = pending.handle;
    entry->character = character;
    entry->state = NetPlayerEntry::kActive;
    // Sends the entry back through the motion check in SyncEntry before its timer may run.
    entry->loaded = 0;
    std::memcpy(entry->partner, record.partner, sizeof entry->partner);
    // The record's id replaces the one a reservation gave, so look-ups by id use the sender's
    // number from here on.
    entry->networkId = record.networkId;
    entry->timer = record.timer;
    entry->runningTotal = 0.0f;
    entry->leaveTimer = 0.0f;
    entry->serverValue = record.serverValue;
    entry->arrivalState = 0;
    entry->arrivalTimer = 0.0f;
    entry->flags = record.flags;
    NetPlayerManagerDetail::CopyName(entry->name, record.name);

    // The entry is complete by this point, so a look-up made from this call already finds the
    // character.
    game.OnRemoteCharacterAdded(character, record);
    ++m_remoteCount;
    Recount();
    if (INetSessionManager* session = NetGetSessionManager()) session->SetMemberReady(entry->handle);
    return true;
}

void NetPlayerManager::UpdateOwn(zk_float32 frameSeconds, bool syncAllowed) {
    INetPlayerTableGame& game = NetGetPlayerTableGame();
    if (syncAllowed) {
        // Compares the time without a hit with the row's limit. Reaching it switches the timer to
        // the row's speed factor.
        const bool limitReached = IsAtLeastRowLimit(m_own.noHitTime);
        if (limitReached != (m_own.timer.flag != 0)) {
            // Sent only when the flag changes, with the remainder as it stands before this frame's
            // tick. The receiving side reads the words in this order, remainder bits and then
            // flag.
            m_sync.SendValue(static_cast<zk_uint16>(m_own.networkId), NetPlayerManagerDetail::FloatBits(m_own.timer.remaining),
                             limitReached ? 1u : 0u);
            m_own.timer.flag = limitReached ? 1 : 0;
        }
        const NetMultiplayTypeRow* row = NetMultiplayTypeTable::Find(game.GetActiveType());
        // The time grows only for an active type on side 1. It is added after the comparison
        // above, so a limit crossed here switches the flag on the next synced update.
        if (row != nullptr && row->columns[NetMultiplayTypeRow::kSide] == 1) m_own.noHitTime += frameSeconds;
        const bool ranOut = TickTimer(m_own.timer, frameSeconds, m_own.runningTotal);
        // The collected seconds have been charged, so they are cleared to keep them from being
        // taken twice. On a stopped timer they are dropped.
        m_own.runningTotal = 0.0f;
        if (ranOut) BroadcastPlayerEvent(static_cast<zk_uint16>(m_own.networkId));
    }
    // Arrival is tracked even while the sync is not allowed.
    if (CharacterCtrl* local = game.GetLocalPlayer())
        NetPlayerManagerDetail::StepArrival(game, local, m_own.arrivalState, m_own.arrivalTimer, frameSeconds);
    // Limits the flag check to about once a second. With 0.25 second frames, four updates bring
    // 1.0 down to zero and the fifth does the check.
    if (m_own.countdown > 0.0f) {
        m_own.countdown -= frameSeconds;
        return;
    }
    const zk_uint32 word = CopyVoiceOptionBit(m_own.flags);
    // Only a change in bit 0 is sent; the whole word goes with it.
    if (((word ^ m_own.flags) & 1u) != 0) m_sync.SendFlags(static_cast<zk_uint16>(m_own.networkId), word);
    m_own.flags = word;
    m_own.countdown = NetPlayerManagerDetail::kOwnFlagsInterval;
}

void NetPlayerManager::UpdateEntry(NetPlayerEntry& entry, const std::vector<ZKJT::JTPlayerDataHandle>& members,
                                   zk_float32 frameSeconds, bool syncAllowed) {
    INetPlayerTableGame& game = NetGetPlayerTableGame();
    // A member missing from the session starts to leave. An active entry fades its character
    // first, while a reserved one has nothing to fade and is removed further down in this same
    // call. A member who returns does not cancel leaving.
    if (!NetPlayerManagerDetail::Contains(members, entry.handle)) {
        if (entry.state == NetPlayerEntry::kActive) {
            if (entry.character != nullptr) game.FadeOut(entry.character, kLeaveSeconds);
            entry.state = NetPlayerEntry::kLeaving;
            entry.leaveTimer = 0.0f;
        } else if (entry.state == NetPlayerEntry::kReserved) {
            entry.state = NetPlayerEntry::kLeaving;
            entry.leaveTimer = 0.0f;
        }
    }
    if (entry.character != nullptr)
        NetPlayerManagerDetail::StepArrival(game, entry.character, entry.arrivalState, entry.arrivalTimer, frameSeconds);
    // Tested after the change above, so an entry that has just started leaving is no longer
    // synced.
    if (entry.state == NetPlayerEntry::kActive) {
        SyncEntry(entry, frameSeconds, syncAllowed);
    } else if (entry.state == NetPlayerEntry::kLeaving) {
        entry.leaveTimer += frameSeconds;
        // The time limit ends the wait even if the game never reports the fade as done. RemoveAt
        // clears the entry, so nothing may read it afterwards.
        if (entry.character == nullptr || game.IsFadeDone(entry.character) || entry.leaveTimer >= kLeaveSeconds)
            RemoveAt(entry);
    }
}

void NetPlayerManager::SyncEntry(NetPlayerEntry& entry, zk_float32 frameSeconds, bool syncAllowed) {
    // Until the character's motion is ready the timer stands still and no messages are taken for
    // this entry. Once passed, the check is not repeated until the player registers again.
    if (entry.loaded == 0) {
        if (entry.character == nullptr || !NetGetPlayerTableGame().IsMotionReady(entry.character)) return;
        entry.loaded = 1;
    }
    // The id is made unsigned because the sender uses that form as its message key.
    const zk_uint16 key = static_cast<zk_uint16>(entry.networkId);
    if (syncAllowed) {
        zk_uint32 words[2] = {0, 0};
        // A received value replaces the local timer before the tick. Between messages the timer
        // runs on here by itself.
        if (m_sync.TakeValue(key, words)) {
            entry.timer.remaining = NetPlayerManagerDetail::BitsFloat(words[0]);
            entry.timer.flag = static_cast<zk_int32>(words[1]);
        }
        const bool ranOut = TickTimer(entry.timer, frameSeconds, entry.runningTotal);
        entry.runningTotal = 0.0f;
        if (ranOut) BroadcastPlayerEvent(key);
    }
    // Takes all waiting flag words and keeps the last, so old ones do not pile up. This runs even
    // while the sync is not allowed.
    zk_uint32 word = 0;
    bool any = false;
    while (m_sync.TakeFlags(key, word)) any = true;
    if (any) entry.flags = word;
}

// ---- Look-ups

NetPlayerEntry* NetPlayerManager::FindEntry(const ZKJT::JTPlayerDataHandle& handle) {
    if (!handle.IsValid()) return nullptr;
    for (NetPlayerEntry& entry : m_entries)
        if (entry.handle.IsValid() && entry.handle == handle) return &entry;
    return nullptr;
}

zk_int32 NetPlayerManager::IndexOf(const NetPlayerEntry* entry) const {
    // The pointer must come from this table; for any other address the subtraction has no meaning.
    return entry != nullptr ? static_cast<zk_int32>(entry - m_entries) : -1;
}

const NetPlayerEntry* NetPlayerManager::GetEntry(zk_int32 index) const {
    // Any slot in range is returned, free ones included, so callers must look at the state
    // themselves.
    return index >= 0 && index < kRemoteCount ? &m_entries[index] : nullptr;
}

CharacterCtrl* NetPlayerManager::GetRemoteCharacter(zk_int32 index) const {
    const NetPlayerEntry* entry = GetEntry(index);
    return entry != nullptr ? entry->character : nullptr;
}

zk_int16 NetPlayerManager::GetRemoteId(zk_int32 index) const {
    const NetPlayerEntry* entry = GetEntry(index);
    return entry != nullptr ? entry->networkId : kNoId;
}

// Matches in any state, so a character that is fading out is still recognised as a player. The
// active variant below leaves it out.
const NetPlayerEntry* NetPlayerManager::FindEntryByCharacter(const CharacterCtrl* character) const {
    if (character == nullptr) return nullptr;
    for (const NetPlayerEntry& entry : m_entries)
        if (entry.character == character) return &entry;
    return nullptr;
}

const NetPlayerEntry* NetPlayerManager::FindEntryByHandle(const ZKJT::JTPlayerDataHandle& handle) const {
    // The cast only reuses the search, which changes nothing in the table.
    return const_cast<NetPlayerManager*>(this)->FindEntry(handle);
}

const NetPlayerEntry* NetPlayerManager::FindActiveEntryByCharacter(const CharacterCtrl* character) const {
    const NetPlayerEntry* entry = FindEntryByCharacter(character);
    return entry != nullptr && entry->IsActive() ? entry : nullptr;
}

const NetPlayerEntry* NetPlayerManager::FindActiveEntryByType(zk_int32 type) const {
    // When several active entries share a type, the one in the lowest slot is returned.
    for (const NetPlayerEntry& entry : m_entries)
        if (entry.IsActive() && entry.GetType() == type) return &entry;
    return nullptr;
}

const NetPlayerEntry* NetPlayerManager::FindActiveEntryById(zk_int32 id) const {
    // 0x7F00 names the world owner too: a guest's table holds the host under it.
    for (const NetPlayerEntry& entry : m_entries)
        if (entry.IsActive() && entry.networkId == id) return &entry;
    return nullptr;
}

const NetPlayerEntry* NetPlayerManager::FindActiveEntryByHandle(const ZKJT::JTPlayerDataHandle& handle) const {
    const NetPlayerEntry* entry = FindEntryByHandle(handle);
    return entry != nullptr && entry->IsActive() ? entry : nullptr;
}

const NetPlayerEntry* NetPlayerManager::FindActiveEntryByName(const zk_wchar* name) const {
    for (const NetPlayerEntry& entry : m_entries)
        if (entry.IsActive() && NetPlayerManagerDetail::NameMatches(entry.handle, name)) return &entry;
    return nullptr;
}

zk_int16 NetPlayerManager::GetIdByName(const zk_wchar* name) const {
    const NetPlayerEntry* entry = FindActiveEntryByName(name);
    // An unknown name gets its own value rather than kNoId, and GetPlayerStatusById refuses it.
    return entry != nullptr ? entry->networkId : kUnknownName;
}

zk_int16 NetPlayerManager::GetIdOfCharacter(const CharacterCtrl* character) const {
    if (character == nullptr) return kNoId;
    // The local player has no entry in the table, so its id is read from the own data.
    if (character == NetGetPlayerTableGame().GetLocalPlayer()) return m_own.networkId;
    const NetPlayerEntry* entry = FindEntryByCharacter(character);
    return entry != nullptr ? entry->networkId : kNoId;
}

zk_uint8 NetPlayerManager::GetIdByteOfCharacter(const CharacterCtrl* character) const {
    // For an id made by ReserveEntry the low byte is the slot number from one: 0x0303 gives 3. An
    // unknown character gives the low byte of kNoId.
    return static_cast<zk_uint8>(static_cast<zk_uint16>(GetIdOfCharacter(character)) & 0xFFu);
}

zk_int16 NetPlayerManager::GetIdOfHandle(const ZKJT::JTPlayerDataHandle& handle) const {
    if (NetPlayerManagerDetail::IsOwnHandle(handle)) return m_own.networkId;
    const NetPlayerEntry* entry = FindEntryByHandle(handle);
    return entry != nullptr ? entry->networkId : kNoId;
}

CharacterCtrl* NetPlayerManager::GetCharacterOfHandle(const ZKJT::JTPlayerDataHandle& handle) const {
    // The own handle is tested before the table. For a reserved remote member the answer is null,
    // since no character exists yet.
    if (NetPlayerManagerDetail::IsOwnHandle(handle)) return NetGetPlayerTableGame().GetLocalPlayer();
    const NetPlayerEntry* entry = FindEntryByHandle(handle);
    return entry != nullptr ? entry->character : nullptr;
}

CharacterCtrl* NetPlayerManager::FindCharacterById(zk_int32 id) const {
    // The own id is tested first, so it wins over an entry with the same number.
    if (id == m_own.networkId) return NetGetPlayerTableGame().GetLocalPlayer();
    const NetPlayerEntry* entry = FindActiveEntryById(id);
    return entry != nullptr ? entry->character : nullptr;
}

bool NetPlayerManager::IsPlayerCharacter(const CharacterCtrl* character) const {
    if (character == nullptr) return false;
    return character == NetGetPlayerTableGame().GetLocalPlayer() || FindEntryByCharacter(character) != nullptr;
}

bool NetPlayerManager::IsTypePresent(zk_int32 type) const {
    if (NetGetPlayerTableGame().GetActiveType() == type) return true;
    if (FindActiveEntryByType(type) != nullptr) return true;
    // Waiting records count too, so a type is seen as present before its character exists.
    for (const PendingRecord& pending : m_pending)
        if (pending.handle.IsValid() && pending.record.GetType() == type) return true;
    return false;
}

bool NetPlayerManager::AnyReservedMember(const std::vector<ZKJT::JTPlayerDataHandle>& handles) const {
    for (const NetPlayerEntry& entry : m_entries)
        if (entry.state == NetPlayerEntry::kReserved && entry.handle.IsValid() &&
            NetPlayerManagerDetail::Contains(handles, entry.handle))
            return true;
    return false;
}

// Counts the local player as well as the active entries, so the result can be one more than the
// number of remote slots.
zk_int32 NetPlayerManager::CountAcceptedParticipants() const {
    INetPlayerTableGame& game = NetGetPlayerTableGame();
    zk_int32 count = game.IsTypeAccepted(game.GetActiveType()) ? 1 : 0;
    for (const NetPlayerEntry& entry : m_entries)
        if (entry.IsActive() && game.IsTypeAccepted(entry.GetType())) ++count;
    return count;
}

CharacterCtrl* NetPlayerManager::FindCharacterByName(const zk_wchar* name) const {
    // Leaving entries are accepted here, unlike in GetIdByName, so a character can be found by
    // name while it fades.
    for (const NetPlayerEntry& entry : m_entries)
        if ((entry.state == NetPlayerEntry::kActive || entry.state == NetPlayerEntry::kLeaving) &&
            NetPlayerManagerDetail::NameMatches(entry.handle, name))
            return entry.character;
    return nullptr;
}

bool NetPlayerManager::AnyRemoteHandle() const {
    for (const NetPlayerEntry& entry : m_entries)
        if (entry.handle.IsValid()) return true;
    return false;
}

bool NetPlayerManager::IsCharacterOfMember(const CharacterCtrl* character, const ZKJT::JTPlayerDataHandle& member) const {
    return character != nullptr && member.IsValid() && GetCharacterOfHandle(member) == character;
}

bool NetPlayerManager::IsCharacterOfOtherMember(const CharacterCtrl* character,
                                                const ZKJT::JTPlayerDataHandle& member) const {
    if (character == nullptr) return false;
    // The local character is judged by the session's own handle; without a session the answer is
    // false.
    if (character == NetGetPlayerTableGame().GetLocalPlayer()) {
        INetSessionManager* session = NetGetSessionManager();
        return session != nullptr && session->GetOwnHandle() != member;
    }
    const NetPlayerEntry* entry = FindEntryByCharacter(character);
    return entry != nullptr && entry->handle.IsValid() && entry->handle != member;
}

bool NetPlayerManager::FindIdOfPlayer(const CharacterCtrl* character, zk_uint16* id) const {
    if (!IsPlayerCharacter(character)) return false;
    // Written only on success, and the pointer may be null when just the answer is wanted. A
    // leaving player still has an id here.
    if (id != nullptr) *id = static_cast<zk_uint16>(GetIdOfCharacter(character));
    return true;
}

bool NetPlayerManager::IsActiveMemberCharacter(const CharacterCtrl* character) const {
    return FindActiveEntryByCharacter(character) != nullptr;
}

// ---- Records and status

bool NetPlayerManager::GetPlayerRecord(const ZKJT::JTPlayerDataHandle& handle, const zk_uint8 (&partner)[28],
                                       NetPlayerRecord& out) const {
    INetPlayerTableGame& game = NetGetPlayerTableGame();
    const bool own = NetPlayerManagerDetail::IsOwnHandle(handle);
    // The caller's partner block is used for the local player only; a remote record takes the
    // block stored in its entry.
    const NetPlayerEntry* entry = own ? nullptr : FindEntryByHandle(handle);
    if (!own && entry == nullptr) return false;
    std::memset(&out, 0, sizeof out);
    CharacterCtrl* character = own ? game.GetLocalPlayer() : entry->character;
    // The game fills the record first, so the id, timer, flags and name written below take
    // precedence over anything it puts there.
    if (character != nullptr) game.FillRecordFromCharacter(character, out);
    NetPlayerManagerDetail::OnlineIdText(handle, out.onlineId);
    if (own) {
        std::memcpy(out.partner, partner, sizeof out.partner);
        out.networkId = m_own.networkId;
        out.timer = m_own.timer;
        out.flags = m_own.flags;
        game.GetLocalName(out.name);
        out.name[NetPlayerRecord::kNameUnits - 1] = 0;
    } else {
        std::memcpy(out.partner, entry->partner, sizeof out.partner);
        out.networkId = entry->networkId;
        out.timer = entry->timer;
        out.serverValue = entry->serverValue;
        out.flags = entry->flags;
        NetPlayerManagerDetail::CopyName(out.name, entry->name);
    }
    return true;
}

void NetPlayerManager::FillOwnStatus(NetPlayerStatus& out) const {
    INetPlayerTableGame& game = NetGetPlayerTableGame();
    out = NetPlayerStatus();
    out.character = game.GetLocalPlayer();
    INetSessionManager* session = NetGetSessionManager();
    const ZKJT::JTPlayerDataHandle own = session != nullptr ? session->GetOwnHandle() : ZKJT::JTPlayerDataHandle();
    NetPlayerManagerDetail::OnlineIdText(own, out.onlineId);
    const zk_int32 type = game.GetActiveType();
    out.type = static_cast<zk_uint8>(type);
    bool friendly = false;
    // The own role is reported only when at least one active remote player forms a friendly pair
    // with the local type and bit 0 of the own flags is clear. Otherwise it is 0.
    for (const NetPlayerEntry& entry : m_entries)
        friendly = friendly || (entry.IsActive() && game.IsFriendlyPair(type, entry.GetType()));
    out.role = session != nullptr && friendly && (m_own.flags & 1u) == 0 ? session->GetMemberRole(own) : 0;
    out.serverValue = 0;
    out.remaining = m_own.timer.remaining;
    out.networkId = m_own.networkId;
    out.partnerWord = 0;
    out.leaving = 0;
    out.present = NetPlayerManagerDetail::IsPresent(m_own.arrivalState, m_own.arrivalTimer) ? 1 : 0;
    // The total is the timer's starting value kept by SetOwnEntry, not what is left of it.
    out.totalSeconds = m_own.startTimer.remaining;
    game.GetLocalName(out.name);
    out.name[NetPlayerRecord::kNameUnits - 1] = 0;
}

void NetPlayerManager::FillRemoteStatus(const NetPlayerEntry& entry, NetPlayerStatus& out) const {
    INetPlayerTableGame& game = NetGetPlayerTableGame();
    out = NetPlayerStatus();
    out.character = entry.character;
    NetPlayerManagerDetail::OnlineIdText(entry.handle, out.onlineId);
    out.type = static_cast<zk_uint8>(entry.GetType());
    INetSessionManager* session = NetGetSessionManager();
    // Bit 0 of the entry's flags hides the role, as for the local player, but no friendly pair is
    // required.
    out.role = session != nullptr && (entry.flags & 1u) == 0 ? session->GetMemberRole(entry.handle) : 0;
    out.serverValue = entry.serverValue;
    out.remaining = entry.timer.remaining;
    out.networkId = entry.networkId;
    out.partnerWord = NetPlayerManagerDetail::ReadWord(entry.partner + 4);
    out.leaving = entry.state == NetPlayerEntry::kLeaving ? 1 : 0;
    out.present = NetPlayerManagerDetail::IsPresent(entry.arrivalState, entry.arrivalTimer) ? 1 : 0;
    // No starting value is kept for remote players, so the total comes from the game's duration
    // for their type.
    out.totalSeconds = game.GetTypeDuration(entry.GetType());
    NetPlayerManagerDetail::CopyName(out.name, entry.name);
}

bool NetPlayerManager::GetPlayerStatusById(zk_int32 id, NetPlayerStatus& out) const {
    // Refused first, so the result of a failed name look-up can be passed straight in.
    if (id == kUnknownName) return false;
    if (id == m_own.networkId) {
        FillOwnStatus(out);
        return true;
    }
    const NetPlayerEntry* entry = FindActiveEntryById(id);
    if (entry == nullptr) return false;
    FillRemoteStatus(*entry, out);
    return true;
}

bool NetPlayerManager::GetPlayerStatusByCharacter(const CharacterCtrl* character, NetPlayerStatus& out) const {
    if (character == nullptr) return false;
    if (character == NetGetPlayerTableGame().GetLocalPlayer()) {
        FillOwnStatus(out);
        return true;
    }
    const NetPlayerEntry* entry = FindActiveEntryByCharacter(character);
    if (entry == nullptr) return false;
    FillRemoteStatus(*entry, out);
    return true;
}

bool NetPlayerManager::GetPlayerStatusByIndex(zk_int32 index, NetPlayerStatus& out) const {
    const NetPlayerEntry* entry = GetEntry(index);
    // Unlike GetEntry, free, reserved and leaving slots give no status.
    if (entry == nullptr || !entry->IsActive()) return false;
    FillRemoteStatus(*entry, out);
    return true;
}

bool NetPlayerManager::GetPlayerStatusByHandle(const ZKJT::JTPlayerDataHandle& handle, NetPlayerStatus& out) const {
    if (NetPlayerManagerDetail::IsOwnHandle(handle)) {
        FillOwnStatus(out);
        return true;
    }
    const NetPlayerEntry* entry = FindActiveEntryByHandle(handle);
    if (entry == nullptr) return false;
    FillRemoteStatus(*entry, out);
    return true;
}

void NetPlayerManager::GetReadyHandles(std::vector<ZKJT::JTPlayerDataHandle>& out) const {
    std::vector<ZKJT::JTPlayerDataHandle> members;
    NetPlayerManagerDetail::OtherMembers(members);
    out.clear();
    // Keeps the session's member order. Members that are only reserved, still pending or leaving
    // are skipped.
    for (const ZKJT::JTPlayerDataHandle& member : members)
        if (FindActiveEntryByHandle(member) != nullptr) out.push_back(member);
}

bool NetPlayerManager::ShowPlayerProfile(zk_int32 id) const {
    // Works for active remote players only, since the local player is not in the table.
    const NetPlayerEntry* entry = FindActiveEntryById(id);
    if (entry == nullptr) return false;
    ISteamFriends* friends = SteamFriends();
    // Steam returns null here when its interface is not available.
    if (friends == nullptr) return false;
    friends->ActivateGameOverlayToUser("steamid", CSteamID(entry->handle.GetSteamId()));
    return true;
}

void NetPlayerManager::AddToPlayerTotal(zk_int32 id, zk_float32 seconds) {
    if (id == m_own.networkId) {
        // Only collects the seconds; the next allowed tick takes them off the timer together.
        // Adding 5 and then 3 shortens it by 8.
        m_own.runningTotal += seconds;
        return;
    }
    for (NetPlayerEntry& entry : m_entries)
        if (entry.IsActive() && entry.networkId == id) entry.runningTotal += seconds;
}

void NetPlayerManager::BroadcastPlayerEvent(zk_uint16 value) const {
    // The own id goes in the high half and the given value in the low half: 0x0101 and 0x0302 give
    // 0x01010302. Passing through 16 bits first keeps a negative id from spreading its sign.
    const zk_uint32 code = (static_cast<zk_uint32>(static_cast<zk_uint16>(m_own.networkId)) << 16) | value;
    // The list is copied, so a listener that changes the registered list during the call does not
    // disturb this loop.
    const std::vector<NetEventListener*> listeners = NetGetEventListeners();
    for (NetEventListener* listener : listeners)
        if (listener != nullptr) listener->OnPlayerEvent(code);
}

void NetPlayerManager::SetType14Place(const zk_float32 (&place)[4]) {
    // A waiting record is changed first, so its character will be created at the new place. Only
    // when none of this type waits is the place given to an active player's existing character.
    for (PendingRecord& pending : m_pending) {
        if (!pending.handle.IsValid() || pending.record.GetType() != NetPlayerManagerDetail::kRecordType14) continue;
        // The place's rotation about the vertical axis and its position, as the record carries them.
        const zk_float32 half = place[3] * 0.5f;
        // A quaternion holds half the angle: a yaw of π gives (0, 1, 0, 0), with the cosine close
        // to zero.
        const zk_float32 rotation[4] = {0.0f, std::sin(half), 0.0f, std::cos(half)};
        const zk_float32 position[4] = {place[0], place[1], place[2], 1.0f};
        std::memcpy(pending.record.transform, rotation, sizeof rotation);
        std::memcpy(pending.record.transform + 48, position, sizeof position);
        return;
    }
    const NetPlayerEntry* entry = FindActiveEntryByType(NetPlayerManagerDetail::kRecordType14);
    if (entry != nullptr && entry->character != nullptr)
        NetGetPlayerTableGame().SetSpawnPlace(entry->character, place);
}

// The value is inverted on the way, so passing true hands false to the controller.
void NetPlayerManager::SetCharacterFlag15(bool on) { NetGetPlayerTableGame().SetControllerFlag15(!on); }

void NetPlayerManager::OnPlayerHitPlayer(const CharacterCtrl* attacker, const CharacterCtrl* victim) {
    INetPlayerTableGame& game = NetGetPlayerTableGame();
    if (attacker == nullptr || victim == nullptr || !game.IsPlayerClass(attacker) || !game.IsPlayerClass(victim))
        return;
    const NetPlayerEntry* entry = FindActiveEntryByCharacter(victim);
    // Only hits by the local player on an active remote player count.
    if (entry == nullptr || attacker != game.GetLocalPlayer()) return;
    const zk_int32 type = entry->GetType();
    // Restarting this time puts it back below a positive row limit, so the next synced update
    // clears the timer's flag and sends the change.
    if (type >= 0 && type <= 5) m_own.noHitTime = 0.0f;
}

// ---- References

ChrNetworkDataCtrl* NetFindNetObjectByRef(zk_int32 ref) {
    const NetCharacterRefHooks& hooks = NetGetCharacterRefHooks();
    CharacterCtrl* character = nullptr;
    // A reference holds two kinds of id: a negative one is a player's network id with its sign
    // turned, a positive one an entity id, and zero names nothing. For example, -771 looks for the
    // player with id 771.
    if (ref < 0) {
        const NetPlayerManager* players = NetGetPlayerManager();
        // Minus INT_MIN names no id.
        if (players != nullptr && ref != static_cast<zk_int32>(0x80000000u))
            character = players->FindCharacterById(-ref);
    } else if (ref > 0 && hooks.characterByEntityId != nullptr) {
        character = hooks.characterByEntityId(ref);
    }
    // The hooks may be unset, so each is tested before it is called.
    if (character == nullptr || hooks.networkObject == nullptr) return nullptr;
    return hooks.networkObject(character);
}

GameEntity* NetGetEntityByRef(zk_int32 ref) {
    ChrNetworkDataCtrl* object = NetFindNetObjectByRef(ref);
    const NetCharacterRefHooks& hooks = NetGetCharacterRefHooks();
    // Goes through the network object, so a character without one gives null even though the
    // character itself was found.
    return object != nullptr && hooks.entityOfNetworkObject != nullptr ? hooks.entityOfNetworkObject(object) : nullptr;
}
