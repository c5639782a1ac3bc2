/*
 * Carries the state changes of map objects between the players of a session and keeps a fixed
 * table of block records, one per map, for the save stream. Start hooks the manager into the
 * state-act manager and registers a packet receiver; from then on each listener callback becomes a
 * packet through SendState, and an arriving packet is checked and applied to the object's own
 * control. StoreSnapshot condenses an object snapshot into a block record, which Save writes and
 * Load reads back. Reset empties the table and the snapshots and keeps captures empty until
 * RestoreArea. The codec at the end packs offsets and rotations into a few bytes and is
 * independent of the manager.
 */
#include "Title/Source/Game/Map/MapStateActManager.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Title/Source/Game/Map/MapAreaCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/MapSnapDataManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/StateAct/IStateActCtrl.h"
#include "Title/Source/Game/StateAct/StateActManager.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/PrefabComponents.h"

namespace MapStateActManagerDetail {

constexpr zk_float32 kPi = 3.14159265358979f;
constexpr zk_uint8 kPacketTypes[3] = {MapStateActManager::kPacketShared, MapStateActManager::kPacketRequest,
                                      MapStateActManager::kPacketDecided};
// A built area whose objects exist and were restored.
constexpr zk_int8 kCaptureBuildStep = 11;
constexpr zk_uint32 kEventIdMask = 0x7FFFFFFu;

// Null for a null entity and for one that is not a map object's component.
MapObjStateActComponent* ComponentOf(IStateActEntity* entity) {
    return dynamic_cast<MapObjStateActComponent*>(entity);
}

// The map object's handle as the packets carry it; 0 when it names no map object.
zk_uint32 HandleWordOf(IStateActEntity* entity) {
    MapObjStateActComponent* component = ComponentOf(entity);
    if (component == nullptr) return 0;
    const GameEntityHandle handle = GameEntityHandle::FromEntity(component->GetOwner());
    return handle.GetKind() == kGameEntityHandleMapEntity ? handle.GetWord() : 0;
}

// Body layout: the handle word at byte 0, the state at byte 4, the counter at byte 8, all else
// zero. OnReceivePacket reads the same offsets, so both must change together.
void SendState(zk_uint8 type, IStateActEntity* entity, zk_uint8 state, const zk_uint32* counter) {
    NetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    const zk_uint32 word = HandleWordOf(entity);
    // An entity without a map object handle cannot be named to the other side, so nothing is sent
    // for it.
    if (word == 0) return;
    zk_uint8 body[MapStateActManager::kPacketSize] = {};
    ZKUT::StoreLittleEndian32(body, word);
    body[4] = state;
    if (counter != nullptr) ZKUT::StoreLittleEndian32(body + 8, *counter);
    // Requests go to the host alone, since it decides; shared and decided states go out to the
    // session.
    if (type == MapStateActManager::kPacketRequest)
        session->SendPacketToHost(type, body, sizeof(body));
    else
        session->SendPacket(type, body, sizeof(body));
}

// Rounds to the nearest step of 1/127 and keeps the range symmetric, so that -1 and 1 come back
// exactly when the decoder divides by 127. For example 0.5 gives floor(64.0) = 64.
zk_int8 ClampToS8(zk_float32 value) {
    zk_float32 scaled = std::floor(value * 127.0f + 0.5f);
    if (scaled > 127.0f) scaled = 127.0f;
    if (scaled < -127.0f) scaled = -127.0f;
    return static_cast<zk_int8>(scaled);
}

zk_int16 ClampToS16(zk_float32 value) {
    // Only NaN differs from itself; it would pass both range tests below and has no defined
    // integer conversion.
    if (!(value == value)) return 0;
    if (value > 32767.0f) return 32767;
    if (value < -32768.0f) return -32768;
    // The cast drops the fraction toward zero: 63.68 becomes 63.
    return static_cast<zk_int16>(value);
}

MapAreaCtrl* FindArea(MapManager* maps, zk_int32 mapId) {
    return maps != nullptr ? maps->GetAreaCtrl(maps->FindAreaIndex(mapId)) : nullptr;
}

}  // namespace MapStateActManagerDetail

// ---- Packets

MapStateActPacketReceiver::~MapStateActPacketReceiver() {
    // A receiver whose Register failed holds no types and must leave those of others alone.
    if (!m_registered) return;
    NetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    for (zk_int32 i = 2; i >= 0; --i) {
        const zk_uint8 type = MapStateActManagerDetail::kPacketTypes[i];
        // A type is given up only while this receiver still holds it.
        if (session->FindReceiver(type) == this) session->UnregisterReceiver(type);
    }
}

