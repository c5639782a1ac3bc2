/*
 * Runs a small fixed table of NPC phantom entries, each stepping through arriving, present and
 * leaving, and keeps it alike on the host and its guests. Requests and received packets only fill
 * lists; Update turns them into phase changes, steps the entries, and on the host sends the same
 * lists out before emptying them. Phase changes go through nextPhase, so effects and messages run
 * when StepEntry takes the new phase up. Deaths and drops travel as pairs of handle and leave kind
 * and start a delay before the phantom leaves. A joining machine gets the table as a snapshot,
 * which the next Update restores before it starts anything new.
 */
#include "Title/Source/Network/Session/NetNpcPhantomManager.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayTypeTable.h"
#include "Title/Source/Network/Session/NetNpcPhantomGame.h"
#include "Title/Source/Network/Session/NetPacketIds.h"
#include "Title/Source/Network/Session/NetNpcPhantomSlots.h"

namespace NetNpcPhantomManagerDetail {

// Borrowed pointer that the methods here fetch afresh and test for null, so it may be swapped or
// removed between calls. Whoever installs an object must set null again before destroying it.
INetNpcPhantomGame* g_game = nullptr;

// Side 2 in the type table is the hostile one; each other value counts as not hostile, which
// includes types that are no phantom types.
bool IsHostile(zk_uint8 type) { return NetMultiplayTypeTable::Column(type, NetMultiplayTypeRow::kSide) == 2; }
bool IsPhantomType(zk_uint8 type) { return NetMultiplayTypeTable::Column(type, NetMultiplayTypeRow::kMultiplierKind) != 0; }
// Both phases are compared, so an entry whose departure is already chosen no longer counts as
// present. That is what lets the first end reason stand against later ones in the same frame.
bool IsPresent(const NetNpcPhantomEntry& entry) {
    return entry.phase == NetNpcPhantomEntry::kPhasePresent && entry.nextPhase == NetNpcPhantomEntry::kPhasePresent;
}

// Only the world's owner says which phantoms come and go.
bool IsFromHost(const ZKJT::JTPlayerDataHandle& sender) {
    // Without a session no packet is accepted. Validity is tested before the comparison so that an
    // empty sender is refused even while the host handle is empty too.
    const INetSessionManager* session = NetGetSessionManager();
    return session != nullptr && sender.IsValid() && sender == session->GetHostHandle();
}

// False without a session or without a valid own handle, in which case Update drops its lists
// unsent.
bool IsLocalHost() {
    const INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    const ZKJT::JTPlayerDataHandle own = session->GetOwnHandle();
    return own.IsValid() && own == session->GetHostHandle();
}

// Reads a list of count words preceded by its count byte; words past the list's room are read
// over and dropped.
bool ReadWordList(ZKUT::ZKSpanReader& reader, zk_uint32 count, NetNpcPhantomGenerateSync::List& out,
                  NetNpcPhantomReadResult& result) {
    // An empty list has no count byte at all, matching WriteWordList; reading one here would eat
    // the first byte of whatever follows.
    if (count == 0) return true;
    // The whole list, count byte included, is measured before anything is read. For 3 words that
    // is 1 + 3 * 4 = 13 bytes.
    if (reader.GetRemaining() < 1 + static_cast<zk_size_t>(count) * 4) {
        result = NetNpcPhantomReadResult::kTruncated;
        return false;
    }
    // The count byte must repeat the count from the header. As it holds one byte, a header count
    // above 255 can never match and is refused here.
    if (reader.ReadU8() != count) {
        result = NetNpcPhantomReadResult::kBadCount;
        return false;
    }
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint32 value = reader.ReadU32LE();
        // Reading goes on when the list is full so that the reader ends up exactly behind this
        // list, where the next one begins.
        if (!out.Full()) out.push_back(value);
    }
    return true;
}

// Appends at position and moves it on. An empty list adds nothing, and the reader knows that from
// the zero in the header.
void WriteWordList(const NetNpcPhantomGenerateSync::List& list, zk_uint8* out, zk_uint32& position) {
    if (list.empty()) return;
    out[position++] = static_cast<zk_uint8>(list.size());
    for (zk_uint32 value : list) {
        ZKUT::StoreLittleEndian32(out + position, value);
        position += 4;
    }
}

}  // namespace NetNpcPhantomManagerDetail

INetNpcPhantomGame* NetGetNpcPhantomGame() { return NetNpcPhantomManagerDetail::g_game; }
void NetSetNpcPhantomGame(INetNpcPhantomGame* game) { NetNpcPhantomManagerDetail::g_game = game; }

// An entry is taken exactly when its type is a phantom type; there is no separate flag. StartEntry
// therefore refuses other types, since an entry filled with one would still look free and its slot
// reservation would be lost.
bool NetNpcPhantomEntry::IsOccupied() const { return NetNpcPhantomManagerDetail::IsPhantomType(type); }

// ---- Snapshot

