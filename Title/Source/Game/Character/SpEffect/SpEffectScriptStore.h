// The definitions of the special effects: sixteen event-script files (".emevd"), one per range of
// effect ids, held as resources. An effect is the event of its id in the file of its range; an
// event is a list of instructions, each a (bank, index) pair with an argument block.
//
// The game manager owns the store: its start-up states create it on the global heap, load the
// files on the "Regulation" heap (28) and its shutdown states unload and destroy it. Every
// special-effect controller fetches it from the game manager at its first look-up.
//
// Event layout read here (on top of what EventMakerEvd checks): an event's 32-bit parameter flag at
// byte 12 (not 0: the event takes parameters); an instruction's bank at byte 0, index at byte 4 and
// the offset of its argument block in the arguments area at byte 8 (-1: none). Argument blocks
// carry no length: an instruction's arguments run to the file's end, and every read of them is
// bounded by it.
//
// Contract: main thread only. Find is one range test and the file's event scan.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ResourceObject.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManagerBase;
class EventMakerRes;

// A byte range of an instruction's arguments inside a loaded file (empty: no arguments).
struct SpEffectArguments {
    const zk_uint8* data = nullptr;
    zk_size_t size = 0;

    bool IsEmpty() const { return data == nullptr; }
    // Whether size bytes from offset lie inside the range.
    bool Has(zk_size_t offset, zk_size_t bytes) const {
        return data != nullptr && offset <= size && bytes <= size - offset;
    }
    // Reads at an offset; zero when the bytes are not inside the range.
    zk_int32 S32(zk_size_t offset) const;
    zk_uint32 U32(zk_size_t offset) const;
    zk_uint16 U16(zk_size_t offset) const;
    zk_uint8 U8(zk_size_t offset) const;
    zk_float32 F32(zk_size_t offset) const;
    // The range from offset on (empty when offset passes the end).
    SpEffectArguments From(zk_size_t offset) const;
};

// One instruction of a definition.
struct SpEffectInstruction {
    // The 24-byte record inside the file, or null when the definition has no such instruction.
    const zk_uint8* record = nullptr;
    zk_int32 bank = -1;
    zk_int32 index = -1;
    SpEffectArguments arguments;

    bool IsValid() const { return record != nullptr; }
};

// An effect's definition: the file and its event entry.
struct SpEffectDefinition {
    EventMakerRes* file = nullptr;
    const zk_uint8* event = nullptr;
    zk_int32 id = -1;
    zk_uint32 instructionCount = 0;
    zk_uint32 parameterFlag = 0;

    bool IsValid() const { return file != nullptr && event != nullptr; }
    // Instruction i (0 to the count - 1); an invalid one outside.
    SpEffectInstruction GetInstruction(zk_uint32 i) const;
    // The event of the id in the same file (nested and separate applications look there).
    static SpEffectDefinition Find(EventMakerRes* file, zk_int32 id);
};

class SpEffectScriptStore {
public:
    static constexpr zk_int32 kFileCount = 16;
    // The heap the files are loaded on ("Regulation").
    static constexpr zk_int32 kFileHeapId = 28;

    // The file of each range, in loading order (the five developer test files last).
    struct FileRange {
        const zk_wchar* name;
        zk_uint32 first;
        zk_uint32 last;
    };
    static const FileRange kFiles[kFileCount];

    // The store on the allocator with an empty holder; null without memory.
    static SpEffectScriptStore* Create(ZKKR::ZKAllocator* allocator);
    // Releases the references still held, the last file first, then frees the store.
    static void Destroy(SpEffectScriptStore* store);

    // The resource manager the files are loaded through. Without one Load loads nothing and every
    // look-up finds nothing.
    void SetResourceManager(AppResourceManagerBase* resources) { m_resources = resources; }
    AppResourceManagerBase* GetResourceManager() const { return m_resources; }

    // Loads the sixteen files by name, in table order, on heap 28, replacing what was held.
    void Load();
    bool IsReady() const { return true; }
    void Step() {}
    // Releases the sixteen references in table order and clears them.
    void Unload();

    // The index in kFiles of the file of the id (compared as unsigned), -1 for an id of no file.
    static zk_int32 GetFileIndex(zk_int32 id);
    // The loaded file of the index, or null (absent, not loaded, no data).
    EventMakerRes* GetFile(zk_int32 index) const;
    // Files held (asked for) and those loaded with their definitions (GetFile answers one).
    ResourceLoadCount GetFileCount() const;
    // The definition of the id; invalid for an id of no file, a file not loaded or an event the
    // file lacks.
    SpEffectDefinition Find(zk_int32 id) const;

    // Made and freed only by Create and Destroy.
    ~SpEffectScriptStore() = default;
    SpEffectScriptStore(const SpEffectScriptStore&) = delete;
    SpEffectScriptStore& operator=(const SpEffectScriptStore&) = delete;

private:
    explicit SpEffectScriptStore(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

    ZKKR::ZKAllocator* m_allocator;
    AppResourceManagerBase* m_resources = nullptr;
    ResourceObjectRef m_files[kFileCount];
};
