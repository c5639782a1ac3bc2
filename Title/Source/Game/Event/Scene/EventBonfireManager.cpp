/*
 * Keeps a list of bonfire records sorted by id and runs the local player's rest at one of them.
 * Initialize fills the list from the map manager's table, while the placed map objects register
 * themselves in a separate linked list and are matched by id. A state byte holds the lit mark in
 * bit 0 and the level above it; saving, loading and join images all work on such bytes. BeginRest
 * opens a rest, RequestAction leaves requests, and Update goes through sitting down, resting and
 * standing up, with StepAction playing one action at a time. Input, AI and summon locks have a
 * flag each, so they are released only if taken.
 */
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Framework/Source/Resource/MapWorldHooks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Result/EventPacketCtrls.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Scene/EventWarpRequest.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Gimmick/MapObjBonfireComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"

namespace EventBonfireManagerDetail {

// The effects of the rest and the actions, and where the warp effect sits on the bonfire.
constexpr zk_int32 kRestEffect = 237;
constexpr zk_int32 kKindleEffect = 232;
constexpr zk_int32 kAction2Effect = 916;
constexpr zk_int32 kAction3Effect = 917;
constexpr zk_int32 kWarpEffect = 239;
// The marks of the player's action request record, and the values the actions hand with them.
constexpr zk_uint32 kSitMark = 0x1000;
constexpr zk_uint32 kStandMark = 0x2000;
constexpr zk_uint32 kActionMark = 0x4000000;
constexpr zk_int32 kActionValue = 10;
constexpr zk_int32 kWarpActionValue = 20;
constexpr zk_int32 kWarpReason = 2;
constexpr zk_int32 kBonfireMessage = 13;
// Seconds the last step of actions 2 to 4 lasts; action 1 waits for m_durations[0] there instead.
constexpr zk_float32 kShortFinish = 1.0f;
// FindNearestBonfire cuts the caller's distance limit down to this.
constexpr zk_float32 kNoBonfireDistance = 9999.9f;

// Nothing is checked here: callers test the row for null, and Initialize admits only rows long
// enough for the fixed offsets.
zk_int32 ReadInt(const zk_uint8* row, zk_size_t at) {
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(row + at));
}

GameWorld* Game() { return GetGameWorld(); }

