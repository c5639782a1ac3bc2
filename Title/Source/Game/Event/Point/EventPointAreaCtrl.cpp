/*
 * Builds the locations of one map area from its parameter rows and answers questions about them:
 * lookup by id, id ranges, and where to spawn a character around the local player. The constructor
 * creates and activates one location per usable row and keeps it in m_locations, which owns it;
 * m_ids runs parallel to that array for the binary search. Statues, advice messages and the
 * intrusion sets are also threaded into linked lists that own nothing and stay valid only while
 * m_locations holds their members. Update walks the statue and advice lists, and ChooseSpawnPoint
 * walks the sets.
 */
#include "Title/Source/Game/Event/Point/EventPointAreaCtrl.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocationRegion.h"
#include "Title/Source/Game/Map/Location/MapGeneralAdviceBloodMsgLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralIntrudeLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralStatueLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventPointAreaCtrlRules {
// Left squared to spare the root, so it may only be compared with other squared distances or
// squared radii. The w component plays no part.
zk_float32 SquaredDistance(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

Vector4 PlayerPosition() {
    // Without a local player the origin stands for the position, and distances are then measured
    // from there.
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    if (const CharacterCtrl* player = LocalPlayerCharacter()) player->GetPosition(&position);
    return position;
}

// The shared generator's next word modulo the count (count above 0).
const MapGeneralLocation* Pick(const std::vector<const MapGeneralLocation*>& candidates) {
    // Must come before the modulo, which would otherwise divide by 0.
    if (candidates.empty()) return nullptr;
    GameWorld* game = GetGameWorld();
    // Without a game world the word is 0 and the first candidate is taken. Otherwise a word of 7
    // with 3 candidates gives index 1, the second.
    const zk_uint32 word = game != nullptr ? game->GetRandom().Next() : 0u;
    return candidates[word % static_cast<zk_uint32>(candidates.size())];
}


// The row as a location reads it: a row shorter than the full 48 bytes (at least its position and
// kind) reads as if the bytes it lacks were 0.
EventLocationRow ReadRow(const zk_uint8* bytes, zk_size_t size) {
    zk_uint8 padded[EventLocationRow::kSize] = {};
    // The copy is capped at the buffer size, so the extra bytes of a longer row are ignored.
    std::memcpy(padded, bytes, size < sizeof(padded) ? size : sizeof(padded));
    EventLocationRow row;
    EventLocationRow::Read(padded, sizeof(padded), &row);
    return row;
}
}  // namespace EventPointAreaCtrlRules

EventPointAreaCtrl::EventPointAreaCtrl(ZKKR::ZKAllocator* allocator, zk_int32 mapId, const ParamTable& locations,
                                       const ParamTable& intrusions, const Vector4& areaOffset)
    : m_allocator(allocator), m_mapId(mapId), m_table(locations), m_intrusions(intrusions) {
    using namespace EventPointAreaCtrlRules;
    // A header may claim more rows than its image holds: only the readable ones are walked.
    const zk_int32 rows = ReadableRows(m_table);
    // One entry per row, null until its location is active. Skipped rows keep their null entry so
    // that index i means the same row here and in m_ids.
    m_locations.assign(static_cast<zk_size_t>(rows), nullptr);
    m_ids.assign(static_cast<zk_size_t>(rows), ParamRowView::kNoId);
    for (zk_int32 i = 0; i < rows; ++i) {
        const ParamRowView row = m_table.GetRow(i);
        // Recorded even when the row gets no location: FindLocation needs the ids unbroken and in
        // row order.
        m_ids[static_cast<zk_size_t>(i)] = row.id;
        // Rows come from map files: one too short for its position and type gets no location.
        if (row.IsEmpty() || m_table.GetRowBytes(row.data) < kMinRowSize) continue;
        const auto* bytes = static_cast<const zk_uint8*>(row.data);
        MapGeneralLocationSetup setup;
        setup.eventId = static_cast<zk_int32>(row.id);
        setup.row = ReadRow(bytes, m_table.GetRowBytes(row.data));
        // Moves the copied row by the area's offset; the table's own bytes stay as they are.
        setup.row.position[0] += areaOffset.x;
        setup.row.position[1] += areaOffset.y;
        setup.row.position[2] += areaOffset.z;
        setup.allocator = m_allocator;
        setup.mapId = m_mapId;
        setup.rowIndex = i;
        if (setup.row.kind == 1) {
            // Rows of kind 1 pair with the intrusion row of the same id. If that is missing or too
            // short, intrudeRow stays null and the location is still made but joins no set. The
            // pointer leads into the table's image, which must remain in memory while the row is
            // read through it.
            const ParamRowView intrusion = m_intrusions.GetRowById(row.id);
            if (!intrusion.IsEmpty() && m_intrusions.GetRowBytes(intrusion.data) >= kIntrusionRowSize) {
                setup.intrudeRow = static_cast<const zk_uint8*>(intrusion.data);
                setup.intrudeRowSize = kIntrusionRowSize;
            }
        }
        MapGeneralLocation* location = CreateMapGeneralLocation(setup);
        // Without memory the building stops; what was made stays.
        if (location == nullptr) break;
        // A location that fails to activate is deactivated and destroyed at once, and its entry
        // stays null; the remaining rows are still built.
        if (!location->Activate()) {
            location->Deactivate();
            DestroyMapGeneralLocation(location, m_allocator);
            continue;
        }
        m_locations[static_cast<zk_size_t>(i)] = location;
        if (auto* statue = MapGeneralLocationCast<MapGeneralStatueLocation>(location)) {
            // Added at the head, so the list runs in reverse row order.
            statue->nextInList = m_statues;
            m_statues = statue;
        } else if (auto* advice = MapGeneralLocationCast<MapGeneralAdviceBloodMsgLocation>(location)) {
            advice->nextInList = m_advice;
            m_advice = advice;
        } else if (auto* intrude = MapGeneralLocationCast<MapGeneralIntrudeLocation>(location)) {
            if (intrude->intrudeRow == nullptr) continue;
            // The first four bytes of the intrusion row, little endian, are the id of its set.
            const zk_int32 setId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(intrude->intrudeRow));
            AppearanceSet* set = nullptr;
            for (AppearanceSet& existing : m_sets)
                if (existing.setId == setId) set = &existing;
            if (set == nullptr) {
                m_sets.push_back(AppearanceSet{setId, nullptr, 0});
                // Taken again after push_back, which may move the elements. The pointer is used
                // only within this pass, so a later push_back cannot leave it dangling.
                set = &m_sets.back();
            }
            // Also added at the head: rows 3 and 7 of one set are walked as 7, 3. This decides
            // which of several equal locations ChooseSpawnPoint returns.
            intrude->nextInSet = set->head;
            set->head = intrude;
            ++set->count;
        }
    }
}

