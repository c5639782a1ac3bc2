// Recording stand-ins for what the special-effect engine asks of subsystems that come later: the
// player character with its player record, network record and game data (stats, equipment,
// inventory), the enemy generators' ownership lookup, the team-type and vow-display tables and the
// pending-damage queue of a character, the self hit, the multiplayer registry (packet sending,
// player, summon, enemy, server and multiplay managers, the current network parameters, the
// multiplayer character list). Each answers from public fields that tests set and records what it
// was asked. The process-wide ones are absent until a test installs one, as the running game has
// none of them yet.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectNetCtrl.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

// ---- The player character (delete when the player controllers land) ----

// The player's record of the character: the rate flag enables the Basic rate slots; the soul
// rates (each taken only while its flag is set), the character's mode soul rate and the vitals
// rate of a network phantom.
struct ChrPlayerRecord {
    zk_uint8 rateFlag = 0;
    zk_float32 soulRates[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    zk_uint8 soulRateFlags[5] = {0, 0, 0, 0, 0};
    zk_float32 modeSoulRate = 1.0f;
    zk_float32 vitalsRate = 1.0f;
};

// A player character's network record: whether it is controlled on this machine.
struct PlayerNetRecord {
    zk_uint8 controlledHere = 1;
};

// The player's game data: the three local-player values, the summary block, two stat arrays and
// the stat factor; the progression values (souls, hollow level, vows, criminal values, kills); of
// the inventory the equipment slots (as one batch), the items with their
// categories and durability, the items added and the effect ids of equipped items; the player's
// selections and item checks.
class PlayerGameData {
public:
    static constexpr zk_int32 kStatCount = 16;
    static constexpr zk_int32 kEquipSlotCount = 64;
    static constexpr zk_int32 kSummarySize = 64;

    struct EquipEntry {
        zk_int32 id = 0;
        zk_int32 count = 0;
        zk_uint8 kind = 255;
        zk_float32 value = -1.0f;
    };
    struct Item {
        zk_int32 category = 0;
        zk_int32 count = 0;
        zk_int32 durability = 0;
        zk_int32 maxDurability = 0;
    };
    struct EquipEffect {
        zk_int32 slot = 0;
        zk_int32 selector = 0;
        zk_int32 effectId = 0;
    };

    zk_int32 valueA = 0;
    zk_int32 valueB = 0;
    zk_uint8 valueC = 0;
    zk_uint8 summary[kSummarySize] = {};
    zk_int32 firstStats[kStatCount] = {};
    zk_int32 secondStats[kStatCount] = {};
    zk_float32 statFactor = 1.0f;

    // ---- Progression. Vow operations ignore indexes outside 0-9 and negative amounts.
    static constexpr zk_uint32 kMaxSouls = 999999999u;
    static constexpr zk_int32 kVowCount = 10;
    static constexpr zk_int32 kKillKinds = 20;
    static constexpr zk_uint32 kMaxKillTotal = 99999999u;

    // At most kMaxSouls; not below 0.
    void AddSouls(zk_uint32 amount);
    void SubtractSouls(zk_uint32 amount);
    zk_uint32 GetSouls() const { return souls; }
    // The hollow level stays inside the signed byte.
    void SetHollowLevel(zk_int32 level);
    void AddHollowLevel(zk_int32 amount) { SetHollowLevel(hollowLevel + amount); }
    zk_int8 GetHollowLevel() const { return hollowLevel; }
    // Also marks the vow joined; an index outside 0-9 is ignored.
    void SetCurrentVow(zk_int32 vow);
    zk_int8 GetCurrentVow() const { return currentVow; }
    void SetVowRank(zk_int32 vow, zk_uint8 rank);
    zk_uint8 GetVowRank(zk_int32 vow) const;
    zk_int16 GetVowPoints(zk_int32 vow) const;
    // Points stay inside 0 to 32767.
    void SetVowPoints(zk_int32 vow, zk_int32 points);
    void AddVowPoints(zk_int32 vow, zk_int32 amount);
    void SubtractVowPoints(zk_int32 vow, zk_int32 amount);
    zk_uint8 GetCriminalState() const { return criminalState; }
    void SetCriminalState(zk_uint8 state) { criminalState = state; }
    zk_uint8 GetCriminalCount() const { return criminalCount; }
    void SetCriminalCount(zk_uint8 count) { criminalCount = count; }
    // One kill of the kind: indexes 0-19 count by kind; every kill raises the total (at most
    // kMaxKillTotal).
    void AddKill(zk_int32 kind);
    zk_uint32 GetKillCount(zk_int32 kind) const;
    zk_uint32 GetKillTotal() const { return killTotal; }
    // Whether the character looks hollow (told by the hollow look).
    void SetHollowLookShown(bool shown) { hollowLookShown = shown; }