// Takes all three packet types or none. When one is refused, those taken before it are handed back
// and m_registered stays false, so the destructor has nothing to undo.
bool MapStateActPacketReceiver::Register() {
    NetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    for (zk_int32 i = 0; i < 3; ++i) {
        if (session->RegisterReceiver(MapStateActManagerDetail::kPacketTypes[i],
                                      MapStateActManager::kPacketReceiveMode, this))
            continue;
        // A type another receiver holds stays with it.
        for (zk_int32 j = 0; j < i; ++j) session->UnregisterReceiver(MapStateActManagerDetail::kPacketTypes[j]);
        return false;
    }
    m_registered = true;
    return true;
}

void MapStateActPacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_size_t size,
                                                NetPeerId sender) {
    if (type != MapStateActManager::kPacketShared && type != MapStateActManager::kPacketRequest &&
        type != MapStateActManager::kPacketDecided)
        return;
    // The size must match exactly what SendState sends, which keeps the reads at bytes 4 and 8
    // inside the body.
    if (body == nullptr || size != MapStateActManager::kPacketSize) return;
    // Only the session's players may move this world's objects, and only the host decides.
    NetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    // A decided state is taken from the host only, a shared state or a request from any member.
    if (type == MapStateActManager::kPacketDecided ? !session->IsHost(sender) : !session->IsMember(sender)) return;
    const GameEntityHandle handle(ZKUT::LoadLittleEndian32(body));
    // The kind is tested before the handle is resolved as a map entity.
    if (handle.GetKind() != kGameEntityHandleMapEntity) return;
    MapObjStateActComponent* component = GetMapObjStateActComponent(handle.GetMapEntity());
    // The object may not exist here, or have no control yet; the packet is then dropped.
    if (component == nullptr || component->GetCtrl() == nullptr) return;
    IStateActCtrl* ctrl = component->GetCtrl();
    if (type == MapStateActManager::kPacketShared) {
        StateActSharedRecord record;
        record.entity = component;
        record.state = body[4];
        ctrl->ApplySharedState(record);
        return;
    }
    StateActDecisionRecord record;
    record.entity = component;
    record.state = body[4];
    record.counter = ZKUT::LoadLittleEndian32(body + 8);
    if (type == MapStateActManager::kPacketRequest)
        ctrl->ApplyStateRequest(record);
    else
        ctrl->ApplyDecidedState(record);
}

// ---- The manager

MapStateActManager::MapStateActManager(MapManager* maps) : m_maps(maps) { FreeAll(); }

MapStateActManager::~MapStateActManager() { Stop(); }

// A map id of -1 (0xFFFFFFFF) marks a free block. Zeroing alone would leave blocks that look like
// records of map 0.
void MapStateActManager::FreeAll() {
    std::memset(m_blocks, 0, sizeof(m_blocks));
    for (zk_uint8* block : m_blocks) ZKUT::StoreLittleEndian32(block, 0xFFFFFFFFu);
}

// Without a network registry nobody counts as a guest, and the flag is not asked for.
bool MapStateActManager::IsGuest() { return GetNetManagerRegistry() != nullptr && NetGetGameManagerFlag(); }

// Calling it again once started changes nothing. A failure at either step leaves neither listener
// nor receiver behind, so it can be tried again.
bool MapStateActManager::Start() {
    if (m_started) return true;
    StateActManager* acts = MapObjStateActComponent::GetManager();
    if (acts == nullptr || !acts->AddListener(this)) return false;
    MapStateActPacketReceiver* receiver = new MapStateActPacketReceiver();
    if (!receiver->Register()) {
        delete receiver;
        acts->RemoveListener(this);
        return false;
    }
    // Remembers which manager took the listener, so that Stop can tell whether that one is still
    // the live manager.
    m_listening = acts;
    m_receiver = receiver;
    m_started = true;
    return true;
}

// May be called without a successful Start: there is then no receiver to delete and no manager to
// tell. Deleting the receiver also unregisters its packet types.
void MapStateActManager::Stop() {
    delete m_receiver;
    m_receiver = nullptr;
    // The state-act manager may have gone first at shutdown; only a live one is told.
    if (m_listening != nullptr && m_listening == MapObjStateActComponent::GetManager())
        m_listening->RemoveListener(this);
    m_listening = nullptr;
    m_started = false;
}

