// The online player sub-manager (id 3): keeps the game server informed about the player. It fills
// the client library's player-status record item by item as the game marks changes and in full
// every 20 seconds, hands it to the player interface for upload, and uploads the character data
// once per login. It also holds the player record the game's rewards read (a counter and two
// kill counts).
//
// Contract: main thread only. What it reads of the game comes through INetSvrPlayerStatusSource
// (without one, or while a source answers false, nothing is collected: the marked items stay
// marked and are tried again). An item pass is O(marked items); the full collection O(91 + the
// bonfire lists).
#pragma once

#include <vector>

#include "Belko/common/src/Marn2/Marn2PlayerStatusRecord.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrPlayerRecord.h"

namespace ZKKR {
class ZKAllocator;
}
struct App_PlayerCharacterInfo;
class NetSvrManager;
class NetSvrPlayerInterface;

// The values the per-item collectors write, read from the game at one moment.
struct NetSvrPlayerStatusSources {
    zk_uint32 mapNumber = 0;     // item 0
    zk_uint32 cellId = 0;        // item 1
    zk_int32 ownAreaId = 0;      // item 2 (negative: 0)
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};  // item 3
    zk_float32 forward[3] = {0.0f, 0.0f, 1.0f};   // item 4: atan2(x, z)
    zk_wchar name[16] = {};       // item 5
    zk_uint8 covenant = 0;        // item 7 (1-9 kept, else 0)
    zk_int8 covenantByte2 = 0;    // items 8, 9, 29
    bool hasAreaRecord = false;   // item 9: the current area record and its threshold byte
    zk_uint8 areaThreshold = 0;
    zk_uint8 playerByte = 0;      // item 10
    bool eventListFlag = false;   // item 11
    zk_uint32 region = 0;         // item 13
    bool areaLockRunning = false;  // item 14
    zk_uint32 soulLevel = 0;      // item 16
    zk_uint32 statusWord17 = 0;   // item 17
    zk_uint32 matchingValue = 0;  // item 19
    zk_uint32 matchingValue2 = 0;  // item 20
    zk_uint32 propertyValue = 0;  // item 21
    bool effectActive = false;    // item 22
    bool visitKindEnabled[3] = {false, false, false};  // items 23-25 (kinds 5, 11, 12)
    zk_uint8 coolTimeFlags[2] = {0, 0};                // items 26, 27
    zk_uint8 playerByte2 = 0;     // item 30
    zk_uint32 playthrough = 0;    // items 32, 31
    // Item 33: the properties' counters for kinds 1 and 3, 2 and 4, and 5.
    zk_uint32 phantomCounts[3] = {0, 0, 0};
};

// One equipment slot as the full collection reads it.
struct NetSvrPlayerEquipSlot {
    bool empty = true;
    zk_uint8 kind = 0;  // valid: 0-6
    zk_uint32 itemId = 0;
    zk_uint16 value16 = 0;  // second word of list 85
    zk_uint8 value8 = 0;    // second word of list 86
};

struct NetSvrPlayerBonfire {
    zk_uint32 id = 0;
    zk_uint8 state = 0;  // bit 0 lit; level = state >> 1
};

// The values of the full collection.
struct NetSvrPlayerFullSources {
    static constexpr zk_int32 kEquipSlots = 44;
    zk_uint32 gameValue = 0;   // item 6
    zk_uint32 gameValue2 = 0;  // item 40
    // The status sheet: nine attribute values (items 42-50) and four further ones (56, 57, 64, 73);
    // the level pair (51, 52); the float figure (53); six equipment-bonus values (75, 78, 76, 79,
    // 77, 80); two floats (74, 84); thirteen resistances (the first and the eleventh not sent).
    bool hasStatusSheet = false;
    zk_uint16 attributeValues[13] = {};
    zk_uint32 levelPair[2] = {0, 0};
    zk_float32 floatFigure = 0.0f;
    zk_uint32 equipmentBonus[6] = {};
    zk_float32 sheetFloats[2] = {0.0f, 0.0f};
    zk_uint32 resistances[13] = {};
    NetSvrPlayerEquipSlot slots[kEquipSlots];
    // Items 31 and 41 are skipped while the game manager's flag 6 is set or it has no bonfire
    // manager.
    bool gameFlag6 = false;
    bool hasBonfireManager = false;
    std::vector<NetSvrPlayerBonfire> bonfires;     // the bonfire manager's list
    std::vector<NetSvrPlayerBonfire> groupedBonfires;  // its grouped lists, in list order
    zk_uint32 playthrough = 0;
};