MapManager* Maps() {
    GameWorld* game = Game();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

EventManager* Events() {
    GameWorld* game = Game();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

// The packed map id of the row's decimal map number AABBCCDD; -1 for a negative one.
zk_int32 RowMapId(const EventBonfireRecord& record) {
    const zk_int32 decimal = record.row != nullptr ? ReadInt(record.row, EventBonfireManager::kRowMap) : -1;
    return decimal >= 0 ? MapWorldHooks::DecimalToMapId(decimal) : -1;
}

// Level 5 and lit give 5 << 1 | 1 = 11. Only seven bits are left for the level, so 128 would turn
// into 0; both loaders refuse levels above 127 before they come here.
zk_uint8 MakeState(zk_int32 level, bool lit) { return static_cast<zk_uint8>((level & 0x7F) << 1 | (lit ? 1 : 0)); }

ChrTargetRecord* PlayerRequests() {
    CharacterCtrl* player = LocalPlayerCharacter();
    return player != nullptr ? player->GetTargetRecord() : nullptr;
}

// The mark is added to those already set, so earlier requests in the record stay. Without
// withValue the stance value keeps what it had.
void MarkPlayer(zk_uint32 mark, zk_int32 value, bool withValue) {
    ChrTargetRecord* record = PlayerRequests();
    if (record == nullptr) return;
    record->requestFlags |= mark;
    if (withValue) record->stanceValue = value;
}

zk_int32 Playthrough() {
    return GetCurrentRound();
}

// While this flag is set, the warp lists also take in bonfires that are not lit.
bool ListAll() { return GetEventFlag(EventBonfireManager::kListAllFlag); }

}  // namespace EventBonfireManagerDetail

EventBonfireManager::EventBonfireManager() = default;
EventBonfireManager::~EventBonfireManager() = default;

// ---- Table

void EventBonfireManager::Initialize() {
    using namespace EventBonfireManagerDetail;
    // The old records point into the rows of the table they were read from, so they go first, even
    // when there is no map manager to read a new table from.
    Clear();
    const MapManager* maps = Maps();
    if (maps == nullptr) return;
    const ParamTable table = maps->GetBonfireTable();
    const zk_int32 rows = table.GetRowCount();
    for (zk_int32 i = 0; i < rows; ++i) {
        const ParamRowView row = table.GetRow(i);
        if (row.IsEmpty() || table.GetRowBytes(row.data) < kRowSize) continue;
        // Ids that would break the bisection (out of order, repeated, or never valid) are left
        // out rather than making every later bonfire unfindable.
        if (row.id == 0 || row.id >= kNoIndex) continue;
        // Rows with the ids 3, 7, 5 and 9 leave 3, 7 and 9.
        if (!m_records.empty() && row.id <= m_records.back().id) continue;
        EventBonfireRecord record;
        record.id = static_cast<zk_uint16>(row.id);
        record.row = static_cast<const zk_uint8*>(row.data);
        // Only a bonfire whose map the map manager can place gets a record; for the others
        // FindRecord answers null.
        if (maps->FindAreaIndex(RowMapId(record)) < 0) continue;
        m_records.push_back(record);
    }
}

// Components are unlinked one at a time, since RemoveComponent also clears the next pointer of the
// one it takes out. Dropping only the head would leave the map objects with stale links and the
// count wrong.
void EventBonfireManager::Clear() {
    // A rest cannot outlive its record; the active mark is the play's, not the table's.
    Reset();
    m_overflowReported = 0;
    m_records.clear();
    m_records.shrink_to_fit();
    while (m_components != nullptr) RemoveComponent(m_components);
}

// Relies on the rising ids Initialize guarantees. The bisection stops at the first id not below
// the one sought, so the second test is needed: among 3, 7 and 9, a search for 5 stops at 7 and
// must answer kNoIndex.
zk_uint16 EventBonfireManager::FindIndex(zk_int32 bonfireId) const {
    const auto found = std::lower_bound(m_records.begin(), m_records.end(), bonfireId,
                                        [](const EventBonfireRecord& r, zk_int32 id) { return r.id < id; });
    if (found == m_records.end() || found->id != bonfireId) return kNoIndex;
    return static_cast<zk_uint16>(found - m_records.begin());
}

// Reads the player's own state, while IsLit reads the state in use. kNoIndex can be passed in: ids
// are distinct, above 0 and below kNoIndex, so the list is always shorter than that and the range
// test fails.
bool EventBonfireManager::IsLitAt(zk_uint16 index) const {
    return index < m_records.size() && (m_records[index].ownState & 1) != 0;
}

zk_int32 EventBonfireManager::GetLevelAt(zk_uint16 index) const {
    return index < m_records.size() ? m_records[index].ownState >> 1 : 0;
}

zk_int32 EventBonfireManager::GetBonfireMapAt(zk_uint16 index) const {
    return index < m_records.size() ? EventBonfireManagerDetail::RowMapId(m_records[index]) : -1;
}

// The pointer is good until the list is rebuilt. m_current keeps such a pointer through a rest,
// which is why Clear ends the rest before it drops the records.
const EventBonfireRecord* EventBonfireManager::FindRecord(zk_int32 bonfireId) const {
    if (bonfireId == 0 || bonfireId == kNoIndex) return nullptr;
    const zk_uint16 index = FindIndex(bonfireId);
    return index != kNoIndex ? &m_records[index] : nullptr;
}

EventBonfireRecord* EventBonfireManager::FindRecord(zk_int32 bonfireId) {
    // The object is not const here, so casting the constness away from its own record is allowed.
    return const_cast<EventBonfireRecord*>(static_cast<const EventBonfireManager*>(this)->FindRecord(bonfireId));
}

bool EventBonfireManager::IsLit(zk_int32 bonfireId) const {
    const EventBonfireRecord* record = FindRecord(bonfireId);
    return record != nullptr && (GetStateInUse(*record) & 1) != 0;
}

void EventBonfireManager::MarkLit(zk_int32 bonfireId, bool announce) {
    EventBonfireRecord* record = FindRecord(bonfireId);
    if (record == nullptr) return;
    // This is tested before the bit is set, so only a change from unlit to lit is counted. Marking
    // a lit bonfire again leaves the count alone but can still show the message.
    if ((StateInUse(*record) & 1) == 0) ++m_kindledCount;
    StateInUse(*record) |= 1;
    if (!announce) return;
    EventManager* events = EventBonfireManagerDetail::Events();
    if (EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr)
        windows->ShowBonfireMessage(EventBonfireManagerDetail::kBonfireMessage);
}

zk_int32 EventBonfireManager::CountLit() const {
    zk_int32 count = 0;
    for (const EventBonfireRecord& record : m_records) count += GetStateInUse(record) & 1;
    return count;
}

const zk_uint8* EventBonfireManager::GetRow(zk_int32 bonfireId) const {
    const EventBonfireRecord* record = FindRecord(bonfireId);
    return record != nullptr ? record->row : nullptr;
}

bool EventBonfireManager::UsedFromMap(zk_int32 mapIndex, zk_int32 bonfireId) const {
    const EventBonfireRecord* record = FindRecord(bonfireId);
    // The range is tested before the shift, because shifting by a negative count or by the full
    // width is undefined.
    if (record == nullptr || mapIndex < 0 || mapIndex >= kMapIndexCount) return false;
    return (record->mapMask >> mapIndex & 1) != 0;
}

void EventBonfireManager::ClearMapBit(zk_int32 mapIndex) {
    // An online guest leaves the masks as they are. For the others, index 3 removes the bit of
    // value 8 from every record.
    if (EventFlagManager::IsOnlineGuest() || mapIndex < 0 || mapIndex >= kMapIndexCount) return;
    for (EventBonfireRecord& record : m_records) record.mapMask &= ~(zk_uint64{1} << mapIndex);
}

// The row holds indices of event values, not the bounds themselves, and index 0 means no bound.
// Values of 5 and 3 limit the level to 3, or to kMaxLevel if that is lower. A negative value
// passes through, so FinishAction has to cut the result at 0.
zk_int32 EventBonfireManager::MaxLevel(const EventBonfireRecord& record) const {
    using namespace EventBonfireManagerDetail;
    zk_int32 level = kMaxLevel;
    if (record.row == nullptr) return level;
    for (zk_size_t at : {kRowBoundA, kRowBoundB}) {
        const zk_int32 index = ReadInt(record.row, at);
        if (index != 0) level = std::min(level, GetEventValue(index));
    }
    return level;
}

// The level must be below both event values the row names. With values of 5 and 3, level 2 answers
// true and level 3 already false.
bool EventBonfireManager::IsBelowMaxLevel(zk_int32 bonfireId) const {
    using namespace EventBonfireManagerDetail;
    const EventBonfireRecord* record = FindRecord(bonfireId);
    if (record == nullptr) return false;
    const zk_int32 level = GetStateInUse(*record) >> 1;
    if (record->row == nullptr) return true;
    for (zk_size_t at : {kRowBoundA, kRowBoundB}) {
        const zk_int32 index = ReadInt(record->row, at);
        if (index != 0 && level >= GetEventValue(index)) return false;
    }
    return true;
}

// An unknown bonfire answers true and a row without a flag false. Otherwise the answer is false
// only when the flag is set and the level can still rise.
bool EventBonfireManager::CheckFlagAndLevel(zk_int32 bonfireId) const {
    const zk_uint8* row = GetRow(bonfireId);
    if (row == nullptr) return true;
    const zk_int32 flag = EventBonfireManagerDetail::ReadInt(row, kRowFlag);
    if (flag == 0) return false;
    return !(GetEventFlag(static_cast<zk_uint32>(flag)) && IsBelowMaxLevel(bonfireId));
}

// This byte counts when it is 0, so a missing row answers true here, while the two checks below
// answer false for one.
bool EventBonfireManager::RowMark32(zk_int32 bonfireId) const {
    const zk_uint8* row = GetRow(bonfireId);
    return row == nullptr || row[kRowMark32] == 0;
}

bool EventBonfireManager::RowMark33(zk_int32 bonfireId) const {
    const zk_uint8* row = GetRow(bonfireId);
    return row != nullptr && row[kRowMark33] != 0;
}

bool EventBonfireManager::RowMark34(zk_int32 bonfireId) const {
    const zk_uint8* row = GetRow(bonfireId);
    return row != nullptr && row[kRowMark34] != 0;
}

// An unknown id leads to kNoIndex, for which GetLevelAt answers 0, so the round alone comes back.
zk_int32 EventBonfireManager::LevelWithRound(zk_int32 bonfireId) const {
    return GetLevelAt(FindIndex(bonfireId)) + EventBonfireManagerDetail::Playthrough();
}

// ---- Components and distances

void EventBonfireManager::AddComponent(MapObjBonfireComponent* component) {
    if (component == nullptr) return;
    // Linking a component in twice would make it point at itself or back into the list, and a walk
    // over the list would never end.
    for (const MapObjBonfireComponent* listed = m_components; listed != nullptr; listed = listed->nextBonfire)
        if (listed == component) return;
    component->nextBonfire = m_components;
    m_components = component;
    ++m_componentCount;
}

// The link is the pointer that leads to a component, be it the list head or a neighbour's next
// pointer, so removing the first one needs no case of its own. A component that is not listed
// changes nothing.
void EventBonfireManager::RemoveComponent(MapObjBonfireComponent* component) {
    for (MapObjBonfireComponent** link = &m_components; *link != nullptr; link = &(*link)->nextBonfire) {
        if (*link != component) continue;
        *link = component->nextBonfire;
        component->nextBonfire = nullptr;
        --m_componentCount;
        return;
    }
}

// New components go in at the head, so of two with the same id the one added last is found.
MapObjBonfireComponent* EventBonfireManager::FindComponent(zk_int32 bonfireId) const {
    for (MapObjBonfireComponent* component = m_components; component != nullptr; component = component->nextBonfire)
        if (component->GetBonfireId() == bonfireId) return component;
    return nullptr;
}

zk_float32 EventBonfireManager::MeasureDistance(const Vector4& from, const Vector4& to) {
    // The difference of two points keeps w = 1, and the length is taken over four components.
    const zk_float32 dx = to.x - from.x, dz = to.z - from.z;
    // Points 3 apart on x and 4 on z measure sqrt(26), about 5.1, not 5. Height is left out
    // because the search tests it on its own. The same point measures 1, so a distance limit of 1
    // or less finds nothing.
    return std::sqrt(dx * dx + dz * dz + 1.0f);
}

zk_int32 EventBonfireManager::FindNearestBonfire(const Vector4& position, const zk_float32 (&limits)[2]) const {
    using namespace EventBonfireManagerDetail;
    zk_int32 nearest = -1;
    zk_float32 best = std::min(limits[0], kNoBonfireDistance);
    for (const EventBonfireRecord& record : m_records) {
        const MapObjBonfireComponent* component = FindComponent(record.id);
        if (component == nullptr) continue;
        Matrix44 world;
        component->GetWorldMatrix(&world);
        const Vector4& at = world.row[3];
        // Written as a negated comparison so that a height that is not a number is skipped too.
        if (!(std::fabs(position.y - at.y) < limits[1])) continue;
        const zk_float32 distance = MeasureDistance(position, at);
        // The strict comparison keeps the earlier record on a tie, which is the one with the lower
        // id.
        if (distance < best) {
            best = distance;
            nearest = record.id;
        }
    }
    return nearest;
}

// ---- Warp lists

void EventBonfireManager::BuildWarpGroupList(std::vector<EventWarpGroupEntry>& list) const {
    using namespace EventBonfireManagerDetail;
    list.clear();
    const bool all = ListAll();
    for (const EventBonfireRecord& record : m_records) {
        const zk_uint8 lit = GetStateInUse(record) & 1;
        if ((lit == 0 && !all) || record.row == nullptr) continue;
        const zk_int32 group = ReadInt(record.row, kRowGroup);
        if (group == 0) continue;
        auto entry = std::find_if(list.begin(), list.end(), [group](const EventWarpGroupEntry& e) { return e.groupId == group; });
        if (entry == list.end()) {
            // Skips instead of stopping, because later bonfires may still belong to a group
            // already listed and change its lit mark or order.
            if (list.size() >= kMaxWarpGroups) continue;
            list.push_back({group, lit, record.row[kRowOrder]});
            continue;
        }
        // One lit bonfire is enough to make the group lit, and the lowest order byte places it:
        // orders 7 and 3 sort the group as 3.
        entry->lit |= lit;
        entry->order = std::min(entry->order, record.row[kRowOrder]);
    }
    // The stable sort leaves groups of equal order in the sequence in which their first listed
    // bonfire appeared.
    std::stable_sort(list.begin(), list.end(),
                     [](const EventWarpGroupEntry& a, const EventWarpGroupEntry& b) { return a.order < b.order; });
}

void EventBonfireManager::BuildWarpList(std::vector<EventWarpEntry>& list, zk_int32 groupId) const {
    using namespace EventBonfireManagerDetail;
    list.clear();
    const bool all = ListAll();
    const zk_int32 round = Playthrough();
    for (const EventBonfireRecord& record : m_records) {
        if (list.size() >= kMaxWarpEntries) break;
        const zk_uint8 lit = GetStateInUse(record) & 1;
        if ((lit == 0 && !all) || record.row == nullptr || ReadInt(record.row, kRowGroup) != groupId) continue;
        // The level shown is the player's own plus the round, though the lit mark comes from the
        // state in use. Level 0 in round 0 is shown as 1, and level 3 in round 2 as 5 if kMaxLevel
        // allows it.
        const zk_int32 shown = std::clamp((record.ownState >> 1) + round, 1, kMaxLevel);
        list.push_back({record.id, lit, static_cast<zk_uint8>(shown), record.row[kRowOrder]});
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const EventWarpEntry& a, const EventWarpEntry& b) { return a.order < b.order; });
}

