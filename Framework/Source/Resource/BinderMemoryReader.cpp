/*
 * Reads entries out of a split binder held in memory, with the header in one block and the stored
 * data in another. OpenSplit builds an index over the header, a Seek call puts one entry in
 * m_cursor, and the size, name and read methods all work on that cursor. Reads are checked against
 * the data block, then copied straight or inflated through the one shared decompressor. Both
 * blocks are borrowed: the reader keeps pointers and frees neither, so they must stay alive until
 * Close.
 */
#include "Framework/Source/Resource/BinderMemoryReader.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"
#include "ClassLibrary/IO/Compression/DeflateLimits.h"
#include "ClassLibrary/IO/Compression/ZKCompressor.h"
#include "ClassLibrary/IO/Compression/ZKCompressorRegistry.h"
#include "ClassLibrary/IO/Compression/ZKDecompressionStream.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Framework/Source/Memory/Memory.h"

namespace BinderMemoryReaderDetail {

// The one algorithm binder entries are compressed with.
constexpr const char* kDecompressorParameter = "algorithm=deflate;level=1";
// A memory input stream takes less than 2 GiB.
constexpr zk_uint64 kLargestStoredSize = 0x7FFFFFFFu;

}  // namespace BinderMemoryReaderDetail

// The allocator is settled once because Close must delete the index with the same one that
// OpenSplit created it on.
BinderMemoryReader::BinderMemoryReader(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : GetSystemHeapAllocator()),
      m_decompressor(nullptr),
      m_index(nullptr),
      m_data(nullptr),
      m_dataSize(0),
      m_header(nullptr),
      m_headerSize(0) {}

// Can be called again on an open reader, as it closes first. A header that does not open leaves
// the reader closed and empty. Null data is accepted: its size counts as 0, entries can be sought
// and named, and reads return 0.
bool BinderMemoryReader::OpenSplit(const void* header, zk_uint32 headerSize, const void* data, zk_uint32 dataSize) {
    Close();
    m_index = new (m_allocator) ZKIO::ZKBinder4Header();
    if (m_index == nullptr) return false;
    if (m_index->Open(header, headerSize, false, m_allocator) != ZKIO::ZKBinder4Header::kSuccess) {
        Close();
        return false;
    }
    m_header = header;
    m_headerSize = headerSize;
    m_data = static_cast<const zk_uint8*>(data);
    m_dataSize = data != nullptr ? dataSize : 0;
    // Without a decompressor the reader still lists entries and reads the uncompressed ones.
    m_decompressor = ZKCM::CreateDecompressionStream(BinderMemoryReaderDetail::kDecompressorParameter, m_allocator);
    return true;
}

// Also runs on a reader that was never opened, since OpenSplit starts with it. The cursor is reset
// because it describes an entry of the index just deleted.
void BinderMemoryReader::Close() {
    ZKKR::DeleteObject(m_index, m_allocator);
    m_index = nullptr;
    ZKCM::DeleteObject(m_decompressor);
    m_decompressor = nullptr;
    m_cursor = ZKIO::ZKBinder4Entry();
    m_data = nullptr;
    m_dataSize = 0;
    m_header = nullptr;
    m_headerSize = 0;
}

zk_uint32 BinderMemoryReader::GetEntryCount() const { return m_index != nullptr ? m_index->GetEntryCount() : 0; }

// Skips the first two characters of the version text and reads the next six as one decimal number:
// 010203 there gives 10203. A closed reader answers 0.
zk_uint32 BinderMemoryReader::GetVersionNumber() const {
    if (m_index == nullptr) return 0;
    const zk_uint8* text = m_index->GetVersion();
    zk_uint32 number = 0;
    for (int i = 2; i < 8; ++i) number = number * 10 + static_cast<zk_uint32>(text[i] - '0');
    return number;
}

// The cursor is cleared before the lookup, so after a failed seek the previous entry is not read
// by mistake.
bool BinderMemoryReader::SeekEntry(zk_uint32 index) {
    if (m_index == nullptr) return false;
    m_cursor = ZKIO::ZKBinder4Entry();
    return m_index->GetEntryByIndex(index, &m_cursor) == ZKIO::ZKBinder4Header::kSuccess;
}

bool BinderMemoryReader::SeekEntryById(zk_uint32 id) {
    if (m_index == nullptr) return false;
    m_cursor = ZKIO::ZKBinder4Entry();
    return m_index->GetEntryById(id, &m_cursor) == ZKIO::ZKBinder4Header::kSuccess;
}

bool BinderMemoryReader::SeekEntryByName(const zk_wchar* name) {
    // A null name returns before the cursor is cleared, so the entry sought earlier stays current;
    // callers have to go by the result.
    if (m_index == nullptr || name == nullptr) return false;
    m_cursor = ZKIO::ZKBinder4Entry();
    return m_index->GetEntryByName(name, &m_cursor) == ZKIO::ZKBinder4Header::kSuccess;
}

// With 100 bytes of data, an entry at offset 90 with 20 stored bytes fails, because only 10
// remain. The first comparison also keeps the subtraction from going below zero.
bool BinderMemoryReader::EntryFitsData() const {
    if (!m_cursor.IsValid() || m_data == nullptr) return false;
    const zk_uint64 offset = m_cursor.GetDataOffset();
    const zk_uint64 stored = m_cursor.GetStoredSize();
    // offset + stored <= size, put so that it cannot wrap.
    return offset <= m_dataSize && stored <= m_dataSize - offset;
}

