/*
 * Keeps dropped packs and thrown markers in step between the machines of a session, and copies
 * them to and from a join record. Pack events become packets, sent at once or appended to a byte
 * queue that Flush sends in order while the save system is idle. A machine that is not the host
 * asks before it takes a shared pack, and acts on a grant only for an id it asked about. Incoming
 * packets are checked for sender and size before their content is read. A join replaces the local
 * packs only after the whole block has passed its checks.
 */
#include "Title/Source/Game/Map/ItemPack/MapItemPackNetwork.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Game/Online/NetSessionQueries.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/NetMultiplayCtrl.h"

namespace MapItemPackNetworkDetail {

constexpr zk_uint8 kPacketTypes[4] = {MapItemPackNetworkCtrl::kCreatedPacket, MapItemPackNetworkCtrl::kRemovedPacket,
                                      MapItemPackNetworkCtrl::kRequestPacket, MapItemPackNetworkCtrl::kReplyPacket};
// These tags exist only inside the queue; Flush maps each one to its packet type and to the right
// receivers.
enum RecordType : zk_uint32 { kRecordCreated = 1, kRecordRemoved = 2, kRecordRequest = 3, kRecordReply = 4 };
// Two little-endian words: the queue offset where the next record starts, then the record type. In
// a reply the payload therefore starts at byte 8 and the recipient index at byte 24.
constexpr zk_size_t kRecordHeader = 8;
// A reply record holds its recipient after the 16-byte payload.
constexpr zk_size_t kRecipientOffset = kRecordHeader + MapItemPackNetworkCtrl::kReplySize;

void WriteId(zk_uint8* out, const MapItemPackId& id) {
    ZKUT::StoreLittleEndian32(out, id.owner);
    ZKUT::StoreLittleEndian32(out + 4, id.word);
}

MapItemPackId ReadId(const zk_uint8* in) {
    MapItemPackId id;
    id.owner = ZKUT::LoadLittleEndian32(in);
    id.word = ZKUT::LoadLittleEndian32(in + 4);
    return id;
}

}  // namespace MapItemPackNetworkDetail

namespace MIPN = MapItemPackNetworkDetail;

// ---- The game's services

bool MapItemPackNetworkServices::IsInSession() const {
    // A busy multiplay control counts as a session too, so announcements are already made or
    // queued before the online manager reports one.
    const NetOnlineManager* online = NetGetOnlineManager();
    return NetIsMultiplayCtrlBusy() || (online != nullptr && online->IsInSession());
}

bool MapItemPackNetworkServices::IsHosting() const {
    return NetIsLocalSessionHost();
}

bool MapItemPackNetworkServices::IsSaveIdle() const {
    GameWorld* game = GetGameWorld();
    const SaveLoadSystem* saves = game != nullptr ? game->GetSaveLoadSystem() : nullptr;
    // Without a game world or save system the answer is false, which makes Flush hold its records
    // rather than send them.
    return saves != nullptr && !saves->IsBusy();
}

void MapItemPackNetworkServices::RequestSave(SaveRequestCode code) {
    GameWorld* game = GetGameWorld();
    if (SaveLoadSystem* saves = game != nullptr ? game->GetSaveLoadSystem() : nullptr) saves->RequestSave(code);
}

bool MapItemPackNetworkServices::IsKnownItem(zk_uint32 itemId) const {
    GameWorld* game = GetGameWorld();
    const GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    // With no game data loaded every item counts as unknown, so ReceiveCreated refuses any pack
    // that has entries.
    return data != nullptr && data->GetItemParams().GetItemParam().FindRow(itemId) != nullptr;
}

MapItemPackNetworkServices& MapItemPackNetworkServices::Default() {
    static MapItemPackNetworkServices services;
    return services;
}

// ---- The control

MapItemPackNetworkCtrl::MapItemPackNetworkCtrl(MapItemPackSystem* system, MapItemPackNetworkServices* services)
    : ChrPacketReceiver(MIPN::kPacketTypes, 4),
      m_system(system),
      m_services(services != nullptr ? services : &MapItemPackNetworkServices::Default()),
      m_queue(kQueueBytes, 0) {
    // Registering lets packets arrive, and becoming the announcer lets the pack system report its
    // own changes here. The system may be null; OnReceivePacket then ignores everything.
    Register();
    if (m_system != nullptr) m_system->SetAnnouncer(this);
}

MapItemPackNetworkCtrl::~MapItemPackNetworkCtrl() {
    // Another announcer may have taken the place since construction, so only this object's own
    // registration is cleared.
    if (m_system != nullptr && m_system->GetAnnouncer() == this) m_system->SetAnnouncer(nullptr);
    Unregister();
}

