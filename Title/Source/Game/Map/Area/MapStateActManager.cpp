/*
 * Keeps the states of map objects across area reloads, saves and network play. StoreArea captures
 * an area's objects by list position into a snapshot held by the snap data manager, while Save
 * condenses fresh captures into a fixed table of blocks keyed by event id and writes that table
 * out. RestoreArea prefers the snapshot and falls back to the block when there is no snapshot or
 * its object count differs. Between Start and Stop the manager also listens to the state-act
 * manager, sending state changes as packets and applying those that arrive. Reset empties both
 * stores and blanks captures until the next RestoreArea.
 */
#include "Title/Source/Game/Map/Area/MapStateActManager.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackOwner.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/Object/MapObjMoveCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTreasureBoxComponent.h"
#include "Title/Source/Game/Map/Area/MapSnapDataManager.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Game/Online/NetSessionQueries.h"
#include "Title/Source/Game/StateAct/IStateActCtrl.h"
#include "Title/Source/Game/StateAct/StateActManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"

namespace MapStateActManagerDetail {

constexpr zk_float32 kPi = 3.14159265358979f;
// Register and the receiver's destructor walk this list with a fixed count of three, so a new
// packet type needs those loops changed as well.
constexpr zk_uint8 kPacketTypes[3] = {MapStateActManager::kPacketShared, MapStateActManager::kPacketRequest,
                                      MapStateActManager::kPacketDecided};
// A built area whose objects exist and were restored.
constexpr zk_int8 kCaptureBuildStep = 11;
constexpr zk_uint32 kEventIdMask = MapStateActManager::kEventIdMask;

// Yields null both for a null entity and for an entity that is not a map object's component, so
// callers need one check only.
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

// Packet body: handle word at 0, state at 4, counter at 8, all little endian. The body starts
// zeroed, so the bytes between and a counter that is not given go out as 0. OnReceivePacket reads
// the same offsets, so both must change together.
void SendState(zk_uint8 type, IStateActEntity* entity, zk_uint8 state, const zk_uint32* counter) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    const zk_uint32 word = HandleWordOf(entity);
    // Word 0 stands for "no map object"; the receiver would have nothing to look up, so nothing is
    // sent.
    if (word == 0) return;
    zk_uint8 body[MapStateActManager::kPacketSize] = {};
    ZKUT::StoreLittleEndian32(body, word);
    body[4] = state;
    if (counter != nullptr) ZKUT::StoreLittleEndian32(body + 8, *counter);
    // A request goes to the host alone, since the host decides; shared and decided states go to
    // everyone.
    if (type == MapStateActManager::kPacketRequest)
        session->SendToHost(type, body, sizeof(body));
    else
        session->SendToAll(type, body, sizeof(body));
}

// Rounds to the nearest step of 1/127, so 0.7071 becomes 90. The range is kept symmetric at -127
// to 127, which lets an axis and its negation encode to opposite bytes.
zk_int8 ClampToS8(zk_float32 value) {
    zk_float32 scaled = std::floor(value * 127.0f + 0.5f);
    if (scaled > 127.0f) scaled = 127.0f;
    if (scaled < -127.0f) scaled = -127.0f;
    return static_cast<zk_int8>(scaled);
}

zk_int16 ClampToS16(zk_float32 value) {
    // NaN is the one value that differs from itself. It must be caught here, because it would pass
    // both range tests below and converting it to an integer is undefined.
    if (!(value == value)) return 0;
    if (value > 32767.0f) return 32767;
    if (value < -32768.0f) return -32768;
    // The cast drops the fraction toward zero: 48.9 gives 48 and -48.9 gives -48.
    return static_cast<zk_int16>(value);
}

MapAreaCtrl* FindArea(MapManager* maps, zk_int32 mapId) {
    return maps != nullptr ? maps->GetAreaCtrl(maps->FindAreaIndex(mapId)) : nullptr;
}

// A prefab instance in the area's list stands for its part 0 (null when it has none).
MapEntity* ObjectOf(MapEntity* entry) {
    if (entry == nullptr || entry->GetKind() == MapEntity::kKindObject) return entry;
    const PrefabOwnerComponent* prefab = entry->FindComponent<PrefabOwnerComponent>();
    // An entry that is neither an object nor a prefab instance is passed through unchanged.
    return prefab != nullptr ? prefab->GetOwner(0) : entry;
}

// The area's objects in list order; empty slots of the list, and prefab instances whose part 0
// was never made, are left out.
std::vector<MapEntity*> AreaObjects(const MapAreaCtrl* area) {
    // Since empty entries are dropped, an index into this list is not an index into the entity
    // table. Snapshots and net records are both addressed by the index in this list, so its order
    // and its filter are part of their format.
    std::vector<MapEntity*> objects;
    if (area == nullptr || area->entityTable == nullptr) return objects;
    objects.reserve(area->entityTable->entries.size());
    for (MapEntity* entry : area->entityTable->entries)
        if (MapEntity* object = ObjectOf(entry)) objects.push_back(object);
    return objects;
}

// Null until the build step has passed 11, so step 12 is the first at which network capture and
// apply will touch the area.
MapAreaCtrl* FindBuiltArea(MapManager* maps, zk_int32 mapId) {
    MapAreaCtrl* area = FindArea(maps, mapId);
    return area != nullptr && area->buildStep > kCaptureBuildStep ? area : nullptr;
}