// Only the state-act manager forgets the block; the record in m_blocks stays and is still saved.
void MapStateActManager::ReleaseBlock(zk_int32 mapId) {
    if (StateActManager* acts = MapObjStateActComponent::GetManager()) acts->UnregisterBlock(mapId);
}

// Forgets the states of all maps. Each used snapshot slot is overwritten with a snapshot that
// holds its map id and an object count of zero.
void MapStateActManager::Reset() {
    FreeAll();
    if (MapSnapDataManager* snaps = m_maps != nullptr ? m_maps->GetSnapDataManager() : nullptr) {
        zk_int32 ids[MapSnapDataManager::kSlotCount];
        snaps->GetSlotIds(ids);
        std::vector<zk_uint8> empty(kSnapshotSize, 0);
        for (zk_int32 mapId : ids) {
            if (mapId == -1) continue;
            // Only the first word differs between maps, so one zeroed buffer serves for all of
            // them.
            ZKUT::StoreLittleEndian32(empty.data(), static_cast<zk_uint32>(mapId));
            snaps->StoreObjectSnapshot(mapId, empty.data(), empty.size());
        }
    }
    // Until RestoreArea clears this, CaptureArea yields empty snapshots, so objects still standing
    // cannot bring the old states back.
    m_captureDisabled = true;
}

const zk_uint8* MapStateActManager::FindBlockRecord(zk_int32 mapId) const {
    // Free blocks carry -1, so searching for it would return a free block as if it were a record.
    if (mapId == -1) return nullptr;
    for (const zk_uint8* block : m_blocks)
        if (static_cast<zk_int32>(ZKUT::LoadLittleEndian32(block)) == mapId) return block;
    return nullptr;
}

// Condenses a full snapshot into the map's block record, keeping only the flagged objects. False
// leaves the table unchanged: bad input, too many objects, or no block left for a new map.
bool MapStateActManager::StoreSnapshot(zk_int32 mapId, const zk_uint8* snapshot, zk_size_t size) {
    if (snapshot == nullptr || size < kSnapshotSize || mapId == -1) return false;
    const zk_uint32 count = ZKUT::LoadLittleEndian32(snapshot + 4);
    // Bounds the loop below, which indexes the snapshot by this count.
    if (count > kSnapshotObjectCount) return false;
    // The map's own block is reused if it has one, so a map never takes a second; otherwise the
    // first free block is taken. The cast is allowed because the record lies in this object's own
    // m_blocks.
    zk_uint8* block = const_cast<zk_uint8*>(FindBlockRecord(mapId));
    for (zk_int32 i = 0; i < kBlockCount && block == nullptr; ++i)
        if (static_cast<zk_int32>(ZKUT::LoadLittleEndian32(m_blocks[i])) == -1) block = m_blocks[i];
    if (block == nullptr) return false;
    // Clears the entries of an earlier, longer record that the new one might not overwrite.
    std::memset(block, 0, kBlockRecordSize);
    ZKUT::StoreLittleEndian32(block, static_cast<zk_uint32>(mapId));
    zk_uint32 entries = 0;
    // Flagged records beyond kBlockEntryCount are dropped.
    for (zk_uint32 i = 0; i < count && entries < kBlockEntryCount; ++i) {
        const zk_uint8* record = snapshot + kSnapshotRecordsAt + i * kObjectRecordSize;
        // Bit 0 of byte 7 selects the record. Entries are packed without gaps, so entries can lag
        // behind i: with records 0 and 2 flagged, record 2 becomes entry 1, and its two words move
        // along with it.
        if ((record[7] & 1) == 0) continue;
        zk_uint8* entry = block + kBlockEntriesAt + entries * kBlockEntrySize;
        // The id sits above the two lowest bits of the word and is 27 bits wide: a word of 400
        // gives 100.
        ZKUT::StoreLittleEndian32(entry, (ZKUT::LoadLittleEndian32(record + 12) >> 2) &
                                             MapStateActManagerDetail::kEventIdMask);
        entry[4] = record[6];
        std::memcpy(block + kBlockFirstWordsAt + entries * 4, snapshot + kSnapshotFirstWordsAt + i * 4, 4);
        std::memcpy(block + kBlockSecondWordsAt + entries * 4, snapshot + kSnapshotSecondWordsAt + i * 4, 4);
        ++entries;
    }
    ZKUT::StoreLittleEndian32(block + 4, entries);
    return true;
}