// Appends one record and returns false, with nothing changed, when it does not fit. The record
// size must cover the header and the payload, and for a reply also the four-byte recipient index.
// The buffer never grows; m_write marks the end of the used part and stays within its size, so the
// subtraction in the check cannot wrap.
bool MapItemPackNetworkCtrl::Queue(zk_uint32 recordType, const zk_uint8* payload, zk_size_t payloadSize,
                                   zk_size_t recordSize, const ZKJT::JTPlayerDataHandle& recipient) {
    // A full queue drops what does not fit; what is queued stays.
    if (m_queue.size() - m_write < recordSize) return false;
    zk_uint8* at = m_queue.data() + m_write;
    // This is the offset from the start of the queue, not a length: a 16-byte record written at 32
    // stores 48.
    ZKUT::StoreLittleEndian32(at, static_cast<zk_uint32>(m_write + recordSize));
    ZKUT::StoreLittleEndian32(at + 4, recordType);
    std::memcpy(at + MIPN::kRecordHeader, payload, payloadSize);
    if (recordType == MIPN::kRecordReply) {
        // The record names the recipient by its place in the side list of the queue's recipients.
        ZKUT::StoreLittleEndian32(at + MIPN::kRecipientOffset, static_cast<zk_uint32>(m_recipients.size()));
        m_recipients.push_back(recipient);
    }
    m_write += recordSize;
    return true;
}

// Any machine in a session announces what it created, not just the host. The id fills the first
// eight bytes and the placement follows, which is the layout ReceiveCreated reads.
void MapItemPackNetworkCtrl::AnnounceCreated(const MapItemPackId& id, const MapItemPackPlacement& placement) {
    if (!m_services->IsInSession()) return;
    zk_uint8 payload[kCreatedSize];
    MIPN::WriteId(payload, id);
    placement.Write(payload + 8);
    // Kind 3 skips the queue, so it neither waits for the save system nor keeps its order with
    // queued records. Without a session manager it is not sent at all.
    if (id.GetKind() == 3) {
        if (INetSessionManager* session = NetGetSessionManager()) session->SendToAll(kCreatedPacket, payload, kCreatedSize);
        return;
    }
    Queue(MIPN::kRecordCreated, payload, kCreatedSize, kCreatedRecordBytes, ZKJT::JTPlayerDataHandle());
}

void MapItemPackNetworkCtrl::AnnounceRemoved(const MapItemPackId& id) {
    if (!m_services->IsInSession() || !m_services->IsHosting()) return;
    zk_uint8 payload[kIdSize];
    MIPN::WriteId(payload, id);
    INetSessionManager* session = NetGetSessionManager();
    // Behind queued packets it waits its turn, so that no machine sees a removal before a creation.
    if (IsQueueEmpty() && session != nullptr) {
        session->SendToAll(kRemovedPacket, payload, kIdSize);
        return;
    }
    Queue(MIPN::kRecordRemoved, payload, kIdSize, kIdRecordBytes, ZKJT::JTPlayerDataHandle());
}

// Consent is needed only for a kind 2 pack without an expansion mark, and only on a machine in a
// session that it does not host. ReceiveRequest grants by the same kind and mark, so the two
// conditions have to change together.
bool MapItemPackNetworkCtrl::NeedsHostConsent(const MapItemPackId& id, const MapItemPackRecord& contents) {
    return m_services->IsInSession() && !m_services->IsHosting() && id.GetKind() == 2 && contents.expansionMark == 0;
}

void MapItemPackNetworkCtrl::RequestPickUp(const MapItemPackId& id) {
    zk_uint8 payload[kIdSize];
    MIPN::WriteId(payload, id);
    INetSessionManager* session = NetGetSessionManager();
    bool sent = true;
    // Sending directly is allowed only while nothing is queued; otherwise the request would
    // overtake earlier records, such as the creation of the very pack it names.
    if (IsQueueEmpty() && session != nullptr) session->SendToHost(kRequestPacket, payload, kIdSize);
    else sent = Queue(MIPN::kRecordRequest, payload, kIdSize, kIdRecordBytes, ZKJT::JTPlayerDataHandle());
    // ReceiveReply accepts only ids in this list. An id is held once however often it is asked
    // for, and is not added when the queue had no room for the request.
    if (sent && std::find(m_asked.begin(), m_asked.end(), id) == m_asked.end()) m_asked.push_back(id);
}

