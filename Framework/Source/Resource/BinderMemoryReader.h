// Lists and extracts the entries of a BND4 binder that is already in memory, without any file
// access. The header block and the data block (one block for a whole binder, or two for a split
// one) belong to the caller and must outlive the reader while it is open; the reader keeps a
// parsed index on its allocator and one cursor on the selected entry.
//
// Contract: one thread at a time. Open costs one check of the header; a seek by index or id is
// O(1) / O(log n), by name a scan; a read copies or inflates one entry. Every query on a closed
// reader, or without a selected entry, answers 0, null or false. Entries whose stored bytes do not
// lie wholly inside the data block are never read.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Entry.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKBinder4Header;
}
namespace ZKCM {
class ZKDecompressionStream;
}
class Memory;

class BinderMemoryReader {
public:
    // The index and the decompressor come from allocator (null: the system heap).
    explicit BinderMemoryReader(ZKKR::ZKAllocator* allocator);
    ~BinderMemoryReader() { Close(); }
    BinderMemoryReader(const BinderMemoryReader&) = delete;
    BinderMemoryReader& operator=(const BinderMemoryReader&) = delete;

    // A binder whose data offsets count from the start of the same block as its header.
    bool Open(const void* block, zk_uint32 size) { return OpenSplit(block, size, block, size); }
    // Closes, then parses the header block (flagged headers refused). False, and closed, when the
    // header is refused or the index cannot be allocated.
    bool OpenSplit(const void* header, zk_uint32 headerSize, const void* data, zk_uint32 dataSize);
    void Close();
    bool IsOpen() const { return m_index != nullptr; }

    zk_uint32 GetEntryCount() const;
    // Bytes 2 to 7 of the 8-byte text at 0x18 read as six decimal digits, most significant first
    // ("xx123456" gives 123456). Each byte counts as itself minus '0'; non-digits are not refused.
    zk_uint32 GetVersionNumber() const;

    bool SeekEntry(zk_uint32 index);
    bool SeekEntryById(zk_uint32 id);
    bool SeekEntryByName(const zk_wchar* name);
    bool HasEntry() const { return m_cursor.IsValid(); }

    // The entry's stored (possibly compressed) bytes in the data block; null when none is selected
    // or when they do not lie wholly inside the data block.
    const void* GetEntryData() const;
    // Whether the selected entry's stored bytes are compressed; false without one.
    bool IsEntryCompressed() const { return m_cursor.IsValid() && m_cursor.IsCompressed(); }
    // The uncompressed size of a compressed entry, the stored size of another; 0 without one.
    zk_uint64 GetEntrySize() const;
    // GetEntrySize when a read can deliver it: the stored bytes lie inside the data block, the
    // size fits 32 bits and, for a compressed entry, the stored bytes can inflate to it. 0
    // otherwise, so a caller sizing its own block from the binder takes no size it cannot fill.
    zk_uint32 GetReadableEntrySize() const;
    // The name in the binder's own form: UTF-16LE bytes (not necessarily aligned) when its names
    // are wide, 8-bit text when narrow; null in the other case, without names or without an entry.
    const zk_uint8* GetEntryNameWide() const;
    const char* GetEntryNameNarrow() const;
    // Copies the name into name as UTF-16 (8-bit names converted); unchanged without one.
    void GetEntryName(ZKTX::ZKWString& name) const;

    // Copies (or inflates) at most capacity bytes of the entry into destination; the bytes written.
    zk_uint32 ReadEntryInto(void* destination, zk_uint32 capacity);
    // Allocates exactly GetEntrySize bytes in memory and reads the entry into them; the bytes read,
    // 0 for an empty or missing entry, one whose stored bytes pass the data block (nothing is
    // allocated then), a size beyond 32 bits, a refused allocation, or a read that delivers fewer
    // bytes than the entry states (the block is freed then).
    zk_uint32 ReadEntry(Memory& memory);
    zk_uint32 ReadEntryAligned(Memory& memory, zk_size_t alignment);
    zk_uint32 ReadEntryByName(Memory& memory, const zk_wchar* name);

private:
    // Whether the stored bytes of the selected entry lie inside the data block.
    bool EntryFitsData() const;
    zk_uint32 ReadEntryWith(Memory& memory, zk_size_t alignment);

    ZKKR::ZKAllocator* m_allocator;
    ZKCM::ZKDecompressionStream* m_decompressor;
    ZKIO::ZKBinder4Header* m_index;
    ZKIO::ZKBinder4Entry m_cursor;
    const zk_uint8* m_data;
    zk_uint32 m_dataSize;
    const void* m_header;
    zk_uint32 m_headerSize;
};