// Only the lit bit and the map mask are cleared and the level is kept: state 11 (level 5, lit)
// becomes 10.
void EventBonfireManager::BeginNextPlaythrough() {
    for (EventBonfireRecord& record : m_records) {
        StateInUse(record) &= static_cast<zk_uint8>(~1u);
        record.mapMask = 0;
    }
}

// ---- Save block and join images

void EventBonfireManager::SaveBonfires(zk_uint8* block) const {
    if (block == nullptr) return;
    const zk_size_t count = std::min(m_records.size(), static_cast<zk_size_t>(kSaveCount));
    // The block holds parallel arrays of ids, lit marks, levels and masks. No end mark is written,
    // so with fewer than kSaveCount records the id after the last one must already be 0 in the
    // caller's block, as LoadBonfires reads up to the first 0.
    for (zk_size_t k = 0; k < count; ++k) {
        // The own state is saved, not the guest state, so what a join image brought in does not
        // reach the block.
        const EventBonfireRecord& record = m_records[k];
        ZKUT::StoreLittleEndian16(block + kSaveIdsOffset + 2 * k, record.id);
        block[kSaveLitOffset + k] = record.ownState & 1;
        block[kSaveLevelOffset + k] = static_cast<zk_uint8>(record.ownState >> 1);
        ZKUT::StoreLittleEndian64(block + kSaveMaskOffset + 8 * k, record.mapMask);
    }
    if (m_records.size() > count) {
        // The block has room for 256; the ones beyond keep no state across a save. Said once per
        // table so a save every few minutes does not flood the log.
        if (m_overflowReported == 0) {
            m_overflowReported = 1;
            const std::string line = "EventBonfireManager: " + std::to_string(m_records.size() - count) +
                                     " bonfires beyond the 256 the save block holds are not saved";
            AppLog::Line(line.c_str());
        }
    }
}