// A grant goes through the queue and so waits until the save system is idle, while a refusal
// changes nothing in the world and goes out at once. The payload starts zeroed, so the bytes after
// the flag at index 8 have a fixed value.
void MapItemPackNetworkCtrl::ReplyPickUp(const MapItemPackId& id, bool granted, const ZKJT::JTPlayerDataHandle& recipient) {
    zk_uint8 payload[kReplySize] = {};
    MIPN::WriteId(payload, id);
    payload[8] = granted ? 1 : 0;
    if (granted) {
        Queue(MIPN::kRecordReply, payload, kReplySize, kReplyRecordBytes, recipient);
        return;
    }
    if (INetSessionManager* session = NetGetSessionManager())
        session->SendToMember(kReplyPacket, payload, kReplySize, recipient);
}

// Sends the queued records in the order they were written, then empties the queue. It also retries
// the registration if that is not in place. While there is no session manager or a save is
// running, the records stay queued for a later call.
void MapItemPackNetworkCtrl::Flush() {
    if (!IsRegistered()) Register();
    if (IsQueueEmpty()) return;
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr || !m_services->IsSaveIdle()) return;
    zk_size_t at = 0;
    while (at < m_write) {
        const zk_uint8* record = m_queue.data() + at;
        const zk_size_t next = ZKUT::LoadLittleEndian32(record);
        const zk_uint32 type = ZKUT::LoadLittleEndian32(record + 4);
        const zk_uint8* payload = record + MIPN::kRecordHeader;
        if (type == MIPN::kRecordCreated) session->SendToAll(kCreatedPacket, payload, kCreatedSize);
        if (type == MIPN::kRecordRemoved) session->SendToAll(kRemovedPacket, payload, kIdSize);
        if (type == MIPN::kRecordRequest) session->SendToHost(kRequestPacket, payload, kIdSize);
        if (type == MIPN::kRecordReply) {
            const zk_uint32 recipient = ZKUT::LoadLittleEndian32(record + MIPN::kRecipientOffset);
            // The index refers to m_recipients, which grows by one with each queued reply; the
            // list and the queue must therefore be cleared together.
            if (recipient < m_recipients.size())
                session->SendToMember(kReplyPacket, payload, kReplySize, m_recipients[recipient]);
        }
        // The queue is only written here, so every link points further on; a stray one ends the walk.
        if (next <= at || next > m_write) break;
        at = next;
    }
    std::fill(m_queue.begin(), m_queue.end(), static_cast<zk_uint8>(0));
    m_write = 0;
    m_recipients.clear();
}

// Tells whether the pack exists, is of kind 2 and has no expansion mark. It uses m_system without
// a null check, relying on the one in OnReceivePacket.
bool MapItemPackNetworkCtrl::IsSharedPack(const MapItemPackId& id) const {
    MapItemPackRecord contents;
    return id.GetKind() == 2 && m_system->GetContents(id, &contents) && contents.expansionMark == 0;
}

void MapItemPackNetworkCtrl::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    const INetSessionManager* session = NetGetSessionManager();
    // The handlers below rely on this line for a valid system and a sender who belongs to the
    // session.
    if (m_system == nullptr || body == nullptr || session == nullptr || !NetIsSessionMember(sender)) return;
    switch (type) {
        case kCreatedPacket:
            // Each size must match exactly, because the handlers read at fixed offsets and get no
            // length of their own.
            if (size == kCreatedSize) ReceiveCreated(body);
            break;
        case kRemovedPacket:
            if (size == kIdSize) ReceiveRemoved(body, sender);
            break;
        case kRequestPacket:
            if (size == kIdSize) ReceiveRequest(body, sender);
            break;
        case kReplyPacket:
            if (size == kReplySize) ReceiveReply(body, sender);
            break;
        default:
            break;
    }
}