    zk_uint32 souls = 0;
    zk_int8 hollowLevel = 0;
    zk_int8 currentVow = 0;
    zk_uint8 vowJoined[kVowCount] = {};
    zk_uint8 vowRanks[kVowCount] = {};
    zk_int16 vowPoints[kVowCount] = {};
    zk_uint8 criminalState = 0;
    zk_uint8 criminalCount = 0;
    zk_uint32 killCounts[kKillKinds] = {};
    zk_uint32 killTotal = 0;
    bool hollowLookShown = false;

    // ---- Inventory
    void BeginEquipBatch() { ++batchesBegun; }
    void EndEquipBatch() { ++batchesEnded; }
    // An entry whose count or id is below 1 is skipped.
    void SetEquipSlot(zk_int32 slot, const EquipEntry& entry);
    void ClearEquipSlot(zk_int32 slot);
    bool IsRepairableCategory(zk_int32 category) const;
    void AddItem(zk_int32 itemId) { addedItems.push_back(itemId); }
    // The special-effect id of the item in the equipment slot chosen by the selector; 0 when none.
    zk_int32 GetEquipSpEffectId(zk_int32 slot, zk_int32 selector) const;

    EquipEntry equipSlots[kEquipSlotCount];
    std::vector<zk_int32> setSlots;
    std::vector<zk_int32> clearedSlots;
    zk_int32 batchesBegun = 0;
    zk_int32 batchesEnded = 0;
    std::vector<Item> items;
    std::vector<zk_int32> repairableCategories;
    std::vector<zk_int32> addedItems;
    std::vector<EquipEffect> equipEffects;

    // ---- Selections, as the pad reads them: the four selection values, the two item checks,
    // whether the current selection can be used, and the block of the special request.
    zk_int32 selections[4] = {0, 0, 0, 0};
    bool itemChecks[2] = {false, false};
    bool selectionUsable = false;

    // ---- What the character manager's creators give it: a status row's class value and stats
    // (recomputing the derived values), refreshes of the equipment data, inventory additions and
    // the inventory's finalisation; and the current playthrough round it answers (1 on the first
    // playthrough, 0 offline).
    static constexpr zk_int32 kBaseStatCount = 11;
    zk_int32 classValue = 0;
    zk_int16 baseStats[kBaseStatCount] = {};
    zk_int32 derivedRecomputes = 0;
    zk_int32 equipmentRefreshes = 0;
    std::vector<std::pair<zk_int32, zk_int32>> inventoryAdds;
    zk_int32 inventoryFinalizations = 0;
    zk_int32 currentRound = 0;
    void RecomputeDerivedValues() { ++derivedRecomputes; }
    void RefreshEquipment() { ++equipmentRefreshes; }
    void AddInventoryItem(zk_int32 itemId, zk_int32 count) { inventoryAdds.emplace_back(itemId, count); }
    void FinalizeInventory() { ++inventoryFinalizations; }
    zk_int32 GetCurrentRound() const { return currentRound; }
    bool requestBlock = false;
};

// The local player's game data (null until a test installs one).
PlayerGameData* GetLocalPlayerGameData();
void SetLocalPlayerGameData(PlayerGameData* data);

// The player character: a character whose runtime class the special effects test for.
class PlayerCtrl : public CharacterCtrl {
public:
    // The player state in which the calculator's GetPlayerStateAdjust applies.
    static constexpr zk_uint8 kPlayerStateAdjusted = 8;

