// The loading side of a serialisation format: the mirror of ZKArchiveSaver, through which class
// code and the generic routines read an object graph back.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Serialize/Archive/ZKArchiveSaver.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKRF {
class ZKRuntimeClass;
}

namespace ZKSZ {

// Failures leave the run through the serializer's recovery point with an error code, as for the
// saver. Names are compared only where the format stores them. One thread at a time.
class ZKArchiveLoader {
public:
    explicit ZKArchiveLoader(ZKSerializer* serializer) : m_serializer(serializer) {}
    virtual ~ZKArchiveLoader() {}
    ZKArchiveLoader(const ZKArchiveLoader&) = delete;
    ZKArchiveLoader& operator=(const ZKArchiveLoader&) = delete;

    // Each fills the address; false only where the format has nothing to read from.
    ZKSZ_ARCHIVE_PRIMITIVES(ZKSZ_ARCHIVE_LOAD_PURE)

    virtual void BeginWideString(const zk_wchar* name, ZKTX::ZKWString& string) = 0;
    virtual void BeginNarrowString(const zk_wchar* name, ZKTX::ZKString& string) = 0;
    // Reads a pointer element of either kind. When the format keeps type names in a table the
    // 1-based index is answered and the buffer is not touched; otherwise 0, with the type name
    // copied into the buffer (capacity units, terminator included; a longer name is refused).
    virtual zk_uint16 BeginPointer(zk_wchar* typeName, zk_uint32 capacity, zk_uint32& id) = 0;
    virtual void BeginSized(const zk_wchar* name, zk_uint32& count) = 0;
    virtual void BeginObject(const zk_wchar* className, zk_uint32& version) = 0;
    virtual void Begin(const zk_wchar* name) = 0;
    virtual void EndObject(const zk_wchar* className, zk_uint32 version) = 0;
    virtual void End(const zk_wchar* name) = 0;
    // Reads and checks the start of the archive; false when it is not one of this format.
    virtual bool ReadHeader(ArchiveHeader& header) = 0;
    virtual bool EndDocument() = 0;
    virtual void SkipNextName() = 0;
    // Where objects created during the load are allocated.
    virtual ZKKR::ZKAllocator* GetObjectHeap() = 0;
    // Where an object or block goes when the object heap has no room for it: an object heap sized
    // from the sizes an archive recorded may be smaller than the objects it is asked to hold (the
    // files of some classes keep the 32-bit layout's figures). Null when the object heap is the
    // only heap.
    virtual ZKKR::ZKAllocator* GetOverflowHeap() { return nullptr; }
    // The table entries of BeginPointer's index; null for 0 or an index past the table.
    virtual ZKRF::ZKRuntimeClass* GetClassByIndex(zk_uint16 index) = 0;
    virtual const zk_wchar* GetNameByIndex(zk_uint16 index) = 0;
    virtual bool PrefersBulkBytes() = 0;
    virtual void LoadBuffer(void* data, zk_uint32 size) = 0;
    // Reads the bytes of a "buffer" element (after BeginSized gave their count) into a new block of
    // heap of exactly size bytes (an empty buffer gets a block too), stored in block as soon as it
    // is made. The block is made only once the format knows its input can hold the bytes, so a
    // count the input cannot hold allocates nothing large.
    virtual void LoadBufferBlock(ZKKR::ZKAllocator* heap, zk_uint32 size, void*& block) = 0;
    // True once a read has gone past the end of the input. A format whose reads past the end give
    // zeros and go on answers it, so that a sized element's loop stops where the input does;
    // formats that fail such reads themselves answer false.
    virtual bool HasReadPastEnd() { return false; }
    // The bytes the input still holds, when the format knows them exactly; false when it cannot
    // tell (its input decompresses, say). Class code checks the counts a file gives against them
    // before it allocates for the items: a few bytes must not reserve megabytes.
    virtual bool GetBytesLeft(zk_uint64& bytes) {
        bytes = 0;
        return false;
    }

    ZKSerializer* GetSerializer() const { return m_serializer; }

protected:
    ZKSerializer* m_serializer;
};

}  // namespace ZKSZ
