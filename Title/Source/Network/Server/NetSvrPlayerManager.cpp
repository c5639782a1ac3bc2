/*
 * Keeps a record of the player's numbered status items in step with the game and uploads it, along
 * with the character data. MarkChanged sets an item's bit and makes the status dirty; Update then
 * collects the marked items into m_status, now and then adds a full collection, and uploads the
 * record. Character data has its own pending flag and is built afresh for its upload. Both uploads
 * wait until online play is ready and the status activity is allowed.
 */
#include "Title/Source/Network/Server/NetSvrPlayerManager.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Network/Server/AppPlayerCharacterInfo.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrPlayerInterface.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

namespace NetSvrPlayerManagerItems {

// Where the status sheet's values go.
constexpr zk_uint32 kFurtherAttributeItems[4] = {56, 57, 64, 73};
// Ordered by the source array and not by item number: bonus 1 goes to item 78 and bonus 2 to item
// 76.
constexpr zk_uint32 kEquipmentBonusItems[6] = {75, 78, 76, 79, 77, 80};
constexpr zk_uint32 kSheetFloatItems[2] = {74, 84};
// Resistances 0 and 10 are not sent (0).
constexpr zk_uint32 kResistanceItems[13] = {0, 81, 82, 83, 65, 67, 66, 68, 69, 70, 0, 71, 72};

// The grade of the second covenant byte (the queries' routine).
zk_uint32 Grade(const NetSvrPlayerStatusSources& in) {
    // Items 8 and 9 both use this, so the flag and the number cannot disagree.
    return NetSvrQuery::GradeOf(in.covenantByte2, in.hasAreaRecord, in.areaThreshold);
}

// An equipment entry of the lists 85-90: the item id (0 for an empty slot or an invalid kind, a
// kind above 6 or with its top bit set) in the low word.
zk_uint64 EquipEntry(const NetSvrPlayerEquipSlot& slot, zk_uint32 second) {
    const bool valid = !slot.empty && (slot.kind & 0x80) == 0 && slot.kind <= 6;
    // The second word stays even when the id was replaced by 0. An id of 0x10 with a second word
    // of 2 gives 0x0000000200000010.
    return zk_uint64(valid ? slot.itemId : 0) | (zk_uint64(second) << 32);
}

void WriteU32IfChanged(Marn2ClientLib::PlayerStatusRecord& status, zk_uint32 item, zk_uint32 value) {
    // Presence is tested first so that a first value of 0 still enters the record, whatever the
    // getter gives for an item not yet set.
    if (!status.IsPresent(item) || status.GetUInt32(item) != value) status.SetUInt32(item, value);
}

void WriteFloatIfChanged(Marn2ClientLib::PlayerStatusRecord& status, zk_uint32 item, zk_float32 value) {
    // A NaN never equals itself, so it would be written at every full collection.
    if (!status.IsPresent(item) || status.GetFloat(item) != value) status.SetFloat(item, value);
}

void WriteList64IfChanged(Marn2ClientLib::PlayerStatusRecord& status, zk_uint32 item, const std::vector<zk_uint64>& list) {
    const Marn2ClientLib::Marn2Vector<zk_uint64>& held = status.GetUInt64List(item);
    // The sizes are compared before the bytes, so memcmp stays within both lists; an empty list
    // skips it, as its data pointer may be null.
    const bool same = status.IsPresent(item) && held.size() == list.size() &&
                      (list.empty() || std::memcmp(held.data(), list.data(), list.size() * sizeof(zk_uint64)) == 0);
    if (!same) status.SetUInt64List(item, list.data(), list.size());
}

}  // namespace NetSvrPlayerManagerItems

NetSvrPlayerManager::NetSvrPlayerManager(ZKKR::ZKAllocator* allocator, INetSvrPlayerStatusSource* source,
                                         const NetSvrManager* owner)
    : m_allocator(allocator), m_source(source), m_owner(owner) {
    SetAllChangedItems();
}

NetSvrPlayerManager::~NetSvrPlayerManager() {}

// Sets the bits only. Unlike MarkChanged it leaves m_statusDirty alone, so the marks wait until
// something makes the status dirty.
void NetSvrPlayerManager::SetAllChangedItems() {
    // Item 40, for example, is bit 8 of word 1.
    for (zk_int32 item = 0; item < kItemCount; ++item) m_changedItems[item / 32] |= 1u << (item % 32);
}

void NetSvrPlayerManager::ClearChangedItems() { std::memset(m_changedItems, 0, sizeof m_changedItems); }