EventBonfireLoadResult EventBonfireManager::LoadBonfires(const zk_uint8* block, zk_size_t size) {
    if (block == nullptr || size < kSaveEnd) return EventBonfireLoadResult::kNothingToLoad;
    // The saved list ends at its first id 0; what it holds must be usable as a whole before any
    // record takes from it.
    zk_int32 saved = 0;
    // This pass only checks. Starting from 0 and asking for a larger id at every step rules out
    // repeated ids as well as falling ones.
    for (zk_uint16 last = 0; saved < kSaveCount; ++saved) {
        const zk_uint16 id = ZKUT::LoadLittleEndian16(block + kSaveIdsOffset + 2 * static_cast<zk_size_t>(saved));
        if (id == 0) break;
        if (id <= last) return EventBonfireLoadResult::kBadOrder;
        if (block[kSaveLevelOffset + static_cast<zk_size_t>(saved)] > 127) return EventBonfireLoadResult::kBadLevel;
        last = id;
    }
    // Both lists rise by id, so k only moves forward and one pass is enough. With saved ids 3, 5
    // and 9 and records 3 and 9, the 5 is stepped over and the 9 matches. A record without a saved
    // entry keeps its state.
    zk_int32 k = 0;
    for (EventBonfireRecord& record : m_records) {
        while (k < saved && ZKUT::LoadLittleEndian16(block + kSaveIdsOffset + 2 * static_cast<zk_size_t>(k)) < record.id)
            ++k;
        if (k >= saved) break;
        const zk_size_t at = static_cast<zk_size_t>(k);
        if (ZKUT::LoadLittleEndian16(block + kSaveIdsOffset + 2 * at) != record.id) continue;
        record.ownState = EventBonfireManagerDetail::MakeState(block[kSaveLevelOffset + at], block[kSaveLitOffset + at] != 0);
        record.mapMask = ZKUT::LoadLittleEndian64(block + kSaveMaskOffset + 8 * at);
    }
    return EventBonfireLoadResult::kLoaded;
}