void NetNpcPhantomSnapshot::Write(zk_uint8 (&out)[kSize]) const {
    // Clears the buffer first so that a byte no field covers goes out as zero instead of stack
    // contents.
    std::memset(out, 0, kSize);
    ZKUT::StoreLittleEndian32(out, count);
    for (zk_uint32 i = 0; i < kRecordCount; ++i) {
        // Records are 16 bytes behind the 4-byte count: record 2 starts at 4 + 2 * 16 = 36 and
        // ends at 52, where the serial is stored.
        zk_uint8* at = out + 4 + i * 16;
        const Record& record = records[i];
        zk_uint32 timeBits = 0;
        // The float's bits are copied into an integer so that the time gets the same little-endian
        // order as the other fields.
        std::memcpy(&timeBits, &record.time, sizeof timeBits);
        ZKUT::StoreLittleEndian32(at, record.handle);
        ZKUT::StoreLittleEndian32(at + 4, static_cast<zk_uint32>(record.phase));
        ZKUT::StoreLittleEndian32(at + 8, timeBits);
        ZKUT::StoreLittleEndian32(at + 12, static_cast<zk_uint32>(record.id));
    }
    ZKUT::StoreLittleEndian16(out + 52, serial);
}

NetNpcPhantomReadResult NetNpcPhantomSnapshot::Read(const zk_uint8* bytes, zk_uint32 length, NetNpcPhantomSnapshot& out) {
    // Reset first, so a caller that ignores a failed result holds an empty snapshot and not an old
    // or half-read one.
    out = NetNpcPhantomSnapshot();
    ZKUT::ZKSpanReader reader(bytes, length);
    if (reader.GetRemaining() < kSize) return NetNpcPhantomReadResult::kTruncated;
    const zk_uint32 count = reader.ReadU32LE();
    if (count > kRecordCount) return NetNpcPhantomReadResult::kTooManyRecords;
    NetNpcPhantomSnapshot read;
    // Each record position is read, even those past count, because the serial lies behind the last
    // of them.
    for (zk_uint32 i = 0; i < kRecordCount; ++i) {
        Record record;
        record.handle = reader.ReadU32LE();
        record.phase = reader.ReadI32LE();
        record.time = reader.ReadF32LE();
        record.id = reader.ReadI32LE();
        // A record names the entry it fills and the phase whose time it sets: both index arrays.
        const bool valid = (static_cast<zk_uint32>(record.id) & 0xFFFF) < NetNpcPhantomManager::kEntryCount &&
                           record.phase >= NetNpcPhantomEntry::kPhaseArriving &&
                           record.phase <= NetNpcPhantomEntry::kPhaseLeaving && std::isfinite(record.time);
        // Bad records are left out and the good ones move up: with count 2 and a bad record 0,
        // record 1 lands in records[0] and the count becomes 1. Nothing is lost by moving, as the
        // entry index is in the id and not in the position. A NaN time must not pass, because the
        // phase timer's comparisons would all fail and the phase would never run out.
        if (i < count && valid) read.records[read.count++] = record;
    }
    read.serial = reader.ReadU16LE();
    out = read;
    return NetNpcPhantomReadResult::kOk;
}

// ---- Packet 82

NetNpcPhantomReadResult NetNpcPhantomGenerateSync::Parse(const zk_uint8* body, zk_uint32 length, List& generated,
                                                         List& ended) {
    // The low half of the header counts the generated handles, the high half the ended ids. Both
    // lists are emptied at the start and again on failure, so the caller never sees one list
    // without the other.
    generated.clear();
    ended.clear();
    ZKUT::ZKSpanReader reader(body, length);
    if (reader.GetRemaining() < 4) return NetNpcPhantomReadResult::kTruncated;
    const zk_uint32 header = reader.ReadU32LE();
    NetNpcPhantomReadResult result = NetNpcPhantomReadResult::kOk;
    if (!NetNpcPhantomManagerDetail::ReadWordList(reader, header & 0xFFFF, generated, result) ||
        !NetNpcPhantomManagerDetail::ReadWordList(reader, header >> 16, ended, result)) {
        generated.clear();
        ended.clear();
    }
    return result;
}

zk_uint32 NetNpcPhantomGenerateSync::Build(const List& generated, const List& ended, zk_uint8 (&out)[kMaxBodySize]) {
    // One handle and one id give the header 0x00010001, then 1 + 4 bytes for each list: 4 + 5 + 5
    // = 14 bytes in all. The return value is that length.
    ZKUT::StoreLittleEndian32(out, (ended.size() << 16) | generated.size());
    zk_uint32 position = 4;
    NetNpcPhantomManagerDetail::WriteWordList(generated, out, position);
    NetNpcPhantomManagerDetail::WriteWordList(ended, out, position);
    return position;
}

void NetNpcPhantomGenerateSync::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                                                const ZKJT::JTPlayerDataHandle& sender) {
    if (type != NetPacketId::kNpcPhantomGenerate || !NetNpcPhantomManagerDetail::IsFromHost(sender)) return;
    // Parsed into locals first, so a malformed packet leaves the lists waiting for Update
    // untouched. A good one replaces them.
    List readGenerated;
    List readEnded;
    if (Parse(body, length, readGenerated, readEnded) != NetNpcPhantomReadResult::kOk) return;
    generated = readGenerated;
    ended = readEnded;
}

// ---- Packet 83

NetNpcPhantomReadResult NetNpcPhantomDeadSync::Parse(const zk_uint8* body, zk_uint32 length, List& pairs) {
    pairs.clear();
    ZKUT::ZKSpanReader reader(body, length);
    if (reader.GetRemaining() < 1) return NetNpcPhantomReadResult::kTruncated;
    const zk_uint32 count = reader.ReadU8();
    // A packet without pairs is an error, since SendLists sends none when there is nothing to
    // tell.
    if (count == 0) return NetNpcPhantomReadResult::kBadCount;
    if (reader.GetRemaining() < static_cast<zk_size_t>(count) * 8) return NetNpcPhantomReadResult::kTruncated;
    for (zk_uint32 i = 0; i < count; ++i) {
        Pair pair;
        pair.handle = reader.ReadU32LE();
        pair.leaveKind = reader.ReadU32LE();
        // Pairs beyond the list's room are dropped; the packet still counts as good.
        if (!pairs.Full()) pairs.push_back(pair);
    }
    return NetNpcPhantomReadResult::kOk;
}