// An item outside the range counts as unchanged and is never used as an index.
bool NetSvrPlayerManager::IsItemChanged(zk_int32 item) const {
    return item >= 0 && item < kItemCount && (m_changedItems[item / 32] & (1u << (item % 32))) != 0;
}

bool NetSvrPlayerManager::Open() {
    // An earlier collection may have cleared the bits; marking everything again makes the next
    // pass visit every item that has a collector.
    SetAllChangedItems();
    return true;
}

void NetSvrPlayerManager::OnLogout() {
    // Drops the waiting uploads but keeps the marks, the collected record and the timer.
    m_statusDirty = false;
    m_characterDataPending = false;
}

void NetSvrPlayerManager::MarkChanged(zk_int32 item) {
    // The check comes before the bit is set, since an item outside the range would write beside
    // the bit array.
    if (item < 0 || item >= kItemCount) {
        ZKKR::TraceWithCategory("Online", "player status: item %d is not one of the 91 items; not marked", item);
        return;
    }
    m_changedItems[item / 32] |= 1u << (item % 32);
    m_statusDirty = true;
}

void NetSvrPlayerManager::Update(float frameSeconds) {
    // Leaves before the timer is touched, so the full-collection interval stands still while
    // online play is not ready.
    if (m_source == nullptr || !m_source->IsOnlinePlayReady()) return;
    if (m_fullCollectTimer > 0.0f) m_fullCollectTimer -= frameSeconds;
    const bool flag = m_source->GetGameFlag();
    // The game flag is polled. m_lastGameFlag is updated before the collection below because item
    // 12 is filled from it, so a change can go out in the same Update.
    if (flag != m_lastGameFlag) {
        MarkChanged(kGameFlagItem);
        m_lastGameFlag = flag;
    }
    // While the activity is not allowed the dirty flag stays set and further marks add up for a
    // later upload.
    if (m_statusDirty && IsActivityAllowed(kStatusActivity)) {
        // The marks are cleared only when the sources could be read; otherwise they are kept for a
        // later pass.
        if (CollectChangedItems()) ClearChangedItems();
        // The timer alone starts nothing: a full collection rides along with a dirty status, at
        // most once per kFullCollectSeconds.
        if (m_fullCollectTimer <= 0.0f) {
            m_fullCollectTimer = kFullCollectSeconds;
            CollectAll();
        }
        // m_status is not emptied after an upload, which is why CollectAll can compare new values
        // with those collected before.
        if (m_playerInterface != nullptr && m_playerInterface->UploadStatus(m_status)) ++m_statusUploads;
        m_statusDirty = false;
    }
    if (m_characterDataPending && IsActivityAllowed(kStatusActivity)) {
        App_PlayerCharacterInfo info;
        // When the data cannot be built yet the flag stays set, so the next Update tries again.
        if (BuildCharacterInfo(info)) {
            zk_uint64 ids[2] = {0, 0};
            // Without an owner the ids stay 0. The second one is passed on as the character id,
            // cut to 32 bits.
            if (m_owner != nullptr) m_owner->GetLoginIds(ids);
            if (m_playerInterface != nullptr && m_playerInterface->UploadCharacterData(zk_uint32(ids[1]), info))
                ++m_characterUploads;
            m_characterDataPending = false;
        }
    }
}

bool NetSvrPlayerManager::CollectChangedItems() {
    NetSvrPlayerStatusSources in;
    bool read = false;
    for (zk_int32 item = 0; item < kItemCount; ++item) {
        if (!IsItemChanged(item)) continue;
        // Every collector needs the same game objects: read them once, at the first marked item.
        if (!read) {
            // This can fail only at the first marked item, before anything was collected, so a
            // pass handles either all the marked items or none. With no marks the source is not
            // asked and the result is true.
            if (m_source == nullptr || !m_source->GetStatusSources(in)) return false;
            read = true;
        }
        CollectItem(item, in);
    }
    return true;
}