zk_int32 EventBonfireManager::GetBonfireImage(zk_uint8* buffer, zk_int32 maxCount, zk_int32 mapId) const {
    if (buffer == nullptr) return 0;
    zk_int32 count = 0;
    for (const EventBonfireRecord& record : m_records) {
        if (count >= maxCount) break;
        if (EventBonfireManagerDetail::RowMapId(record) != mapId) continue;
        zk_uint8* entry = buffer + kImageEntrySize * static_cast<zk_size_t>(count++);
        // The fields fill only part of the entry; clearing it first keeps old buffer contents out
        // of the remaining bytes.
        std::fill(entry, entry + kImageEntrySize, zk_uint8{0});
        ZKUT::StoreLittleEndian16(entry, record.id);
        entry[2] = static_cast<zk_uint8>(record.ownState >> 1);
        entry[4] = record.ownState & 1;
    }
    return count;
}

// Works in two passes, so a bad entry leaves all records untouched. Only the guest state is
// written, and the player's own bonfires stay as they were.
EventBonfireLoadResult EventBonfireManager::ApplyBonfireImage(const zk_uint8* entries, zk_int32 count) {
    const MapManager* maps = EventBonfireManagerDetail::Maps();
    if (entries == nullptr || count <= 0 || maps == nullptr || !maps->GetBonfireTable().IsLoaded())
        return EventBonfireLoadResult::kNothingToLoad;
    zk_uint16 last = 0;
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_uint8* entry = entries + kImageEntrySize * static_cast<zk_size_t>(i);
        const zk_uint16 id = ZKUT::LoadLittleEndian16(entry);
        // An id of 0 is an empty entry and is skipped; unlike in the save block, it does not end
        // the list.
        if (id == 0) continue;
        if (id <= last) return EventBonfireLoadResult::kBadOrder;
        if (entry[2] > 127) return EventBonfireLoadResult::kBadLevel;
        last = id;
    }
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_uint8* entry = entries + kImageEntrySize * static_cast<zk_size_t>(i);
        const zk_uint16 id = ZKUT::LoadLittleEndian16(entry);
        // An id that has no record here is passed over without failing the image.
        if (EventBonfireRecord* record = id != 0 ? FindRecord(id) : nullptr)
            record->guestState = EventBonfireManagerDetail::MakeState(entry[2], entry[4] != 0);
    }
    return EventBonfireLoadResult::kLoaded;
}

void EventBonfireManager::ReportLit(zk_uint32 bonfireHandle) const {
    EventManager* events = EventBonfireManagerDetail::Events();
    if (EventPacketResultCtrl* packets = events != nullptr ? events->GetPacketResultCtrl() : nullptr)
        packets->SendBonfireLit(bonfireHandle);
}

// No record is marked lit here; the handle is queued as a result of type 5, and the rest is left
// to the result queue.
void EventBonfireManager::OnLitReported(zk_uint32 bonfireHandle) const {
    EventManager* events = EventBonfireManagerDetail::Events();
    if (EventResultManager* results = events != nullptr ? events->GetResultManager() : nullptr) {
        EventResultBase::RESULT_INFO result;
        result.type = 5;
        result.word2 = static_cast<zk_int32>(bonfireHandle);
        results->AddResult(result);
    }
}

