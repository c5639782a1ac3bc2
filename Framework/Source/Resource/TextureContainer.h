// The narrow view of the draw system's texture container that the resources need: textures by
// name, filled from TPF bytes or from the texture entries of a binder (".tpf", ".tpf.dcx",
// ".dds"). The rendering subsystem replaces it with its full container.
//
// Contract: main thread only. Names keep at most 31 characters and are matched ignoring ASCII
// case; a name already held keeps its first texture. Each texture is held by one reference and
// released by Clear, RemoveTexture and the destructor. 2D entries of TPF containers are built through
// the draw system, cube entries here; DDS files become whatever the draw system makes of them. Look-ups
// are linear.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}
class BinderMemoryReader;
class Memory;
class Texture;

// What a parallel load runs on: Run calls job(context, i) once for every i below count, on any
// threads, and returns when all have returned; each job's device work goes between LockDevice and
// UnlockDevice, which the draw system maps to its lock (the device takes one thread at a time).
class TextureLoadRunner {
public:
    virtual ~TextureLoadRunner() {}
    virtual void Run(zk_uint32 count, void (*job)(void* context, zk_uint32 index), void* context) = 0;
    virtual void LockDevice() {}
    virtual void UnlockDevice() {}
};

class TextureContainer {
public:
    static constexpr zk_uint32 kMaxNameLength = 31;
    // Largest decompressed ".tpf.dcx" entry taken.
    static constexpr zk_uint32 kMaxDecompressedSize = 64u << 20;

    // The entry list and the textures come from allocator (null: the system heap).
    explicit TextureContainer(ZKKR::ZKAllocator* allocator);
    ~TextureContainer() { Clear(); }
    TextureContainer(const TextureContainer&) = delete;
    TextureContainer& operator=(const TextureContainer&) = delete;

    // When set, a leading "HQ_" is dropped from the names of textures taken from TPF containers
    // (off at construction).
    void SetStripPrefix(bool strip) { m_stripPrefix = strip; }
    bool GetStripPrefix() const { return m_stripPrefix; }
    // Adds the 2D and cube textures of a TPF container (volume entries are skipped); the number
    // added.
    zk_uint32 LoadFromTpf(const void* data, zk_uint32 size);
    // Adds the textures of the open binder's ".tpf", ".tpf.dcx" and ".dds" entries (a DDS file by
    // its file name without extension); the number added. Moves the reader's selection.
    zk_uint32 LoadFromBinder(BinderMemoryReader& reader);
    // Adds the textures of the binder entry at index (".tpf", ".tpf.dcx" or ".dds"); the number
    // added.
    zk_uint32 LoadEntry(BinderMemoryReader& reader, zk_uint32 index);
    // Loads every entry of a binder image, one task per entry on its own reader and container,
    // on runner (null: the calling thread), then adds the tasks' textures in entry order. The
    // number inserted; 0 when the bytes are no binder.
    zk_uint32 LoadFileParallel(const void* bytes, zk_uint32 size, TextureLoadRunner* runner);
    // Adds each texture of other as AddTexture does; the number inserted.
    zk_uint32 AddAll(const TextureContainer& other);
    // Takes one reference of texture under name (cut to 31 characters); false when the name is
    // held already, the texture is null or the list cannot grow.
    bool AddTexture(const zk_wchar* name, Texture* texture);

    zk_uint32 GetTextureCount() const { return static_cast<zk_uint32>(m_entries.size()); }
    // Null for an index past the count.
    const zk_wchar* GetTextureName(zk_uint32 index) const;
    Texture* GetTexture(zk_uint32 index) const;
    Texture* FindTexture(const zk_wchar* name) const;
    // Releases and removes the texture of the name; false when none is held.
    bool RemoveTexture(const zk_wchar* name);
    // The sum of the held textures' memory sizes.
    zk_uint32 GetMemorySize() const;
    // Releases every texture; the list's storage stays.
    void Clear();
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // An 8-bit TPF texture name (Shift-JIS) as wide text of at most 31 characters into buffer
    // (kMaxNameLength + 1 units); empty for null.
    static void CopyTpfName(const char* name, zk_wchar* buffer);

    // The two steps of LoadEntry, apart so that parallel tasks can read side by side and build one
    // at a time. Reads the entry at index into block (inflated for ".tpf.dcx"): the form to build, with a DDS
    // entry's base name in base (kMaxNameLength + 1 units): 0 nothing, 1 a TPF, 2 a DDS file.
    zk_int32 ReadEntry(BinderMemoryReader& reader, zk_uint32 index, Memory& block, zk_uint32& size, zk_wchar* base);
    zk_uint32 BuildEntry(zk_int32 form, const void* data, zk_uint32 size, const zk_wchar* base);

private:
    enum EntryForm : zk_int32 { kEntryNone, kEntryTpf, kEntryDds };
    struct Entry {
        zk_wchar name[kMaxNameLength + 1];
        Texture* texture;
    };
    zk_int32 IndexOf(const zk_wchar* name) const;
    // Inflates a DCX image into block (128-byte aligned, on the temporary heap); false when the
    // stated size is 0 or above kMaxDecompressedSize, the block cannot be had or the stream fails.
    static bool Decompress(const void* data, zk_uint32 size, Memory& block, zk_uint32& unpacked);

    ZKKR::ZKAllocator* m_allocator;
    ZKUT::PODVector<Entry> m_entries;
    bool m_stripPrefix = false;
};