void NetSvrPlayerManager::CollectItem(zk_int32 item, const NetSvrPlayerStatusSources& in) {
    using namespace NetSvrPlayerManagerItems;
    Marn2ClientLib::PlayerStatusRecord& s = m_status;
    const zk_uint32 n = zk_uint32(item);
    switch (item) {
        case 0:
            s.SetUInt32(n, in.mapNumber);
            break;
        case 1:
            s.SetUInt32(n, in.cellId);
            break;
        case 2:
            // The item is unsigned, so a negative area id is sent as 0 instead of a huge number.
            s.SetUInt32(n, in.ownAreaId < 0 ? 0u : zk_uint32(in.ownAreaId));
            break;
        case 3:
            s.SetPosition(in.position[0], in.position[1], in.position[2]);
            break;
        case 4:
            // The heading from the x and z parts of the forward vector: 0 for (0, 0, 1) and about
            // 1.57 for (1, 0, 0).
            s.SetFloat(n, std::atan2(in.forward[0], in.forward[2]));
            break;
        case 5: {
            // Stops at the first 0 or after 16 units, so a name without a terminator is not read
            // past its end.
            zk_int32 length = 0;
            while (length < 16 && in.name[length] != 0) ++length;
            // In UTF-8 a name can take more bytes than it has units, so the converted size is
            // passed on and not the unit count.
            const ZKTX::ZKString narrow(in.name, length, ZKTX::CS_UTF8);
            s.SetCharacterName(narrow.data(), narrow.size(), ZKTX::CS_UTF8);
            break;
        }
        case 7:
            // Covenants outside 1 to 9 are sent as 0.
            s.SetUInt32(n, in.covenant >= 1 && in.covenant <= 9 ? in.covenant : 0u);
            break;
        case 8:
            s.SetBool(n, Grade(in) == 0);
            break;
        case 9:
            s.SetUInt32(n, Grade(in));
            break;
        case 10:
            s.SetUInt32(n, in.playerByte);
            break;
        case 11:
            s.SetBool(n, in.eventListFlag);
            break;
        case 12:
            // Comes from the value Update polled, not from the sources read for this pass.
            s.SetBool(n, m_lastGameFlag);
            break;
        case 13:
            s.SetUInt32(n, in.region);
            break;
        case 14:
            s.SetBool(n, in.areaLockRunning);
            break;
        case 16:
            s.SetUInt32(n, in.soulLevel);
            break;
        case 17:
            s.SetUInt32(n, in.statusWord17);
            break;
        case 19:
            s.SetUInt32(n, in.matchingValue);
            break;
        case 20:
            s.SetUInt32(n, in.matchingValue2);
            break;
        case 21:
            s.SetUInt32(n, in.propertyValue);
            break;
        case 22:
            s.SetBool(n, in.effectActive);
            break;
        case 23:
        case 24:
        case 25:
            // Items 23 to 25 are indices 0 to 2 of the array; items 26 and 27 below work the same
            // way.
            s.SetBool(n, in.visitKindEnabled[item - 23]);
            break;
        case 26:
        case 27:
            s.SetBool(n, in.coolTimeFlags[item - 26] != 0);
            break;
        case 29:
            // Goes through a signed 32-bit value so that a negative one keeps its sign: -1 is sent
            // as 0xFFFFFFFF.
            s.SetUInt32(n, zk_uint32(zk_int32(in.covenantByte2)));
            break;
        case 30:
            s.SetUInt32(n, in.playerByte2);
            break;
        case 32:
            s.SetUInt32(n, in.playthrough);
            break;
        case 33: {
            // The keys pair with phantomCounts by position, so the order of both has to stay the
            // same.
            const zk_uint32 keys[3] = {2, 4, 11};
            s.SetMap(n, keys, in.phantomCounts, 3);
            break;
        }
        default:
            // 6, 15, 18, 28, 31 and 34 onwards have no collector: the full collection or the
            // marking at Open carries them.
            break;
    }
}