zk_uint32 NetNpcPhantomDeadSync::Build(const List& pairs, zk_uint8 (&out)[kMaxBodySize]) {
    // One count byte, then 8 bytes a pair: two pairs make 1 + 2 * 8 = 17 bytes.
    out[0] = static_cast<zk_uint8>(pairs.size());
    zk_uint32 position = 1;
    for (const Pair& pair : pairs) {
        ZKUT::StoreLittleEndian32(out + position, pair.handle);
        ZKUT::StoreLittleEndian32(out + position + 4, pair.leaveKind);
        position += 8;
    }
    return position;
}

// Keeps at most one pair for a handle, the newest kind winning. CheckStatus adds the same pair
// each frame while a dead phantom is still present, and without this the list would fill with
// copies. A new handle is dropped when the list is full.
void NetNpcPhantomDeadSync::Merge(List& list, const Pair& pair) {
    for (zk_uint32 i = 0; i < list.size(); ++i) {
        if (list[i].handle == pair.handle) {
            list[i].leaveKind = pair.leaveKind;
            return;
        }
    }
    if (!list.Full()) list.push_back(pair);
}

// Removes the first pair of the handle by rebuilding the list without it, which keeps the order of
// the rest. out is written only when a pair is found.
bool NetNpcPhantomDeadSync::TakePending(zk_uint32 handle, Pair* out) {
    List kept;
    bool found = false;
    for (const Pair& pair : pending) {
        if (!found && pair.handle == handle) {
            found = true;
            if (out != nullptr) *out = pair;
        } else {
            kept.push_back(pair);
        }
    }
    pending = kept;
    return found;
}

void NetNpcPhantomDeadSync::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                                            const ZKJT::JTPlayerDataHandle& sender) {
    if (type != NetPacketId::kNpcPhantomDead || !NetNpcPhantomManagerDetail::IsFromHost(sender)) return;
    List pairs;
    if (Parse(body, length, pairs) != NetNpcPhantomReadResult::kOk) return;
    // Merged instead of assigned, so pairs that wait from an earlier packet stay until Update
    // takes them.
    for (const Pair& pair : pairs) Merge(pending, pair);
}

// ---- Directions

zk_int32 NetNpcPhantomDirection::DepartureMessage(zk_uint8 type) {
    // Message shown when the host ended the phantom; 0 means the type has none and Leave shows
    // nothing.
    switch (type) {
        case 1:
        case 3:
            return 1222101;
        case 2:
        case 4:
            return 1222102;
        case 5:
            return 1222103;
        default:
            return 0;
    }
}

void NetNpcPhantomDirection::Leave(INetNpcPhantomGame& game, zk_uint8 type, zk_uint32 handle, zk_int32 endReason) {
    using namespace NetNpcPhantomEndReason;
    // A stay that ran out is reported with the type's own side, while a white door or a drop by
    // the generator is reported as not hostile whatever the type. Death of the character, death of
    // the local player and a map change match no case and leave without report or message.
    switch (endReason) {
        case kTimeUp:
            game.ReportMultiplayResult(type, NetNpcPhantomManagerDetail::IsHostile(type), handle);
            break;
        case kWhiteDoorKind2:
        case kWhiteDoorKind5:
        case kDroppedByGenerator:
            game.ReportMultiplayResult(type, false, handle);
            break;
        case kEndedByHost:
            if (const zk_int32 message = DepartureMessage(type)) game.ShowNameMessage(message, handle);
            break;
        default:
            break;
    }
}

void NetNpcPhantomDirection_HOST::OnArrive(zk_uint8 type, zk_uint32 handle) {
    (void)handle;
    INetNpcPhantomGame* game = NetGetNpcPhantomGame();
    // Only hostile arrivals get the notice; for others the host shows nothing until OnActivate.
    if (game != nullptr && NetNpcPhantomManagerDetail::IsHostile(type)) game->ShowMultiplayNotice(33, type);
}

void NetNpcPhantomDirection_HOST::OnActivate(zk_uint8 type, zk_uint32 handle) {
    (void)type;
    if (INetNpcPhantomGame* game = NetGetNpcPhantomGame()) {
        game->ShowArrivalMessage(handle, true);
        game->StartArrivalRumble();
    }
}

void NetNpcPhantomDirection_HOST::OnLeave(zk_uint8 type, zk_uint32 handle, zk_int32 endReason) {
    if (INetNpcPhantomGame* game = NetGetNpcPhantomGame()) Leave(*game, type, handle, endReason);
}

void NetNpcPhantomDirection_HOST::OnAnnounce(zk_uint8 type, zk_uint32 handle) {
    INetNpcPhantomGame* game = NetGetNpcPhantomGame();
    if (game == nullptr) return;
    game->NotifyPhantomPresent(handle, 1);
    // The present flag is told for each type, but the summon-sign side hears only of types with
    // bit 0 set in column 9.
    if ((NetMultiplayTypeTable::Column(type, 9) & 1) != 0) game->NotifySummonSignOfPhantom(type, 2);
}

