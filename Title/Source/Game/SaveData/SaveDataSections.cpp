/*
 * Stores a save as a chain of blocks, each a header with id, version and size followed by that
 * many bytes, and divides the sections over a system, a character and a world list.
 * BuildSectionLists creates the section objects and points them at the one context kept beside the
 * lists; DestroySectionLists takes them down with the same allocator. WriteSections walks a list
 * in slot order and forces each block to its declared size. ReadSections first has CheckSections
 * walk the whole chain, then rewinds and hands each section its own block. The sections keep no
 * save data: they move bytes between the stream and the managers, and the pass tells a section
 * whether to act or just answer true.
 */
#include "Title/Source/Game/SaveData/SaveDataSections.h"

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/IO/ZKStreamError.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Item2/InventoryBlockConversion.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/SaveData/GameDataPlayerTempData.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackStore.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemStateList.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/MapEntryRequest.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"

namespace SaveDataSections {

// Slots 13 and 14 trade ids, the others keep theirs. The end marker sits in the last slot, 14, so
// it is written last but carries id 13, while the taken map object items in slot 13 carry id 14.
// Changing this mapping makes existing saves unreadable.
zk_uint32 IdOfSlot(zk_int32 slot) {
    if (slot == 13) return 14;
    if (slot == 14) return 13;
    return static_cast<zk_uint32>(slot);
}

// Searches IdOfSlot for the match instead of repeating the swap, so the two directions cannot
// drift apart: id 14 gives slot 13, id 13 gives slot 14.
zk_int32 SlotOfId(zk_uint32 id) {
    for (zk_int32 slot = 0; slot < SaveDataSectionList::kSlotCount; ++slot)
        if (IdOfSlot(slot) == id) return slot;
    // No slot has this id.
    return -1;
}

// Where a loaded slot puts the player: the given position and rotation in the map of the saved
// area number (area x 100 + block, as "m10_02" is 1002); nothing without a saved area.
void PlaceLoadedPlayer(const ProgressLoadPlacement& placement) {
    // Both guards leave the start record as it was: there may be no game world, and the area stays
    // -1 when the save held no valid position.
    GameWorld* game = GetGameWorld();
    if (game == nullptr || placement.areaNumber < 0) return;
    MapEntryRequest record;
    // The defaults go in first because the lines below set just the kind, the map, the position
    // and the rotation.
    record.SetDefault();
    record.placementKind = 0;
    // Area 1002 splits into 1002 / 100 = 10 and 1002 % 100 = 2, which is map m10_02; the last two
    // parts of the map id stay 0.
    record.mapId = MapWorldHooks::MakeMapId(placement.areaNumber / 100, placement.areaNumber % 100, 0, 0);
    for (int i = 0; i < 4; ++i) {
        record.position[i] = placement.position[i];
        record.rotation[i] = placement.rotation[i];
    }
    game->SetStartRecord(record);
}

// The three header words in memory. In the stream they take the first 12 of kHeaderSize bytes,
// little-endian, in this order.
struct Header {
    zk_uint32 id = 0;
    zk_uint32 version = 0;
    zk_uint32 size = 0;
};

void WriteHeader(ZKIO::ZKSeekableOutputStream& out, zk_uint32 id, zk_uint32 version, zk_uint32 size) {
    // Zeroed so that the header bytes after the three words are written as 0 rather than as stack
    // contents.
    zk_uint8 bytes[kHeaderSize] = {};
    ZKUT::StoreLittleEndian32(bytes, id);
    ZKUT::StoreLittleEndian32(bytes + 4, version);
    ZKUT::StoreLittleEndian32(bytes + 8, size);
    out.Write(bytes, kHeaderSize);
}

// False when fewer than kHeaderSize bytes are left, and the header then keeps its previous values.
// The bytes after the third word are read but not looked at.
bool ReadHeader(ZKIO::ZKSeekableInputStream& in, Header& header) {
    zk_uint8 bytes[kHeaderSize];
    if (in.Read(bytes, kHeaderSize) != static_cast<zk_int32>(kHeaderSize)) return false;
    header.id = ZKUT::LoadLittleEndian32(bytes);
    header.version = ZKUT::LoadLittleEndian32(bytes + 4);
    header.size = ZKUT::LoadLittleEndian32(bytes + 8);
    return true;
}

// Declared here because HoldsVersion needs it before its definition further down.
void LogRefused(const char* section, const char* why);

// A block shorter than what its version holds is refused unread, so the record keeps what it had.
bool HoldsVersion(const char* section, zk_uint32 size, zk_uint32 needed) {
    // A longer block passes, since the section reads just what its version defines. For game
    // progress, a block of 108 bytes is enough for version 101, but the same block under version
    // 103 needs 1136 and is refused.
    if (size >= needed) return true;
    LogRefused(section, ("the block of " + std::to_string(size) + " bytes is shorter than the " +
                         std::to_string(needed) + " its version holds")
                            .c_str());
    return false;
}

// A non-null result also proves that the context is set, which is why callers use m_context
// without a second test once they hold the game data.
GameDataManager* GameData(const SaveDataSectionContext* context) {
    return context != nullptr ? context->gameData : nullptr;
}

// Looked up anew at each call, since the map sections reach their map through the game world and
// not through the context.
MapManager* CurrentMap() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

// Reads the section's size bytes, at most capacity of them, into the block: the bytes read, or -1
// when the read fails.
zk_int32 ReadMapBlock(ZKIO::ZKSeekableInputStream& in, zk_uint32 size, zk_uint8* block,
                      zk_size_t capacity) {
    // The smaller of the two sizes limits the read, so a header that claims more than the caller's
    // buffer cannot write past it. A smaller block gives a smaller count, which callers hand on or
    // leave over a cleared buffer.
    const zk_uint32 wanted = size < capacity ? size : static_cast<zk_uint32>(capacity);
    return in.Read(block, static_cast<zk_int32>(wanted));
}

// The end marker: its block is padding that the writer skips and the reader ignores.
class SaveDataEnd : public SaveDataBase {
public:
    // 258 is the version written in the end marker's header. The padding counts towards the list's
    // total size like any other block.
    explicit SaveDataEnd(zk_uint32 padding) : SaveDataBase(258), m_padding(padding) {}
    zk_uint32 GetSize() const override { return m_padding; }
    void Write(ZKIO::ZKSeekableOutputStream& out, zk_int32) override { out.Seek(m_padding, ZKIO::kSeekCurrent); }
    bool Read(ZKIO::ZKSeekableInputStream&, zk_uint32, zk_uint32, zk_int32) override { return true; }

private:
    zk_uint32 m_padding;
};

// The character's section. It is written from the live player in the context but read into the
// game data's temporary player data, so a load does not touch the live player here.
class SaveDataPlayer : public SaveDataBase {
public:
    SaveDataPlayer() : SaveDataBase(GameDataPlayerTempData::kSectionVersion) {}
    zk_uint32 GetSize() const override { return GameDataPlayerTempData::kBlockSize; }
    void Write(ZKIO::ZKSeekableOutputStream& out, zk_int32 kind) override {
        if (kind != kWriteBlank && m_context != nullptr && m_context->player != nullptr)
            GameDataPlayerTempData::WriteSection(out, m_context->player);
    }
    bool Read(ZKIO::ZKSeekableInputStream& in, zk_uint32 size, zk_uint32 version, zk_int32 pass) override {
        // The check pass answers true before the version or the block is examined, so a bad player
        // block first fails in a later pass.
        if (pass == kPassCheck) return true;
        GameDataManager* data = GameData(m_context);
        GameDataPlayerTempData* temp = data != nullptr ? data->GetTempData() : nullptr;
        if (temp == nullptr || (version != GetVersion() && version != 110)) return false;
        // Version 110 has its own block size, so the size needed must be picked by the header's
        // version before the length is judged.
        const zk_uint32 needed =
            version == GetVersion() ? GameDataPlayerTempData::kBlockSize : GameDataPlayerTempData::kBlockSizeVersion110;
        return HoldsVersion("player", size, needed) && temp->ReadSection(in, version);
    }
};

// The progress record's section. Besides filling the record, a successful read sets where the
// player starts, so it changes the game world's start record too.
class SaveDataGame : public SaveDataBase {
public:
    SaveDataGame() : SaveDataBase(PlayerStatusRecord::kSectionVersion) {}
    zk_uint32 GetSize() const override { return PlayerStatusRecord::kSectionSize; }
    void Write(ZKIO::ZKSeekableOutputStream& out, zk_int32 kind) override {
        // With a blank write or no record nothing is written, and WriteSections then skips the
        // whole 1136-byte block.
        GameDataManager* data = GameData(m_context);
        if (kind != kWriteBlank && data != nullptr && data->GetPlayerStatus() != nullptr)
            data->GetPlayerStatus()->Write(out);
    }
    bool Read(ZKIO::ZKSeekableInputStream& in, zk_uint32 size, zk_uint32 version, zk_int32 pass) override {
        if (pass == kPassCheck) return true;
        GameDataManager* data = GameData(m_context);
        PlayerStatusRecord* progress = data != nullptr ? data->GetPlayerStatus() : nullptr;
        if (progress == nullptr || version < 101 || version > GetVersion()) return false;
        // Only version 101 is short; 102 and 103 share the full size.
        const zk_uint32 needed = version == 101 ? PlayerStatusRecord::kSectionSizeVersion101 : PlayerStatusRecord::kSectionSize;
        if (!HoldsVersion("game progress", size, needed) || !progress->Read(in, version)) return false;
        // Has to follow the successful Read, because the loaded placement is worked out from the
        // record just read; a refused block leaves the start record alone.
        PlaceLoadedPlayer(progress->GetLoadedPlacement());
        return true;
    }
};

// The options section. It ignores both the write kind and the pass, so a blank save still stores
// the current options, and every ReadSections pass over its list reads them again.
class SaveDataOption : public SaveDataBase {
public:
    SaveDataOption() : SaveDataBase(GameOptionsRecord::kSectionVersion) {}
    zk_uint32 GetSize() const override { return GameOptionsRecord::kSectionSize; }
    void Write(ZKIO::ZKSeekableOutputStream& out, zk_int32) override {
        GameDataManager* data = GameData(m_context);
        if (data != nullptr && data->GetOptions() != nullptr) data->GetOptions()->Write(out, m_context->userId);
    }
    bool Read(ZKIO::ZKSeekableInputStream& in, zk_uint32 size, zk_uint32 version, zk_int32) override {
        GameDataManager* data = GameData(m_context);
        // Both accepted versions need the full section size. The tests run left to right, so the
        // options are not touched unless the version and the length have passed.
        return data != nullptr && data->GetOptions() != nullptr && (version == 101 || version == GetVersion()) &&
               HoldsVersion("options", size, GameOptionsRecord::kSectionSize) && data->GetOptions()->Read(in, version);
    }
};

// The slot summary section, built from the progress record, the current area and the live player.
// Like the options it is read in whichever pass comes.
class SaveDataLoadInfo : public SaveDataBase {
public:
    SaveDataLoadInfo() : SaveDataBase(SaveSlotSummaryTable::kSectionVersion) {}
    zk_uint32 GetSize() const override { return SaveSlotSummaryTable::kSectionSize; }
    void Write(ZKIO::ZKSeekableOutputStream& out, zk_int32 kind) override {
        GameDataManager* data = GameData(m_context);
        SaveSlotSummaryTable* table = data != nullptr ? data->GetSaveSlotSummaries() : nullptr;
        if (table == nullptr) return;
        SaveSlotSummarySource source;
        source.progress = data->GetPlayerStatus();
        // The context needs no test here: a table was found, so GameData had a context to go
        // through.
        source.areaNumber = m_context->areaNumber;
        // Declared outside the condition because the source keeps a pointer to it, which has to
        // stay valid until Save has returned.
        SaveSlotPlayerSummary player;
        if (kind != kWriteBlank && SaveSlotSummaryTable::CollectPlayer(player)) source.player = &player;
        // Kind 0 resets the table itself before writing the blank summary.
        table->Save(out, kind, source);
    }
    bool Read(ZKIO::ZKSeekableInputStream& in, zk_uint32 size, zk_uint32 version, zk_int32) override {
        GameDataManager* data = GameData(m_context);
        SaveSlotSummaryTable* table = data != nullptr ? data->GetSaveSlotSummaries() : nullptr;
        if (table == nullptr || (version != 108 && version != GetVersion())) return false;
        // Version 108 has a size of its own, so its blocks are measured against that and not
        // against the present layout.
        const zk_uint32 needed =
            version == GetVersion() ? SaveSlotSummaryTable::kSectionSize : SaveSlotSummaryTable::kSectionSizeVersion108;
        return HoldsVersion("save-slot summaries", size, needed) && table->Read(in, version);
    }
};

// The map's dropped item packs and pick-up masks: the pack store's block (format 102; 101 is the
// block without its stamp table). Without a map nothing is written and a known format is
// accepted unread.
class SaveDataItemPack : public SaveDataBase {
public:
    SaveDataItemPack() : SaveDataBase(MapItemPackStore::kFormat) {}
    zk_uint32 GetSize() const override { return static_cast<zk_uint32>(MapItemPackStore::kByteSize); }
    void Write(ZKIO::ZKSeekableOutputStream& out, zk_int32 kind) override {
        MapManager* map = CurrentMap();
        if (kind == kWriteBlank || map == nullptr) return;
        zk_uint8 block[MapItemPackStore::kByteSize];
        map->GetItemPackStore()->SaveItem(*map->GetItemPackSystem(), block);
        out.Write(block, static_cast<zk_int32>(sizeof(block)));
    }
    bool Read(ZKIO::ZKSeekableInputStream& in, zk_uint32 size, zk_uint32 version, zk_int32 pass) override {
        // Other passes succeed without looking, so the packs are loaded once, when the map they
        // belong to is to be filled.
        if (pass != kPassApply) return true;
        const auto format = static_cast<zk_int32>(version);
        // The format is tested before the map, so an unknown format fails even when there is no
        // map to load into.
        if (format != MapItemPackStore::kFormat && format != MapItemPackStore::kFormatOld) return false;
        MapManager* map = CurrentMap();
        if (map == nullptr) return true;
        zk_uint8 block[MapItemPackStore::kByteSize] = {};
        const zk_int32 read = ReadMapBlock(in, size, block, sizeof(block));
        if (read < 0) return false;
        // The store gets the number of bytes actually read, not the buffer's size, so it can tell
        // a short block from a full one.
        return map->GetItemPackStore()->LoadItem(*map->GetItemPackSystem(), format, block, static_cast<zk_size_t>(read));
    }
};

// The map objects whose items were taken: the map's item-state list's block (format 101; 100
// keeps only each record's lot id). A save outside a boss battle is complete and empties the list
// first; one during a battle keeps it, so a load can restore what was taken since. Without a map
// nothing is written and a known format is accepted unread.
class SaveDataGetObjItem : public SaveDataBase {
public:
    SaveDataGetObjItem() : SaveDataBase(MapObjItemStateList::kFormat) {}
    zk_uint32 GetSize() const override { return static_cast<zk_uint32>(MapObjItemStateList::kByteSize); }
    void Write(ZKIO::ZKSeekableOutputStream& out, zk_int32 kind) override {
        MapManager* map = CurrentMap();
        if (kind == kWriteBlank || map == nullptr) return;
        MapObjItemStateList* list = map->GetObjItemStateList();
        // The mode has to be set before Store, which builds the block and, for a complete save,
        // empties the list first. In a boss battle the argument is false and the list survives the
        // save.
        list->SetCompleteSave(!InBossBattle());
        list->Store();
        out.Write(list->GetBlock(), static_cast<zk_int32>(MapObjItemStateList::kByteSize));
    }
    bool Read(ZKIO::ZKSeekableInputStream& in, zk_uint32 size, zk_uint32 version, zk_int32 pass) override {
        if (pass != kPassApply) return true;
        const auto format = static_cast<zk_int32>(version);
        if (format != MapObjItemStateList::kFormat && format != MapObjItemStateList::kFormatOld) return false;
        MapManager* map = CurrentMap();
        if (map == nullptr) return true;
        zk_uint8 block[MapObjItemStateList::kByteSize] = {};
        const zk_int32 read = ReadMapBlock(in, size, block, sizeof(block));
        if (read < 0) return false;
        return map->GetObjItemStateList()->Load(format, block, static_cast<zk_size_t>(read));
    }

private:
    // A missing world, event manager or battle manager counts as no battle, as does a battle id of
    // 0 or less; the save is then complete.
    static bool InBossBattle() {
        GameWorld* game = GetGameWorld();
        EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
        const EventBossBattleManager* battles = events != nullptr ? events->GetBossBattleManager() : nullptr;
        return battles != nullptr && battles->GetBattleId() > 0;
    }
};

// Writes one log line naming the section and the reason. It only reports: the caller still has to
// return false.
void LogRefused(const char* section, const char* why) {
    AppLog::Line((std::string("save section ") + section + " refused: " + why).c_str());
}

// The event manager's block: flags, values, bonfires, timers, the three loaded maps and where the
// player enters the next map. A block shorter than the event block is refused unread; a save of
// kind 5 (an event result's) keeps the loaded maps' area flags as they are.
class SaveDataEvent : public SaveDataBase {
public:
    // The single version this section reads; an older block is refused here, unlike in the
    // sections that convert.
    static constexpr zk_uint32 kVersion = 107;
    SaveDataEvent() : SaveDataBase(kVersion) {}
    zk_uint32 GetSize() const override { return static_cast<zk_uint32>(EventManager::kSaveBlockSize); }
    void Write(ZKIO::ZKSeekableOutputStream& out, zk_int32 kind) override {
        EventManager* events = m_context != nullptr ? m_context->events : nullptr;
        if (kind == kWriteBlank || events == nullptr) return;
        zk_uint8 block[EventManager::kSaveBlockSize];
        events->SaveEvents(block);
        out.Write(block, static_cast<zk_int32>(sizeof(block)));
    }
    bool Read(ZKIO::ZKSeekableInputStream& in, zk_uint32 size, zk_uint32 version, zk_int32 pass) override {
        if (pass != kPassApply) return true;
        EventManager* events = m_context != nullptr ? m_context->events : nullptr;
        if (version != kVersion || events == nullptr) return false;
        // A block longer than the event block is accepted and its tail ignored, since ReadSections
        // moves to the next header by the header's size.
        if (size < EventManager::kSaveBlockSize) {
            LogRefused("events", "the block is short");
            return false;
        }
        zk_uint8 block[EventManager::kSaveBlockSize];
        if (in.Read(block, static_cast<zk_int32>(sizeof(block))) != static_cast<zk_int32>(sizeof(block))) {
            LogRefused("events", "the block is cut off");
            return false;
        }
        GameDataManager* data = GameData(m_context);
        const SaveSlotSummaryTable* slots = data != nullptr ? data->GetSaveSlotSummaries() : nullptr;
        // The flags come from the slot summary table as it stands at this moment, so the summaries
        // must already describe the slot being loaded when the events are read.
        const bool keepAreas = slots != nullptr && (slots->GetCurrentFlags() & SaveSlotSummaryTable::kFlagKind5) != 0;
        return events->LoadEvents(block, sizeof(block), keepAreas) == EventLoadResult::kLoaded;
    }
};

// The enemy generators' dead counter: its 42 blocks (how often each generator's character died,
// with the item-pack words of what it dropped). A table with any malformed block is refused whole.
class SaveDataGenerator : public SaveDataBase {
public:
    static constexpr zk_uint32 kVersion = 103;
    SaveDataGenerator() : SaveDataBase(kVersion) {}
    zk_uint32 GetSize() const override { return static_cast<zk_uint32>(EnemyGeneratorDeadCounter::kTableSize); }
    void Write(ZKIO::ZKSeekableOutputStream& out, zk_int32 kind) override {
        const EnemyGeneratorDeadCounter* counter = Counter();
        if (kind == kWriteBlank || counter == nullptr) return;
        // The table is built in a buffer first, so when WriteTable fails nothing reaches the
        // stream and the block is skipped instead of half written.
        std::vector<zk_uint8> table(EnemyGeneratorDeadCounter::kTableSize);
        if (!counter->WriteTable(table.data(), table.size())) return;
        out.Write(table.data(), static_cast<zk_int32>(table.size()));
    }
    bool Read(ZKIO::ZKSeekableInputStream& in, zk_uint32 size, zk_uint32 version, zk_int32 pass) override {
        if (pass != kPassApply) return true;
        EnemyGeneratorDeadCounter* counter = Counter();
        if (version != kVersion || counter == nullptr) return false;
        if (size < EnemyGeneratorDeadCounter::kTableSize) {
            LogRefused("generators", "the block is short");
            return false;
        }
        std::vector<zk_uint8> table(EnemyGeneratorDeadCounter::kTableSize);
        const zk_int32 read = in.Read(table.data(), static_cast<zk_int32>(table.size()));
        // A negative result and a short count both differ from the table size, so one comparison
        // catches a failed read and a cut block.
        if (read != static_cast<zk_int32>(table.size())) {
            LogRefused("generators", "the block is cut off");
            return false;
        }
        return counter->LoadTable(table.data(), table.size()) == EnemyGeneratorDeadCounter::LoadResult::Loaded;
    }

private:
    // Null without a context, a generator manager or a counter. A write then leaves its block
    // skipped, while a read in the apply pass fails.
    EnemyGeneratorDeadCounter* Counter() const {
        EnemyGeneratorManager* generators = m_context != nullptr ? m_context->generators : nullptr;
        return generators != nullptr ? generators->GetDeadCounter() : nullptr;
    }
};

// The player's items: the item inventory's saved block (format 108; 105-107 are converted). Without
// the game data's inventory nothing is written and a known format is accepted unread. A block the
// inventory refuses (a size other than its format's) fails the section with a line, and the
// inventory starts empty rather than from part of it.
class SaveDataInventory : public SaveDataBase {
public:
    static constexpr zk_uint32 kVersion = 108;
    static constexpr zk_uint32 kOldestVersion = 105;
    SaveDataInventory() : SaveDataBase(kVersion) {}
    zk_uint32 GetSize() const override { return static_cast<zk_uint32>(InventoryBlockConversion::kBlockSize); }
    void Write(ZKIO::ZKSeekableOutputStream& out, zk_int32 kind) override {
        ItemInventory2* inventory = Inventory();
        // The block can be null for three reasons: a blank save, no inventory, or an inventory
        // that gives none. Each leaves the section's bytes skipped.
        const zk_uint8* block = kind != kWriteBlank && inventory != nullptr ? inventory->GetSaveBlock() : nullptr;
        if (block != nullptr) out.Write(block, static_cast<zk_int32>(GetSize()));
    }
    bool Read(ZKIO::ZKSeekableInputStream& in, zk_uint32 size, zk_uint32 version, zk_int32 pass) override {
        if (pass != kPassApply) return true;
        if (version < kOldestVersion || version > GetVersion()) return false;
        ItemInventory2* inventory = Inventory();
        if (inventory == nullptr) return true;
        std::vector<zk_uint8> block(InventoryBlockConversion::kBlockSize);
        // The count read, not the header's size, goes to the inventory, which compares it with
        // what the format needs. A claim larger than the buffer is cut to kBlockSize, and the log
        // line below reports the cut figure.
        const zk_int32 read = ReadMapBlock(in, size, block.data(), block.size());
        if (read < 0) return false;
        const InventoryBlockLoad result =
            inventory->LoadSaveBlock(block.data(), static_cast<zk_size_t>(read), static_cast<zk_int32>(version));
        if (result == InventoryBlockLoad::kLoaded) return true;
        LogRefused("inventory", ("its block of " + std::to_string(read) + " bytes does not fit format " +
                                 std::to_string(version))
                                    .c_str());
        return false;
    }

private:
    ItemInventory2* Inventory() const {
        GameDataManager* data = GameData(m_context);
        return data != nullptr ? data->GetItemInventory() : nullptr;
    }
};

// The online part: the online service manager's 1564-byte record (format 111; format 110 holds its
// first 1164 bytes, read over a cleared record). Without the manager nothing is written and a known
// format is accepted unread; a record the manager refuses fails the section with a line.
class SaveDataNetwork : public SaveDataBase {
public:
    static constexpr zk_uint32 kVersion = 111;
    static constexpr zk_uint32 kOldestVersion = 110;
    SaveDataNetwork() : SaveDataBase(kVersion) {}
    zk_uint32 GetSize() const override { return NetSvrOnlineSaveRecord::kSize; }
    void Write(ZKIO::ZKSeekableOutputStream& out, zk_int32 kind) override {
        NetSvrManager* server = NetGetSvrManager();
        if (kind == kWriteBlank || server == nullptr) return;
        NetSvrOnlineSaveRecord record{};
        // The record is cleared by the manager after the zero fill, so fields the manager does not
        // save hold its own cleared values.
        server->ClearOnlineSaveRecord(record);
        if (server->SaveOnlineData(record)) out.Write(record.bytes, static_cast<zk_int32>(GetSize()));
    }
    bool Read(ZKIO::ZKSeekableInputStream& in, zk_uint32 size, zk_uint32 version, zk_int32 pass) override {
        // The reverse of the map and event sections: the online record is loaded in the check pass
        // and left alone in the others.
        if (pass != kPassCheck) return true;
        if (version < kOldestVersion || version > GetVersion()) return false;
        NetSvrManager* server = NetGetSvrManager();
        if (server == nullptr) return true;
        NetSvrOnlineSaveRecord record{};
        server->ClearOnlineSaveRecord(record);
        // For format 110 just the first 1164 bytes are taken, so the last 400 of the 1564 keep the
        // cleared values set above.
        const zk_uint32 wanted = version == kOldestVersion ? NetSvrOnlineSaveRecord::kOlderSize : NetSvrOnlineSaveRecord::kSize;
        const zk_int32 read = ReadMapBlock(in, size, record.bytes, wanted);
        if (read < 0) return false;
        if (server->LoadOnlineData(record)) return true;
        LogRefused("online", "the online service manager refuses its record");
        return false;
    }
};

// A section whose subsystem does not save through this list yet: it frames its fixed-size block
// (written as skipped bytes) and accepts the versions it knows in the pass that would apply it.
class SaveDataFramed : public SaveDataBase {
public:
    // The pass given here is the one in which the version is judged. With version and oldest
    // version both 101, only 101 is accepted.
    SaveDataFramed(zk_uint32 version, zk_uint32 oldestVersion, zk_uint32 size, zk_int32 pass)
        : SaveDataBase(version), m_oldest(oldestVersion), m_size(size), m_pass(pass) {}
    zk_uint32 GetSize() const override { return m_size; }
    // Writing nothing is enough: WriteSections sees the position unmoved and skips the full size,
    // for instance 4004 bytes for slot 5.
    void Write(ZKIO::ZKSeekableOutputStream&, zk_int32) override {}
    bool Read(ZKIO::ZKSeekableInputStream&, zk_uint32, zk_uint32 version, zk_int32 pass) override {
        if (pass != m_pass) return true;
        return version >= m_oldest && version <= GetVersion();
    }

private:
    zk_uint32 m_oldest;
    zk_uint32 m_size;
    zk_int32 m_pass;
};

// These values index byKind in BuildSectionLists and kEndPadding, so all three must keep the order
// system, character, world.
enum List : zk_int32 { kSystem, kCharacter, kWorld };

// Creates the section of one slot on the given heap. Slot 11 has no section and gets null like any
// unknown slot, which is why BuildSectionLists steps over it.
SaveDataBase* MakeSection(zk_int32 slot, ZKKR::ZKAllocator* heap) {
    switch (slot) {
        case 0: return new (heap) SaveDataPlayer();
        case 1: return new (heap) SaveDataGame();
        case 2: return new (heap) SaveDataGenerator();
        case 3: return new (heap) SaveDataOption();
        case 4: return new (heap) SaveDataLoadInfo();
        case 5: return new (heap) SaveDataFramed(101, 101, 4004, kPassApply);    // shop lineup
        case 6: return new (heap) SaveDataNetwork();
        case 7: return new (heap) SaveDataFramed(101, 101, 39984, kPassApply);   // enemies
        case 8: return new (heap) SaveDataEvent();
        case 9: return new (heap) SaveDataFramed(105, 105, 203120, kPassApply);  // map objects
        case 10: return new (heap) SaveDataInventory();
        case 12: return new (heap) SaveDataItemPack();
        case 13: return new (heap) SaveDataGetObjItem();
        default: return nullptr;
    }
}

// Which list holds each slot. A section keeps its slot number inside its list, so the other lists
// have a null there: the system list fills slots 3 and 4, the world list 2, 7, 8 and 9. The end
// marker's slot is left out because every list has one.
constexpr List kListOfSlot[SaveDataSectionList::kSlotCount - 1] = {
    kCharacter, kCharacter, kWorld, kSystem, kSystem, kCharacter, kCharacter,
    kWorld,     kWorld,     kWorld, kCharacter, kSystem /* unused */, kCharacter, kCharacter};
// The end block's padding for the system, character and world list in turn. It is part of the
// stored layout and of each list's total size.
constexpr zk_uint32 kEndPadding[3] = {16264, 31196, 131072};

// Handles a partly built list, since null slots are passed over, and clears each pointer so that a
// second call deletes nothing.
void DestroyList(SaveDataSectionList& list, ZKKR::ZKAllocator* heap) {
    for (SaveDataBase*& section : list.sections) {
        if (section != nullptr) ZKKR::DeleteObject(section, heap);
        section = nullptr;
    }
    list.totalSize = 0;
}

}  // namespace SaveDataSections