// The object's instance row: its reaction component's, else its state-act component's.
MapParamRow InstanceRowOf(MapEntity* object) {
    // A reaction component whose row does not exist is not enough; the search then goes on to the
    // state-act component, and ends with an empty row.
    if (const MapObjReactionComponent* reaction = GetMapObjReactionComponent(object))
        if (reaction->GetInstanceRow().Exists()) return reaction->GetInstanceRow();
    if (const MapObjStateActComponent* stateAct = GetMapObjStateActComponent(object))
        return stateAct->GetRows().instanceRow;
    return MapParamRow();
}

// The event id of the object's part record (27 bits; 0 for none).
zk_uint32 EventIdOf(const MapEntity* object) {
    const MsbPartEntry* part = object != nullptr ? object->GetLayoutPartRecord() : nullptr;
    const zk_int32 id = part != nullptr ? part->GetInstanceParamId() : 0;
    // An id of zero or below counts as no event id, which keeps a negative number from turning
    // into a large one under the mask.
    return id > 0 ? static_cast<zk_uint32>(id) & kEventIdMask : 0;
}

// The comparison is exact, with no tolerance, so the slightest displacement counts as moved. A
// matrix holding NaN equals nothing, itself included, and so also counts as moved.
bool SameMatrix(const Matrix44& a, const Matrix44& b) {
    for (zk_int32 i = 0; i < 4; ++i)
        if (a.row[i].x != b.row[i].x || a.row[i].y != b.row[i].y || a.row[i].z != b.row[i].z ||
            a.row[i].w != b.row[i].w)
            return false;
    return true;
}

// The transform part of a capture: false (transform not valid) for an object that lies where it
// was placed and is not in a marked state, or whose row names a broken-state physics entry;
// otherwise the offsets and rotation bytes of its matrix (its bodies' for an object broken
// without such an entry).
bool CaptureTransform(MapEntity* object, MapObjStateActComponent* stateAct, MapObjReactionComponent* reaction,
                      MapObjPhysicsComponent* physics, const Vector4& origin, zk_int16 (&offsets)[3],
                      zk_uint8 (&rotation)[3]) {
    Matrix44 placed;
    reaction->GetResetPlacement(&placed);
    const IStateActCtrl* ctrl = stateAct->GetCtrl();
    const bool marked = ctrl != nullptr && ctrl->IsStateMarked();
    const MapObjBreakPhysicsState broken = GetBreakPhysicsState(object);
    // Returning false leaves the valid bit clear in the record, and a restore then leaves the
    // object's matrix alone.
    if ((SameMatrix(placed, object->GetMatrix()) && !marked) || broken.namesEntry != 0) return false;
    Matrix44 world = object->GetMatrix();
    // The object's own matrix is replaced here by that of its physics body, which is where the
    // object is to be found in this broken state.
    if (broken.placeAtLayout != 0) physics->GetBodyMatrix(&world);
    EncodeStateActOffset(world.row[3], origin, offsets);
    Vector4 q;
    Matrix44::ToUnitQuaternion(&q, &world);
    EncodeStateActRotation(q.x, q.y, q.z, q.w, rotation);
    return true;
}

// The stored transform becomes the object's world matrix and its bodies follow.
void RestoreTransform(MapEntity* object, const zk_int16 (&offsets)[3], const zk_uint8 (&rotation)[3],
                      const Vector4& origin) {
    Vector4 axis;
    zk_float32 angle = 0.0f;
    DecodeStateActRotation(rotation, &axis, &angle);
    Matrix44 world;
    Matrix44::FromAxisAngle(&world, &axis, angle);
    // The translation row is set after the rotation is built, because the rotation call fills the
    // whole matrix.
    world.row[3] = DecodeStateActOffset(offsets, origin);
    object->SetMatrix(world);
    // Without this step the physics body would stay at the old place while the entity shows the
    // new one.
    if (MapObjPhysicsComponent* physics = GetMapObjPhysicsComponent(object)) physics->SyncBodyToEntity();
}

// Objects of these two kinds are skipped by every restore path: snapshot, block and network. They
// are still captured, so the positions of the objects after them in the list do not shift.
bool IsLeftAlone(MapEntity* object) {
    const zk_uint8 kind = InstanceRowOf(object).U8(MapStateActManager::kInstanceKindAt);
    return kind == MapStateActManager::kChameleonKind || kind == MapStateActManager::kUnrestoredKind;
}

// An object without a reaction component is passed over silently.
void RestoreState(MapEntity* object, zk_uint8 state) {
    if (MapObjReactionComponent* reaction = GetMapObjReactionComponent(object))
        reaction->ForceStateActState(state);
}

// The pair LoadS16 and StoreS16 carries the sign through the unsigned word: -48 is stored as
// 0xFFD0, bytes D0 FF, and reads back as -48.
zk_int16 LoadS16(const zk_uint8* at) {
    return static_cast<zk_int16>(ZKUT::LoadLittleEndian16(at));
}
void StoreS16(zk_uint8* at, zk_int16 value) {
    ZKUT::StoreLittleEndian16(at, static_cast<zk_uint16>(value));
}

}  // namespace MapStateActManagerDetail