void NetNpcPhantomDirection_GUSET::OnArrive(zk_uint8 type, zk_uint32 handle) {
    (void)type;
    (void)handle;
}

void NetNpcPhantomDirection_GUSET::OnActivate(zk_uint8 type, zk_uint32 handle) {
    (void)type;
    if (INetNpcPhantomGame* game = NetGetNpcPhantomGame()) {
        game->ShowArrivalMessage(handle, false);
        game->StartArrivalRumble();
    }
}

void NetNpcPhantomDirection_GUSET::OnLeave(zk_uint8 type, zk_uint32 handle, zk_int32 endReason) {
    if (INetNpcPhantomGame* game = NetGetNpcPhantomGame()) Leave(*game, type, handle, endReason);
}

void NetNpcPhantomDirection_GUSET::OnAnnounce(zk_uint8 type, zk_uint32 handle) {
    (void)type;
    if (INetNpcPhantomGame* game = NetGetNpcPhantomGame()) game->NotifyPhantomPresent(handle, 0);
}

// ---- Manager

NetNpcPhantomManager::NetNpcPhantomManager(NetSummonSlotAreaManager* slots, const NetBasicManager* basic)
    : m_slots(slots), m_basic(basic) {
    // The session is given the addresses of the two sync members, so this object must stay where
    // it is until the destructor has unregistered them. Without a session nothing is registered
    // and the manager works on local lists only.
    if (INetSessionManager* session = NetGetSessionManager()) {
        const bool generate =
            session->RegisterPacketReceiver(NetPacketId::kNpcPhantomGenerate, NetPacketId::kStateArriving, &m_generateSync);
        const bool dead =
            session->RegisterPacketReceiver(NetPacketId::kNpcPhantomDead, NetPacketId::kStateArriving, &m_deadSync);
        // The two results are kept apart so that the destructor removes only what was really
        // registered here, and not a receiver someone else holds for the other packet.
        m_registered = generate || dead;
        m_registeredGenerate = generate;
        m_registeredDead = dead;
    }
}

NetNpcPhantomManager::~NetNpcPhantomManager() {
    // Only the receivers are withdrawn here; the summon slots of occupied entries are given back
    // by ClearAll.
    if (!m_registered) return;
    if (INetSessionManager* session = NetGetSessionManager()) {
        if (m_registeredGenerate) session->UnregisterPacketReceiver(NetPacketId::kNpcPhantomGenerate);
        if (m_registeredDead) session->UnregisterPacketReceiver(NetPacketId::kNpcPhantomDead);
    }
}

// Only lists the handle; the entry starts in the next Update. CanReserve asks without taking a
// slot, so two requests in one frame can both return true although StartEntry finds room for just
// one. True means listed, not started.
bool NetNpcPhantomManager::RequestGenerate(zk_uint32 handle) {
    INetNpcPhantomGame* game = NetGetNpcPhantomGame();
    if (game == nullptr || game->IsGameMultiplayFlag()) return false;
    zk_uint8 type = 0;
    if (!game->ResolveGenerator(handle, &type) || !NetNpcPhantomSlots::CanReserve(m_slots, type) ||
        !game->IsGeneratorActive(handle))
        return false;
    if (m_generateSync.generated.Full()) return false;
    m_generateSync.generated.push_back(handle);
    return true;
}

// Takes an entry id, not a generator handle. The request is dropped silently while the multiplay
// flag is set or the list is full, and Update ignores an id whose entry is not present.
void NetNpcPhantomManager::RequestEnd(zk_int32 id) {
    INetNpcPhantomGame* game = NetGetNpcPhantomGame();
    if ((game != nullptr && game->IsGameMultiplayFlag()) || m_generateSync.ended.Full()) return;
    m_generateSync.ended.push_back(static_cast<zk_uint32>(id));
}

bool NetNpcPhantomManager::StartEntry(zk_uint32 handle, zk_int32 slot, zk_int32 id, bool takeSerial) {
    INetNpcPhantomGame* game = NetGetNpcPhantomGame();
    // Each refusal comes before the entry is touched, so a false return leaves the table and the
    // serial as they were.
    if (game == nullptr || slot < 0 || slot >= kEntryCount || m_entries[slot].IsOccupied()) return false;
    zk_uint8 type = 0;
    if (!game->ResolveGenerator(handle, &type) || !NetNpcPhantomManagerDetail::IsPhantomType(type)) return false;
    zk_uint32 slotKey = 0;
    zk_int32 slotId = -1;
    // The reservation is the last step that can fail. Were another check to follow it, a refusal
    // there would have to release the slot again.
    if (!NetNpcPhantomSlots::ReserveLocal(m_slots, type, &slotKey, &slotId)) return false;
    NetNpcPhantomEntry& entry = m_entries[slot];
    entry.Clear();
    // The serial goes in the high half and the slot in the low half: serial 5 in slot 1 gives
    // 0x00050001. A slot used again thus gets a new id, and an end request for its former phantom
    // does not hit the new one.
    entry.id = takeSerial ? static_cast<zk_int32>((static_cast<zk_uint32>(m_serial) << 16) | static_cast<zk_uint32>(slot))
                          : id;
    entry.handle = handle;
    entry.type = type;
    entry.slotKey = slotKey;
    entry.slotId = slotId;
    // None followed by arriving makes StepEntry see a change, which loads the timer and runs
    // OnArrive.
    entry.phase = NetNpcPhantomEntry::kPhaseNone;
    entry.nextPhase = NetNpcPhantomEntry::kPhaseArriving;
    // Indexed by phase: none, arriving, present, leaving. A negative time means that the phase has
    // no limit.
    entry.durations[0] = -1.0f;
    entry.durations[1] = kArriveTime;
    entry.durations[2] = game->GetStayTime(type);
    entry.durations[3] = kDefaultLeaveTime + game->GetTypeLeaveTime(type);
    // Moves on only when an entry was really filled, and returns to 0 after kSerialLast. Restored
    // entries keep the id they came with and leave the serial alone.
    if (takeSerial) m_serial = m_serial < kSerialLast ? static_cast<zk_uint16>(m_serial + 1) : 0;
    return true;
}