// What the player manager reads of the game; the defaults answer as a game without play does.
class INetSvrPlayerStatusSource {
public:
    virtual ~INetSvrPlayerStatusSource() {}
    // The game manager reports online play as ready.
    virtual bool IsOnlinePlayReady() { return false; }
    // The game-data flag that feeds item 12.
    virtual bool GetGameFlag() { return false; }
    // False when any of the collectors' preconditions fails (player character, own entry of the
    // player table, map manager, online manager, game data, bonfire manager, properties, the own
    // map block loaded, the current block).
    virtual bool GetStatusSources(NetSvrPlayerStatusSources& out) {
        (void)out;
        return false;
    }
    virtual bool GetFullSources(NetSvrPlayerFullSources& out) {
        (void)out;
        return false;
    }
    // What the character data is made of: the equipment serialised into 208 bytes, the
    // appearance, and the level, covenant, game value, player byte and attributes.
    virtual bool SerializeEquipment(zk_uint8* out208) {
        (void)out208;
        return false;
    }
    virtual bool FillAppearance(zk_uint8* out160, zk_uint16& count) {
        (void)out160;
        (void)count;
        return false;
    }
    virtual void FillCharacterValues(App_PlayerCharacterInfo& info) { (void)info; }
};

class NetSvrPlayerManager : public AbstractNetSvrSubManager {
public:
    static constexpr zk_int32 kId = 3;
    static constexpr zk_int32 kItemCount = 91;
    static constexpr zk_int32 kGameFlagItem = 12;
    static constexpr zk_float32 kFullCollectSeconds = 20.0f;
    static constexpr zk_int32 kStatusActivity = 1;

    // owner: the online manager whose login gives the character id of the upload (null: 0).
    explicit NetSvrPlayerManager(ZKKR::ZKAllocator* allocator, INetSvrPlayerStatusSource* source = nullptr,
                                 const NetSvrManager* owner = nullptr);
    ~NetSvrPlayerManager() override;

    bool Initialize() override { return true; }
    bool Open() override;
    bool OnLogin() override { return true; }
    void OnLogout() override;
    void OnReset() override { CancelAllJobs(); }
    void Update(float frameSeconds) override;
    zk_int32 GetId() override { return kId; }

    // Marks item n (0-90) changed; any other n is ignored with a line.
    void MarkChanged(zk_int32 item);
    // Asks for an upload at the next step without marking an item.
    void RequestUpload() { m_statusDirty = true; }
    // Clears every mark, as a complete item pass does.
    void ClearChangedItems();
    bool IsItemChanged(zk_int32 item) const;

    void SetSource(INetSvrPlayerStatusSource* source) { m_source = source; }
    void SetPlayerInterface(NetSvrPlayerInterface* player) { m_playerInterface = player; }

    const Marn2ClientLib::PlayerStatusRecord& GetStatus() const { return m_status; }
    bool IsStatusDirty() const { return m_statusDirty; }
    bool IsCharacterDataPending() const { return m_characterDataPending; }
    zk_float32 GetFullCollectTimer() const { return m_fullCollectTimer; }
    // Uploads the player interface accepted since construction.
    zk_int32 GetStatusUploadCount() const { return m_statusUploads; }
    zk_int32 GetCharacterUploadCount() const { return m_characterUploads; }

    NetSvrPlayerRecord& GetPlayerRecord() { return m_record; }
    const NetSvrPlayerRecord& GetPlayerRecord() const { return m_record; }

    // Builds the character data from the source; false (info zeroed) when the equipment or the
    // appearance cannot be had.
    bool BuildCharacterInfo(App_PlayerCharacterInfo& info);

private:
    void SetAllChangedItems();
    // The changed-item pass; false when a collector's preconditions failed.
    bool CollectChangedItems();
    void CollectItem(zk_int32 item, const NetSvrPlayerStatusSources& in);
    void CollectAll();

    ZKKR::ZKAllocator* m_allocator;
    INetSvrPlayerStatusSource* m_source;
    const NetSvrManager* m_owner;
    NetSvrPlayerInterface* m_playerInterface = nullptr;
    Marn2ClientLib::PlayerStatusRecord m_status;
    bool m_statusDirty = true;
    bool m_characterDataPending = true;
    zk_float32 m_fullCollectTimer = 0.0f;
    // One bit per item (0-90); fixed, so marking never allocates.
    zk_uint32 m_changedItems[(kItemCount + 31) / 32] = {};
    bool m_lastGameFlag = false;
    zk_int32 m_statusUploads = 0;
    zk_int32 m_characterUploads = 0;
    NetSvrPlayerRecord m_record;
};