// ---- Packets

MapStateActPacketReceiver::~MapStateActPacketReceiver() {
    // The flag is set only once all three types are held. A receiver whose Register failed has
    // already given its types back, and unregistering here again could take away a type that
    // another receiver holds.
    if (!m_registered) return;
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    for (zk_int32 i = 2; i >= 0; --i) {
        const zk_uint8 type = MapStateActManagerDetail::kPacketTypes[i];
        session->UnregisterPacketReceiver(type);
    }
}

bool MapStateActPacketReceiver::Register() {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    for (zk_int32 i = 0; i < 3; ++i) {
        // Registration is all or nothing: if the third type is refused, the first two are released
        // before returning false.
        if (session->RegisterPacketReceiver(MapStateActManagerDetail::kPacketTypes[i],
                                      MapStateActManager::kPacketReceiveMode, this))
            continue;
        // A type another receiver holds stays with it.
        for (zk_int32 j = 0; j < i; ++j) session->UnregisterPacketReceiver(MapStateActManagerDetail::kPacketTypes[j]);
        return false;
    }
    m_registered = true;
    return true;
}

void MapStateActPacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    if (type != MapStateActManager::kPacketShared && type != MapStateActManager::kPacketRequest &&
        type != MapStateActManager::kPacketDecided)
        return;
    // The size must match exactly, which is what makes the fixed offsets read below valid.
    if (body == nullptr || size != MapStateActManager::kPacketSize) return;
    // Only the session's players may move this world's objects, and only the host decides.
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    // A decided state is accepted from the host alone, while shared states and requests may come
    // from any session member.
    if (type == MapStateActManager::kPacketDecided ? !NetIsSessionHost(sender) : !NetIsSessionMember(sender)) return;
    const GameEntityHandle handle(ZKUT::LoadLittleEndian32(body));
    // The word comes from the network and may name another kind of entity, so its kind is checked
    // before it is resolved to a map entity.
    if (handle.GetKind() != kGameEntityHandleMapEntity) return;
    MapObjStateActComponent* component = GetMapObjStateActComponent(handle.GetMapEntity());
    if (component == nullptr || component->GetCtrl() == nullptr) return;
    IStateActCtrl* ctrl = component->GetCtrl();
    // A shared state carries no counter, so it takes its own record type and returns before the
    // counter is read.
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

// Stop takes this object out of the listener list and deletes the receiver, so neither registry is
// left holding a pointer to freed memory.
MapStateActManager::~MapStateActManager() { Stop(); }

// A slot is free when its map id reads -1, not when it is zero. The id must therefore be written
// after the clear, or the slots would look as if they belonged to map 0.
void MapStateActManager::FreeAll() {
    std::memset(m_blocks, 0, sizeof(m_blocks));
    for (zk_uint8* block : m_blocks) ZKUT::StoreLittleEndian32(block, 0xFFFFFFFFu);
}

// Guest means online and inside another player's world. Storing, restoring and the capture on save
// are skipped then, so the host's objects do not overwrite the player's own records.
bool MapStateActManager::IsGuest() const {
    const MapManagerHost* host = m_maps != nullptr ? m_maps->GetHost() : nullptr;
    return GetNetManagerRegistry() != nullptr && host != nullptr && host->IsGuestInOtherWorld();
}

// Calling it again once started changes nothing and returns true. On failure it undoes what it
// did, so no listener or receiver remains and a later call can try again.
bool MapStateActManager::Start() {
    if (m_started) return true;
    StateActManager* acts = MapObjStateActComponent::GetManager();
    if (acts == nullptr || !acts->AddListener(this)) return false;
    MapStateActPacketReceiver* receiver = new MapStateActPacketReceiver();
    // The receiver is deleted before the listener is removed; having registered nothing, its
    // destructor leaves the session alone.
    if (!receiver->Register()) {
        delete receiver;
        acts->RemoveListener(this);
        return false;
    }
    m_listening = acts;
    m_receiver = receiver;
    m_started = true;
    return true;
}

// Deleting the receiver gives the packet types back to the session. Repeated calls do no harm,
// since each pointer is cleared after use.
void MapStateActManager::Stop() {
    delete m_receiver;
    m_receiver = nullptr;
    // The state-act manager may have gone first at shutdown; only a live one is told.
    if (m_listening != nullptr && m_listening == MapObjStateActComponent::GetManager())
        m_listening->RemoveListener(this);
    m_listening = nullptr;
    m_started = false;
}

// Drops only the state-act manager's registration for the map. The saved record in this object's
// block table stays.
void MapStateActManager::ReleaseBlock(zk_int32 mapId) {
    if (StateActManager* acts = MapObjStateActComponent::GetManager()) acts->UnregisterBlock(mapId);
}