void NetNpcPhantomManager::RestoreSnapshot() {
    INetNpcPhantomGame* game = NetGetNpcPhantomGame();
    // The limits are checked again although Read did so, because ApplySnapshot takes any snapshot,
    // and here the id indexes the entries and the phase indexes the durations.
    const zk_uint32 count = m_pendingSnapshot.count <= NetNpcPhantomSnapshot::kRecordCount
                                ? m_pendingSnapshot.count
                                : NetNpcPhantomSnapshot::kRecordCount;
    for (zk_uint32 i = 0; i < count; ++i) {
        const NetNpcPhantomSnapshot::Record& record = m_pendingSnapshot.records[i];
        const zk_int32 slot = static_cast<zk_int32>(static_cast<zk_uint32>(record.id) & 0xFFFF);
        if (slot >= kEntryCount || record.phase < NetNpcPhantomEntry::kPhaseArriving ||
            record.phase > NetNpcPhantomEntry::kPhaseLeaving || !std::isfinite(record.time))
            continue;
        // A phantom already leaving gets no entry; the generator side is just told that it is
        // gone.
        if (record.phase == NetNpcPhantomEntry::kPhaseLeaving) {
            if (game != nullptr) game->NotifyPhantomGone(record.handle);
            continue;
        }
        if (!StartEntry(record.handle, slot, record.id, false)) continue;
        NetNpcPhantomEntry& entry = m_entries[slot];
        // Overrides the arriving phase set by StartEntry, so a phantom recorded as present skips
        // its arrival. Its remaining time replaces the full one: phase 2 with 42.5 left starts its
        // timer at 42.5 seconds.
        entry.nextPhase = record.phase;
        entry.durations[record.phase] = record.time;
        // Makes StepEntry skip OnActivate, so a phantom that was there before this machine joined
        // brings no arrival message or rumble. OnAnnounce still runs.
        entry.fromNetwork = true;
    }
    // Emptied even if some records could not be started, so a restore is tried once only.
    m_pendingSnapshot = NetNpcPhantomSnapshot();
}

// Called for present entries only, so status keeps its last value once a phantom starts to leave.
// A generator that is no longer active outranks the character's state: a dead phantom of such an
// entry counts as dropped.
void NetNpcPhantomManager::CheckStatus(NetNpcPhantomEntry& entry, INetNpcPhantomGame& game, bool multiplayFlag) {
    zk_uint8 type = 0;
    if (!game.ResolveGenerator(entry.handle, &type)) {
        entry.status = NetNpcPhantomEntry::kStatusNoCharacter;
    } else if (!game.IsGeneratorActive(entry.handle)) {
        entry.status = NetNpcPhantomEntry::kStatusDropped;
    } else {
        const INetNpcPhantomGame::CharacterState state = game.GetCharacterState(entry.handle);
        entry.status = state == INetNpcPhantomGame::kAlive  ? NetNpcPhantomEntry::kStatusAlive
                       : state == INetNpcPhantomGame::kDead ? NetNpcPhantomEntry::kStatusDead
                                                            : NetNpcPhantomEntry::kStatusNoCharacter;
    }
    // The status is refreshed in any case, but with the multiplay flag set this machine starts no
    // departure from it and waits for the host's pairs.
    if (multiplayFlag) return;
    NetNpcPhantomDeadSync::Pair pair;
    pair.handle = entry.handle;
    if (entry.status == NetNpcPhantomEntry::kStatusDropped) pair.leaveKind = NetNpcPhantomEntry::kLeaveDropped;
    else if (entry.status == NetNpcPhantomEntry::kStatusDead) pair.leaveKind = NetNpcPhantomEntry::kLeaveDied;
    else return;
    // pending is used up by this same Update, outgoing is what SendLists passes on to the other
    // machines.
    NetNpcPhantomDeadSync::Merge(m_deadSync.pending, pair);
    NetNpcPhantomDeadSync::Merge(m_deadSync.outgoing, pair);
}

void NetNpcPhantomManager::ReleaseEntry(NetNpcPhantomEntry& entry, bool tellGenerators) {
    if (tellGenerators)
        if (INetNpcPhantomGame* game = NetGetNpcPhantomGame()) game->NotifyPhantomGone(entry.handle);
    // Slot id -1 means that nothing is reserved. Clear must come last, as the calls before it need
    // the handle, type and slot key.
    if (entry.slotId != -1) NetNpcPhantomSlots::ReleaseLocal(m_slots, entry.type, entry.slotKey, entry.slotId);
    entry.Clear();
}