    using CharacterCtrl::CharacterCtrl;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static PlayerCtrl* CastFrom(GameEntity* entity) { return CastGameEntity<PlayerCtrl>(entity); }

    ChrPlayerRecord* GetPlayerRecord() { return &playerRecord; }
    PlayerNetRecord* GetNetRecord() { return &netRecord; }
    // The character's own game data (stats of the damage bonuses); null when none.
    PlayerGameData* GetGameData() const { return gameData; }

    ChrPlayerRecord playerRecord;
    PlayerNetRecord netRecord;
    PlayerGameData* gameData = nullptr;
    // The player record's state byte (what the calculator reads).
    zk_uint8 playerRecordState = 0;
};

// ---- Enemy generators (delete when the enemy controllers land) ----

// The character of the enemy-generator entry that the placement reference names (block slot in
// the low byte, index from bit 22); null for -1 or when there is none.
CharacterCtrl* FindCharacterByEntityId(zk_int32 placementReference);

// ---- Character core (delete when the character's records and components land) ----

// The team type of a character by the kind byte of its state record (0 until set).
struct ChrTeamTypeTable {
    static zk_uint8 Get(zk_uint8 kind);
    static void Set(zk_uint8 kind, zk_uint8 teamType);
    static void Reset();
};

// The character manager's rows of the vow displays by display id: per rank (0 to 4) the value of
// the vow indicator's full-body effect and the appearance value. No row until a test sets one.
struct ChrVowDisplayTable {
    static constexpr zk_int32 kRankCount = 5;
    struct Row {
        zk_int32 indicatorValues[kRankCount] = {};
        zk_int32 appearanceValues[kRankCount] = {};
    };
    // Null when the table holds no row of the id.
    static const Row* Find(zk_int32 displayId);
    static void Set(zk_int32 displayId, const Row& row);
    static void Reset();
};

// A record of the character's pending-damage component.
struct ChrQueuedDamage {
    zk_int32 word = 0;
    zk_int32 damageParamId = 0;
    HitDamageModifiers modifiers;
};
// Queues the record on the character's pending-damage component: taken only when both words are
// not 0 and fewer than four records wait. True when taken.
bool ChrQueueDamage(CharacterCtrl* character, const ChrQueuedDamage& record);
// What waits for a character (tests read it), and the queues emptied.
const std::vector<ChrQueuedDamage>& GetChrQueuedDamage(const CharacterCtrl* character);
void ClearChrQueuedDamage();

// The display name of a character parameter row (empty text in the stand-in).
const zk_wchar* ChrParamDisplayName(const void* row);

// The hit a character receives from itself for a damage parameter (logged "ChrDeliverSelfHit.Deliver
// <id>").
void ChrDeliverSelfHit(CharacterCtrl* character, zk_int32 damageParamId);

// ---- Multiplayer (delete when the multiplayer layer lands) ----

// The special-effect packet as the sender is asked for it.
struct NetSpEffectSend {
    zk_int32 operation = 0;
    zk_int32 targetKind = 0;
    zk_int32 targetId = 0;
    zk_int32 effectId = 0;
    zk_uint32 serial = 0;
    zk_float32 key = 0.0f;
    zk_int32 flag = 0;
};

class NetP2pPacketRegistry {
public:
    void Send(zk_int32 operation, zk_int32 targetKind, zk_int32 targetId, zk_int32 effectId, zk_uint32 serial,
              zk_float32 key, zk_int32 flag) {
        sent.push_back({operation, targetKind, targetId, effectId, serial, key, flag});
    }
    std::vector<NetSpEffectSend> sent;
};

class NetPlayerManager {
public:
    struct Player {
        zk_uint16 index = 0;
        CharacterCtrl* character = nullptr;
    };
    // False when the character has no player index.
    bool GetPlayerIndex(const CharacterCtrl* character, zk_uint16* index) const;
    CharacterCtrl* FindCharacterById(zk_int32 index) const;
    std::vector<Player> players;
};

// A packet held back for a character that is not there yet.
struct NetPendingSpEffect {
    zk_int32 targetId = 0;
    SpEffectNetPending::Packet packet;
};

class NetSummonPendingStore {
public:
    void Add(zk_int32 playerIndex, const SpEffectNetPending::Packet& packet) {
        held.push_back({playerIndex, packet});
    }
    std::vector<NetPendingSpEffect> held;
};

class NetEnemyManager {
public:
    SpEffectNetPending pending;
};

class NetSvrManager {
public:
    // The player's counter in the server manager's player record.
    zk_uint16 playerCounter = 0;
    // The session sub-manager's two tests the AI asks: a session is active, and its second test
    // (the AI acts as without a session when it fails).
    bool sessionActive = false;
    bool sessionSecondTest = true;
    // The session sub-manager's setting that the AI scripts switch.
    bool sessionSetting = false;
};

// The current network parameter block's field the event-item window compares with.
struct NetParamBlock {
    zk_uint16 spEffectThreshold = 0;
};

// An entry of the multiplayer character list: the character's handle and its 16-bit key.
struct NetMultiplayCharacter {
    ChrHandle handle;
    zk_uint16 key = 0;
};

// The online multiplay manager: whether a multiplayer game is active and the request to end it,
// and the invasion cool-time service, which resets the cool-time for the record's effect id.
class NetMultiplayManager {
public:
    bool IsGameActive() const { return gameActive; }
    void RequestEndGame() { ++endRequests; }
    void ResetInvasionCoolTime(zk_int32 effectId) { coolTimeResets.push_back(effectId); }