void NetSvrPlayerManager::CollectAll() {
    using namespace NetSvrPlayerManagerItems;
    NetSvrPlayerFullSources in;
    // Without the sources nothing is written, and the items keep their earlier values.
    if (m_source == nullptr || !m_source->GetFullSources(in)) return;
    Marn2ClientLib::PlayerStatusRecord& s = m_status;
    WriteU32IfChanged(s, 6, in.gameValue);
    if (in.hasStatusSheet) {
        // The first nine attributes go to items 42 to 50; the remaining four, from index 9 on, go
        // to the scattered items of kFurtherAttributeItems.
        for (zk_uint32 i = 0; i < 9; ++i) WriteU32IfChanged(s, 42 + i, in.attributeValues[i]);
        WriteU32IfChanged(s, 51, in.levelPair[0]);
        WriteU32IfChanged(s, 52, in.levelPair[1]);
        WriteFloatIfChanged(s, 53, in.floatFigure);
        for (zk_uint32 i = 0; i < 4; ++i) WriteU32IfChanged(s, kFurtherAttributeItems[i], in.attributeValues[9 + i]);
        for (zk_uint32 i = 0; i < 6; ++i) WriteU32IfChanged(s, kEquipmentBonusItems[i], in.equipmentBonus[i]);
        for (zk_uint32 i = 0; i < 2; ++i) WriteFloatIfChanged(s, kSheetFloatItems[i], in.sheetFloats[i]);
        for (zk_uint32 i = 0; i < 13; ++i)
            if (kResistanceItems[i] != 0) WriteU32IfChanged(s, kResistanceItems[i], in.resistances[i]);
    }
    WriteU32IfChanged(s, 40, in.gameValue2);

    // The equipment lists: (item, first slot, last slot, second word).
    enum Second { kNone, kValue16, kValue8 };
    struct Group {
        zk_uint32 item;
        zk_int32 first, last;
        Second second;
    };
    // Slots 10 and 11 belong to no group. An empty slot inside a group still adds an entry with id
    // 0, so a list keeps its length and an entry's position tells its slot.
    static constexpr Group kGroups[5] = {
        {85, 0, 5, kValue16}, {86, 6, 9, kValue8}, {87, 12, 15, kNone}, {88, 16, 19, kNone}, {89, 20, 29, kNone}};
    std::vector<zk_uint64> list;
    for (const Group& g : kGroups) {
        list.clear();
        for (zk_int32 slot = g.first; slot <= g.last; ++slot) {
            const NetSvrPlayerEquipSlot& e = in.slots[slot];
            const zk_uint32 second = g.second == kValue16 ? e.value16 : g.second == kValue8 ? e.value8 : 0u;
            list.push_back(EquipEntry(e, second));
        }
        WriteList64IfChanged(s, g.item, list);
    }
    list.clear();
    // Unlike the groups above, this list ends at the first empty slot: with slots 30 and 31 filled
    // and 32 empty it has two entries, whatever slot 33 holds.
    for (zk_int32 slot = 30; slot < NetSvrPlayerFullSources::kEquipSlots && !in.slots[slot].empty; ++slot)
        list.push_back(EquipEntry(in.slots[slot], 0));
    if (!list.empty()) WriteList64IfChanged(s, 90, list);

    // Only the bonfire items 31 and 41 follow, so leaving here skips nothing else.
    if (in.gameFlag6 || !in.hasBonfireManager) return;
    if (!in.bonfires.empty()) {
        std::vector<zk_uint32> keys, levels;
        for (const NetSvrPlayerBonfire& b : in.bonfires) {
            keys.push_back(b.id);
            // The low bit, tested separately below, is shifted out and the playthrough added:
            // state 5 in playthrough 1 gives 2 + 1 = 3.
            levels.push_back(zk_uint32(b.state >> 1) + in.playthrough);
        }
        const Marn2ClientLib::PlayerStatusRecord::ValueMap& held = s.GetMap(31);
        // Built as the record would hold it (a key given twice keeps its last value).
        std::map<zk_uint32, zk_uint32> wanted;
        for (zk_size_t i = 0; i < keys.size(); ++i) wanted[keys[i]] = levels[i];
        bool same = s.IsPresent(31) && held.size() == wanted.size();
        auto w = wanted.cbegin();
        // The maps are walked in step, which relies on both being in key order. Their sizes were
        // compared first, so w cannot run past its end.
        for (auto h = held.cbegin(); same && h != held.cend(); ++h, ++w)
            same = h->first == w->first && h->second == w->second;
        if (!same) s.SetMap(31, keys.data(), levels.data(), keys.size());
    }
    std::vector<zk_uint32> lit;
    for (const NetSvrPlayerBonfire& b : in.groupedBonfires)
        if ((b.state & 1) != 0) lit.push_back(b.id);
    if (!lit.empty()) {
        const Marn2ClientLib::Marn2Vector<zk_uint32>& held = s.GetUInt32List(41);
        // The comparison goes by position, so the same ids in another order count as a change.
        const bool same = s.IsPresent(41) && held.size() == lit.size() &&
                          std::memcmp(held.data(), lit.data(), lit.size() * sizeof(zk_uint32)) == 0;
        if (!same) s.SetUInt32List(41, lit.data(), lit.size());
    }
}

bool NetSvrPlayerManager::BuildCharacterInfo(App_PlayerCharacterInfo& info) {
    info = App_PlayerCharacterInfo();
    if (m_source == nullptr) return false;
    // Appearance is not asked for when the equipment fails. Either failure resets the record, so
    // the caller never receives a half-filled one.
    if (!m_source->SerializeEquipment(info.equipment) || !m_source->FillAppearance(info.appearance, info.appearanceCount)) {
        info = App_PlayerCharacterInfo();
        return false;
    }
    // Runs last and reports no result, so the two steps above alone decide success.
    m_source->FillCharacterValues(info);
    return true;
}