// ---- Rest and actions

bool EventBonfireManager::BeginRest(zk_int32 bonfireId) {
    // A refused call changes nothing: a rest already running goes on, and an unknown id leaves
    // m_current null.
    if (m_restState != kIdle || bonfireId == 0 || m_current != nullptr) return false;
    m_current = FindRecord(bonfireId);
    if (m_current == nullptr) return false;
    m_restState = kSittingDown;
    m_time = 0.0f;
    m_actionStep = kNoStep;
    m_action = 0;
    ++m_restCount;
    m_satThisRest = 0;
    StartRest();
    return true;
}

void EventBonfireManager::StartRest() {
    using namespace EventBonfireManagerDetail;
    const MapObjBonfireComponent* component = FindComponent(m_current->id);
    if (ChrTargetRecord* requests = PlayerRequests()) {
        requests->requestFlags |= kSitMark;
        if (component != nullptr) requests->handle = GameEntityHandle::FromEntity(component->GetOwner());
    }
    EventManager* events = Events();
    GameWorld* game = Game();
    const zk_uint8* row = m_current->row;
    if (row != nullptr && game != nullptr) {
        const zk_int32 low = ReadInt(row, kRowCameraLow), high = ReadInt(row, kRowCameraHigh);
        if (low != 0 || high != 0) {
            // The row's words are any two: the width of the range is taken in 64 bits, where
            // neither it nor the drawn argument can overflow.
            const zk_int64 span = high >= low ? static_cast<zk_int64>(high) - low + 1 : 1;
            // With low 10 and high 12 the span is 3, the remainder is 0 to 2 and the argument 10
            // to 12. If high is below low, the span of 1 gives low itself.
            const zk_int32 argument =
                static_cast<zk_int32>(low + static_cast<zk_int64>(game->GetRandom().Next() % static_cast<zk_uint64>(span)));
            EventCameraManager* camera = events != nullptr ? events->GetCameraManager() : nullptr;
            // An argument of 0 or less leaves the camera alone, even though the range was not
            // empty.
            if (argument > 0 && component != nullptr && camera != nullptr) {
                Matrix44 world;
                component->GetWorldMatrix(&world);
                EventCameraFocus focus;
                focus.position = world.row[3];
                focus.argument = argument;
                camera->FocusOnNoOwner(focus);
                // Remembered so that Update lets go of this focus once the rest is over.
                m_cameraFocusHeld = 1;
            }
        }
    }
    PlayEffect(kRestEffect, false);
    if (EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr)
        windows->OpenBonfireMenu(m_current->id);
    SetEventFlag(kRestFlag, true);
    HoldInputAndAi();
}

// A request is a mark, not a queue entry, so asking twice before it is taken counts once. The
// destination is stored only with action 4; Update takes the marks up while the player rests.
void EventBonfireManager::RequestAction(zk_int32 action, zk_uint16 warpDestination) {
    if (action < 1 || action > 4) return;
    m_requested[action - 1] = 1;
    if (action == 4) m_warpDestination = warpDestination;
}

// Counts a rest at most once, and only when the player's motion really reached the bonfire node.
// m_restCount, by contrast, goes up as soon as a rest begins.
void EventBonfireManager::NoteSitting() {
    if (m_current == nullptr || m_satThisRest != 0) return;
    const CharacterCtrl* player = LocalPlayerCharacter();
    const ChrMotionStateRecord* motion = player != nullptr ? player->GetMotionStateRecord() : nullptr;
    if (motion == nullptr || !ChrMotionStateRecord::IsActive(motion->GetNodeState(kNodeSlotBonfire))) return;
    m_satThisRest = 1;
    ++m_satCount;
}