EventPointAreaCtrl::~EventPointAreaCtrl() {
    for (MapGeneralLocation*& location : m_locations) {
        if (location == nullptr) continue;
        location->Deactivate();
        DestroyMapGeneralLocation(location, m_allocator);
        location = nullptr;
    }
}

// All or nothing: if the header and the whole entry array do not fit in the image, the result is
// 0. Ten claimed rows with room for nine give 0, not 9. An unknown size also gives 0.
zk_int32 EventPointAreaCtrl::ReadableRows(const ParamTable& table) {
    const zk_size_t count = table.GetRowCount();
    if (table.GetEntries() == nullptr || table.GetSize() == ParamTable::kSizeUnknown) return 0;
    return ParamTable::kHeaderSize + count * table.GetEntrySize() <= table.GetSize() ? static_cast<zk_int32>(count) : 0;
}

// Relies on the table listing its rows by ascending id, as nothing here sorts them. A negative id
// is searched as a large unsigned one. The result is also null when the id exists but its row has
// no location.
MapGeneralLocation* EventPointAreaCtrl::FindLocation(zk_int32 id) const {
    // Binary search over the index order: ascending unsigned ids.
    const zk_uint32 wanted = static_cast<zk_uint32>(id);
    zk_int32 low = 0, high = static_cast<zk_int32>(m_ids.size()) - 1;
    while (low <= high) {
        const zk_int32 mid = low + (high - low) / 2;
        const zk_uint32 rowId = m_ids[static_cast<zk_size_t>(mid)];
        if (rowId == wanted) return m_locations[static_cast<zk_size_t>(mid)];
        if (rowId < wanted) low = mid + 1;
        else high = mid - 1;
    }
    return nullptr;
}

bool EventPointAreaCtrl::CollectLocations(std::vector<const MapGeneralLocation*>* out, zk_int32 firstId,
                                          zk_int32 lastId) const {
    // The range must begin at a location that exists: if firstId has none, the result is false and
    // out is untouched. lastId need not exist: with ids 10, 12 and 15, the range 10 to 13 appends
    // 10 and 12. Earlier contents of out are kept.
    zk_int32 start = -1;
    for (zk_size_t i = 0; i < m_locations.size(); ++i)
        if (m_locations[i] != nullptr && m_locations[i]->GetEventId() == firstId) {
            start = static_cast<zk_int32>(i);
            break;
        }
    if (start < 0 || out == nullptr) return false;
    for (zk_size_t i = static_cast<zk_size_t>(start); i < m_locations.size(); ++i) {
        const MapGeneralLocation* location = m_locations[i];
        if (location == nullptr) continue;
        // The rows' own order: ids compare unsigned, as FindLocation searches them.
        if (static_cast<zk_uint32>(location->GetEventId()) > static_cast<zk_uint32>(lastId)) break;
        out->push_back(location);
    }
    return true;
}

// Reads the low byte of the row's second little-endian word, so a word of 0x103 gives 3. Locations
// that are not intrusion points, or have no full row, rank as 0.
zk_uint8 EventPointAreaCtrl::PriorityOf(const MapGeneralLocation* location) {
    const auto* intrude = MapGeneralLocationCast<MapGeneralIntrudeLocation>(location);
    if (intrude == nullptr || intrude->intrudeRow == nullptr || intrude->intrudeRowSize < kIntrusionRowSize) return 0;
    return static_cast<zk_uint8>(ZKUT::LoadLittleEndian32(intrude->intrudeRow + 4) & 0xFFu);
}