    bool gameActive = false;
    zk_int32 endRequests = 0;
    std::vector<zk_int32> coolTimeResets;
};

class NetPacketManager;
class NetSyncManager;
class NetEnemySync;

// An entry of the online layer's id table: a character's network id and its entity.
struct NetOnlineEntry {
    zk_int32 id = 0;
    GameEntity* entity = nullptr;
};

// The net-manager registry: each member may be missing. The characters' packet manager,
// synchronisation manager, enemy synchronisation and online ids are ChrNetworkStandIns.h's.
struct NetManagerRegistry {
    NetP2pPacketRegistry* packets = nullptr;
    NetPlayerManager* players = nullptr;
    NetSummonPendingStore* summons = nullptr;
    NetEnemyManager* enemies = nullptr;
    NetSvrManager* server = nullptr;
    NetParamBlock* currentParam = nullptr;
    NetMultiplayManager* multiplay = nullptr;
    bool multiplayIdle = true;
    std::vector<NetMultiplayCharacter> characters;
    // Online play is set up (an installed registry is, unless a test clears it).
    bool onlineSetUp = true;
    NetPacketManager* packetManager = nullptr;
    NetSyncManager* syncManager = nullptr;
    NetEnemySync* enemySync = nullptr;
    std::vector<NetOnlineEntry> onlineIds;
};
NetManagerRegistry* GetNetManagerRegistry();
void SetNetManagerRegistry(NetManagerRegistry* registry);

NetP2pPacketRegistry* NetGetP2pPacketRegistry();
NetPlayerManager* NetGetPlayerManager();
NetSummonPendingStore* NetGetSummonManager();
NetEnemyManager* NetGetEnemyManager();
NetSvrManager* NetGetSvrManager();
NetParamBlock* NetGetCurrentParam();
NetMultiplayManager* NetGetMultiplayManager();
// True without a registry.
bool NetIsMultiplayIdle();
// The character of the multiplayer character entry of the key (null when none).
CharacterCtrl* NetFindMultiplayCharacter(zk_uint16 key);

// Empties every process-wide stand-in above: no registry, no local player data, the tables and
// queues cleared.
void ResetSpEffectStandIns();
