// The binary archive loader: "ZKSe" 1.0, "ZKSE"/"ZKsE" 2.0 to 2.3 and 3.x, in either byte order.
#pragma once

#include "ClassLibrary/Core/Text/ZKFixedString.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Serialize/Archive/ZKArchiveLoader.h"

namespace ZKIO {
class ZKReader;
class ZKInputStreamReader;
class ZKEndianInputStreamReader;
}  // namespace ZKIO

namespace ZKSZD {

class SelfDestructibleLinearHeap;

// Reads what ZKBinArchiveSaver writes and the older forms. Type names come from the header's
// table (resolved to runtime classes once); version 1 stores them inline. In version 3 files each
// object carries its size, and EndObject skips whatever the class did not read. A file in the
// other byte order is recognised by its major version and read on through a big-endian reader
// over the kept input's stream (no kept input: error 8).
//
// Everything read from the file is bounded before use: header and inline names longer than 255
// units give 8, counts and sizes meet the heap (a failed allocation gives 9) or the end of the
// input. A value the input ends inside or before gives 8 (through a stream reader, which says so):
// taking zeros for the missing bytes would let a cut archive load as a different one.
class ZKBinArchiveLoader : public ZKSZ::ZKArchiveLoader {
public:
    // keptInput: the reader again, as a stream reader, for a change of byte order (or null).
    ZKBinArchiveLoader(ZKIO::ZKReader* reader, ZKSZ::ZKSerializer* serializer, bool objectHeap,
                       ZKIO::ZKInputStreamReader* keptInput = nullptr);
    ~ZKBinArchiveLoader() override;

    ZKSZ_ARCHIVE_PRIMITIVES(ZKSZ_ARCHIVE_LOAD_OVERRIDE)
    void BeginWideString(const zk_wchar* name, ZKTX::ZKWString& string) override;
    void BeginNarrowString(const zk_wchar* name, ZKTX::ZKString& string) override;
    zk_uint16 BeginPointer(zk_wchar* typeName, zk_uint32 capacity, zk_uint32& id) override;
    void BeginSized(const zk_wchar* name, zk_uint32& count) override;
    void BeginObject(const zk_wchar* className, zk_uint32& version) override;
    void Begin(const zk_wchar* name) override;
    void EndObject(const zk_wchar* className, zk_uint32 version) override;
    void End(const zk_wchar* name) override;
    bool ReadHeader(ZKSZ::ArchiveHeader& header) override;
    bool EndDocument() override { return true; }
    void SkipNextName() override { m_skipNextName = true; }
    ZKKR::ZKAllocator* GetObjectHeap() override;
    // The serializer's heap while there is an object heap.
    ZKKR::ZKAllocator* GetOverflowHeap() override;
    ZKRF::ZKRuntimeClass* GetClassByIndex(zk_uint16 index) override;
    const zk_wchar* GetNameByIndex(zk_uint16 index) override;
    bool PrefersBulkBytes() override;
    void LoadBuffer(void* data, zk_uint32 size) override;
    // Up to kBufferPiece bytes straight into the block; more are read in pieces into a staging
    // vector first (the stream's remaining size is no bound: a decompressor answers its
    // compressed bytes), so the block is made only once every byte has arrived. A block the
    // object heap has no room for comes from the overflow heap.
    void LoadBufferBlock(ZKKR::ZKAllocator* heap, zk_uint32 size, void*& block) override;
    // The reader's failed flag: its last typed read found no byte left.
    bool HasReadPastEnd() override;
    // What the stream under the reader (either byte order) knows exactly; false for a reader that
    // is no stream reader or a stream that cannot tell.
    bool GetBytesLeft(zk_uint64& bytes) override;

    // The largest buffer read straight into its block, and the piece size of larger ones.
    static constexpr zk_uint32 kBufferPiece = 65536;
    // The longest type name a file may hold, in characters.
    static constexpr zk_uint32 kMaxNameLength = 255;
    // The largest single skip asked of the reader.
    static constexpr zk_uint32 kLargestSkip = 1u << 30;
    // The room of the remembered name of 2.0 files, terminator included.
    static constexpr zk_uint32 kRememberedNameRoom = 1024;

private:
    struct NameEntry {
        ZKTX::ZKFixedWString256 name;
        ZKRF::ZKRuntimeClass* runtimeClass;
    };

    // True when the reader's last typed read could not fill its value (known for stream readers).
    bool LastReadWasShort() const;
    // One typed read; a value the input cannot fill ends the run with 8.
    template <class R>
    R Take(R (ZKIO::ZKReader::*read)());
    template <class T, class R>
    bool LoadValue(T* value, R (ZKIO::ZKReader::*read)());
    // Begin(name), a u32 count and that many characters through fill(text, count), which answers
    // false for a short read (error 8).
    template <class C, class String, class Fill>
    void ReadString(const zk_wchar* name, String& string, Fill fill);
    void Advance(zk_uint32 bytes) { m_position = static_cast<zk_int32>(static_cast<zk_uint32>(m_position) + bytes); }
    // Version 1: a u32 count and that many UTF-16 units into buffer (count < capacity), terminated.
    void ReadInlineName(zk_wchar* buffer, zk_uint32 capacity);
    void SwitchByteOrder();
    // A block of size bytes from heap, or from the overflow heap when heap is the object heap and
    // has no room; null when neither gives it.
    void* AllocateBlock(ZKKR::ZKAllocator* heap, zk_uint32 size);
    void ReadNameTable();
    bool IsAtLeast(zk_uint16 major, zk_uint16 minor) const {
        return m_major > major || (m_major == major && m_minor >= minor);
    }

    ZKIO::ZKReader* m_reader;
    zk_int32 m_position;
    ZKKR::ZKAllocator* m_heap;
    zk_uint16 m_major;
    zk_uint16 m_minor;
    ZKUT::PODVector<NameEntry> m_names;
    bool m_skipNextName;
    zk_wchar m_rememberedName[kRememberedNameRoom];
    bool m_objectHeapFlag;
    zk_uint32 m_objectHeapSize;
    bool m_skipSupport;
    SelfDestructibleLinearHeap* m_objectHeap;
    ZKUT::PODVector<zk_uint32> m_sizeStack;
    ZKUT::PODVector<zk_int32> m_startStack;
    ZKIO::ZKInputStreamReader* m_keptInput;
    ZKIO::ZKEndianInputStreamReader* m_swappedReader;
    // The reader as a stream reader (null when it is not one), for its failed flag.
    ZKIO::ZKInputStreamReader* m_streamReader;
};

}  // namespace ZKSZD