// Picks a location of the set by one of three rules, depending on sessionKind. Null comes back
// only for a kind outside 0-17 or an unknown or empty set; otherwise each rule has a fallback that
// yields some location.
const MapGeneralLocation* EventPointAreaCtrl::ChooseSpawnPoint(zk_int32 setId, zk_int32 sessionKind) const {
    using namespace EventPointAreaCtrlRules;
    if (sessionKind < 0 || sessionKind >= 18) return nullptr;
    const AppearanceSet* set = nullptr;
    for (const AppearanceSet& existing : m_sets)
        if (existing.setId == setId) set = &existing;
    if (set == nullptr || set->head == nullptr) return nullptr;
    // Both radii stay 0 without a map manager, and then every location not exactly at the player's
    // position lies beyond them.
    zk_float32 r1 = 0.0f, r2 = 0.0f;
    GameWorld* game = GetGameWorld();
    if (const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr) maps->FindAppearance(setId, &r1, &r2);
    const zk_float32 inner = r1 * r1, outer = r2 * r2;
    const Vector4 player = PlayerPosition();
    const auto distance = [&player](const MapGeneralLocation* l) { return SquaredDistance(l->GetPosition(), player); };

    // Kind 5 takes the nearest location outside the inner radius, or the farthest one if all lie
    // inside. With a radius of 10 and squared distances 64, 144 and 400 it takes 144; with only 64
    // and 81 it takes 81.
    if (sessionKind == 5) {
        const MapGeneralLocation* nearest = nullptr;
        const MapGeneralLocation* farthest = set->head;
        for (const MapGeneralIntrudeLocation* l = set->head; l != nullptr; l = l->nextInSet) {
            const zk_float32 d = distance(l);
            if (d > inner && (nearest == nullptr || d < distance(nearest))) nearest = l;
            if (d > distance(farthest)) farthest = l;
        }
        return nearest != nullptr ? nearest : farthest;
    }
    // For the other kinds, beyond holds the locations outside the outer radius and all is the
    // fallback. A radius of 30 compares as 900, so an offset of (30, 0, 10), squared 1000, is
    // beyond.
    std::vector<const MapGeneralLocation*> beyond, all;
    for (const MapGeneralIntrudeLocation* l = set->head; l != nullptr; l = l->nextInSet) {
        all.push_back(l);
        if (distance(l) > outer) beyond.push_back(l);
    }
    if (sessionKind == 7 || sessionKind == 9 || sessionKind == 12 || sessionKind == 16 || sessionKind == 17)
        return Pick(beyond.empty() ? all : beyond);
    // The priority kinds: at least the priority of the nearest location (the first of equals).
    const MapGeneralLocation* nearest = set->head;
    for (const MapGeneralLocation* l : all)
        if (distance(l) < distance(nearest)) nearest = l;
    // The nearest location may lie inside the outer radius; it only sets the bar. If its priority
    // is 2, distant locations of priority 2 or more enter the random pick.
    const zk_uint8 least = PriorityOf(nearest);
    std::vector<const MapGeneralLocation*> candidates;
    for (const MapGeneralLocation* l : beyond)
        if (PriorityOf(l) >= least) candidates.push_back(l);
    if (!candidates.empty()) return Pick(candidates);
    // No distant location reaches the bar, so distance is dropped and the highest priority of the
    // whole set wins. The >= lets later entries of the walk win ties, which means the earliest
    // row.
    const MapGeneralLocation* highest = set->head;
    for (const MapGeneralLocation* l : all)
        if (PriorityOf(l) >= PriorityOf(highest)) highest = l;
    return highest;
}

void EventPointAreaCtrl::Update(bool adviceMark) {
    if (m_statueSetUp == 0) {
        // Assumes the set-up is done until a statue without ground proves otherwise. Once every
        // statue has its ground the mark stays 1 and the list is not walked again.
        m_statueSetUp = 1;
        for (MapGeneralStatueLocation* statue = m_statues; statue != nullptr; statue = statue->nextInList) {
            if (!statue->GetGroundHandle().IsEmpty()) continue;
            // One location a frame, the first without its ground: the mark clears so the next
            // frame goes on (with the same location while its ground is not there).
            statue->SnapToGround();
            m_statueSetUp = 0;
            break;
        }
    }
    // The messages are touched only when the mark changes, not every frame.
    if ((m_adviceVisible != 0) != adviceMark) {
        for (MapGeneralAdviceBloodMsgLocation* advice = m_advice; advice != nullptr; advice = advice->nextInList)
            advice->SetMessageEnabled(adviceMark);
        m_adviceVisible = adviceMark ? 1 : 0;
    }
}

// Switches every location that carries this message id: the scan does not stop at the first match.
void EventPointAreaCtrl::ShowMessages(zk_int32 messageSlot, bool show) {
    for (MapGeneralLocation* location : m_locations)
        if (auto* message = MapGeneralLocationCast<MapGeneralBloodMsgLocation>(location))
            if (message->GetMessageId() == messageSlot) message->SetMessageEnabled(show);
}
