/*
 * Shares out the enemies of one world block among the machines of a session, so that one machine
 * drives each and the others copy its state. Update builds a table of records once a session has
 * started and other members are ready, then runs an ownership pass and a timed send of the states
 * this machine owns. The host settles ownership: guests send requests and get back a notice to all
 * or a refusal, and an owner that gives an enemy up broadcasts a release with its AI values.
 * Packets arrive through OnReceivePacket and name an enemy by its record index. The records, the
 * id map and the send queue are shared state under one optional lock, and Initialize must succeed
 * before any of it is used.
 */
#include "Title/Source/Network/Session/NetEnemyManager.h"

#include <cmath>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetEnemyGame.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetPacketIds.h"
#include "Title/Source/Network/Session/NetPacketQuantizers.h"

namespace NetEnemyManagerDetail {

// Keeps the one installed game in a function-local static and returns it by reference, so the
// getter and the setter below share the same slot. It is null until a game is set.
INetEnemyGame*& InstalledGame() {
    static INetEnemyGame* game = nullptr;
    return game;
}

constexpr zk_uint8 kRequest = 21;
constexpr zk_uint8 kNotice = 22;
constexpr zk_uint8 kRelease = 23;
constexpr zk_uint8 kRefusal = 24;
// The receivers take these sizes as the least length of a body and drop anything shorter before
// reading it.
constexpr zk_uint16 kRequestSize = 4;
constexpr zk_uint16 kNoticeSize = 4;
constexpr zk_uint16 kReleaseSize = 24;
constexpr zk_uint16 kRefusalSize = 2;
// Bits 17-21 of AI data word 2 travel in a release.
constexpr zk_uint32 kReleasedAiBits = 0x3E0000u;
// Both limits fit the signed 21-bit field of a state, which holds -1048576 to 1048575, so a
// clamped value survives the trip unchanged.
constexpr zk_int32 kHitPointsMin = -99999;
constexpr zk_int32 kHitPointsMax = 999999;

// Joins the bytes low one first, whatever the byte order or alignment of the machine: 0x34, 0x12
// gives 0x1234.
zk_uint16 Read16(const zk_uint8* p) {
    return static_cast<zk_uint16>(p[0] | (p[1] << 8));
}
zk_uint32 Read32(const zk_uint8* p) {
    // Each byte is widened before its shift, because a top byte of 0x80 or more shifted by 24 as a
    // signed int would run into the sign bit.
    return static_cast<zk_uint32>(p[0]) | (static_cast<zk_uint32>(p[1]) << 8) |
           (static_cast<zk_uint32>(p[2]) << 16) | (static_cast<zk_uint32>(p[3]) << 24);
}
void Write16(zk_uint8* p, zk_uint16 v) {
    p[0] = static_cast<zk_uint8>(v);
    p[1] = static_cast<zk_uint8>(v >> 8);
}
void Write32(zk_uint8* p, zk_uint32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<zk_uint8>(v >> (8 * i));
}
zk_float32 ReadFloat(const zk_uint8* p) {
    const zk_uint32 bits = Read32(p);
    zk_float32 value;
    // The bits are copied instead of read through a cast pointer, which would break the aliasing
    // rules. NaN and infinity pass through, so ReceiveStates has to test for them.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
void WriteFloat(zk_uint8* p, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    Write32(p, bits);
}

// Gives the squared distance and so spares the root: points 3 and 4 apart on two axes give 25.
// Whatever it is compared with must be squared as well, as kRange2, kWideRange2 and kNearRange2
// are used here.
zk_float32 Distance2(const zk_float32 (&a)[3], const zk_float32 (&b)[3]) {
    const zk_float32 x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

}  // namespace NetEnemyManagerDetail

INetEnemyGame* NetGetEnemyGame() {
    return NetEnemyManagerDetail::InstalledGame();
}
void NetSetEnemyGame(INetEnemyGame* game) {
    // Setting null makes MakeContext fail, after which Update returns early and received packets
    // are dropped.
    NetEnemyManagerDetail::InstalledGame() = game;
}

// Holds the basic manager's lock for a scope (nothing without one).
class NetEnemyManager::Lock {
public:
    explicit Lock(ZKKR::ZKPlainLightMutex* lock) : m_lock(lock) {
        if (m_lock != nullptr) m_lock->Lock(ZKKR::kSyncInfinite);
    }
    ~Lock() {
        if (m_lock != nullptr) m_lock->Unlock();
    }
    // A copy would unlock the same mutex a second time when it is destroyed.
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    ZKKR::ZKPlainLightMutex* m_lock;
};

// What one pass knows of the session and the players.
struct NetEnemyManager::Context {
    INetEnemyGame* game = nullptr;
    INetSessionManager* session = nullptr;
    bool host = false;
    // Placeholder until MakeContext asks the game for the real id.
    zk_int16 ownId = kWorldOwner;
    bool hasLocalPosition = false;
    zk_float32 localPosition[3] = {0.0f, 0.0f, 0.0f};
    // MakeContext clamps remoteCount to the three slots here, which is what keeps FindRemote
    // inside the array.
    NetEnemyRemotePlayer remotes[3];
    zk_int32 remoteCount = 0;

    // Returns a pointer into this context, so it must not be kept beyond the pass that made the
    // context.
    const NetEnemyRemotePlayer* FindRemote(zk_int16 id) const {
        for (zk_int32 i = 0; i < remoteCount; ++i)
            if (remotes[i].id == id) return &remotes[i];
        return nullptr;
    }
    // The position of a participant by id: the local player's own, else a remote one's.
    bool PositionOf(zk_int16 id, zk_float32 (&out)[3]) const {
        // An id that matches nobody present, or an own position the game could not give, yields
        // false and leaves out unwritten, so callers must test the result first.
        if (id == ownId) {
            if (!hasLocalPosition) return false;
            std::memcpy(out, localPosition, sizeof out);
            return true;
        }
        const NetEnemyRemotePlayer* remote = FindRemote(id);
        if (remote == nullptr) return false;
        std::memcpy(out, remote->position, sizeof out);
        return true;
    }
};

// Only stores the two pointers. Allocation and registration wait for Initialize, which can report
// failure.
NetEnemyManager::NetEnemyManager(ZKKR::ZKPlainLightMutex* lock, ZKKR::ZKAllocator* heap)
    : m_lock(lock), m_heap(heap) {}

NetEnemyManager::~NetEnemyManager() {
    // Finalize takes the lock and frees through the heap, so both must outlive this object.
    Finalize();
}

// Works all or nothing: on failure the arrays are freed and the receivers registered so far are
// removed, so a later call can try again. A second call after a success returns false and changes
// nothing.
bool NetEnemyManager::Initialize() {
    Lock lock(m_lock);
    if (m_records != nullptr || m_heap == nullptr) return false;
    void* records = m_heap->Allocate(sizeof(NetEnemyRecord) * kRecordCount);
    void* ids = m_heap->Allocate(sizeof(zk_uint16) * kRecordCount);
    if (records == nullptr || ids == nullptr) {
        // Both allocations are tried before either is checked, so one may have succeeded and must
        // be given back.
        if (records != nullptr) m_heap->Free(records);
        if (ids != nullptr) m_heap->Free(ids);
        return false;
    }
    m_records = static_cast<NetEnemyRecord*>(records);
    // The heap hands out raw memory, so each record is constructed in place. Finalize frees the
    // block without running destructors, so a record must not come to own anything that needs one.
    for (zk_int32 i = 0; i < kRecordCount; ++i) ::new (&m_records[i]) NetEnemyRecord();
    m_idList = static_cast<zk_uint16*>(ids);
    std::memset(m_idList, 0, sizeof(zk_uint16) * kRecordCount);

    INetSessionManager* session = NetGetSessionManager();
    bool ok = session != nullptr;
    // Last type registered so far, with 0 for none. The rollback below runs from the first type up
    // to this one, so a failure on the third type removes the first two.
    zk_uint8 registered = 0;
    // The ownership packets only matter once the member is ready; the states already while it
    // arrives.
    for (zk_uint8 type = NetPacketId::kEnemyReadyFirst; ok && type <= NetPacketId::kEnemyReadyLast; ++type) {
        ok = session->RegisterPacketReceiver(type, NetPacketId::kStateReady, this);
        if (ok) registered = type;
    }
    // Registered last, so if this call is the one that fails, only the types of the loop above
    // need removing.
    ok = ok && session->RegisterPacketReceiver(NetPacketId::kEnemy, NetPacketId::kStateArriving, this);
    if (!ok) {
        for (zk_uint8 type = NetPacketId::kEnemyReadyFirst; registered != 0 && type <= registered; ++type)
            session->UnregisterPacketReceiver(type);
        m_heap->Free(m_records);
        m_heap->Free(m_idList);
        m_records = nullptr;
        m_idList = nullptr;
        return false;
    }
    // Set only when every receiver is in place, since Finalize takes it as leave to unregister the
    // whole range.
    m_registered = true;
    // A game is optional at this point; the session manager is not.
    if (INetEnemyGame* game = NetGetEnemyGame()) game->SetUpSpEffectGroup();
    return true;
}

// Can be called repeatedly and also after a failed Initialize: the flag and the null pointers turn
// the second run into mere clearing.
void NetEnemyManager::Finalize() {
    Lock lock(m_lock);
    if (m_registered) {
        m_registered = false;
        if (INetSessionManager* session = NetGetSessionManager()) {
            // A single loop takes in the state packet and the ownership packets, which needs
            // kEnemy to be numbered no higher than kEnemyReadyFirst.
            for (zk_uint8 type = NetPacketId::kEnemy; type <= NetPacketId::kEnemyReadyLast; ++type)
                session->UnregisterPacketReceiver(type);
        }
    }
    if (m_records != nullptr && m_heap != nullptr) {
        m_heap->Free(m_records);
        m_heap->Free(m_idList);
    }
    // Null records are what Update, OnReceivePacket and ValidRecord test to turn work away after
    // this.
    m_records = nullptr;
    m_idList = nullptr;
    m_count = 0;
    m_mode = kModeIdle;
    m_idMap.clear();
    m_sendQueue.clear();
    m_queued.clear();
}

void NetEnemyManager::MarkSessionStarted() {
    Lock lock(m_lock);
    // Update does not leave the idle mode without this mark. Reset clears it, so each new session
    // needs a new call.
    m_sessionStarted = true;
}

// Ends the session's table but keeps the storage and the receivers, so a later MarkSessionStarted
// lets Update build a fresh table without another Initialize.
void NetEnemyManager::Reset() {
    Lock lock(m_lock);
    if (m_mode == kModeHost)
        HostReset();
    else if (m_mode == kModeGuest)
        GuestReset();
    m_mode = kModeIdle;
    m_sessionStarted = false;
}

// Expects the caller to hold the lock. The enemies are handed back before the records are cleared,
// because the calls need the entry pointer.
void NetEnemyManager::HostReset() {
    INetEnemyGame* game = NetGetEnemyGame();
    for (zk_int32 i = 0; i < kRecordCount && m_records != nullptr; ++i) {
        NetEnemyRecord& record = m_records[i];
        // The machine drives all its enemies again.
        if (game != nullptr && record.entry != nullptr) {
            SetDrivenHere(record, true);
            if (game->HasCharacter(record.entry)) game->SetControlMode(record.entry, kControlHost);
        }
        record.flags = 0;
        record.entry = nullptr;
    }
    m_count = 0;
    m_idMap.clear();
    m_sendQueue.clear();
    m_queued.clear();
}

// Unlike the host's reset, this leaves the characters' control modes and AI bits as they are and
// only forgets the records.
void NetEnemyManager::GuestReset() {
    for (zk_int32 i = 0; i < kRecordCount && m_records != nullptr; ++i) {
        m_records[i].flags = 0;
        m_records[i].entry = nullptr;
    }
    m_count = 0;
    m_idMap.clear();
    m_sendQueue.clear();
    m_queued.clear();
}

// Takes a fresh snapshot for one pass or one packet. On false the context is only partly filled
// and must not be used.
bool NetEnemyManager::MakeContext(Context& context) const {
    context.game = NetGetEnemyGame();
    context.session = NetGetSessionManager();
    if (context.game == nullptr || context.session == nullptr) return false;
    const ZKJT::JTPlayerDataHandle own = context.session->GetOwnHandle();
    // The validity test keeps two unset handles from passing as a match and making this machine a
    // host.
    context.host = own.IsValid() && own == context.session->GetHostHandle();
    context.ownId = context.game->GetOwnId();
    context.hasLocalPosition = context.game->GetLocalPosition(context.localPosition);
    context.remoteCount = context.game->GetRemotePlayers(context.remotes);
    // The count comes from the game, so it is forced into 0 to 3 before any loop over the remotes
    // trusts it.
    if (context.remoteCount < 0) context.remoteCount = 0;
    if (context.remoteCount > 3) context.remoteCount = 3;
    return true;
}

// Runs as a small state machine: the call that builds the table returns at once, and ownership and
// sending begin with the next call.
void NetEnemyManager::Update(zk_float32 frameSeconds) {
    Lock lock(m_lock);
    if (m_records == nullptr) return;
    Context context;
    if (!MakeContext(context)) return;
    const zk_int32 members = context.session->GetReadyMemberCount();
    if (m_mode == kModeIdle) {
        const zk_int32 state = context.game->GetMultiplayState();
        // Leaving idle takes a started session, a multiplay state from 1 to 5 and at least one
        // other ready member.
        if (!m_sessionStarted || state < 1 || state > 5 || members <= 1) return;
        if (context.host) {
            BuildTable(context, true);
            m_mode = kModeHost;
        } else if (context.game->IsMultiplayWorldLoaded()) {
            BuildTable(context, false);
            m_mode = kModeGuest;
        }
        return;
    }
    // With nobody else ready the passes pause, but the mode and the table stay until Reset.
    if (members < 2) return;
    // Ownership goes first, so that the states sent afterwards follow the owners as they stand in
    // this frame.
    OwnershipPass(context, frameSeconds);
    SendStates(context, frameSeconds);
}

void NetEnemyManager::SetDrivenHere(NetEnemyRecord& record, bool on) {
    INetEnemyGame* game = NetGetEnemyGame();
    if (game == nullptr || record.entry == nullptr) return;
    // The game takes the AI values as a whole, so they are read first and written back with one
    // bit changed; a fresh set would wipe the other AI data.
    NetEnemyAiValues values;
    game->GetAiValues(record.entry, values);
    values.data2 = on ? (values.data2 | kDrivenHereBit) : (values.data2 & ~kDrivenHereBit);
    game->SetAiValues(record.entry, values);
}

// Drives the enemy here: bit 16, the controller's mode, and the mark that the mode was handed over.
void NetEnemyManager::TakeMode(NetEnemyRecord& record, zk_int32 mode) {
    SetDrivenHere(record, true);
    if (INetEnemyGame* game = NetGetEnemyGame()) game->SetControlMode(record.entry, mode);
    // OwnershipPass looks for this mark and would otherwise hand the mode over again in each
    // frame.
    record.flags |= NetEnemyRecord::kModeHandedOver;
}

// Gives the block's usable entries consecutive records. Packets carry the record index instead of
// the sync id, so the machines must walk the same entries in the same order for an index to mean
// the same enemy. The index travels in one byte, which limits kRecordCount to 256.
void NetEnemyManager::BuildTable(const Context& context, bool host) {
    INetEnemyGame* game = context.game;
    m_blockId = game->GetLocalBlock();
    m_idMap.clear();
    m_sendQueue.clear();
    m_queued.clear();
    const zk_int32 entries = game->GetEntryCount(m_blockId);
    zk_int32 j = 0;
    for (zk_int32 i = 0; i < entries && j < kRecordCount; ++i) {
        void* entry = game->GetEntry(m_blockId, i);
        if (entry == nullptr || !game->IsEntryValid(entry)) continue;
        NetEnemyRecord& record = m_records[j];
        const bool hasCharacter = game->HasCharacter(entry);
        record.entry = entry;
        if (host) {
            // Enemies without a character start unowned, and the ownership pass can pick them up
            // once the character exists.
            record.owner = hasCharacter ? context.ownId : kNoOwner;
            record.flags = NetEnemyRecord::kValid;
            // The host's timers start as already run out, so a guest's first request need not wait
            // for them.
            record.timer = kClaimSeconds;
        } else {
            record.owner = kNoOwner;
            // Marked as handed over from the start, so the pass does not take the mode of a world
            // owner's enemy on a guest. Forced claims and successful requests set the mode
            // themselves.
            record.flags = NetEnemyRecord::kValid | NetEnemyRecord::kModeHandedOver;
            record.timer = 0.0f;
        }
        if (game->IsBoundToWorldOwner(entry)) {
            record.flags |= NetEnemyRecord::kWorldOwnerBound;
            // The bond overrides the owner chosen above, and the flag keeps the record out of the
            // distance tests in OwnershipPass.
            record.owner = kWorldOwner;
        }
        record.previousOwner = record.owner;
        const zk_uint16 syncId = static_cast<zk_uint16>(game->GetSyncId(entry));
        record.syncId = syncId;
        m_idList[j] = syncId;
        if (m_idMap.count(syncId) != 0) {
            // A second entry of one id is not tracked: the next entry takes the record.
            record.flags = 0;
            record.entry = nullptr;
            // j does not advance here. With ids 7, 7, 9 the first 7 gets record 0, the second is
            // tried in record 1 and dropped, and 9 then takes record 1.
            continue;
        }
        m_idMap[syncId] = static_cast<zk_uint8>(j);
        if (host && hasCharacter) {
            SetDrivenHere(record, true);
            if (record.owner == context.ownId) {
                game->SetControlMode(entry, kControlHost);
                record.flags |= NetEnemyRecord::kModeHandedOver;
            } else {
                // The mode is left unmarked here, so the next ownership pass hands it over once
                // the enemy has a controller.
                game->SetControlMode(entry, kControlNetwork);
            }
        } else {
            SetDrivenHere(record, false);
            if (!host) game->SetControlMode(entry, kControlNetwork);
        }
        ++j;
    }
    // Clears what an earlier, longer table left behind. ValidRecord checks the flag and not
    // m_count, so stale flags would let packets reach old entries.
    for (zk_int32 k = j; k < kRecordCount; ++k) {
        m_records[k].flags = 0;
        m_records[k].entry = nullptr;
    }
    m_count = j;
}

// Returns a squared range, ready to compare with Distance2.
zk_float32 NetEnemyManager::RangeOf(const NetEnemyRecord& record) const {
    INetEnemyGame* game = NetGetEnemyGame();
    return game != nullptr && game->HasWideRange(record.entry) ? kWideRange2 : kRange2;
}

// Sorts each valid record into one of three cases: bound to the world owner, owned here, or owned
// elsewhere or by nobody. Only the last is decided by distance. The caller holds the lock.
void NetEnemyManager::OwnershipPass(const Context& context, zk_float32 frameSeconds) {
    INetEnemyGame* game = context.game;
    if (!context.session->IsMemberReady(context.session->GetOwnHandle())) return;
    // Only a guest can find this true; the host's enemies are never treated as abandoned.
    const bool worldOwnerGone = !context.host && !game->HasCharacterOfId(kWorldOwner);
    for (zk_int32 i = 0; i < m_count; ++i) {
        NetEnemyRecord& record = m_records[i];
        if ((record.flags & NetEnemyRecord::kValid) == 0) continue;
        void* entry = record.entry;
        // Counts the seconds since the last change of owner. It gates claims, grants and the
        // settling of a claim.
        record.timer += frameSeconds;
        // A bond may appear after the table was built, so the host looks for it again on records
        // that name the world owner.
        if (context.host && record.owner == kWorldOwner &&
            (record.flags & NetEnemyRecord::kWorldOwnerBound) == 0 && game->IsBoundToWorldOwner(entry))
            record.flags |= NetEnemyRecord::kWorldOwnerBound;

        if ((record.flags & NetEnemyRecord::kWorldOwnerBound) != 0) {
            const bool controller = game->HasController(entry);
            if (worldOwnerGone && record.owner != context.ownId && controller) {
                // Nobody drives the world owner's enemies any more: this machine takes them.
                record.owner = context.ownId;
                // Pending without unsettled marks a forced claim. No request is sent for it, and
                // ReceiveNotice knows the pattern and leaves the claim alone.
                record.flags = static_cast<zk_uint8>((record.flags & ~NetEnemyRecord::kUnsettled) |
                                                     NetEnemyRecord::kClaimPending);
                SetDrivenHere(record, true);
                game->SetControlMode(entry, kControlGuest);
            }
            // Covers a controller that came into being only after the record was set up.
            if ((record.flags & NetEnemyRecord::kModeHandedOver) == 0 && controller)
                TakeMode(record,
                         (record.flags & NetEnemyRecord::kClaimPending) != 0 ? kControlGuest : kControlHost);
            continue;
        }

        if (record.owner == context.ownId) {
            if (!game->HasCharacter(entry)) {
                // Without a character there is nothing to drive or send, so the enemy is offered
                // to the others.
                ReleaseEnemy(i, kReleaseGone);
            } else if (!context.host && game->IsBoundToWorldOwner(entry)) {
                // A guest may not keep an enemy that has become the world owner's. The reason
                // tells the host to claim it whatever the distance.
                ReleaseEnemy(i, kReleaseNotKept);
            } else {
                // A claim without an answer for this long keeps only the pending bit. From then on
                // it looks like a forced one, so neither a late refusal nor a notice naming
                // another machine undoes it.
                if (record.timer >= kSettleSeconds)
                    record.flags &= static_cast<zk_uint8>(~NetEnemyRecord::kUnsettled);
                if ((record.flags & NetEnemyRecord::kModeHandedOver) == 0 && game->HasController(entry))
                    TakeMode(record, (record.flags & NetEnemyRecord::kClaimPending) != 0 ? kControlGuest
                                                                                         : kControlHost);
            }
            continue;
        }

        if (!game->HasCharacter(entry) || !context.hasLocalPosition) continue;
        zk_float32 enemy[3];
        if (!game->GetPosition(entry, enemy)) continue;
        const zk_float32 mine = NetEnemyManagerDetail::Distance2(enemy, context.localPosition);
        const zk_float32 range = RangeOf(record);
        if (record.owner == kNoOwner) {
            // The host may take a free enemy at once. A guest waits kClaimSeconds after the last
            // change, which leaves time for an earlier claim to become known.
            if ((context.host || record.timer >= kClaimSeconds) && mine < range &&
                RequestOwnership(i, kNoOwner)) {
                record.flags &= static_cast<zk_uint8>(~NetEnemyRecord::kModeHandedOver);
                TakeMode(record, context.host ? kControlHost : kControlGuest);
            }
            continue;
        }
        const NetEnemyRemotePlayer* owner = context.FindRemote(record.owner);
        // An owner that is no longer among the players has its protection time cut short, leaving
        // only the range test.
        if (owner == nullptr) record.timer = kClaimSeconds;
        if (record.timer < kClaimSeconds || mine >= range) continue;
        bool claim = owner == nullptr;
        if (!claim) {
            const zk_float32 theirs = NetEnemyManagerDetail::Distance2(enemy, owner->position);
            // Being closer is not enough: the owner must be out of range, or this player within
            // the near distance and the owner beyond it. Two players both near the enemy therefore
            // do not pass it back and forth.
            claim = theirs >= range || (mine <= kNearRange2 && theirs > kNearRange2);
        }
        if (claim && RequestOwnership(i, context.ownId)) TakeMode(record, kControlGuest);
    }
}

// Takes the enemy at once and asks afterwards. The host's word is final, so it sends a notice and
// keeps no claim bits; a guest stays pending until a notice or refusal comes. Returns whether the
// packet was sent, and on false the former owner is back.
bool NetEnemyManager::RequestOwnership(zk_int32 index, zk_int16 requestedOwner) {
    // Update and OnReceivePacket already hold this lock when they lead here, so the mutex must let
    // the same thread take it again.
    Lock lock(m_lock);
    NetEnemyRecord* record = ValidRecord(index);
    Context context;
    if (record == nullptr || !MakeContext(context)) return false;
    const zk_int16 previous = record->owner;
    // Kept for ReceiveRefusal, which restores this owner.
    record->previousOwner = previous;
    record->owner = context.ownId;
    record->flags |= NetEnemyRecord::kClaimPending | NetEnemyRecord::kUnsettled;
    record->timer = 0.0f;
    const zk_uint8 claimBits = NetEnemyRecord::kClaimPending | NetEnemyRecord::kUnsettled;
    zk_uint8 body[4] = {0, 0, static_cast<zk_uint8>(index), 0};
    bool sent;
    if (context.host) {
        NetEnemyManagerDetail::Write16(body, static_cast<zk_uint16>(context.ownId));
        sent = context.session->SendToAll(NetEnemyManagerDetail::kNotice, body, sizeof body);
        record->flags &= static_cast<zk_uint8>(~claimBits);
    } else {
        // The id names an owner, not always the requester: after a release it is the machine that
        // let go. The host grants at once if its own record still shows that owner.
        const zk_int16 requested = requestedOwner == kNoOwner ? context.ownId : requestedOwner;
        NetEnemyManagerDetail::Write16(body, static_cast<zk_uint16>(requested));
        // Tells the host that the enemy looked unowned from here. The host then refuses if it can
        // still place an owner.
        body[3] = previous == kNoOwner ? 1 : 0;
        sent = context.session->SendToHost(NetEnemyManagerDetail::kRequest, body, sizeof body);
        if (!sent) record->flags &= static_cast<zk_uint8>(~claimBits);
    }
    // The timer stays at zero after a failed send, so a guest waits kClaimSeconds before trying
    // again.
    if (!sent) record->owner = previous;
    return sent;
}

void NetEnemyManager::ReleaseEnemy(zk_int32 index, zk_uint8 reason) {
    Lock lock(m_lock);
    NetEnemyRecord* record = ValidRecord(index);
    Context context;
    if (record == nullptr || !MakeContext(context)) return;
    // Read before the claim bits are cleared below, since it decides whether a packet goes out.
    const bool wasPending = (record->flags & NetEnemyRecord::kClaimPending) != 0;
    record->owner = kNoOwner;
    record->previousOwner = context.ownId;
    record->flags &= static_cast<zk_uint8>(~(NetEnemyRecord::kClaimPending | NetEnemyRecord::kUnsettled));
    record->timer = 0.0f;
    SetDrivenHere(*record, false);
    context.game->SetControlMode(record->entry, kControlNetwork);
    if (reason == kReleaseNotKept) record->flags |= NetEnemyRecord::kWorldOwnerBound;
    // A claim the host never confirmed is dropped silently; only a confirmed owner broadcasts its
    // AI values.
    if (wasPending) return;
    NetEnemyAiValues ai;
    context.game->GetAiValues(record->entry, ai);
    // Layout: group1 at 0, the low 24 bits of group2 at 4, five bits of data2 at 7, data1 at 8,
    // the low half of data2 at 12, the flag block at 14, index at 20, reason at 21. The flag block
    // must not exceed six bytes, or it would run into the index.
    zk_uint8 body[NetEnemyManagerDetail::kReleaseSize] = {};
    NetEnemyManagerDetail::Write32(body + 0, ai.group1);
    NetEnemyManagerDetail::Write16(body + 4, static_cast<zk_uint16>(ai.group2));
    body[6] = static_cast<zk_uint8>(ai.group2 >> 16);
    // Bit 17 goes to bit 1 and bits 18-21 go to bits 2-5: data2 of 0x60000 gives 6. Bit 16 is left
    // out, as it only concerns who drives the enemy on one machine.
    body[7] = static_cast<zk_uint8>(((ai.data2 >> 17) & 1u) << 1 | ((ai.data2 >> 18) & 0xFu) << 2);
    NetEnemyManagerDetail::Write32(body + 8, ai.data1);
    NetEnemyManagerDetail::Write16(body + 12, static_cast<zk_uint16>(ai.data2));
    std::memcpy(body + 14, ai.flagBlock, sizeof ai.flagBlock);
    body[20] = static_cast<zk_uint8>(index);
    body[21] = reason;
    context.session->SendToAll(NetEnemyManagerDetail::kRelease, body, sizeof body);
}

// Queues the enemies owned here, sends up to kMaxStates of the most urgent in one packet and lets
// the rest gain priority. The timer starts again from zero, so at most one packet leaves per
// kSendInterval.
void NetEnemyManager::SendStates(const Context& context, zk_float32 frameSeconds) {
    m_sendTimer += frameSeconds;
    if (m_sendTimer < kSendInterval) return;
    m_sendTimer = 0.0f;
    // Requires the valid bit set and the pending bit clear, so a guest sends no states for an
    // enemy the host has not yet granted.
    const zk_uint8 mine = NetEnemyRecord::kValid | NetEnemyRecord::kClaimPending;
    zk_int32 next = m_count;
    for (zk_int32 i = 0; i < m_count; ++i) {
        const NetEnemyRecord& record = m_records[i];
        if ((record.flags & mine) != NetEnemyRecord::kValid || record.owner != context.ownId) continue;
        const zk_uint8 index = static_cast<zk_uint8>(i);
        // An enemy still waiting from before keeps its raised priority and is not queued twice.
        if (m_queued.count(index) != 0) continue;
        // With ten records the ordinary enemies get 10, 9, 8 and so on, while those bound to the
        // world owner get 100 and go out first.
        const zk_int32 priority =
            (record.flags & NetEnemyRecord::kWorldOwnerBound) != 0 ? m_count * 10 : next--;
        m_sendQueue.emplace(priority, index);
        m_queued.insert(index);
    }
    zk_uint8 body[kStateSize * kMaxStates];
    zk_int32 states = 0;
    while (states < kMaxStates && !m_sendQueue.empty()) {
        // The queue is sorted with the greatest priority first. The index is copied out before the
        // erase, which would invalidate the iterator.
        const zk_uint8 index = m_sendQueue.begin()->second;
        m_sendQueue.erase(m_sendQueue.begin());
        const NetEnemyRecord& record = m_records[index];
        // An enemy given away since it was queued is no longer this machine's to send.
        if ((record.flags & mine) != NetEnemyRecord::kValid || record.owner != context.ownId) continue;
        NetEnemyStateValues state;
        // A skipped enemy uses up no place in the packet and can be queued again by a later pass.
        if (!context.game->HasCharacter(record.entry) || !context.game->ReadState(record.entry, state))
            continue;
        // Each state is three floats at 0, yaw at 12, the flag bits at 14 and the packed word at
        // 16. ReceiveStates reads the same layout, so the two must change together.
        zk_uint8* out = body + states * kStateSize;
        for (int k = 0; k < 3; ++k) NetEnemyManagerDetail::WriteFloat(out + 4 * k, state.position[k]);
        NetEnemyManagerDetail::Write16(out + 12, static_cast<zk_uint16>(NetQuantizeAngle16(state.yaw)));
        const zk_uint16 bits =
            static_cast<zk_uint16>((state.entityBits & 0x0FFFu) | ((state.stateBits & 3u) << 12) |
                                   (state.entryFlag8 ? 0x4000u : 0u) | (state.statusFlag ? 0x8000u : 0u));
        NetEnemyManagerDetail::Write16(out + 14, bits);
        zk_int32 hp = state.hitPoints;
        if (hp < NetEnemyManagerDetail::kHitPointsMin) hp = NetEnemyManagerDetail::kHitPointsMin;
        if (hp > NetEnemyManagerDetail::kHitPointsMax) hp = NetEnemyManagerDetail::kHitPointsMax;
        // Hit points fill bits 0-20, the index bits 21-28 and the animation flag bit 29. For
        // example, 100 hit points at index 3 give 0x600064.
        const zk_uint32 word = (static_cast<zk_uint32>(hp) & 0x1FFFFFu) |
                               (static_cast<zk_uint32>(index) << 21) |
                               (state.animationFlag ? (1u << 29) : 0u);
        NetEnemyManagerDetail::Write32(out + 16, word);
        ++states;
    }
    if (states > 0)
        context.session->SendToAll(NetPacketId::kEnemy, body, static_cast<zk_uint16>(states * kStateSize));
    // What is left waits with a higher priority, so that no enemy is starved.
    std::multimap<zk_int32, zk_uint8, std::greater<zk_int32>> remaining;
    // Rebuilt from what is left, so that enemies just sent may be queued again.
    m_queued.clear();
    for (const auto& queued : m_sendQueue) {
        // With ten records a leftover of priority 4 becomes 14, ahead of any newly queued ordinary
        // enemy, whose best is 10, but still behind a bound one at 100.
        remaining.emplace(queued.first + m_count, queued.second);
        m_queued.insert(queued.second);
    }
    m_sendQueue.swap(remaining);
}

// The gate for every index that comes out of a packet: one out of range or without the valid flag
// gives null. The caller must hold the lock, because this method takes none.
NetEnemyRecord* NetEnemyManager::ValidRecord(zk_int32 index) const {
    if (m_records == nullptr || index < 0 || index >= kRecordCount) return nullptr;
    NetEnemyRecord& record = m_records[index];
    return (record.flags & NetEnemyRecord::kValid) != 0 ? &record : nullptr;
}

// Looks up by sync id without checking the valid flag, so callers test it themselves.
const NetEnemyRecord* NetEnemyManager::TrackedRecord(zk_uint16 syncId) const {
    if (m_records == nullptr) return nullptr;
    const auto found = m_idMap.find(syncId);
    return found != m_idMap.end() ? &m_records[found->second] : nullptr;
}

// Returns the record whether or not it is valid. The pointer refers to the manager's own storage,
// which Finalize frees.
const NetEnemyRecord* NetEnemyManager::GetRecord(zk_int32 index) const {
    Lock lock(m_lock);
    if (m_records == nullptr || index < 0 || index >= kRecordCount) return nullptr;
    return &m_records[index];
}

// Returns -1 for an id that is not in the table.
zk_int32 NetEnemyManager::FindIndex(zk_uint16 syncId) const {
    Lock lock(m_lock);
    const auto found = m_idMap.find(syncId);
    return found != m_idMap.end() ? found->second : -1;
}

bool NetEnemyManager::IsWorldOwnerGone() const {
    Lock lock(m_lock);
    Context context;
    if (!MakeContext(context)) return false;
    // The same test OwnershipPass uses before it forces a claim.
    return !context.host && !context.game->HasCharacterOfId(kWorldOwner);
}

// ---- Ownership queries and AI values

bool NetEnemyManager::IsOwnedLocally(zk_uint16 syncId) const {
    Lock lock(m_lock);
    const NetEnemyRecord* record = TrackedRecord(syncId);
    // An enemy outside the table is not shared with anyone, so it counts as this machine's own.
    if (record == nullptr || (record->flags & NetEnemyRecord::kValid) == 0) return true;
    INetEnemyGame* game = NetGetEnemyGame();
    return game != nullptr && record->owner == game->GetOwnId();
}

bool NetEnemyManager::IsUnownedOrInvalid(zk_uint16 syncId) const {
    Lock lock(m_lock);
    const NetEnemyRecord* record = TrackedRecord(syncId);
    // An unknown id gives false here, although a tracked record that is no longer valid gives
    // true.
    if (record == nullptr) return false;
    return (record->flags & NetEnemyRecord::kValid) == 0 || record->owner == kNoOwner;
}

bool NetEnemyManager::IsDrivenLocally(zk_uint16 syncId) const {
    Lock lock(m_lock);
    const NetEnemyRecord* record = TrackedRecord(syncId);
    if (record == nullptr || (record->flags & NetEnemyRecord::kValid) == 0) return true;
    INetEnemyGame* game = NetGetEnemyGame();
    // For a tracked enemy this holds only while this machine's claim is pending. Once a notice
    // confirms the claim it turns false, even though the owner is the same.
    return game != nullptr && record->owner == game->GetOwnId() &&
           (record->flags & NetEnemyRecord::kClaimPending) != 0;
}

bool NetEnemyManager::IsTrackedAndValid(zk_uint16 syncId) const {
    Lock lock(m_lock);
    const NetEnemyRecord* record = TrackedRecord(syncId);
    return record != nullptr && (record->flags & NetEnemyRecord::kValid) != 0;
}

void NetEnemyManager::ApplyAiPacket(zk_uint8 type, const zk_uint8 (&body)[12], bool fromNetwork) {
    // The sync id sits at bytes 8 and 9 behind the payload, of which a flag packet uses only the
    // first six bytes. No lock is needed here, since each of the called methods takes it.
    const zk_uint16 syncId = NetEnemyManagerDetail::Read16(body + 8);
    if (type == NetPacketId::kAiFlag) {
        zk_uint8 payload[6];
        std::memcpy(payload, body, sizeof payload);
        ApplyAiFlag(syncId, payload, fromNetwork);
    } else if (type == NetPacketId::kAiData) {
        ApplyAiData(syncId, NetEnemyManagerDetail::Read32(body), NetEnemyManagerDetail::Read32(body + 4),
                    fromNetwork);
    } else if (type == NetPacketId::kAiGroup) {
        ApplyAiGroup(syncId, NetEnemyManagerDetail::Read32(body), NetEnemyManagerDetail::Read32(body + 4),
                     fromNetwork);
    }
}

namespace NetEnemyManagerDetail {
// The entry of a valid record that takes AI values now, or null.
void* AiEntry(const NetEnemyRecord* record, bool fromNetwork) {
    if (record == nullptr || (record->flags & NetEnemyRecord::kValid) == 0 || record->entry == nullptr)
        return nullptr;
    // While this machine's own claim is pending, values from the network are dropped so they do
    // not overwrite those of the enemy it already drives. Local changes still pass.
    if (fromNetwork && (record->flags & NetEnemyRecord::kClaimPending) != 0) return nullptr;
    // Checking the game here lets the three callers use it without a test of their own.
    return NetGetEnemyGame() != nullptr ? record->entry : nullptr;
}
}  // namespace NetEnemyManagerDetail

void NetEnemyManager::ApplyAiFlag(zk_uint16 syncId, const zk_uint8 (&payload)[6], bool fromNetwork) {
    Lock lock(m_lock);
    void* entry = NetEnemyManagerDetail::AiEntry(TrackedRecord(syncId), fromNetwork);
    if (entry == nullptr) return;
    INetEnemyGame* game = NetGetEnemyGame();
    NetEnemyAiValues values;
    game->GetAiValues(entry, values);
    std::memcpy(values.flagBlock, payload, sizeof values.flagBlock);
    game->SetAiValues(entry, values);
    // The call gets only the entry, so the new flag block must already be stored.
    game->HandAiFlagToAi(entry);
}

void NetEnemyManager::ApplyAiData(zk_uint16 syncId, zk_uint32 word1, zk_uint32 word2, bool fromNetwork) {
    Lock lock(m_lock);
    void* entry = NetEnemyManagerDetail::AiEntry(TrackedRecord(syncId), fromNetwork);
    if (entry == nullptr) return;
    INetEnemyGame* game = NetGetEnemyGame();
    NetEnemyAiValues values;
    game->GetAiValues(entry, values);
    values.data1 = word1;
    // Who drives the enemy here is this machine's own business.
    values.data2 = (word2 & ~kDrivenHereBit) | (values.data2 & kDrivenHereBit);
    game->SetAiValues(entry, values);
}

void NetEnemyManager::ApplyAiGroup(zk_uint16 syncId, zk_uint32 word1, zk_uint32 word2, bool fromNetwork) {
    Lock lock(m_lock);
    void* entry = NetEnemyManagerDetail::AiEntry(TrackedRecord(syncId), fromNetwork);
    if (entry == nullptr) return;
    INetEnemyGame* game = NetGetEnemyGame();
    NetEnemyAiValues values;
    // Read first so that the flag block and data words are written back unchanged beside the new
    // group words.
    game->GetAiValues(entry, values);
    values.group1 = word1;
    values.group2 = word2;
    game->SetAiValues(entry, values);
}

// ---- Received packets

void NetEnemyManager::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                                      const ZKJT::JTPlayerDataHandle& sender) {
    Lock lock(m_lock);
    if (m_records == nullptr || body == nullptr) return;
    INetEnemyGame* game = NetGetEnemyGame();
    INetSessionManager* session = NetGetSessionManager();
    // Checked once here, under the lock, so the handlers below can use the game without testing it
    // again.
    if (game == nullptr || session == nullptr) return;
    zk_int16 senderId = kWorldOwner;
    // A sender the game cannot map to an id is ignored, since the handlers record it as an owner
    // or measure from its position.
    if (!game->GetIdOfMember(sender, senderId)) return;
    // Notices and refusals decide who drives an enemy: only the host may send them.
    const bool fromHost = sender.IsValid() && sender == session->GetHostHandle();
    switch (type) {
        case NetPacketId::kEnemy:
            ReceiveStates(body, length, senderId);
            break;
        case NetEnemyManagerDetail::kRequest:
            ReceiveRequest(body, length, sender, senderId);
            break;
        case NetEnemyManagerDetail::kNotice:
            if (fromHost) ReceiveNotice(body, length);
            break;
        case NetEnemyManagerDetail::kRelease:
            ReceiveRelease(body, length, senderId);
            break;
        case NetEnemyManagerDetail::kRefusal:
            if (fromHost) ReceiveRefusal(body, length);
            break;
        default:
            break;
    }
}

void NetEnemyManager::ReceiveStates(const zk_uint8* body, zk_uint16 length, zk_int16 senderId) {
    INetEnemyGame* game = NetGetEnemyGame();
    const zk_int16 ownId = game->GetOwnId();
    // Reads no more than a full packet's worth, and the loop condition ignores a partial state at
    // the end.
    const zk_int32 size = length < kStateSize * kMaxStates ? length : kStateSize * kMaxStates;
    for (zk_int32 at = 0; at + kStateSize <= size; at += kStateSize) {
        const zk_uint8* in = body + at;
        const zk_uint16 bits = NetEnemyManagerDetail::Read16(in + 14);
        const zk_uint32 word = NetEnemyManagerDetail::Read32(in + 16);
        NetEnemyRecord* record = ValidRecord(static_cast<zk_int32>((word >> 21) & 0xFFu));
        // The owner's own simulation is the source of truth, so states for an enemy owned here are
        // skipped, even while its claim is still pending.
        if (record == nullptr || record->owner == ownId || record->entry == nullptr) continue;
        NetEnemyStateValues state;
        bool finite = true;
        for (int k = 0; k < 3; ++k) {
            state.position[k] = NetEnemyManagerDetail::ReadFloat(in + 4 * k);
            finite = finite && std::isfinite(state.position[k]);
        }
        // A position that is no number would poison the character's motion.
        if (!finite) continue;
        // A state for an unowned enemy shows who drives it, so the record learns its owner even
        // without a notice. This comes after the check of the position, so a rejected state
        // changes nothing.
        if (record->owner == kNoOwner) record->owner = senderId;
        state.yaw = NetDequantizeAngle16(static_cast<zk_int16>(NetEnemyManagerDetail::Read16(in + 12)));
        state.entityBits = static_cast<zk_uint16>(bits & 0x0FFFu);
        state.stateBits = static_cast<zk_uint8>((bits >> 12) & 3u);
        state.entryFlag8 = (bits & 0x4000u) != 0;
        state.statusFlag = (bits & 0x8000u) != 0;
        // Bits 0-20 are a signed 21-bit value.
        const zk_uint32 raw = word & 0x1FFFFFu;
        // Bit 20 is the sign: 0x1FFFFF becomes 2097151 - 2097152 = -1.
        state.hitPoints =
            (raw & 0x100000u) != 0 ? static_cast<zk_int32>(raw) - 0x200000 : static_cast<zk_int32>(raw);
        state.animationFlag = (word & (1u << 29)) != 0;
        // Not sent, but rebuilt from the other fields: 100 hit points, state bits 2, the animation
        // flag set and the status flag clear give 0x01 + 0x20 + 0x80 = 0xA1.
        state.motionStatus = static_cast<zk_uint8>(
            (state.hitPoints >= 1 ? 0x01u : 0u) | (state.statusFlag ? 0x08u : 0u) |
            (static_cast<zk_uint32>(state.stateBits) << 4) | (state.animationFlag ? 0x80u : 0u));
        game->ApplyState(record->entry, state);
    }
}

// Runs on the host only. A grant becomes a notice to all, while a refusal goes to the requester
// alone.
void NetEnemyManager::ReceiveRequest(const zk_uint8* body, zk_uint16 length,
                                     const ZKJT::JTPlayerDataHandle& sender, zk_int16 senderId) {
    if (length < NetEnemyManagerDetail::kRequestSize) return;
    Context context;
    if (!MakeContext(context) || !context.host) return;
    const zk_int16 requested = static_cast<zk_int16>(NetEnemyManagerDetail::Read16(body));
    const zk_int32 index = body[2];
    const bool madeForUnowned = (body[3] & 1u) != 0;
    NetEnemyRecord* record = ValidRecord(index);
    if (record == nullptr) return;
    // Naming the owner the host has on record, or the host itself, is granted without a look at
    // time or distance.
    bool grant = requested == record->owner || requested == context.ownId;
    zk_uint8 code = kRefused;
    if (!grant) {
        bool test = false;
        zk_float32 enemy[3];
        // If the game cannot place the enemy, the test stays false and the request is refused.
        if (context.game->GetPosition(record->entry, enemy)) {
            zk_float32 ownerAt[3], requesterAt[3];
            const bool ownerKnown = context.PositionOf(record->owner, ownerAt);
            const bool requesterKnown = context.PositionOf(senderId, requesterAt);
            // An enemy reported as unowned is refused when its owner can still be placed.
            // Otherwise an owner nobody can place loses the enemy, and a requester that cannot be
            // placed does not get it.
            if (madeForUnowned && ownerKnown)
                test = false;
            else if (!ownerKnown)
                test = true;
            else if (!requesterKnown)
                test = false;
            else {
                const zk_float32 range = RangeOf(*record);
                const zk_float32 theirs = NetEnemyManagerDetail::Distance2(enemy, requesterAt);
                const zk_float32 owners = NetEnemyManagerDetail::Distance2(enemy, ownerAt);
                // Mirrors the claim rule of OwnershipPass. If the two differed, guests would keep
                // making claims that the host turns down.
                test = theirs < range && (owners >= range || (theirs <= kNearRange2 && owners > kNearRange2));
            }
        }
        // A recent change of owner is protected for kClaimSeconds, even when the distances favour
        // the requester.
        grant = record->timer >= kClaimSeconds && test;
        if ((record->flags & NetEnemyRecord::kWorldOwnerBound) != 0) {
            grant = false;
            // This code makes the requester mark the enemy as bound, which stops it from asking
            // again.
            code = kRefusedWorldOwner;
        }
    }
    if (!grant) {
        const zk_uint8 refusal[NetEnemyManagerDetail::kRefusalSize] = {static_cast<zk_uint8>(index), code};
        context.session->SendToMember(NetEnemyManagerDetail::kRefusal, refusal, sizeof refusal, sender);
        return;
    }
    const zk_int16 previous = record->owner;
    record->previousOwner = previous;
    record->owner = senderId;
    record->flags &= static_cast<zk_uint8>(~(NetEnemyRecord::kClaimPending | NetEnemyRecord::kUnsettled));
    record->timer = 0.0f;
    zk_uint8 notice[NetEnemyManagerDetail::kNoticeSize] = {0, 0, static_cast<zk_uint8>(index), 0};
    NetEnemyManagerDetail::Write16(notice, static_cast<zk_uint16>(senderId));
    // If the notice cannot be sent, the old owner is put back and the host keeps driving, so its
    // record does not move on without the others.
    if (!context.session->SendToAll(NetEnemyManagerDetail::kNotice, notice, sizeof notice)) {
        record->owner = previous;
        return;
    }
    // Only when the host itself was driving is there anything to hand over, and only after the
    // notice has gone out.
    if (previous == context.ownId) {
        SetDrivenHere(*record, false);
        context.game->SetControlMode(record->entry, kControlNetwork);
    }
}

// Applies the host's decision: either another machine owns the enemy and this one lets go, or this
// machine's claim is confirmed.
void NetEnemyManager::ReceiveNotice(const zk_uint8* body, zk_uint16 length) {
    if (length < NetEnemyManagerDetail::kNoticeSize) return;
    NetEnemyRecord* record = ValidRecord(body[2]);
    INetEnemyGame* game = NetGetEnemyGame();
    if (record == nullptr) return;
    const zk_int16 newOwner = static_cast<zk_int16>(NetEnemyManagerDetail::Read16(body));
    const zk_int16 ownId = game->GetOwnId();
    const zk_uint8 claimBits = NetEnemyRecord::kClaimPending | NetEnemyRecord::kUnsettled;
    if (newOwner != ownId) {
        if (record->owner == ownId) {
            // A claim this machine forced (the world owner is gone) is not taken back.
            if ((record->flags & claimBits) == NetEnemyRecord::kClaimPending) return;
            SetDrivenHere(*record, false);
            game->SetControlMode(record->entry, kControlNetwork);
        }
        record->previousOwner = record->owner;
        record->owner = newOwner;
        record->flags &= static_cast<zk_uint8>(~claimBits);
        record->timer = 0.0f;
        return;
    }
    record->flags &= static_cast<zk_uint8>(~claimBits);
    record->owner = ownId;
    record->timer = 0.0f;
    // Moves from the guest mode used while a claim is pending to the mode of a confirmed owner.
    // With the pending bit gone, SendStates begins to send this enemy.
    TakeMode(*record, kControlHost);
}

// Takes over the AI values of the former owner first, then decides whether to claim the enemy, so
// a new driver carries on from where the old one stopped.
void NetEnemyManager::ReceiveRelease(const zk_uint8* body, zk_uint16 length, zk_int16 senderId) {
    if (length < NetEnemyManagerDetail::kReleaseSize) return;
    const zk_int32 index = body[20];
    NetEnemyRecord* record = ValidRecord(index);
    Context context;
    if (record == nullptr || record->entry == nullptr || !MakeContext(context)) return;
    INetEnemyGame* game = context.game;
    const zk_uint8 reason = body[21];
    NetEnemyAiValues ai;
    // The packet does not carry every bit, so the local values are the base. Bit 16 and bits 22-31
    // of data2 and the top byte of group2 stay as they are here.
    game->GetAiValues(record->entry, ai);
    std::memcpy(ai.flagBlock, body + 14, sizeof ai.flagBlock);
    ai.data1 = NetEnemyManagerDetail::Read32(body + 8);
    // Undoes the packing of ReleaseEnemy: a byte of 6 gives bits 17 and 18, which is 0x60000.
    const zk_uint32 carried = (static_cast<zk_uint32>((body[7] >> 1) & 1u) << 17) |
                              (static_cast<zk_uint32>((body[7] >> 2) & 0xFu) << 18);
    ai.data2 = (ai.data2 & ~(0xFFFFu | NetEnemyManagerDetail::kReleasedAiBits)) |
               NetEnemyManagerDetail::Read16(body + 12) | carried;
    ai.group1 = NetEnemyManagerDetail::Read32(body);
    ai.group2 = (ai.group2 & 0xFF000000u) | NetEnemyManagerDetail::Read16(body + 4) |
                (static_cast<zk_uint32>(body[6]) << 16);
    game->SetAiValues(record->entry, ai);
    game->HandAiFlagToAi(record->entry);
    if (reason == kReleaseNotKept) record->flags |= NetEnemyRecord::kWorldOwnerBound;

    // An enemy the guest could not keep belongs with the host, which claims it at any distance,
    // while guests leave it alone. For other reasons any machine whose player is in range tries.
    bool claim = context.host && reason == kReleaseNotKept;
    if (!claim && reason != kReleaseNotKept && context.hasLocalPosition) {
        zk_float32 enemy[3];
        claim = game->GetPosition(record->entry, enemy) &&
                NetEnemyManagerDetail::Distance2(enemy, context.localPosition) < RangeOf(*record);
    }
    // Passes the releaser's id, which the host grants at once if it has not yet handled the
    // release itself. If the send fails, the code falls through and the enemy is recorded as
    // unowned.
    if (claim && RequestOwnership(index, senderId)) {
        TakeMode(*record,
                 (record->flags & NetEnemyRecord::kClaimPending) != 0 ? kControlGuest : kControlHost);
        return;
    }
    record->previousOwner = record->owner;
    record->owner = kNoOwner;
    record->timer = 0.0f;
    SetDrivenHere(*record, false);
}

void NetEnemyManager::ReceiveRefusal(const zk_uint8* body, zk_uint16 length) {
    if (length < NetEnemyManagerDetail::kRefusalSize) return;
    NetEnemyRecord* record = ValidRecord(body[0]);
    INetEnemyGame* game = NetGetEnemyGame();
    const zk_uint8 claimBits = NetEnemyRecord::kClaimPending | NetEnemyRecord::kUnsettled;
    // Only an ordinary claim still waiting for its answer is undone. One already confirmed,
    // settled or forced lacks one of the two bits and ignores the refusal.
    if (record == nullptr || record->owner != game->GetOwnId() || (record->flags & claimBits) != claimBits)
        return;
    // Returns to the owner saved by RequestOwnership. The timer restarts as well, so the next
    // attempt waits kClaimSeconds if that owner is still present.
    record->owner = record->previousOwner;
    record->flags &= static_cast<zk_uint8>(~claimBits);
    record->timer = 0.0f;
    SetDrivenHere(*record, false);
    game->SetControlMode(record->entry, kControlNetwork);
    // With this flag OwnershipPass no longer reaches the distance tests for the enemy, so the
    // request is not repeated.
    if (body[1] == kRefusedWorldOwner) record->flags |= NetEnemyRecord::kWorldOwnerBound;
}