bool MapStateActManager::CaptureArea(zk_int32 mapId, zk_uint8* out, zk_size_t size) {
    if (out == nullptr || size < kSnapshotSize) return false;
    MapAreaCtrl* area = MapStateActManagerDetail::FindArea(m_maps, mapId);
    // Steps up to and including 11 are refused; 12 is the first that passes.
    if (area == nullptr || area->buildStep <= MapStateActManagerDetail::kCaptureBuildStep) return false;
    std::memset(out, 0, kSnapshotSize);
    ZKUT::StoreLittleEndian32(out, static_cast<zk_uint32>(mapId));
    // After Reset the zeroed snapshot with its map id is itself the wanted result.
    if (m_captureDisabled) return true;
    // Capturing the objects themselves needs the area's object walk, which the area control does
    // not offer yet: nothing is captured rather than an empty snapshot that would wipe the states.
    return false;
}

void MapStateActManager::StoreArea(zk_int32 mapId) {
    if (IsGuest()) return;
    MapSnapDataManager* snaps = m_maps != nullptr ? m_maps->GetSnapDataManager() : nullptr;
    if (snaps == nullptr) return;
    std::vector<zk_uint8> snapshot(kSnapshotSize, 0);
    // When the capture returns false, the snapshot stored earlier stays in place.
    if (CaptureArea(mapId, snapshot.data(), snapshot.size()))
        snaps->StoreObjectSnapshot(mapId, snapshot.data(), snapshot.size());
}

void MapStateActManager::RestoreArea(zk_int32 mapId) {
    // Ends the empty captures that Reset began. It comes before the guest test, so it holds for
    // guests too.
    m_captureDisabled = false;
    if (IsGuest()) return;
    (void)mapId;
}

// Refreshes the blocks from the areas in the snapshot slots, then writes the block count and every
// block whole, free ones included. A map whose capture fails keeps its earlier record, and a guest
// writes the table as it stands.
bool MapStateActManager::Save(ZKIO::ZKOutputStream& out) {
    if (!IsGuest()) {
        if (MapSnapDataManager* snaps = m_maps != nullptr ? m_maps->GetSnapDataManager() : nullptr) {
            zk_int32 ids[MapSnapDataManager::kSlotCount];
            snaps->GetSlotIds(ids);
            std::vector<zk_uint8> snapshot(kSnapshotSize, 0);
            for (zk_int32 mapId : ids)
                if (mapId != -1 && CaptureArea(mapId, snapshot.data(), snapshot.size()))
                    StoreSnapshot(mapId, snapshot.data(), snapshot.size());
        }
    }
    zk_uint8 count[4];
    ZKUT::StoreLittleEndian32(count, static_cast<zk_uint32>(kBlockCount));
    if (out.Write(count, sizeof(count)) != sizeof(count)) return false;
    for (const zk_uint8* block : m_blocks)
        if (out.Write(block, static_cast<zk_uint32>(kBlockRecordSize)) != kBlockRecordSize) return false;
    return true;
}

bool MapStateActManager::Load(ZKIO::ZKInputStream& in) {
    if (!in.IsOpen() || in.GetError() != 0) return false;
    zk_uint8 countBytes[4];
    if (!in.ReadExact(countBytes, sizeof(countBytes))) return false;
    const zk_uint32 count = ZKUT::LoadLittleEndian32(countBytes);
    // Limits both the buffer and the copy into m_blocks to the size of the table.
    if (count > static_cast<zk_uint32>(kBlockCount)) return false;
    // Read and check every record before taking any, so a refused stream leaves the table whole.
    std::vector<zk_uint8> records(count * kBlockRecordSize);
    for (zk_uint32 i = 0; i < count; ++i) {
        zk_uint8* record = records.data() + i * kBlockRecordSize;
        if (!in.ReadExact(record, static_cast<zk_uint32>(kBlockRecordSize))) return false;
        // Free blocks pass too, as their entry count is zero.
        if (ZKUT::LoadLittleEndian32(record + 4) > kBlockEntryCount) return false;
    }
    // With no records the vector's data may be null, which memcpy must not be given.
    if (count > 0) std::memcpy(m_blocks, records.data(), records.size());
    return true;
}