SaveDataSectionLists* BuildSectionLists(ZKKR::ZKAllocator* allocator) {
    using namespace SaveDataSections;
    SaveDataSectionLists* lists = new (allocator) SaveDataSectionLists();
    if (lists == nullptr) return nullptr;
    SaveDataSectionList* byKind[3] = {&lists->system, &lists->character, &lists->world};
    bool ok = true;
    // The loop stops at the first section that could not be made; its null is stored all the same,
    // and the clean-up below skips it.
    for (zk_int32 slot = 0; slot < SaveDataSectionList::kSlotCount - 1 && ok; ++slot) {
        if (slot == 11) continue;
        SaveDataBase* section = MakeSection(slot, allocator);
        ok = section != nullptr;
        byKind[kListOfSlot[slot]]->sections[slot] = section;
    }
    for (zk_int32 kind = 0; kind < 3 && ok; ++kind) {
        SaveDataBase* end = new (allocator) SaveDataEnd(kEndPadding[kind]);
        ok = end != nullptr;
        byKind[kind]->sections[SaveDataSectionList::kSlotCount - 1] = end;
    }
    // Whatever was built so far is released together with the lists, so the caller gets either
    // complete lists or null.
    if (!ok) {
        DestroySectionLists(lists, allocator);
        return nullptr;
    }
    for (SaveDataSectionList* list : byKind) {
        list->totalSize = 0;
        for (SaveDataBase* section : list->sections) {
            if (section == nullptr) continue;
            // The sections keep this address, so the lists object must stay where it is for as
            // long as its sections are used. Filling in the context later reaches them all.
            section->SetContext(&lists->context);
            // Each block counts with its header. The world list, for example, adds up four
            // sections and the end marker, so five headers.
            list->totalSize += section->GetSize() + kHeaderSize;
        }
    }
    return lists;
}