void NetNpcPhantomManager::StepEntry(NetNpcPhantomEntry& entry, NetNpcPhantomDirection& direction, zk_float32 dt) {
    if (entry.phase == NetNpcPhantomEntry::kPhaseNone && entry.nextPhase == NetNpcPhantomEntry::kPhaseNone) return;
    INetNpcPhantomGame* game = NetGetNpcPhantomGame();
    // Takes up the phase chosen earlier, by Update, an outside call or the timers below. The
    // change made at the end of one step thus shows its effects in the next.
    if (entry.nextPhase != entry.phase) {
        entry.phase = entry.nextPhase;
        entry.phaseTimer = entry.durations[entry.phase & 3];
        switch (entry.phase) {
            case NetNpcPhantomEntry::kPhaseNone:
                // Returns at once, since the entry is now empty and the steps below would work on
                // cleared data.
                ReleaseEntry(entry, true);
                return;
            case NetNpcPhantomEntry::kPhaseArriving:
                direction.OnArrive(entry.type, entry.handle);
                break;
            case NetNpcPhantomEntry::kPhasePresent:
                entry.announceStep = NetNpcPhantomEntry::kAnnounceDue;
                break;
            default:
                direction.OnLeave(entry.type, entry.handle, entry.endReason);
                break;
        }
    }
    // True once the time left is shorter than the vanish, or from the first frame if the whole
    // leaving phase is. It repeats each frame until the phase ends and relies on StartVanish
    // ignoring a character that already vanishes.
    if (entry.phase == NetNpcPhantomEntry::kPhaseLeaving && entry.phaseTimer >= 0.0f &&
        entry.phaseTimer < kVanishTime && game != nullptr)
        game->StartVanish(entry.handle, kVanishTime);
    // A negative timer marks a phase without limit and is not counted down.
    if (entry.phaseTimer >= 0.0f) {
        entry.phaseTimer -= dt;
        // An end already chosen this frame keeps its phase and reason.
        if (entry.phaseTimer <= 0.0f && entry.nextPhase == entry.phase) {
            if (entry.phase == NetNpcPhantomEntry::kPhasePresent) entry.endReason = NetNpcPhantomEndReason::kTimeUp;
            // Goes around by the mask: arriving 1 to present 2, present to leaving 3, and (3 + 1)
            // & 3 = 0, none, which releases the entry in the next step.
            entry.nextPhase = (entry.phase + 1) & 3;
        }
    }
    // The step stays due until the character manager's state allows it, so the announcement is
    // delayed and not lost.
    if (entry.announceStep == NetNpcPhantomEntry::kAnnounceDue && game != nullptr &&
        game->GetCharacterManagerState() <= 3) {
        direction.OnAnnounce(entry.type, entry.handle);
        entry.announceStep = NetNpcPhantomEntry::kActivateDue;
    }
    // Can follow the announcement in the same frame, but waits for the character to exist, as it
    // may appear later than the phase begins.
    if (entry.announceStep == NetNpcPhantomEntry::kActivateDue && entry.phase == NetNpcPhantomEntry::kPhasePresent &&
        game != nullptr && game->GetCharacter(entry.handle) != nullptr) {
        if (!entry.fromNetwork) direction.OnActivate(entry.type, entry.handle);
        entry.announceStep = NetNpcPhantomEntry::kAnnounceDone;
    }
    // Runs only while present. A delay set during arrival waits for that phase, and if the stay
    // ran out just above, the entry is no longer present and keeps its time-up reason.
    if (NetNpcPhantomManagerDetail::IsPresent(entry) && entry.leaveTimer > 0.0f) {
        entry.leaveTimer -= dt;
        if (entry.leaveTimer <= 0.0f) {
            entry.leaveTimer = 0.0f;
            entry.nextPhase = NetNpcPhantomEntry::kPhaseLeaving;
            entry.endReason = entry.leaveKind == NetNpcPhantomEntry::kLeaveDied
                                  ? NetNpcPhantomEndReason::kCharacterDied
                                  : NetNpcPhantomEndReason::kDroppedByGenerator;
        }
    }
    if (game != nullptr && entry.IsOccupied() && game->IsPlayerTypeCharacter(entry.handle))
        game->CheckPhantomEffects(entry.handle);
}

void NetNpcPhantomManager::SendLists() {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    // Empty lists send nothing, so a quiet frame costs no packet. Each body buffer has the largest
    // size Build can fill.
    if (!m_generateSync.generated.empty() || !m_generateSync.ended.empty()) {
        zk_uint8 body[NetNpcPhantomGenerateSync::kMaxBodySize];
        const zk_uint32 length = NetNpcPhantomGenerateSync::Build(m_generateSync.generated, m_generateSync.ended, body);
        session->SendToAll(NetPacketId::kNpcPhantomGenerate, body, static_cast<zk_uint16>(length));
    }
    if (!m_deadSync.outgoing.empty()) {
        zk_uint8 body[NetNpcPhantomDeadSync::kMaxBodySize];
        const zk_uint32 length = NetNpcPhantomDeadSync::Build(m_deadSync.outgoing, body);
        session->SendToAll(NetPacketId::kNpcPhantomDead, body, static_cast<zk_uint16>(length));
    }
}