void EventBonfireManager::Update(zk_float32 frameTime) {
    using namespace EventBonfireManagerDetail;
    // The time runs in all states, so the waits below depend on the resets made where a rest, an
    // action or a step begins.
    m_time += frameTime;
    NoteSitting();
    EventManager* events = Events();
    switch (m_restState) {
        case kIdle:
            // The rest's focus is let go once: held on, every later focus an event takes would be
            // dropped the frame it is taken.
            if (m_cameraFocusHeld != 0) {
                if (EventCameraManager* camera = events != nullptr ? events->GetCameraManager() : nullptr)
                    camera->ReleaseFocus();
                m_cameraFocusHeld = 0;
            }
            break;
        case kSittingDown:
            if (m_time < m_durations[0]) break;
            m_restState = kResting;
            m_time = 0.0f;
            m_actionStep = kNoStep;
            m_action = 0;
            // The world's part of the rest happens once, on the change from sitting down to
            // resting. A rest broken off before that point resets no enemies and tells neither the
            // maps nor the events.
            if (GameWorld* game = Game())
                if (EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager()) generators->RestAll();
            if (MapManager* maps = Maps()) maps->OnBonfireRest();
            if (events != nullptr) events->OnBonfireRest();
            break;
        case kResting: {
            GameWorld* game = Game();
            NetBasicManager* online = game != nullptr ? game->GetNetBasicManager() : nullptr;
            // This comes before the requests are read. While a summon is under way the menu is
            // closed, no new action starts and a running one takes no step, although m_time goes
            // on counting.
            if (online != nullptr && NetIsSummonBusy()) {
                if (EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr)
                    windows->CloseBonfireMenu();
                break;
            }
            // One request is taken at a time, the lowest number first. If 2 and 4 are both marked,
            // 2 plays and 4 stays marked until it is done.
            if (m_action == 0) {
                for (zk_int32 n = 0; n < 4; ++n) {
                    if (m_requested[n] == 0) continue;
                    m_requested[n] = 0;
                    m_action = n + 1;
                    m_actionStep = kStarting;
                    m_time = 0.0f;
                    break;
                }
            }
            const FeManager* frontEnd = game != nullptr ? game->GetFeManager() : nullptr;
            // Once the menu is closed, actions 1 to 3 are stepped no further, and the player
            // stands up when m_time has reached a second. The warp, action 4, is exempt and plays
            // on without the menu. With no front end the test is skipped.
            if (m_action != 4 && frontEnd != nullptr && !frontEnd->IsBonfireMenuOpen()) {
                if (m_time >= 1.0f) m_restState = kStandingUp;
                break;
            }
            StepAction();
            break;
        }
        case kStandingUp:
            EndRest();
            break;
        default:
            break;
    }
}

// An action goes through three steps, each in a later Update than the one before: the start marks
// the player, the effect step waits and then acts, and the finish waits again before FinishAction.
// Without an action the step falls back to none.
void EventBonfireManager::StepAction() {
    using namespace EventBonfireManagerDetail;
    if (m_action == 0) {
        m_actionStep = kNoStep;
        return;
    }
    switch (m_actionStep) {
        case kStarting: {
            MarkPlayer(kActionMark, m_action == 4 ? kWarpActionValue : kActionValue, true);
            // Where the locks are released depends on the action: the warp does it in its effect
            // step and action 1 in FinishAction, while after actions 2 and 3 they stay until
            // EndRest.
            RaiseSummonLocks();
            GameWorld* game = Game();
            NetBasicManagerGame* online = game != nullptr ? game->GetNetBasicManagerGame() : nullptr;
            if (m_action == 2 && online != nullptr && m_current != nullptr && m_current->row != nullptr)
                online->SetBonfireValue(ReadInt(m_current->row, kRowAction2Value));
            if (m_action == 3) GameCallLog::AddValue("PlayerGameData", "RaiseProperty", 1);
            m_actionStep = kEffect;
            m_time = 0.0f;
            break;
        }
        case kEffect:
            // Actions use their own number as the index, because entry 0 is the time of sitting
            // down.
            if (m_time < m_durations[m_action]) break;
            if (m_action == 1) {
                if (MapObjBonfireComponent* component = m_current != nullptr ? FindComponent(m_current->id) : nullptr)
                    component->PlayKindleAnimation();
                PlayEffect(kKindleEffect, false);
            } else if (m_action == 2) {
                PlayEffect(kAction2Effect, false);
            } else if (m_action == 3) {
                PlayEffect(kAction3Effect, false);
            } else {
                EventManager* events = Events();
                // An unknown destination, 0 included, sets no warp and no map entry, but the
                // effect still plays and the locks are still released.
                if (FindRecord(m_warpDestination) != nullptr && events != nullptr) {
                    const EventWarpRecord record = EventWarpRecord::MakeBonfireWarp(*this, m_warpDestination, kWarpReason);
                    if (EventWarpRequest* warp = events->GetWarpRequest()) warp->SetWarp(record);
                    events->SetMapEntry(record.request.mapId, 0, m_warpDestination);
                }
                PlayEffect(kWarpEffect, true);
                ReleaseSummonLocks();
                m_warpDestination = 0;
            }
            m_actionStep = kFinishing;
            m_time = 0.0f;
            break;
        case kFinishing:
            if (m_time < (m_action == 1 ? m_durations[0] : kShortFinish)) break;
            FinishAction();
            m_action = 0;
            m_actionStep = kNoStep;
            break;
        default:
            m_actionStep = kNoStep;
            break;
    }
}

void EventBonfireManager::FinishAction() {
    using namespace EventBonfireManagerDetail;
    // Only action 1 changes the record; the others did their work in the earlier steps.
    if (m_action != 1 || m_current == nullptr) return;
    zk_uint8& state = StateInUse(*m_current);
    // A bound value below 0 leaves the level at 0, not at the low bits of a negative number.
    const zk_int32 level = std::max(std::min((state >> 1) + 1, MaxLevel(*m_current)), 0);
    // State 11 is level 5 and lit. With a maximum of 6 or more the level becomes 6 and the state
    // 13; with a maximum of 5 it stays 11. The lit bit is carried over unchanged.
    state = MakeState(level, (state & 1) != 0);
    // Marks the bonfire as used from all map indices; the loop at the end takes the bit back for
    // those the map manager lists as cleared.
    m_current->mapMask = ~zk_uint64{0};
    if (m_current->row != nullptr)
        for (zk_size_t at : {kRowBoundA, kRowBoundB}) {
            // These are the same event values MaxLevel has read above. Writing them before that
            // would make the level its own bound.
            const zk_int32 index = ReadInt(m_current->row, at);
            if (index != 0) SetEventValue(index, level);
        }
    const zk_int32 id = m_current->id;
    MapManager* maps = Maps();
    if (maps != nullptr) maps->OnBonfireUsed(id);
    if (GameWorld* game = Game())
        if (EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager()) generators->OnValueEntryChanged(id);
    if (EventManager* events = Events()) events->OnBonfireUsed(id);
    ReleaseSummonLocks();
    if (maps != nullptr)
        for (zk_int32 index : maps->clearedMapIndices) ClearMapBit(index);
}