// Clears what was remembered about every map: the block table, the snapshots held per slot and the
// pending reset sets.
void MapStateActManager::Reset() {
    FreeAll();
    if (MapSnapDataManager* snaps = m_maps != nullptr ? m_maps->GetSnapDataManager() : nullptr) {
        zk_int32 ids[MapSnapDataManager::kSlotCount];
        snaps->GetSlotIds(ids);
        // An all-zero snapshot has an object count of 0. RestoreArea finds that this differs from
        // the area's real count and turns to the block table, which was just emptied, so the
        // objects keep the state they were built with.
        std::vector<zk_uint8> empty(kSnapshotSize, 0);
        for (zk_int32 mapId : ids) {
            if (mapId == -1) continue;
            ZKUT::StoreLittleEndian32(empty.data(), static_cast<zk_uint32>(mapId));
            snaps->StoreObjectSnapshot(mapId, empty.data(), empty.size());
        }
    }
    m_resetSets.clear();
    // Objects still loaded hold their old states. Until RestoreArea clears this flag, CaptureArea
    // reports success with a count of 0, so those states cannot get back into the stores just
    // emptied.
    m_captureDisabled = true;
}

// Keeps one set per map: the event id joins the map's existing set, or starts a new one.
// RestoreArea reads the sets when the area comes back.
void MapStateActManager::MarkForReset(zk_int32 mapId, zk_uint32 eventId) {
    for (ResetObjectSet& set : m_resetSets) {
        if (set.GetMapId() != mapId) continue;
        set.Add(eventId);
        return;
    }
    m_resetSets.emplace_back(mapId);
    m_resetSets.back().Add(eventId);
}

const zk_uint8* MapStateActManager::FindBlockRecord(zk_int32 mapId) const {
    // Free slots carry -1 as their id, so without this test a lookup of -1 would return a free
    // slot as if it were a record.
    if (mapId == -1) return nullptr;
    for (const zk_uint8* block : m_blocks)
        if (static_cast<zk_int32>(ZKUT::LoadLittleEndian32(block)) == mapId) return block;
    return nullptr;
}

