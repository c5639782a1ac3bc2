/*
 * Reads the binary archive format in versions 1, 2.0 to 2.3 and 3.x. ReadHeader must run first: it
 * sets the version that later decides how element names and types are stored, may swap in a reader
 * of the other byte order, makes the object heap and loads the name table. Afterwards the Begin
 * forms and Load take values through m_reader and move m_position along, and for version 3
 * BeginObject and EndObject use that position to skip what class code left unread. A short read or
 * a refused count ends the run through Fail, not through a result.
 */
#include "ClassLibrary/Serialize/Archive/ZKBinArchiveLoader.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/Serialize/Archive/SelfDestructibleLinearHeap.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeHeap.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializer.h"

namespace ZKSZD {

ZKBinArchiveLoader::ZKBinArchiveLoader(ZKIO::ZKReader* reader, ZKSZ::ZKSerializer* serializer, bool objectHeap,
                                       ZKIO::ZKInputStreamReader* keptInput)
    : ZKArchiveLoader(serializer),
      m_reader(reader),
      m_position(0),
      m_heap(serializer->GetHeap()),
      m_major(1),
      m_minor(0),
      m_names(serializer->GetHeap()),
      m_skipNextName(false),
      m_objectHeapFlag(objectHeap),
      m_objectHeapSize(0),
      m_skipSupport(false),
      m_objectHeap(nullptr),
      m_sizeStack(serializer->GetHeap()),
      m_startStack(serializer->GetHeap()),
      m_keptInput(keptInput),
      m_swappedReader(nullptr),
      m_streamReader(dynamic_cast<ZKIO::ZKInputStreamReader*>(reader)) {
    m_rememberedName[0] = 0;
    // Only a head start: the results are ignored because BeginObject's pushes grow the stacks and
    // check for failure themselves.
    m_sizeStack.TryReserveElements(32);
    m_startStack.TryReserveElements(32);
}

ZKBinArchiveLoader::~ZKBinArchiveLoader() {
    DeleteFromOwningHeap(m_swappedReader);
    // The object heap belongs to the objects made in it and frees itself with the last of them;
    // the run's hold goes, so one that holds none (nothing made, or everything already freed,
    // after a failed run too) goes now and leaves nothing registered.
    if (m_objectHeap != nullptr) m_objectHeap->Release();
}

// ---- Primitives -------------------------------------------------------------------------------

bool ZKBinArchiveLoader::LastReadWasShort() const {
    return m_streamReader != nullptr && m_streamReader->WasLastReadShort();
}

// Reads one value through whichever reader is current, so a byte-order switch needs no change in
// the callers. The position is left alone: callers count the bytes with Advance.
template <class R>
R ZKBinArchiveLoader::Take(R (ZKIO::ZKReader::*read)()) {
    const R value = (m_reader->*read)();
    if (LastReadWasShort()) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
    return value;
}

// Fail does not return, so *value is written only after a complete read. Loading a value also uses
// up a pending SkipNextName.
template <class T, class R>
bool ZKBinArchiveLoader::LoadValue(T* value, R (ZKIO::ZKReader::*read)()) {
    m_skipNextName = false;
    *value = static_cast<T>(Take(read));
    Advance(sizeof(T));
    return true;
}

// Goes through a byte, so any non-zero value becomes true and the position moves by 1.
bool ZKBinArchiveLoader::Load(bool* value) {
    zk_uint8 byte = 0;
    LoadValue(&byte, &ZKIO::ZKReader::ReadUInt8);
    *value = byte != 0;
    return true;
}
bool ZKBinArchiveLoader::Load(zk_wchar* value) { return LoadValue(value, &ZKIO::ZKReader::ReadWChar); }
bool ZKBinArchiveLoader::Load(zk_float64* value) { return LoadValue(value, &ZKIO::ZKReader::ReadDouble); }
bool ZKBinArchiveLoader::Load(zk_float32* value) { return LoadValue(value, &ZKIO::ZKReader::ReadFloat); }
bool ZKBinArchiveLoader::Load(char* value) { return LoadValue(value, &ZKIO::ZKReader::ReadChar); }
bool ZKBinArchiveLoader::Load(zk_uint64* value) { return LoadValue(value, &ZKIO::ZKReader::ReadUInt64); }
bool ZKBinArchiveLoader::Load(zk_uint32* value) { return LoadValue(value, &ZKIO::ZKReader::ReadUInt32); }
bool ZKBinArchiveLoader::Load(zk_uint16* value) { return LoadValue(value, &ZKIO::ZKReader::ReadUInt16); }
bool ZKBinArchiveLoader::Load(zk_uint8* value) { return LoadValue(value, &ZKIO::ZKReader::ReadUInt8); }
bool ZKBinArchiveLoader::Load(zk_int64* value) { return LoadValue(value, &ZKIO::ZKReader::ReadInt64); }
bool ZKBinArchiveLoader::Load(zk_int32* value) { return LoadValue(value, &ZKIO::ZKReader::ReadInt32); }
bool ZKBinArchiveLoader::Load(zk_int16* value) { return LoadValue(value, &ZKIO::ZKReader::ReadInt16); }
bool ZKBinArchiveLoader::Load(zk_int8* value) { return LoadValue(value, &ZKIO::ZKReader::ReadInt8); }

// ---- Elements ---------------------------------------------------------------------------------

void ZKBinArchiveLoader::ReadInlineName(zk_wchar* buffer, zk_uint32 capacity) {
    const zk_uint32 count = Take(&ZKIO::ZKReader::ReadUInt32);
    Advance(4);
    // Refused before a unit is stored: the name must fit the 255 units a type name may have and
    // the room it is read into.
    if (count > kMaxNameLength || count >= capacity) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
    for (zk_uint32 i = 0; i < count; ++i) buffer[i] = Take(&ZKIO::ZKReader::ReadWChar);
    buffer[count] = 0;
    Advance(2 * count);
}

// Version 1 stores the name itself, and it must equal the expected one. Later versions store a
// 2-byte type index, or nothing after SkipNextName, whose flag serves for one element. The version
// 1 branch leaves that flag alone.
void ZKBinArchiveLoader::Begin(const zk_wchar* name) {
    if (m_major == 1) {
        zk_wchar stored[kMaxNameLength + 1];
        ReadInlineName(stored, sizeof stored / sizeof stored[0]);
        const zk_wchar* expected = name != nullptr ? name : u"";
        zk_uint32 i = 0;
        while (stored[i] != 0 && stored[i] == expected[i]) ++i;
        // The loop stops at the first difference or at the shared end: "item" against "items"
        // stops at 4 with 0 against 's' and fails.
        if (stored[i] != expected[i]) m_serializer->Fail(ZKSZ::kSerializeNameMismatch);
        return;
    }
    if (m_skipNextName) {
        m_skipNextName = false;
        return;
    }
    Take(&ZKIO::ZKReader::ReadUInt16);  // the type index; the caller knows what it expects
    Advance(2);
}

void ZKBinArchiveLoader::BeginObject(const zk_wchar* className, zk_uint32& version) {
    // The start is taken before the type index is read, because EndObject measures the stored size
    // from there.
    if (m_skipSupport) {
        if (!ZKKR::TransactionPoint([&] { m_startStack.push_back(m_position); }))
            m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    }
    Begin(className);
    version = static_cast<zk_uint32>(Take(&ZKIO::ZKReader::ReadInt32));
    Advance(4);
    if (m_skipSupport) {
        const zk_uint32 size = Take(&ZKIO::ZKReader::ReadUInt32);
        Advance(4);
        if (!ZKKR::TransactionPoint([&] { m_sizeStack.push_back(size); }))
            m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    }
}

// Skips the part of a version 3 object that class code did not read. With start 100 and stored
// size 30, a reader that stopped at position 122 has read 22, so 8 bytes are skipped and the
// position becomes 130. An object read to its size or beyond skips nothing.
void ZKBinArchiveLoader::EndObject(const zk_wchar*, zk_uint32) {
    if (!m_skipSupport || m_sizeStack.empty() || m_startStack.empty()) return;
    const zk_uint32 size = m_sizeStack.back();
    m_sizeStack.pop_back();
    const zk_int32 start = m_startStack.back();
    m_startStack.pop_back();
    const zk_uint32 read = static_cast<zk_uint32>(m_position) - static_cast<zk_uint32>(start);
    if (read < size) {
        const zk_uint32 rest = size - read;
        // In pieces a stream accepts (some refuse a skip of 2 GiB or more); any piece that falls
        // short ends the run.
        for (zk_uint32 left = rest; left != 0;) {
            const zk_uint32 piece = left < kLargestSkip ? left : kLargestSkip;
            if (m_reader->Skip(piece) < piece) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
            left -= piece;
        }
        // The enclosing object measures its own size with the same position, so skipped bytes must
        // count.
        Advance(rest);
    }
}

// Only version 2.0 needs the name: there a pointer element after SkipNextName stores no type, and
// BeginPointer takes the name remembered here from the element closed last.
void ZKBinArchiveLoader::End(const zk_wchar* name) {
    if (m_major != 2 || m_minor != 0 || name == nullptr) return;
    // Cut to the room: the names that reach here come from the table or a pointer's buffer.
    zk_uint32 i = 0;
    for (; i + 1 < kRememberedNameRoom && name[i] != 0; ++i) m_rememberedName[i] = name[i];
    m_rememberedName[i] = 0;
}

void ZKBinArchiveLoader::BeginSized(const zk_wchar* name, zk_uint32& count) {
    Begin(name);
    count = Take(&ZKIO::ZKReader::ReadUInt32);
    Advance(4);
}

// The type comes from one of three places: the inline name in version 1, the remembered name in
// version 2.0 after SkipNextName, else a 2-byte index into the name table. The last case reads the
// index even when a skip is pending, unlike Begin. A 4-byte id follows in each case.
zk_uint16 ZKBinArchiveLoader::BeginPointer(zk_wchar* typeName, zk_uint32 capacity, zk_uint32& id) {
    zk_uint16 index = 0;
    if (m_major == 1) {
        ReadInlineName(typeName, capacity);
    } else if (m_major == 2 && m_minor == 0 && m_skipNextName) {
        m_skipNextName = false;
        zk_uint32 length = 0;
        while (m_rememberedName[length] != 0) ++length;
        // length excludes the terminator, which the copy below adds, so a name as long as capacity
        // does not fit.
        if (length >= capacity) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
        std::memcpy(typeName, m_rememberedName, (length + 1) * sizeof(zk_wchar));
    } else {
        m_skipNextName = false;
        index = Take(&ZKIO::ZKReader::ReadUInt16);
        Advance(2);
    }
    id = Take(&ZKIO::ZKReader::ReadUInt32);
    Advance(4);
    return index;
}

// Reads the count, then the text into a temporary block of m_heap. fill answers false instead of
// calling Fail, which would leave without freeing that block.
template <class C, class String, class Fill>
void ZKBinArchiveLoader::ReadString(const zk_wchar* name, String& string, Fill fill) {
    Begin(name);
    const zk_uint32 count = Take(&ZKIO::ZKReader::ReadUInt32);
    Advance(4);
    if (count == 0) {
        string.clear();
        return;
    }
    // A text the input cannot hold is a short read: refused before its block is made.
    zk_uint64 left = 0;
    // Widened first: 0x80000000 wide units are 4 GiB, which a 32-bit product would turn into 0.
    // When the size left is unknown, fill finds the short read.
    if (GetBytesLeft(left) && static_cast<zk_uint64>(count) * sizeof(C) > left)
        m_serializer->Fail(ZKSZ::kSerializeDataMissing);
    const zk_size_t bytes = (static_cast<zk_size_t>(count) + 1) * sizeof(C);
    C* text = static_cast<C*>(m_heap->AllocateAligned(bytes, alignof(C)));
    if (text == nullptr) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    if (!fill(text, count)) {
        m_heap->Free(text);
        m_serializer->Fail(ZKSZ::kSerializeDataMissing);
    }
    text[count] = 0;
    Advance(static_cast<zk_uint32>(count * sizeof(C)));
    // Up to the first zero character, as the text would be taken.
    const bool assigned = ZKKR::TransactionPoint([&] { string.assign(text); });
    m_heap->Free(text);
    if (!assigned) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
}

void ZKBinArchiveLoader::BeginWideString(const zk_wchar* name, ZKTX::ZKWString& string) {
    ReadString<zk_wchar>(name, string, [this](zk_wchar* text, zk_uint32 count) {
        // Not through Take: the text's block is freed on the way out.
        for (zk_uint32 i = 0; i < count; ++i) {
            text[i] = m_reader->ReadWChar();
            if (LastReadWasShort()) return false;
        }
        return true;
    });
}

void ZKBinArchiveLoader::BeginNarrowString(const zk_wchar* name, ZKTX::ZKString& string) {
    ReadString<char>(name, string, [this](char* text, zk_uint32 count) {
        const zk_int32 got = m_reader->Read(text, count);
        return got >= 0 && static_cast<zk_uint32>(got) >= count;
    });
}

void ZKBinArchiveLoader::LoadBuffer(void* data, zk_uint32 size) {
    // Buffer bytes count toward no object's size, so the position stays.
    const zk_int32 got = m_reader->Read(data, size);
    // The sign is tested first, since -1 cast to unsigned would pass as a huge count.
    if (got < 0 || static_cast<zk_uint32>(got) < size) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
}

// Falls back to m_heap only when the heap without room is the object heap; for another heap the
// null goes back to the caller. The block must therefore be freed through the allocator that owns
// it, as ZKIArchive::LoadBuffer does.
void* ZKBinArchiveLoader::AllocateBlock(ZKKR::ZKAllocator* heap, zk_uint32 size) {
    void* block = heap->AllocateAligned(size, 1);
    if (block == nullptr && m_objectHeap != nullptr && heap == m_objectHeap->GetAllocator())
        block = m_heap->AllocateAligned(size, 1);
    return block;
}

void ZKBinArchiveLoader::LoadBufferBlock(ZKKR::ZKAllocator* heap, zk_uint32 size, void*& block) {
    if (size <= kBufferPiece) {
        // block is the caller's variable, so it is set before the read, and a failing read leaves
        // the block reachable.
        block = AllocateBlock(heap, size);
        if (block == nullptr && size != 0) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
        LoadBuffer(block, size);
        return;
    }
    ZKUT::PODVector<zk_uint8> staged(m_heap);
    // Larger buffers grow piece by piece, so a count far beyond the input fails at the first short
    // piece, before its full size is allocated. Two and a half pieces take three rounds, the last
    // with half a piece. The staged copy and the final block exist together until the copy is
    // done.
    for (zk_uint32 done = 0; done < size;) {
        const zk_uint32 piece = size - done < kBufferPiece ? size - done : kBufferPiece;
        if (!staged.TryResize(static_cast<zk_size_t>(done) + piece)) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
        LoadBuffer(staged.data() + done, piece);
        done += piece;
    }
    block = AllocateBlock(heap, size);
    if (block == nullptr) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    std::memcpy(block, staged.data(), size);
}

bool ZKBinArchiveLoader::GetBytesLeft(zk_uint64& bytes) {
    bytes = 0;
    ZKIO::ZKInputStream* source = m_streamReader != nullptr ? m_streamReader->GetSource() : nullptr;
    return source != nullptr && source->GetExactRemainingSize(bytes);
}

bool ZKBinArchiveLoader::HasReadPastEnd() { return m_streamReader != nullptr && m_streamReader->HasFailed(); }

// ---- Header -----------------------------------------------------------------------------------

void ZKBinArchiveLoader::SwitchByteOrder() {
    if (m_keptInput == nullptr) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
    m_swappedReader = NewOnHeap<ZKIO::ZKEndianInputStreamReader>(m_heap, *m_keptInput, ZKIO::kBigEndian);
    if (m_swappedReader == nullptr) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    // Both pointers change together: m_streamReader must answer for the reader that made the last
    // read.
    m_reader = m_swappedReader;
    m_streamReader = m_swappedReader;
}

void ZKBinArchiveLoader::ReadNameTable() {
    const zk_uint16 count = Take(&ZKIO::ZKReader::ReadUInt16);
    Advance(2);
    // Each name takes at least its 4-byte length, and a table entry has room for the longest
    // name: a count the input cannot hold is a short read, refused before the table is sized.
    zk_uint64 left = 0;
    if (GetBytesLeft(left) && static_cast<zk_uint64>(count) * 4 > left) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
    // Reserved in full because the push_back in the loop runs outside a TransactionPoint.
    if (!ZKKR::TransactionPoint([&] { m_names.reserve(count); })) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    for (zk_uint16 n = 0; n < count; ++n) {
        const zk_uint32 length = Take(&ZKIO::ZKReader::ReadUInt32);
        Advance(4);
        // Refused before a byte is copied: a type name has at most 255 characters.
        if (length > kMaxNameLength) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
        char narrow[kMaxNameLength + 1];
        // A zero length keeps an entry with an empty name and no class, so the indices of later
        // names still match.
        const zk_int32 got = length != 0 ? m_reader->Read(narrow, length) : 0;
        if (got < 0 || static_cast<zk_uint32>(got) < length) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
        narrow[length] = 0;
        Advance(length);

        NameEntry entry;
        zk_wchar wide[kMaxNameLength + 1];
        zk_int32 consumed = static_cast<zk_int32>(length);
        const zk_int32 units =
            length != 0 ? ZKTX::DecodeToWide(ZKTX::CS_PLATFORM, wide, kMaxNameLength, narrow, consumed) : 0;
        entry.name.Assign(wide, static_cast<zk_size_t>(units));
        entry.runtimeClass = length != 0 ? ZKRF::FindRuntimeClassByName(narrow, length) : nullptr;
        m_names.push_back(entry);
    }
}

bool ZKBinArchiveLoader::ReadHeader(ZKSZ::ArchiveHeader& header) {
    char magic[4];
    // Read directly, not through Take: too few bytes mean another format and answer false, while
    // errors after the magic go through Fail.
    const zk_int32 got = m_reader->Read(magic, 4);
    if (got < 4 || magic[0] != 'Z' || magic[1] != 'K') return false;
    // Version 1 has nothing more in its header; the counts stay as the caller set them.
    if (magic[2] == 'S' && magic[3] == 'e') {
        Advance(4);
        m_major = 1;
        m_minor = 0;
        return true;
    }
    const bool withMarker = magic[2] == 's' && magic[3] == 'E';
    if (!withMarker && !(magic[2] == 'S' && magic[3] == 'E')) return false;
    if (withMarker) {
        Take(&ZKIO::ZKReader::ReadUInt8);  // the byte-order marker says nothing the version does not
        Advance(1);
    }
    zk_uint16 major = Take(&ZKIO::ZKReader::ReadUInt16);
    if (major > 255) {
        SwitchByteOrder();
        // The major version is already read, so it is corrected here: 3 in the other order arrives
        // as 0x0300 = 768, and the shift gives 3. The minor version then comes through the new
        // reader.
        major = static_cast<zk_uint16>(major >> 8);
    }
    const zk_uint16 minor = Take(&ZKIO::ZKReader::ReadUInt16);
    if (!((major == 2 && minor <= 3) || major == 3)) m_serializer->Fail(ZKSZ::kSerializeBadVersion);
    m_major = major;
    m_minor = minor;
    m_skipSupport = major == 3;
    Advance(8);

    if (IsAtLeast(2, 2)) {
        m_objectHeapSize = Take(&ZKIO::ZKReader::ReadUInt32);
        Advance(4);
        // With size 0 or the flag off there is no object heap, and GetObjectHeap answers m_heap.
        if (m_objectHeapSize != 0 && m_objectHeapFlag) {
            m_objectHeap = CreateSelfDestructibleLinearHeap(m_heap, m_objectHeapSize);
            if (m_objectHeap == nullptr) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
            m_objectHeap->Hold();
        }
    }
    if (IsAtLeast(2, 3)) {
        header.deferredCount = Take(&ZKIO::ZKReader::ReadUInt32);
        header.idTableSize = Take(&ZKIO::ZKReader::ReadUInt32);
        Advance(8);
    }
    ReadNameTable();
    return true;
}

// ---- Tables -----------------------------------------------------------------------------------

ZKKR::ZKAllocator* ZKBinArchiveLoader::GetObjectHeap() {
    return m_objectHeap != nullptr ? m_objectHeap->GetAllocator() : m_heap;
}

ZKKR::ZKAllocator* ZKBinArchiveLoader::GetOverflowHeap() { return m_objectHeap != nullptr ? m_heap : nullptr; }

ZKRF::ZKRuntimeClass* ZKBinArchiveLoader::GetClassByIndex(zk_uint16 index) {
    // Indices start at 1: with three names 1 to 3 are valid, and 1 is m_names[0]. A null answer
    // can also come from an entry that has no class.
    if (index == 0 || index > m_names.size()) return nullptr;
    return m_names[index - 1].runtimeClass;
}

const zk_wchar* ZKBinArchiveLoader::GetNameByIndex(zk_uint16 index) {
    if (index == 0 || index > m_names.size()) return nullptr;
    return m_names[index - 1].name.c_str();
}

bool ZKBinArchiveLoader::PrefersBulkBytes() { return m_major > 3 || (m_major == 2 && m_minor == 3); }

}  // namespace ZKSZD