// The camera focus is not released here: its flag stays set, and the next Update finds the idle
// state and lets the focus go. Clearing m_current is what allows BeginRest to succeed again.
void EventBonfireManager::EndRest() {
    m_restState = kIdle;
    m_time = 0.0f;
    m_actionStep = kNoStep;
    m_action = 0;
    ReleaseInputAndAi();
    ReleaseSummonLocks();
    EventBonfireManagerDetail::MarkPlayer(EventBonfireManagerDetail::kStandMark, 0, false);
    m_current = nullptr;
}

// The records and components stay, so the state of the bonfires outlives a stop; only Clear drops
// them.
void EventBonfireManager::Stop() {
    SetActive(false);
    Reset();
}

// Breaks a rest off without the stand mark that EndRest gives the player, and forgets requests
// that were not taken up yet.
void EventBonfireManager::Reset() {
    ReleaseInputAndAi();
    ReleaseSummonLocks();
    ClearMarks();
}

void EventBonfireManager::ClearMarks() {
    m_current = nullptr;
    m_restState = kIdle;
    m_actionStep = kNoStep;
    m_action = 0;
    m_time = 0.0f;
    for (zk_uint8& requested : m_requested) requested = 0;
    m_cameraFocusHeld = 0;
    m_warpDestination = 0;
}

// The flag is set only after both blocks were raised, so a release lowers just what was taken. A
// second call while they are held does nothing, as when action 3 follows action 2 in the same
// rest.
void EventBonfireManager::RaiseSummonLocks() {
    if (m_summonLocksHeld != 0 || !NetIsOnlineSetUp()) return;
    NetSummonManager* summons = NetGetSummonManager();
    if (summons == nullptr) return;
    summons->RaiseSummonBlock();
    summons->RaiseSecondBlock();
    m_summonLocksHeld = 1;
}

// The flag is cleared before the manager is looked up. If the manager is gone there is nothing to
// lower, and one made later must not be lowered for blocks it never had.
void EventBonfireManager::ReleaseSummonLocks() {
    if (m_summonLocksHeld == 0) return;
    m_summonLocksHeld = 0;
    NetSummonManager* summons = NetGetSummonManager();
    if (summons == nullptr) return;
    summons->LowerSummonBlock();
    summons->LowerSecondBlock();
}

// Input and AI have separate flags because the AI manager may be absent: the input is then held
// alone, and the release will not resume an AI that was not paused here.
void EventBonfireManager::HoldInputAndAi() {
    GameWorld* game = EventBonfireManagerDetail::Game();
    if (m_inputHeld == 0) {
        m_inputHeld = 1;
        GameCallLog::AddValue("Player", "HoldInput", 1);
    }
    AiManager* ai = game != nullptr ? game->GetAiManager() : nullptr;
    if (m_aiPaused == 0 && ai != nullptr) {
        ai->SetSuspended(true);
        m_aiPaused = 1;
    }
}

void EventBonfireManager::ReleaseInputAndAi() {
    GameWorld* game = EventBonfireManagerDetail::Game();
    if (m_inputHeld != 0) {
        m_inputHeld = 0;
        GameCallLog::AddValue("Player", "HoldInput", 0);
    }
    if (m_aiPaused != 0) {
        m_aiPaused = 0;
        if (AiManager* ai = game != nullptr ? game->GetAiManager() : nullptr) ai->SetSuspended(false);
    }
}

// The effect needs the map object of the current bonfire for its place; without one, nothing is
// played or logged. A missing effect system still leaves the log entry.
void EventBonfireManager::PlayEffect(zk_int32 effectId, bool atDummyPoly) const {
    GameWorld* game = EventBonfireManagerDetail::Game();
    RaveloSfxSystem* effects = game != nullptr ? game->GetSfxSystem() : nullptr;
    const MapObjBonfireComponent* component = m_current != nullptr ? FindComponent(m_current->id) : nullptr;
    if (component == nullptr) return;
    Matrix44 at;
    component->GetWorldMatrix(&at);
    if (atDummyPoly) (void)component->GetFlameDummyPoly(&at);
    GameCallLog::AddValue("EventBonfireManager", "Effect", effectId);
    if (effects != nullptr) effects->CreateSfxAtMatrix(nullptr, effectId, at, 2, 4, false);
}