void MapItemPackNetworkCtrl::ReceiveCreated(const zk_uint8* body) {
    const MapItemPackId id = MIPN::ReadId(body);
    // An id that already exists is ignored, so a repeated announcement does not make a second
    // pack.
    const zk_int32 kind = id.GetKind();
    // Only dropped packs and thrown markers are ever announced.
    if (id.IsNull() || (kind != 2 && kind != 3) || m_system->Exists(id)) return;
    const zk_uint8* raw = body + 8;
    // A count above eight is refused outright rather than clamped: it is not what a sender writes.
    if (raw[128] > MapItemPackRecord::kMaxEntries) return;
    MapItemPackPlacement placement;
    if (MapItemPackPlacement::ReadReceived(raw, MapItemPackPlacement::kByteSize, &placement) !=
        MapItemPackReadResult::kOk)
        return;
    const MapItemPackRecord& contents = placement.contents;
    for (zk_int32 i = 0; i < contents.GetCount(); ++i) {
        const MapItemPackEntry& entry = contents.entries[i];
        // One bad entry refuses the whole pack: quantities must lie between 1 and kMaxQuantity,
        // and the item must have a row in the item table.
        if (entry.quantity == 0 || entry.quantity > kMaxQuantity || !m_services->IsKnownItem(entry.itemId)) return;
    }
    MapItemPackRequest request;
    request.kind = kind;
    request.id = id;
    request.contents = contents;
    request.matrix = placement.GetMatrix();
    request.extra = placement.extra;
    // The pack stays in state 1 and falls from where its maker put it.
    m_system->Create(request);
}

void MapItemPackNetworkCtrl::ReceiveRemoved(const zk_uint8* body, const ZKJT::JTPlayerDataHandle& sender) {
    // Only the host announces removals.
    if (!NetIsSessionHost(sender)) return;
    const MapItemPackId id = MIPN::ReadId(body);
    if (id.IsNull()) return;
    m_system->Remove(id, false);
}

// Runs on the host and settles who gets a pack. If two machines ask for the same one, the first is
// granted it and the pack is removed; the second then finds no such pack and is refused.
void MapItemPackNetworkCtrl::ReceiveRequest(const zk_uint8* body, const ZKJT::JTPlayerDataHandle& sender) {
    const MapItemPackId id = MIPN::ReadId(body);
    if (!m_services->IsHosting() || id.GetKind() != 2) return;
    if (!m_system->Exists(id)) {
        ReplyPickUp(id, false, sender);
        return;
    }
    // A pack that exists but carries an expansion mark gets no answer; NeedsHostConsent does not
    // call for a request in that case.
    if (!IsSharedPack(id)) return;
    // The grant has to be queued before the pack is removed. AnnounceRemoved sends directly when
    // the queue is empty, so in the opposite order the removal could reach the asker before its
    // grant.
    ReplyPickUp(id, true, sender);
    // The removal goes out behind the grant.
    m_system->Remove(id, false);
    m_services->RequestSave(SaveRequestCode::WorldChange);
}

void MapItemPackNetworkCtrl::ReceiveReply(const zk_uint8* body, const ZKJT::JTPlayerDataHandle& sender) {
    if (!NetIsSessionHost(sender)) return;
    const MapItemPackId id = MIPN::ReadId(body);
    const auto asked = std::find(m_asked.begin(), m_asked.end(), id);
    if (asked == m_asked.end()) return;
    // The id leaves the list on a refusal as well as on a grant, so one request leads to at most
    // one pickup even if the reply arrives twice.
    m_asked.erase(asked);
    if (body[8] == 1) m_system->PickUpLocal(id);
}

// ---- The item packs of a join record

namespace MapItemPackNetworkDetail {

// The two shared kinds, in the order of the block's sections.
constexpr zk_int32 kJoinKinds[2] = {2, 3};

// Ids lie in one run, section after section, with kJoinPacksPerKind places for each. Index 2 of
// section 1 is thus place kJoinPacksPerKind + 2, eight bytes per place.
zk_size_t JoinIdAt(zk_int32 section, zk_int32 index) {
    return MapItemPackSystem::kJoinIdsOffset +
           static_cast<zk_size_t>(section * MapItemPackSystem::kJoinPacksPerKind + index) * 8;
}

zk_size_t JoinPlacementAt(zk_int32 section, zk_int32 index) {
    return MapItemPackSystem::kJoinPlacementsOffset +
           static_cast<zk_size_t>(section * MapItemPackSystem::kJoinPacksPerKind + index) *
               MapItemPackPlacement::kByteSize;
}

// One counted entry of the block, read and checked.
struct JoinEntry {
    MapItemPackId id;
    MapItemPackPlacement placement;
};

}  // namespace MapItemPackNetworkDetail