// Condenses a snapshot into the map's block, keeping only objects with an event identity. Returns
// false, with the table unchanged, for a null or short snapshot, an id of -1, a count above the
// limit, or a full table.
bool MapStateActManager::StoreSnapshot(zk_int32 mapId, const zk_uint8* snapshot, zk_size_t size) {
    if (snapshot == nullptr || size < kSnapshotSize || mapId == -1) return false;
    const zk_uint32 count = ZKUT::LoadLittleEndian32(snapshot + 4);
    if (count > kSnapshotObjectCount) return false;
    zk_uint8* block = const_cast<zk_uint8*>(FindBlockRecord(mapId));
    // The map's existing block is reused first, so a map does not take up two slots. Only when it
    // has none is the first free slot taken; no other map's block is evicted.
    for (zk_int32 i = 0; i < kBlockCount && block == nullptr; ++i)
        if (static_cast<zk_int32>(ZKUT::LoadLittleEndian32(m_blocks[i])) == -1) block = m_blocks[i];
    if (block == nullptr) return false;
    std::memset(block, 0, kBlockRecordSize);
    ZKUT::StoreLittleEndian32(block, static_cast<zk_uint32>(mapId));
    zk_uint32 entries = 0;
    for (zk_uint32 i = 0; i < count && entries < kBlockEntryCount; ++i) {
        const zk_uint8* record = snapshot + kSnapshotRecordsAt + i * kObjectRecordSize;
        // Bit 0 of byte 7 is the identity flag set by CaptureObject. Example: if only records 1
        // and 3 of five carry it, they become entries 0 and 1, and their two words move along from
        // positions 1 and 3 to 0 and 1.
        if ((record[7] & 1) == 0) continue;
        zk_uint8* entry = block + kBlockEntriesAt + entries * kBlockEntrySize;
        // The record's last word holds the event id above two low bits used for flags, so it is
        // shifted down before it is stored as the entry's key.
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

// Fills a snapshot in which record i and its two words belong to object i of AreaObjects. Returns
// false for an area that is missing or not built far enough, and as soon as one object cannot be
// captured.
bool MapStateActManager::CaptureArea(zk_int32 mapId, zk_uint8* out, zk_size_t size) {
    if (out == nullptr || size < kSnapshotSize) return false;
    MapAreaCtrl* area = MapStateActManagerDetail::FindArea(m_maps, mapId);
    if (area == nullptr || area->buildStep <= MapStateActManagerDetail::kCaptureBuildStep) return false;
    std::memset(out, 0, kSnapshotSize);
    ZKUT::StoreLittleEndian32(out, static_cast<zk_uint32>(mapId));
    if (m_captureDisabled) return true;
    const std::vector<MapEntity*> objects = MapStateActManagerDetail::AreaObjects(area);
    // The surplus of an area with more objects than a snapshot holds is not kept.
    const zk_uint32 count =
        objects.size() < kSnapshotObjectCount ? static_cast<zk_uint32>(objects.size()) : kSnapshotObjectCount;
    for (zk_uint32 i = 0; i < count; ++i) {
        zk_uint32 first = 0;
        zk_uint32 second = 0;
        if (!CaptureObject(objects[i], area->origin, out + kSnapshotRecordsAt + i * kObjectRecordSize, &first,
                           &second))
            return false;
        // The lot words live in two arrays of their own beside the records and share the record's
        // index.
        ZKUT::StoreLittleEndian32(out + kSnapshotFirstWordsAt + i * 4, first);
        ZKUT::StoreLittleEndian32(out + kSnapshotSecondWordsAt + i * 4, second);
    }
    // The count is written last, so a capture that breaks off leaves a buffer whose count is still
    // 0. For an area above the limit the stored count is the limit, which RestoreArea sees as a
    // mismatch and answers with the block table.
    ZKUT::StoreLittleEndian32(out + 4, count);
    return true;
}

bool MapStateActManager::CaptureObject(MapEntity* object, const Vector4& origin, zk_uint8* record,
                                       zk_uint32* firstWord, zk_uint32* secondWord) {
    using namespace MapStateActManagerDetail;
    if (record == nullptr) return false;
    // Record layout: offsets at 0 to 5, state at 6, identity flag at 7, rotation at 8 to 10, floor
    // part at 11, and the event id with its flags at 12. Clearing it first makes any part that is
    // not captured read as zero.
    std::memset(record, 0, kObjectRecordSize);
    zk_uint32 first = 0;
    zk_uint32 second = 0;
    if (const MapObjLotPack* pack = MapItemPackOwner::FindObjectPack(object)) {
        first = static_cast<zk_uint32>(pack->GetLotId());
        second = pack->GetSaveWord();
    }
    // The network capture passes null for both words, as its records carry no lot data.
    if (firstWord != nullptr) *firstWord = first;
    if (secondWord != nullptr) *secondWord = second;

    MapObjStateActComponent* stateAct = GetMapObjStateActComponent(object);
    // An object lacking a state-act, reaction or physics component fails the capture, and with it
    // the whole of CaptureArea.
    if (stateAct == nullptr) return false;
    zk_uint32 last = EventIdOf(object) << 2;
    const zk_uint8 kind = InstanceRowOf(object).U8(kInstanceKindAt);
    // For the fixed kind the object's live state is ignored and the constant state is recorded, so
    // a restore brings back that one whatever happened in between.
    record[6] = kind == kFixedStateKind ? kFixedState : stateAct->GetState();
    record[7] = HasEventIdentity(object) ? 1 : 0;

    MapObjReactionComponent* reaction = GetMapObjReactionComponent(object);
    MapObjPhysicsComponent* physics = GetMapObjPhysicsComponent(object);
    if (reaction == nullptr || physics == nullptr) return false;
    zk_int16 offsets[3] = {0, 0, 0};
    zk_uint8 rotation[3] = {0, 0, 0};
    if (CaptureTransform(object, stateAct, reaction, physics, origin, offsets, rotation)) {
        for (zk_int32 i = 0; i < 3; ++i) StoreS16(record + 2 * i, offsets[i]);
        std::memcpy(record + 8, rotation, 3);
        last |= kRecordTransformValid;
    }
    const MapObjMoveCtrl* move = reaction->GetMoveCtrl();
    const GameEntityHandle floor = move != nullptr ? move->GetFloorPart() : GameEntityHandle();
    if (floor.GetKind() == kGameEntityHandleMapHit) {
        // Only eight bits of the floor's handle word are kept. The area slot is left out because
        // it can differ at the next load; RestoreObject supplies the current slot when it rebuilds
        // the handle.
        record[11] = static_cast<zk_uint8>(floor.GetWord() >> 10);
        last |= kRecordMapHitValid;
    }
    ZKUT::StoreLittleEndian32(record + 12, last);
    return true;
}

void MapStateActManager::RestoreObject(MapEntity* object, zk_int32 areaSlot, const Vector4& origin,
                                       const zk_uint8* record, zk_uint32 firstWord, zk_uint32 secondWord) {
    using namespace MapStateActManagerDetail;
    if (object == nullptr || record == nullptr || IsLeftAlone(object)) return;
    // The state is forced first and the transform written after it, so the stored matrix has the
    // last word on where the object stands.
    RestoreState(object, record[6]);
    const zk_uint32 last = ZKUT::LoadLittleEndian32(record + 12);
    // With the bit clear the offsets are zeros that mean nothing; applying them would put the
    // object at the area's origin.
    if ((last & kRecordTransformValid) != 0) {
        const zk_int16 offsets[3] = {LoadS16(record), LoadS16(record + 2), LoadS16(record + 4)};
        const zk_uint8 rotation[3] = {record[8], record[9], record[10]};
        RestoreTransform(object, offsets, rotation, origin);
    }
    if ((last & kRecordMapHitValid) != 0) {
        MapObjReactionComponent* reaction = GetMapObjReactionComponent(object);
        if (MapObjMoveCtrl* move = reaction != nullptr ? reaction->GetMoveCtrl() : nullptr)
            move->SetFloorPart(GameEntityHandle::MakeMapHit(static_cast<zk_int8>(areaSlot), record[11]));
    }
    if (MapObjLotPack* pack = MapItemPackOwner::FindObjectPack(object))
        pack->Restore(static_cast<zk_int32>(firstWord), secondWord);
}

bool MapStateActManager::HasEventIdentity(GameEntity* entity) {
    using namespace MapStateActManagerDetail;
    MapEntity* object = ObjectOf(MapEntity::CastFrom(entity));
    if (object == nullptr || EventIdOf(object) == 0) return false;
    // The byte is read as signed, so 1 to 127 count as an identity, while 0 and 128 to 255 (for
    // example 0x80, read as -128) do not.
    return static_cast<zk_int8>(InstanceRowOf(object).U8(kInstanceIdentityAt)) > 0;
}

// Walks the recorded changes in order and reports each new state of this entity once. With
// lastState 2 and changes 2, 3, 3, 5 the callback gets 3 and then 5, and 5 is returned. The caller
// passes the result back in next time; a null callback just yields the final state.
zk_uint8 MapStateActManager::ReplayChanges(GameEntity* entity, zk_uint8 lastState, StateCallback callback,
                                           void* context) {
    const StateActManager* acts = MapObjStateActComponent::GetManager();
    MapObjStateActComponent* stateAct = GetMapObjStateActComponent(entity);
    if (acts == nullptr || stateAct == nullptr) return lastState;
    const IStateActEntity* self = stateAct;
    for (zk_uint32 i = 0; i < acts->GetChangeCount(); ++i) {
        const StateActManager::Change& change = acts->GetChange(i);
        if (change.entity != self || change.state == lastState) continue;
        lastState = change.state;
        if (callback != nullptr) callback(context, lastState);
    }
    return lastState;
}

// Writes up to count records starting at object first and returns how many were written, so a
// large area can be sent in pieces. With 100 objects, a first of 90, a count of 32 and enough
// room, it returns 10.
zk_int32 MapStateActManager::CaptureAreaForNet(zk_int32 mapId, zk_uint8* out, zk_size_t size, zk_int32 first,
                                               zk_int32 count) {
    using namespace MapStateActManagerDetail;
    MapAreaCtrl* area = FindBuiltArea(m_maps, mapId);
    if (area == nullptr || out == nullptr || first < 0 || count <= 0) return 0;
    const std::vector<MapEntity*> objects = AreaObjects(area);
    zk_int32 written = 0;
    for (zk_size_t i = static_cast<zk_size_t>(first); i < objects.size() && written < count; ++i) {
        // Room for the whole next record is checked before anything is written, so a small buffer
        // ends the run early with complete records only.
        if ((static_cast<zk_size_t>(written) + 1) * kNetRecordSize > size) break;
        zk_uint8 record[kObjectRecordSize];
        // Stops rather than skips: the reader matches records to objects by position, and a gap
        // would shift the ones that follow.
        if (!CaptureObject(objects[i], area->origin, record, nullptr, nullptr)) break;
        zk_uint8* net = out + static_cast<zk_size_t>(written) * kNetRecordSize;
        std::memset(net, 0, kNetRecordSize);
        // Net record layout: state at 0, rotation at 1 to 3, offsets at 4 to 9, transform flag at
        // 10. ApplyAreaFromNet reads the same places.
        net[0] = record[6];
        std::memcpy(net + 1, record + 8, 3);
        std::memcpy(net + 4, record, 6);
        net[10] = (ZKUT::LoadLittleEndian32(record + 12) & kRecordTransformValid) != 0 ? 1 : 0;
        ++written;
    }
    return written;
}

// Gives record k to object first + k, which relies on sender and receiver listing the area's
// objects in the same order. Records past the end of the list are ignored and the call still
// returns true.
bool MapStateActManager::ApplyAreaFromNet(zk_int32 mapId, const zk_uint8* records, zk_size_t size,
                                          zk_int32 first, zk_int32 count) {
    using namespace MapStateActManagerDetail;
    MapAreaCtrl* area = FindBuiltArea(m_maps, mapId);
    if (area == nullptr || first < 0 || count < 0 || static_cast<zk_uint32>(count) > kSnapshotObjectCount)
        return false;
    // Dividing the size instead of multiplying the count avoids overflow in the check. A count of
    // 0 needs no buffer at all.
    if (count > 0 && (records == nullptr || static_cast<zk_size_t>(count) > size / kNetRecordSize))
        return false;
    const std::vector<MapEntity*> objects = AreaObjects(area);
    for (zk_int32 k = 0; k < count; ++k) {
        const zk_size_t i = static_cast<zk_size_t>(first) + static_cast<zk_size_t>(k);
        if (i >= objects.size()) break;
        MapEntity* object = objects[i];
        if (object == nullptr || IsLeftAlone(object)) continue;
        const zk_uint8* net = records + static_cast<zk_size_t>(k) * kNetRecordSize;
        RestoreState(object, net[0]);
        // Without the flag only the state is applied and the object stays where it is.
        if ((net[10] & 1) == 0) continue;
        const zk_int16 offsets[3] = {LoadS16(net + 4), LoadS16(net + 6), LoadS16(net + 8)};
        const zk_uint8 rotation[3] = {net[1], net[2], net[3]};
        RestoreTransform(object, offsets, rotation, area->origin);
    }
    return true;
}

void MapStateActManager::StoreArea(zk_int32 mapId) {
    if (IsGuest()) return;
    MapSnapDataManager* snaps = m_maps != nullptr ? m_maps->GetSnapDataManager() : nullptr;
    if (snaps == nullptr) return;
    std::vector<zk_uint8> snapshot(kSnapshotSize, 0);
    // A failed capture is not stored, so the snapshot already held for the map remains.
    if (CaptureArea(mapId, snapshot.data(), snapshot.size()))
        snaps->StoreObjectSnapshot(mapId, snapshot.data(), snapshot.size());
}

void MapStateActManager::RestoreArea(zk_int32 mapId) {
    using namespace MapStateActManagerDetail;
    // Captures are allowed again from here on, for a guest as well, which is why this comes before
    // the guest test.
    m_captureDisabled = false;
    if (IsGuest()) return;
    MapAreaCtrl* area = FindArea(m_maps, mapId);
    if (area == nullptr) return;
    const std::vector<MapEntity*> objects = AreaObjects(area);
    const ResetObjectSet resets = ResetObjectSet::Create(m_resetSets, mapId);
    // Kept by list index so that both restore paths below can pass over the objects that were just
    // reset; restoring them would undo the reset.
    std::vector<bool> reset(objects.size(), false);
    for (zk_size_t i = 0; i < objects.size(); ++i) {
        const zk_uint32 eventId = EventIdOf(objects[i]);
        if (objects[i] == nullptr || eventId == 0 || !resets.Contains(eventId)) continue;
        reset[i] = true;
        ResetMapObjItem(objects[i]);
    }

    MapSnapDataManager* snaps = m_maps != nullptr ? m_maps->GetSnapDataManager() : nullptr;
    const zk_uint8* snapshot = snaps != nullptr ? snaps->GetObjectSnapshot(mapId) : nullptr;
    // Records are matched to objects by position alone, so a differing count means the list has
    // changed and the whole snapshot is passed over for the block table.
    if (snapshot != nullptr && ZKUT::LoadLittleEndian32(snapshot + 4) == objects.size() &&
        objects.size() <= kSnapshotObjectCount) {
        // Record i is object i's: an object that is reset leaves its record unused, so the objects
        // after it still read their own.
        for (zk_size_t i = 0; i < objects.size(); ++i) {
            if (reset[i]) continue;
            RestoreObject(objects[i], area->slot, area->origin,
                          snapshot + kSnapshotRecordsAt + i * kObjectRecordSize,
                          ZKUT::LoadLittleEndian32(snapshot + kSnapshotFirstWordsAt + i * 4),
                          ZKUT::LoadLittleEndian32(snapshot + kSnapshotSecondWordsAt + i * 4));
        }
        return;
    }

    const zk_uint8* block = FindBlockRecord(mapId);
    if (block == nullptr) return;
    zk_uint32 entries = ZKUT::LoadLittleEndian32(block + 4);
    // Bounds the search below to the entries a block can hold, whatever the stored number says.
    if (entries > kBlockEntryCount) entries = kBlockEntryCount;
    for (zk_size_t i = 0; i < objects.size(); ++i) {
        MapEntity* object = objects[i];
        const zk_uint32 eventId = EventIdOf(object);
        if (reset[i] || object == nullptr || eventId == 0 || IsLeftAlone(object)) continue;
        // A linear search by event id, where the first match wins; objects that share an event id
        // all get the same entry. Objects without an entry keep their present state.
        zk_uint32 e = 0;
        while (e < entries && (ZKUT::LoadLittleEndian32(block + kBlockEntriesAt + e * kBlockEntrySize) &
                               kEventIdMask) != eventId)
            ++e;
        if (e == entries) continue;
        // A block entry holds no transform, so on this path the object gets its state and lot
        // words back but not its position.
        RestoreState(object, block[kBlockEntriesAt + e * kBlockEntrySize + 4]);
        MapObjLotPack* pack = MapItemPackOwner::FindObjectPack(object);
        if (pack != nullptr)
            pack->Restore(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(block + kBlockFirstWordsAt + e * 4)),
                          ZKUT::LoadLittleEndian32(block + kBlockSecondWordsAt + e * 4));
        // An opened box whose lot was not taken is closed again, so its lot can be had.
        MapObjTreasureBoxComponent* box = object->FindComponent<MapObjTreasureBoxComponent>();
        // This comes after the state and the pack have been restored, because the test judges
        // exactly those two. A box in gimmick state two is exempt.
        if (box == nullptr || !box->IsOpenedState() || IsMapObjGimmickStateTwo(object) ||
            box->GetPack().IsTaken())
            continue;
        if (MapObjReactionComponent* reaction = GetMapObjReactionComponent(object)) reaction->ResetObject();
    }
}

// Refreshes the blocks of the loaded areas, then writes the whole table. A guest skips the refresh
// but still writes the table as it stands. An area that cannot be captured keeps its earlier
// block.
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
    // The stream is a block count followed by that many fixed-size records, free slots included,
    // so the saved size does not depend on how many maps are in use.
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
    // Checked before the buffer is sized, so a bad count can neither cause a huge allocation nor
    // overrun the table.
    if (count > static_cast<zk_uint32>(kBlockCount)) return false;
    // Read and check every record before taking any, so a refused stream leaves the table whole.
    std::vector<zk_uint8> records(count * kBlockRecordSize);
    for (zk_uint32 i = 0; i < count; ++i) {
        zk_uint8* record = records.data() + i * kBlockRecordSize;
        if (!in.ReadExact(record, static_cast<zk_uint32>(kBlockRecordSize))) return false;
        // The entry count is the field that later indexes into the record, so a record claiming
        // more entries than fit refuses the whole stream.
        if (ZKUT::LoadLittleEndian32(record + 4) > kBlockEntryCount) return false;
    }
    // With a count of 0 the vector's data pointer may be null, which memcpy must not be given.
    if (count > 0) std::memcpy(m_blocks, records.data(), records.size());
    return true;
}

