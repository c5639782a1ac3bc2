// Serialize-light: a tree of plain structures stored as one memory image, with a table of type
// descriptors that says where each structure keeps its pointers, counts and primitive values. The
// archiver holds that table and the version numbers; ZKSerializeLightLoader adds the loading.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKMap.h"

namespace ZKSL {

// Flags of a pointer field record.
enum ZKSerializeLightFieldFlags : zk_uint32 {
    // The field is an inline array of the record's fixed number of pointers.
    kFieldInlinePointerArray = 2,
};

// One record of a descriptor's three lists. Offsets are bytes from the start of the structure.
//   pointer fields:   offset of the pointer; element size; fixed element count or -1; offset of the
//                     count field of the pointed-to array or -1; element type key or null; flags.
//   primitive arrays: offset; element size (1, 2, 4 or 8); element count; offset of a count field
//                     or -1; typeKey and flags unused.
//   nested structures: offset; stride; element count; countOffset unused; type key of the nested
//                     structure; flags unused.
// The type key is an address, so the record holds six fields in 32 bytes rather than six words.
struct ZKSerializeLightFieldRecord {
    zk_int32 offset;
    zk_int32 size;
    zk_int32 count;
    zk_int32 countOffset;
    const void* typeKey;
    zk_uint32 flags;
};

// One structure type as the program declares it: size, alignment, key and the three record lists,
// each a byte vector of records on the descriptor's heap. Built by the user, read by the loader.
class ZKSerializeLightTypeDescriptor {
public:
    // Size, alignment and key 0, the lists empty.
    explicit ZKSerializeLightTypeDescriptor(ZKKR::ZKAllocator* heap);

    zk_uint32 GetPointerCount() const { return Count(pointers); }
    zk_uint32 GetPrimitiveCount() const { return Count(primitives); }
    zk_uint32 GetNestedCount() const { return Count(nested); }
    const ZKSerializeLightFieldRecord& GetPointer(zk_uint32 index) const { return At(pointers, index); }
    const ZKSerializeLightFieldRecord& GetPrimitive(zk_uint32 index) const { return At(primitives, index); }
    const ZKSerializeLightFieldRecord& GetNested(zk_uint32 index) const { return At(nested, index); }

    zk_uint32 size;
    zk_uint32 alignment;
    const void* typeKey;
    ZKUT::PODVectorBase pointers;
    ZKUT::PODVectorBase primitives;
    ZKUT::PODVectorBase nested;

private:
    static zk_uint32 Count(const ZKUT::PODVectorBase& records) {
        return static_cast<zk_uint32>(records.GetByteSize() / sizeof(ZKSerializeLightFieldRecord));
    }
    static const ZKSerializeLightFieldRecord& At(const ZKUT::PODVectorBase& records, zk_uint32 index) {
        return reinterpret_cast<const ZKSerializeLightFieldRecord*>(records.GetBegin())[index];
    }
};

// Grows one of a descriptor's record lists by one record and copies the record into it; answers
// the stored record.
ZKSerializeLightFieldRecord* AppendFieldRecord(ZKUT::PODVectorBase& records, const ZKSerializeLightFieldRecord& record);

// A saving-side translation table: pointers to values and back, with an id and a category.
class ZKSerializeLightObjectMap {
public:
    ZKSerializeLightObjectMap(ZKKR::ZKAllocator* heap, zk_uint32 id, zk_uint32 category);

    zk_uint32 GetId() const { return m_id; }
    zk_uint32 GetCategory() const { return m_category; }
    // Enters the pair in both directions; a pointer or value already present keeps its pair.
    void Add(const void* pointer, zk_uint32 value);
    bool GetValue(const void* pointer, zk_uint32& value) const;
    // Null when the value is not entered.
    const void* GetPointer(zk_uint32 value) const;

private:
    zk_uint32 m_id;
    zk_uint32 m_category;
    ZKMap<const void*, zk_uint32> m_toValue;
    ZKMap<zk_uint32, const void*> m_toPointer;
};

// Holds the type table (registration order; the first registered type need not be the root) and
// the versions: the program's current version of its structures and the oldest file version it
// converts. The table owns its descriptors, which live on the archiver's heap. One thread.
class ZKSerializeLightArchiver {
public:
    ZKSerializeLightArchiver(ZKKR::ZKAllocator* heap, zk_uint32 currentVersion, zk_uint32 minimumVersion,
                             zk_uint32 typeCapacity);
    virtual ~ZKSerializeLightArchiver();
    ZKSerializeLightArchiver(const ZKSerializeLightArchiver&) = delete;
    ZKSerializeLightArchiver& operator=(const ZKSerializeLightArchiver&) = delete;

    zk_uint32 GetTypeCount() const { return static_cast<zk_uint32>(m_types.size()); }
    ZKSerializeLightTypeDescriptor* GetType(zk_uint32 index) const { return m_types[index]; }
    // Null when no registered type has the key.
    ZKSerializeLightTypeDescriptor* FindType(const void* typeKey) const;
    // -1 when no registered type has the key.
    zk_int32 GetTypeIndex(const void* typeKey) const;
    // Appends a descriptor created on GetHeap() (new (heap)); the table owns it from now on.
    // Answers its slot in the table.
    ZKSerializeLightTypeDescriptor** AppendType(ZKSerializeLightTypeDescriptor* descriptor);
    // Creates a descriptor of the given size, alignment and key on the heap and appends it.
    ZKSerializeLightTypeDescriptor* RegisterType(zk_uint32 size, zk_uint32 alignment, const void* typeKey);

    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }
    zk_uint32 GetCurrentVersion() const { return m_currentVersion; }
    zk_uint32 GetMinimumVersion() const { return m_minimumVersion; }

    // Object maps serve saving only; loading does not use them.
    ZKSerializeLightObjectMap* AddObjectMap(zk_uint32 id, zk_uint32 category);
    ZKSerializeLightObjectMap* FindObjectMap(zk_uint32 id) const;
    ZKSerializeLightObjectMap* FindObjectMapByCategory(zk_uint32 category) const;

protected:
    ZKKR::ZKAllocator* m_heap;
    ZKUT::PODVector<ZKSerializeLightTypeDescriptor*> m_types;
    zk_uint32 m_currentVersion;
    zk_uint32 m_minimumVersion;
    ZKUT::PODVector<ZKSerializeLightObjectMap*> m_objectMaps;
};

// Reverses the bytes of each of count elements: size 1 nothing, 2, 4 and 8 swapped; any other size
// panics "Unexpected primitive size!".
void SwapPrimitives(void* address, zk_uint32 elementSize, zk_uint32 count);
// The position (an address or an offset, as base is) advanced until its distance from base is a
// multiple of alignment (alignment 0 means 4).
zk_uintptr AlignUp(zk_uintptr base, zk_uintptr position, zk_uint32 alignment);
// The same for a writer: the bytes skipped from position on are set to zero.
zk_uint8* AlignUpFill(zk_uint8* base, zk_uint8* position, zk_uint32 alignment);

// The four magic letters "KWSL" in the case forms of a file: first letter lower case for a
// little-endian file, second letter lower case for 64-bit pointers. A pointer width other than 32
// or 64 panics "internal logic error".
void MakeMagic(zk_uint8 magic[4], bool littleEndian, zk_uint32 pointerBits);

}  // namespace ZKSL