// Accepts null. The sections go before the lists object because their pointers and their context
// live inside it, and the allocator must be the one that built them.
void DestroySectionLists(SaveDataSectionLists* lists, ZKKR::ZKAllocator* allocator) {
    if (lists == nullptr) return;
    SaveDataSections::DestroyList(lists->system, allocator);
    SaveDataSections::DestroyList(lists->character, allocator);
    SaveDataSections::DestroyList(lists->world, allocator);
    ZKKR::DeleteObject(lists, allocator);
}

void WriteSections(ZKIO::ZKSeekableOutputStream& out, const SaveDataSectionList& list, zk_int32 kind) {
    using namespace SaveDataSections;
    for (zk_int32 slot = 0; slot < SaveDataSectionList::kSlotCount; ++slot) {
        SaveDataBase* section = list.sections[slot];
        if (section == nullptr) continue;
        const zk_uint32 size = section->GetSize();
        WriteHeader(out, IdOfSlot(slot), section->GetVersion(), size);
        // Taken after the header, so the distance measured below covers the block alone.
        const zk_uint64 start = out.GetPosition();
        section->Write(out, kind);
        // Bytes a section leaves are skipped, so the block occupies exactly its size.
        const zk_int64 moved = static_cast<zk_int64>(out.GetPosition() - start);
        // The seek is relative: after 100 bytes of a 1136-byte block it moves 1036 forward. A
        // section that wrote too much gives a negative distance, and the next header then starts
        // at the declared end.
        if (moved != static_cast<zk_int64>(size)) out.Seek(static_cast<zk_int64>(size) - moved, ZKIO::kSeekCurrent);
    }
}