// The three callbacks below are the sending side of OnReceivePacket: the state-act manager calls
// them as a listener, and each passes its record on under the matching packet type.
void MapStateActManager::OnStateDecided(const StateActDecisionRecord& record) {
    MapStateActManagerDetail::SendState(kPacketDecided, record.entity, record.state, &record.counter);
}

void MapStateActManager::OnStateRequested(const StateActDecisionRecord& record) {
    MapStateActManagerDetail::SendState(kPacketRequest, record.entity, record.state, &record.counter);
}

void MapStateActManager::OnStateShared(const StateActSharedRecord& record) {
    MapStateActManagerDetail::SendState(kPacketShared, record.entity, record.state, nullptr);
}

// ---- Transform codec

void EncodeStateActOffset(const Vector4& position, const Vector4& origin, zk_int16 (&out)[3]) {
    // Offsets are in steps of 1/32 from the area's origin: 1.5 units away is stored as 48. The
    // reach is about 1024 units either way, and anything farther is held at the limit.
    out[0] = MapStateActManagerDetail::ClampToS16((position.x - origin.x) * 32.0f);
    out[1] = MapStateActManagerDetail::ClampToS16((position.y - origin.y) * 32.0f);
    out[2] = MapStateActManagerDetail::ClampToS16((position.z - origin.z) * 32.0f);
}