// Writes the active packs of both kinds into the join block of a record that the caller owns.
// Packs beyond kJoinPacksPerKind of a kind are left out, and a missing pool is written as a count
// of zero.
bool MapItemPackSystem::ExportForJoin(zk_uint8* record, zk_size_t size) const {
    // The offset is compared first because the sizes are unsigned: with a shorter record the
    // subtraction would wrap to a huge value and pass.
    if (record == nullptr || size < kJoinBlockOffset || size - kJoinBlockOffset < kJoinBlockSize)
        return false;
    zk_uint8* block = record + kJoinBlockOffset;
    const MapItemPackPlacement empty;
    for (zk_int32 section = 0; section < 2; ++section) {
        const MapItemPackPool* pool = GetPool(MIPN::kJoinKinds[section]);
        zk_int32 count = 0;
        if (pool != nullptr) {
            for (const MapItemPack* pack : pool->GetActive()) {
                if (count >= kJoinPacksPerKind) break;
                MapItemPackPlacement placement;
                GetPlacement(pack->id, &placement);
                MIPN::WriteId(block + MIPN::JoinIdAt(section, count), pack->id);
                placement.Write(block + MIPN::JoinPlacementAt(section, count));
                ++count;
            }
        }
        // Unused places get the null id and an empty placement, so whatever the buffer held before
        // does not travel with the record.
        for (zk_int32 i = count; i < kJoinPacksPerKind; ++i) {
            MIPN::WriteId(block + MIPN::JoinIdAt(section, i), MapItemPackId::Null());
            empty.Write(block + MIPN::JoinPlacementAt(section, i));
        }
        block[kJoinCountsOffset + section] = static_cast<zk_uint8>(count);
    }
    return true;
}

// Works in two passes: the first fills the entries and can return an error with the local packs
// untouched, the second clears the pools and creates the packs. A new check belongs in the first
// pass.
MapItemPackJoinResult MapItemPackSystem::ImportFromJoin(const zk_uint8* record, zk_size_t size) {
    if (record == nullptr || size < kJoinBlockOffset || size - kJoinBlockOffset < kJoinBlockSize)
        return MapItemPackJoinResult::kTooShort;
    const zk_uint8* block = record + kJoinBlockOffset;
    // The whole block is read and checked before any pack of this machine goes.
    std::vector<MIPN::JoinEntry> entries[2];
    for (zk_int32 section = 0; section < 2; ++section) {
        const zk_int32 kind = MIPN::kJoinKinds[section];
        const zk_int32 count = block[kJoinCountsOffset + section];
        if (count > kJoinPacksPerKind) return MapItemPackJoinResult::kBadCount;
        entries[section].resize(static_cast<zk_size_t>(count));
        for (zk_int32 i = 0; i < count; ++i) {
            MIPN::JoinEntry& entry = entries[section][static_cast<zk_size_t>(i)];
            entry.id = MIPN::ReadId(block + MIPN::JoinIdAt(section, i));
            if (entry.id.IsNull() || entry.id.GetKind() != kind) return MapItemPackJoinResult::kBadId;
            // Comparing within the section is enough, since the kind is part of the id and each
            // section accepts just its own kind.
            for (zk_int32 j = 0; j < i; ++j)
                if (entries[section][static_cast<zk_size_t>(j)].id == entry.id)
                    return MapItemPackJoinResult::kBadId;
            // The read clamps the contents to the eight entries a pack holds.
            if (MapItemPackPlacement::ReadReceived(block + MIPN::JoinPlacementAt(section, i),
                                                   MapItemPackPlacement::kByteSize,
                                                   &entry.placement) != MapItemPackReadResult::kOk)
                return MapItemPackJoinResult::kBadPlacement;
            // Only kind 3 may arrive with no contents; a kind 2 pack must hold at least one entry.
            if (kind != 3 && entry.placement.contents.GetCount() == 0)
                return MapItemPackJoinResult::kBadPlacement;
        }
    }
    // The host's packs were announced in its session already: nothing goes out again.
    MapItemPackAnnouncer* announcer = GetAnnouncer();
    // Between here and the restoring call there must be no early return, or later pack changes
    // would go unannounced.
    SetAnnouncer(nullptr);
    for (zk_int32 section = 0; section < 2; ++section) {
        MapItemPackPool* pool = GetPool(MIPN::kJoinKinds[section]);
        if (pool == nullptr) continue;
        pool->ClearAll();
        for (const MIPN::JoinEntry& entry : entries[section]) {
            MapItemPackRequest request;
            request.kind = MIPN::kJoinKinds[section];
            request.id = entry.id;
            request.contents = entry.placement.contents;
            request.matrix = entry.placement.GetMatrix();
            request.extra = entry.placement.extra;
            Create(request);
            // Unlike a pack from ReceiveCreated, which falls from its starting place, a joined
            // pack is set to rest where the record puts it. The lookup covers the case where
            // Create added no pack.
            if (MapItemPack* pack = pool->Find(entry.id)) pack->state = MapItemPack::kResting;
        }
    }
    SetAnnouncer(announcer);
    return MapItemPackJoinResult::kOk;
}