namespace SaveDataSections {
// Moves forward by count; false when the stream ends first (a block cut short).
bool SkipForward(ZKIO::ZKSeekableInputStream& in, zk_uint32 count) {
    // The sum is made in 64 bits, so a huge size in a header cannot wrap round to a position
    // inside the stream. The position is compared after the seek as well, in case the stream stops
    // at its end.
    const zk_uint64 target = in.GetPosition() + count;
    return in.Seek(static_cast<zk_int64>(target), ZKIO::kSeekBegin) && in.GetPosition() == target;
}
}  // namespace SaveDataSections

// Walks the headers without reading a block or changing any record. Damage outranks a newer
// version: the walk goes on after meeting something newer and reports it only if the chain is
// whole to the end.
zk_int32 CheckSections(ZKIO::ZKSeekableInputStream& in, const SaveDataSectionList& list) {
    using namespace SaveDataSections;
    bool newer = false;
    SaveDataSections::Header header;
    // Every header takes at least 32 bytes of a finite stream, so the walk ends.
    for (;;) {
        if (!ReadHeader(in, header)) return kBroken;
        if (header.id >= kIdLimit) return kBroken;
        if (header.id == kEndId) break;
        const zk_int32 slot = SlotOfId(header.id);
        const SaveDataBase* section = list.sections[slot];
        // A section that this list does not hold counts as newer too, as id 2 does in the
        // character list. An older version passes here and is left for the section's own Read to
        // accept or refuse.
        if (section == nullptr || header.version > section->GetVersion()) newer = true;
        if (!SkipForward(in, header.size)) return kBroken;
    }
    // The end marker's padding must be present in full as well, so a file cut inside it is broken.
    if (!SkipForward(in, header.size)) return kBroken;
    return newer ? kNewer : kLoadable;
}