// Dividing by 32 gives back the position to within one step, so 48 becomes 1.5. The fourth
// component is 1 because the result is used as a matrix's translation row.
Vector4 DecodeStateActOffset(const zk_int16 (&offsets)[3], const Vector4& origin) {
    return Vector4{origin.x + offsets[0] / 32.0f, origin.y + offsets[1] / 32.0f, origin.z + offsets[2] / 32.0f, 1.0f};
}

void EncodeStateActRotation(zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w, zk_uint8 (&out)[3]) {
    using MapStateActManagerDetail::kPi;
    // A rotation that is not finite (a body thrown out of the world) is stored as none.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(w)) {
        // Three zero bytes decode to an angle of 0 about the z axis, which is no rotation.
        out[0] = out[1] = out[2] = 0;
        return;
    }
    // Rounding can push w slightly past 1, and acos would then return NaN.
    if (w > 1.0f) w = 1.0f;
    if (w < -1.0f) w = -1.0f;
    zk_float32 angle = 2.0f * std::acos(w);
    const zk_float32 s = std::sqrt(x * x + y * y + z * z);
    zk_float32 ax = 0.0f, ay = 0.0f, az = 1.0f;
    // For a tiny rotation the vector part is nearly zero and dividing by it would give a
    // meaningless axis, so the z axis stands in.
    if (s > 1e-6f) {
        ax = x / s;
        ay = y / s;
        az = z / s;
    }
    // Turning by more than half a circle equals turning the other way about the opposite axis.
    // That keeps the angle within 0 to pi: 270 degrees about +x becomes 90 degrees about -x,
    // stored as bytes 129, 0 and 126.
    if (angle > kPi) {
        angle = 2.0f * kPi - angle;
        ax = -ax;
        ay = -ay;
        az = -az;
    }
    out[0] = static_cast<zk_uint8>(MapStateActManagerDetail::ClampToS8(ax));
    out[1] = static_cast<zk_uint8>(MapStateActManagerDetail::ClampToS8(ay));
    // Half a circle is 126 steps, about 1.43 degrees each, so 90 degrees is 63. The limits keep
    // the number within the seven bits left beside the sign.
    zk_float32 steps = std::floor(angle * 126.0f / kPi + 0.5f);
    if (steps > 127.0f) steps = 127.0f;
    if (steps < 0.0f) steps = 0.0f;
    // Only the sign of z is stored, in bit 0; its size follows from x and y because the axis has
    // length 1.
    out[2] = static_cast<zk_uint8>((static_cast<zk_uint32>(steps) << 1) | (az < 0.0f ? 1u : 0u));
}

void DecodeStateActRotation(const zk_uint8 (&bytes)[3], Vector4* axis, zk_float32* angle) {
    using MapStateActManagerDetail::kPi;
    const zk_float32 x = static_cast<zk_int8>(bytes[0]) / 127.0f;
    const zk_float32 y = static_cast<zk_int8>(bytes[1]) / 127.0f;
    const zk_float32 rest = 1.0f - x * x - y * y;
    // Rounded bytes can make x and y slightly too long: 90 and 90 give a rest of about -0.004.
    // Taking z as 0 then avoids the square root of a negative number.
    zk_float32 z = rest > 0.0f ? std::sqrt(rest) : 0.0f;
    if ((bytes[2] & 1) != 0) z = -z;
    zk_float32 a = (bytes[2] >> 1) * kPi / 126.0f;
    // Seven bits can hold 127, one step past half a circle, so the angle is capped at pi.
    if (a > kPi) a = kPi;
    if (axis != nullptr) *axis = Vector4{x, y, z, 0.0f};
    if (angle != nullptr) *angle = a;
}