void NetNpcPhantomManager::Update(zk_float32 frameSeconds) {
    using namespace NetNpcPhantomManagerDetail;
    // Comes first so that restored phantoms get the slots named in their ids before new ones take
    // the free slots.
    if (m_pendingSnapshot.count != 0) RestoreSnapshot();

    // Each handle goes to the first free slot. The loop stops there even if StartEntry refuses,
    // since another slot would not change the answer; with no free slot the handle is dropped.
    for (zk_uint32 handle : m_generateSync.generated) {
        for (zk_int32 slot = 0; slot < kEntryCount; ++slot) {
            if (m_entries[slot].IsOccupied()) continue;
            StartEntry(handle, slot, -1, true);
            break;
        }
    }
    for (zk_uint32 id : m_generateSync.ended) {
        for (NetNpcPhantomEntry& entry : m_entries) {
            // Only present phantoms can be ended by the list; one that still arrives or already
            // leaves is passed over.
            if (!entry.IsOccupied() || entry.id != static_cast<zk_int32>(id) || !IsPresent(entry)) continue;
            entry.nextPhase = NetNpcPhantomEntry::kPhaseLeaving;
            entry.endReason = NetNpcPhantomEndReason::kEndedByHost;
        }
    }

    NetNpcPhantomDirection& direction =
        m_basic != nullptr && m_basic->IsMultiplayAndGameFlag() ? static_cast<NetNpcPhantomDirection&>(m_guestDirection)
                                                                : static_cast<NetNpcPhantomDirection&>(m_hostDirection);

    // Runs before the pairs are taken below, so a death noticed here starts its delay in this same
    // frame.
    if (INetNpcPhantomGame* game = NetGetNpcPhantomGame()) {
        const bool multiplayFlag = game->IsGameMultiplayFlag();
        for (NetNpcPhantomEntry& entry : m_entries)
            if (entry.IsOccupied() && IsPresent(entry)) CheckStatus(entry, *game, multiplayFlag);
    }

    for (NetNpcPhantomEntry& entry : m_entries) {
        if (!entry.IsOccupied()) continue;
        NetNpcPhantomDeadSync::Pair pair;
        if (!m_deadSync.TakePending(entry.handle, &pair)) continue;
        // The first departure that starts keeps its kind; other kinds mean nothing.
        if (entry.leaveTimer > 0.0f) continue;
        // The delay leaves time between the death or drop and the leaving phase; StepEntry counts
        // it down and derives the end reason from leaveKind.
        if (pair.leaveKind == NetNpcPhantomEntry::kLeaveDied) entry.leaveTimer = kDeathLeaveDelay;
        else if (pair.leaveKind == NetNpcPhantomEntry::kLeaveDropped) entry.leaveTimer = kDropLeaveDelay;
        else continue;
        entry.leaveKind = static_cast<zk_int32>(pair.leaveKind);
    }
    // Pairs for phantoms this machine does not hold would only fill the list.
    m_deadSync.pending.clear();

    for (NetNpcPhantomEntry& entry : m_entries) StepEntry(entry, direction, frameSeconds);

    // Sent only after this machine has worked through the lists, and before they are cleared. On a
    // guest they held what the host sent, or requests of its own that go no further.
    if (IsLocalHost()) SendLists();
    m_generateSync.generated.clear();
    m_generateSync.ended.clear();
    m_deadSync.outgoing.clear();
}

void NetNpcPhantomManager::ClearAll() {
    // Gives the summon slots back but does not tell the generators, unlike the normal end of a
    // phantom.
    for (NetNpcPhantomEntry& entry : m_entries)
        if (entry.IsOccupied()) ReleaseEntry(entry, false);
        else entry.Clear();
    m_serial = 0;
    m_pendingSnapshot = NetNpcPhantomSnapshot();
    // Handles listed for the world being left could name another entity in the next one.
    m_generateSync.generated.clear();
    m_generateSync.ended.clear();
    m_deadSync.pending.clear();
    m_deadSync.outgoing.clear();
}

NetNpcPhantomSnapshot NetNpcPhantomManager::BuildSnapshot() const {
    NetNpcPhantomSnapshot snapshot;
    for (const NetNpcPhantomEntry& entry : m_entries) {
        // An entry that has not had its first step is skipped, since its timer is not loaded yet.
        // Records are packed without gaps, which needs at least as many records as entries.
        if (!entry.IsOccupied() || entry.phase < NetNpcPhantomEntry::kPhaseArriving) continue;
        NetNpcPhantomSnapshot::Record& record = snapshot.records[snapshot.count++];
        record.handle = entry.handle;
        record.phase = entry.phase;
        // The timer holds the time left, not the full time. For a leaving phantom the restoring
        // side ignores it, so a fixed finite value does.
        record.time = entry.phase == NetNpcPhantomEntry::kPhaseLeaving ? -1.0f : entry.phaseTimer;
        record.id = entry.id;
    }
    snapshot.serial = m_serial;
    return snapshot;
}

void NetNpcPhantomManager::ApplySnapshot(const NetNpcPhantomSnapshot& snapshot) {
    m_pendingSnapshot = snapshot;
    // Taken at once, even if the snapshot has no records, so the next phantom gets the same serial
    // here as on the sender. The records wait for Update.
    m_serial = snapshot.serial;
}

zk_int32 NetNpcPhantomManager::CountHostile() const {
    zk_int32 count = 0;
    // Goes by the last status seen, so a phantom that was alive when it began to leave is still
    // counted until its entry is released.
    for (const NetNpcPhantomEntry& entry : m_entries)
        if (entry.status == NetNpcPhantomEntry::kStatusAlive && NetNpcPhantomManagerDetail::IsHostile(entry.type)) ++count;
    return count;
}