// Returns the check's answer without calling any section when the chain is broken or newer. After
// that a failing section does not stop the rest: the others are still read and stay applied, and
// the result is kBroken.
zk_int32 ReadSections(ZKIO::ZKSeekableInputStream& in, const SaveDataSectionList& list, zk_int32 pass) {
    using namespace SaveDataSections;
    const zk_uint64 start = in.GetPosition();
    const zk_int32 checked = CheckSections(in, list);
    if (checked != kLoadable) return checked;
    // The check left the stream behind the end block, so the second walk has to return to the
    // first header.
    in.Seek(static_cast<zk_int64>(start), ZKIO::kSeekBegin);
    zk_int32 result = kLoadable;
    SaveDataSections::Header header;
    std::vector<zk_uint8> block;
    while (ReadHeader(in, header) && header.id != kEndId) {
        const zk_uint64 blockStart = in.GetPosition();
        SaveDataBase* section = list.sections[SlotOfId(header.id)];
        // Each section reads its own block and nothing past it: a block its header gives fewer
        // bytes than its version holds ends where the header says, not in the next section.
        if (section != nullptr) {
            // The check has already skipped over this many bytes in the stream, so the size is
            // known to fit before memory is taken for it.
            block.resize(header.size);
            // An empty block needs no stream read but is still passed on, so the section itself
            // decides whether nothing is acceptable.
            bool read = header.size == 0 || in.Read(block.data(), static_cast<zk_int32>(header.size)) ==
                                                    static_cast<zk_int32>(header.size);
            if (read) {
                ZKIO::ZKMemoryInputStream own(block.data(), header.size);
                read = section->Read(own, header.size, header.version, pass);
            }
            // Recorded and not returned, so the walk reaches the end marker and the remaining
            // sections get their blocks.
            if (!read) result = kBroken;
        }
        // Whatever the section consumed, the next header follows the block.
        in.Seek(static_cast<zk_int64>(blockStart + header.size), ZKIO::kSeekBegin);
    }
    // Leaves the stream behind the end padding, where anything stored after this list begins.
    if (header.id == kEndId) SkipForward(in, header.size);
    return result;
}
