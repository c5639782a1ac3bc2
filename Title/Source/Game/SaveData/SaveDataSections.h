// The save sections: each the saved form of one part of the game, grouped into the system list
// (container entry 7), the character list (entries 8-17) and the world list (entries 18-27). A list
// in a stream is a run of 32-byte headers (id, version, block size, 20 zero bytes) each followed by
// its block, ending with the end marker (id 13) and its padding.
//
// As a save file is the user's, reading bounds every header: an id of 15 or more or a cut header is
// a broken list (1); an id this program has no section for, or a version above the section's, is a
// newer program's list (2) and nothing is read; every seek stays within the stream. Each section
// reads from a stream of exactly the block its header gives, so a short block never takes the
// next section's bytes; a block shorter than its version holds is refused and the record it
// would fill keeps what it had.
//
// Main thread only. Writing and checking a list cost one pass over its headers and blocks.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKSeekableInputStream;
class ZKSeekableOutputStream;
}  // namespace ZKIO
class GameDataManager;
class CharacterCtrl;
class EnemyGeneratorManager;
class EventManager;

// The game objects the sections save and restore; null members are absent objects (their sections
// write nothing and, on reading, fail unless a section succeeds without them).
struct SaveDataSectionContext {
    GameDataManager* gameData = nullptr;
    CharacterCtrl* player = nullptr;
    // The map manager's current area number; negative: none.
    zk_int32 areaNumber = -1;
    // The local user's id as the option settings store it (null: none).
    const char* userId = nullptr;
    // The event manager (flags, values, bonfires, timers) and the enemy generators (their dead
    // counter's table).
    EventManager* events = nullptr;
    EnemyGeneratorManager* generators = nullptr;
};

class SaveDataBase {
public:
    explicit SaveDataBase(zk_uint32 version) : m_version(version) {}
    virtual ~SaveDataBase() = default;
    SaveDataBase(const SaveDataBase&) = delete;
    SaveDataBase& operator=(const SaveDataBase&) = delete;
    // The fixed block size in bytes.
    virtual zk_uint32 GetSize() const = 0;
    // Writes at most the block size; what is left is skipped by the list writer.
    virtual void Write(ZKIO::ZKSeekableOutputStream& out, zk_int32 kind) = 0;
    // May consume fewer or more bytes than the block: the list reader re-positions the stream.
    virtual bool Read(ZKIO::ZKSeekableInputStream& in, zk_uint32 size, zk_uint32 version, zk_int32 pass) = 0;
    zk_uint32 GetVersion() const { return m_version; }
    void SetContext(const SaveDataSectionContext* context) { m_context = context; }

protected:
    const SaveDataSectionContext* m_context = nullptr;

private:
    zk_uint32 m_version;
};

struct SaveDataSectionList {
    static constexpr zk_int32 kSlotCount = 15;
    SaveDataBase* sections[kSlotCount] = {};
    zk_int32 count = kSlotCount;
    // The sum over the sections of block size + header size.
    zk_uint32 totalSize = 0;
};

struct SaveDataSectionLists {
    SaveDataSectionList system;
    SaveDataSectionList character;
    SaveDataSectionList world;
    SaveDataSectionContext context;
};

namespace SaveDataSections {
constexpr zk_uint32 kHeaderSize = 32;
constexpr zk_uint32 kEndId = 13;
constexpr zk_uint32 kIdLimit = 15;
constexpr zk_int32 kWriteBlank = 0;
constexpr zk_int32 kPassCheck = 0;
constexpr zk_int32 kPassApply = 1;
enum Result : zk_int32 { kLoadable = 0, kBroken = 1, kNewer = 2 };
// The id of a slot (0-12 their own, 13 → 14, 14 → 13) and the slot of an id (-1 for 15 or more).
zk_uint32 IdOfSlot(zk_int32 slot);
zk_int32 SlotOfId(zk_uint32 id);
}  // namespace SaveDataSections

// Creates the three lists on the allocator with their sections; null when an allocation fails
// (nothing is then left allocated).
SaveDataSectionLists* BuildSectionLists(ZKKR::ZKAllocator* allocator);
void DestroySectionLists(SaveDataSectionLists* lists, ZKKR::ZKAllocator* allocator);
void WriteSections(ZKIO::ZKSeekableOutputStream& out, const SaveDataSectionList& list, zk_int32 kind);
zk_int32 CheckSections(ZKIO::ZKSeekableInputStream& in, const SaveDataSectionList& list);
zk_int32 ReadSections(ZKIO::ZKSeekableInputStream& in, const SaveDataSectionList& list, zk_int32 pass);