zk_int32 NetNpcPhantomManager::CountCooperators() const {
    zk_int32 count = 0;
    // The occupied test is needed here because "not hostile" is also true of a type that is no
    // phantom type.
    for (const NetNpcPhantomEntry& entry : m_entries)
        if (entry.status == NetNpcPhantomEntry::kStatusAlive && entry.IsOccupied() &&
            !NetNpcPhantomManagerDetail::IsHostile(entry.type))
            ++count;
    return count;
}

// Looks at the entries only; a handle that RequestGenerate has listed is not found until Update
// has started it.
bool NetNpcPhantomManager::HasPhantomOfHandle(zk_uint32 handle) const {
    for (const NetNpcPhantomEntry& entry : m_entries)
        if (entry.IsOccupied() && entry.handle == handle) return true;
    return false;
}

bool NetNpcPhantomManager::AnyPhantom() const {
    // Listed handles count too, so the answer is already true between a request and the Update
    // that starts it.
    if (!m_generateSync.generated.empty()) return true;
    for (const NetNpcPhantomEntry& entry : m_entries)
        if (entry.IsOccupied()) return true;
    return false;
}

void NetNpcPhantomManager::ShortenStay(zk_float32 seconds) {
    for (NetNpcPhantomEntry& entry : m_entries) {
        const zk_int32 category = NetMultiplayTypeTable::Category(entry.type);
        if ((category != 2 && category != 3) || entry.phase != NetNpcPhantomEntry::kPhasePresent) continue;
        entry.phaseTimer -= seconds;
        // Held at zero because a negative timer would mean no limit. At zero the next step ends
        // the stay as time up: with 20 seconds left, shortening by 30 gives 0 and not -10.
        if (entry.phaseTimer < 0.0f) entry.phaseTimer = 0.0f;
    }
}

CharacterCtrl* NetNpcPhantomManager::FindCharacterOfType(zk_uint8 type) const {
    INetNpcPhantomGame* game = NetGetNpcPhantomGame();
    if (game == nullptr) return nullptr;
    for (const NetNpcPhantomEntry& entry : m_entries) {
        // Compares the current phase alone, so a phantom whose departure was chosen but not yet
        // taken up is still found. Null is returned when no player-type phantom matches.
        if (!entry.IsOccupied() || entry.type != type || entry.phase != NetNpcPhantomEntry::kPhasePresent) continue;
        if (game->IsPlayerTypeCharacter(entry.handle)) return game->GetCharacter(entry.handle);
    }
    return nullptr;
}

zk_int32 NetNpcPhantomManager::ListHostileHandles(zk_uint32 (&out)[kEntryCount]) const {
    zk_int32 count = 0;
    // Fills out from the front and returns how many handles were written; the elements behind them
    // stay untouched.
    for (const NetNpcPhantomEntry& entry : m_entries)
        if (entry.IsOccupied() && NetNpcPhantomManagerDetail::IsPresent(entry) &&
            NetNpcPhantomManagerDetail::IsHostile(entry.type))
            out[count++] = entry.handle;
    return count;
}

zk_int32 NetNpcPhantomManager::ListAliveTypes(zk_uint8 (&out)[4]) const {
    zk_int32 count = 0;
    // By last status, so phantoms on their way out can still be listed, as in CountHostile.
    for (const NetNpcPhantomEntry& entry : m_entries)
        if (entry.IsOccupied() && entry.status == NetNpcPhantomEntry::kStatusAlive) out[count++] = entry.type;
    return count;
}

zk_int32 NetNpcPhantomManager::ListTypes(zk_uint8 (&out)[4]) const {
    zk_int32 count = 0;
    // Includes phantoms in each phase, whether or not their character exists.
    for (const NetNpcPhantomEntry& entry : m_entries)
        if (entry.IsOccupied()) out[count++] = entry.type;
    return count;
}

// Only marks the entries; the next Update moves them to leaving and passes the reason to OnLeave.
// Entries already marked keep their first reason. Nothing is listed for sending, so the effect
// stays on this machine.
void NetNpcPhantomManager::EndPresent(zk_int32 reason, bool spareFlagged) {
    for (NetNpcPhantomEntry& entry : m_entries) {
        if (!entry.IsOccupied() || !NetNpcPhantomManagerDetail::IsPresent(entry)) continue;
        // Tests bit 1 of the request flags: a value of 3 spares the phantom, a value of 1 does
        // not.
        if (spareFlagged && (NetMultiplayTypeTable::Column(entry.type, NetMultiplayTypeRow::kRequestFlags) & 2) != 0)
            continue;
        entry.nextPhase = NetNpcPhantomEntry::kPhaseLeaving;
        entry.endReason = reason;
    }
}

void NetNpcPhantomManager::OnLocalPlayerDied() { EndPresent(NetNpcPhantomEndReason::kLocalPlayerDied, false); }
void NetNpcPhantomManager::OnWhiteDoorKind5() { EndPresent(NetNpcPhantomEndReason::kWhiteDoorKind5, false); }
// The one caller that spares flagged types; the other three end each present phantom.
void NetNpcPhantomManager::OnWhiteDoorKind2() { EndPresent(NetNpcPhantomEndReason::kWhiteDoorKind2, true); }
void NetNpcPhantomManager::OnMapChange(zk_int32 warpKind) {
    (void)warpKind;
    EndPresent(NetNpcPhantomEndReason::kMapChange, false);
}