// Points into the caller's data block, at the bytes as stored: a compressed entry is still
// compressed here. Valid only as long as that block.
const void* BinderMemoryReader::GetEntryData() const {
    return EntryFitsData() ? m_data + m_cursor.GetDataOffset() : nullptr;
}

// This is the size the header states, in 64 bits and not compared with the data block;
// GetReadableEntrySize does that checking.
zk_uint64 BinderMemoryReader::GetEntrySize() const {
    if (!m_cursor.IsValid()) return 0;
    return m_cursor.IsCompressed() ? m_cursor.GetUncompressedSize() : m_cursor.GetStoredSize();
}

// At most one of the wide and narrow getters answers for an entry, depending on how the binder
// stores its names.
const zk_uint8* BinderMemoryReader::GetEntryNameWide() const {
    return m_cursor.IsValid() && m_cursor.IsUnicode() ? m_cursor.GetWideName() : nullptr;
}

const char* BinderMemoryReader::GetEntryNameNarrow() const {
    return m_cursor.IsValid() && !m_cursor.IsUnicode() ? m_cursor.GetNarrowName() : nullptr;
}

void BinderMemoryReader::GetEntryName(ZKTX::ZKWString& name) const {
    // Without a current entry the caller's string keeps its old content.
    if (m_cursor.IsValid()) m_cursor.GetNameW(name);
}

// Fills at most capacity bytes and returns how many were written, so a small buffer gets the start
// of the entry: 10 uncompressed bytes into a capacity of 4 give 4. Every failure returns 0.
zk_uint32 BinderMemoryReader::ReadEntryInto(void* destination, zk_uint32 capacity) {
    if (!m_cursor.IsValid() || destination == nullptr || capacity == 0) return 0;
    if (!EntryFitsData()) return 0;
    const zk_uint8* stored = m_data + m_cursor.GetDataOffset();
    const zk_uint64 storedSize = m_cursor.GetStoredSize();
    if (!m_cursor.IsCompressed()) {
        // Compared in 64 bits before narrowing, so a huge stored size becomes capacity instead of
        // a truncated number.
        const zk_uint32 count = storedSize < capacity ? static_cast<zk_uint32>(storedSize) : capacity;
        std::memcpy(destination, stored, count);
        return count;
    }
    if (m_decompressor == nullptr || storedSize > BinderMemoryReaderDetail::kLargestStoredSize) return 0;
    const zk_uint64 uncompressed = m_cursor.GetUncompressedSize();
    const zk_uint32 want = uncompressed < capacity ? static_cast<zk_uint32>(uncompressed) : capacity;
    if (want == 0) return 0;
    ZKIO::ZKMemoryInputStream input(stored, static_cast<zk_uint32>(storedSize));
    if (!m_decompressor->Open(&input, nullptr)) return 0;
    const zk_int32 got = m_decompressor->Read(destination, want);
    // Closed after each read, whatever it returned, because the same decompressor serves the next
    // entry and input is local to this call.
    m_decompressor->Close();
    return got > 0 ? static_cast<zk_uint32>(got) : 0;
}

// Answers 0 for whatever ReadEntryInto could not deliver in full, so ReadEntryWith can decide
// before it allocates.
zk_uint32 BinderMemoryReader::GetReadableEntrySize() const {
    const zk_uint64 size = GetEntrySize();
    // ReadEntryInto counts in 32 bits; a larger stated size is not worth an allocation.
    if (size == 0 || size > 0xFFFFFFFFu) return 0;
    // Stored bytes that pass the data block read as nothing, so a block of their stated size would
    // only be taken from the heap and kept for no data.
    if (!EntryFitsData()) return 0;
    // Deflate cannot expand beyond roughly 1032 to 1, so 100 stored bytes claiming a million are
    // refused before memory is taken for them.
    if (m_cursor.IsCompressed() && !ZKCM::IsReachableInflatedSize(m_cursor.GetStoredSize(), size)) return 0;
    return static_cast<zk_uint32>(size);
}

// All or nothing: the caller's Memory ends up with the complete entry, or the result is 0. When
// the size is refused, memory is not touched at all.
zk_uint32 BinderMemoryReader::ReadEntryWith(Memory& memory, zk_size_t alignment) {
    const zk_uint32 size = GetReadableEntrySize();
    if (size == 0) return 0;
    void* block = alignment != 0 ? memory.AllocateAligned(size, alignment) : memory.Allocate(size);
    if (block == nullptr) return 0;
    // The block is sized from the entry's stated size; a read that fills less of it (a compressed
    // entry that inflates short) would hand on a tail never written, so it counts as no read.
    const zk_uint32 read = ReadEntryInto(block, size);
    if (read != size) {
        memory.Free();
        return 0;
    }
    return read;
}

zk_uint32 BinderMemoryReader::ReadEntry(Memory& memory) { return ReadEntryWith(memory, 0); }

zk_uint32 BinderMemoryReader::ReadEntryAligned(Memory& memory, zk_size_t alignment) {
    // An alignment of 0 would select the plain Allocate path in ReadEntryWith, so it is raised to
    // 1 to stay on the aligned one.
    return ReadEntryWith(memory, alignment != 0 ? alignment : 1);
}

// Moves the cursor, so the entry found stays current for later size and name calls. A name that is
// not found returns 0 without touching memory.
zk_uint32 BinderMemoryReader::ReadEntryByName(Memory& memory, const zk_wchar* name) {
    return SeekEntryByName(name) ? ReadEntry(memory) : 0;
}