void MapStateActManager::OnStateDecided(const StateActDecisionRecord& record) {
    MapStateActManagerDetail::SendState(kPacketDecided, record.entity, record.state, &record.counter);
}

void MapStateActManager::OnStateRequested(const StateActDecisionRecord& record) {
    MapStateActManagerDetail::SendState(kPacketRequest, record.entity, record.state, &record.counter);
}

// A shared state has no counter; its bytes in the packet stay zero.
void MapStateActManager::OnStateShared(const StateActSharedRecord& record) {
    MapStateActManagerDetail::SendState(kPacketShared, record.entity, record.state, nullptr);
}

// ---- Transform codec

void EncodeStateActOffset(const Vector4& position, const Vector4& origin, zk_int16 (&out)[3]) {
    out[0] = MapStateActManagerDetail::ClampToS16((position.x - origin.x) * 32.0f);
    out[1] = MapStateActManagerDetail::ClampToS16((position.y - origin.y) * 32.0f);
    out[2] = MapStateActManagerDetail::ClampToS16((position.z - origin.z) * 32.0f);
}

Vector4 DecodeStateActOffset(const zk_int16 (&offsets)[3], const Vector4& origin) {
    return Vector4{origin.x + offsets[0] / 32.0f, origin.y + offsets[1] / 32.0f, origin.z + offsets[2] / 32.0f, 1.0f};
}

// Packs a unit quaternion as axis and angle: x and y of the axis in one signed byte each, then
// seven bits of angle and the sign of z. The size of z is not stored, because the unit length
// gives it back.
void EncodeStateActRotation(zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w, zk_uint8 (&out)[3]) {
    using MapStateActManagerDetail::kPi;
    // Rounding can push w slightly past 1, where acos gives NaN.
    if (w > 1.0f) w = 1.0f;
    if (w < -1.0f) w = -1.0f;
    zk_float32 angle = 2.0f * std::acos(w);
    const zk_float32 s = std::sqrt(x * x + y * y + z * z);
    zk_float32 ax = 0.0f, ay = 0.0f, az = 1.0f;
    // With next to no rotation the axis has no direction; the z axis set above stands in and
    // avoids a division by zero.
    if (s > 1e-6f) {
        ax = x / s;
        ay = y / s;
        az = z / s;
    }
    // Takes the shorter way round with the axis reversed, which is the same rotation: 270 degrees
    // about +z becomes 90 degrees about -z. The angle then fits 0 to pi.
    if (angle > kPi) {
        angle = 2.0f * kPi - angle;
        ax = -ax;
        ay = -ay;
        az = -az;
    }
    out[0] = static_cast<zk_uint8>(MapStateActManagerDetail::ClampToS8(ax));
    out[1] = static_cast<zk_uint8>(MapStateActManagerDetail::ClampToS8(ay));
    // Pi is 126 steps, about 1.43 degrees each. A turn of 90 degrees about +z gives 63 steps and
    // the byte 126; about -z it gives 127.
    zk_float32 steps = std::floor(angle * 126.0f / kPi + 0.5f);
    if (steps > 127.0f) steps = 127.0f;
    if (steps < 0.0f) steps = 0.0f;
    out[2] = static_cast<zk_uint8>((static_cast<zk_uint32>(steps) << 1) | (az < 0.0f ? 1u : 0u));
}

void DecodeStateActRotation(const zk_uint8 (&bytes)[3], Vector4* axis, zk_float32* angle) {
    using MapStateActManagerDetail::kPi;
    const zk_float32 x = static_cast<zk_int8>(bytes[0]) / 127.0f;
    const zk_float32 y = static_cast<zk_int8>(bytes[1]) / 127.0f;
    const zk_float32 rest = 1.0f - x * x - y * y;
    // Rounded x and y can exceed unit length together: an axis halfway between x and y is stored
    // as 90 and 90, whose squares sum to about 1.004. Z is then 0 instead of the root of a
    // negative number.
    zk_float32 z = rest > 0.0f ? std::sqrt(rest) : 0.0f;
    if ((bytes[2] & 1) != 0) z = -z;
    zk_float32 a = (bytes[2] >> 1) * kPi / 126.0f;
    // Seven bits can hold 127, one step more than pi.
    if (a > kPi) a = kPi;
    // Either result may be left out by passing null.
    if (axis != nullptr) *axis = Vector4{x, y, z, 0.0f};
    if (angle != nullptr) *angle = a;
}
