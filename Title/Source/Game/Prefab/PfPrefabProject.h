// Read-only views on a loaded prefab file ("PFBB"): the project (the whole file), its nodes,
// records, attributes and chunk blocks. A view is a handle: the file's bytes and size plus the
// item's offset, null when there is no item; copying one costs nothing and every accessor of a
// null view answers 0 or false. The file's 32-bit offsets stay offsets in memory and are read
// through the accessors, each bounded by the file's size, so a view never reads outside the file.
// Attach checks the whole layout once, so the views of an attached project find only items that
// lie inside the file. All accessors are O(1) except the Find operations, which are linear.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace PrefabLib {

// Receives the library's messages: a level (2 data errors, 3 unregistered handlers) and the text.
typedef void (*PfMessageCallback)(zk_int32 level, const char16_t* text);

// The process-wide message callback; null drops every message.
void SetMessageCallback(PfMessageCallback callback);
PfMessageCallback GetMessageCallback();
void ReportMessage(zk_int32 level, const char16_t* text);

// Bytes a data chunk names: they run to the end of the file (the format stores no length), so a
// reader checks size before it reads. Null when there are none.
struct PfPrefabData {
    const zk_uint8* bytes = nullptr;
    zk_uint32 size = 0;

    bool IsNull() const { return bytes == nullptr; }
    // Little-endian reads at an offset; 0 when the value does not fit.
    zk_uint8 ReadU8(zk_uint32 at) const { return at < size ? bytes[at] : 0; }
    zk_uint32 ReadU32(zk_uint32 at) const;
    zk_float32 ReadF32(zk_uint32 at) const;
};

// What every view holds: the file and the item's offset in it.
class PfPrefabItem {
public:
    PfPrefabItem() = default;
    PfPrefabItem(const zk_uint8* file, zk_uint32 fileSize, zk_uint32 offset)
        : m_file(file), m_fileSize(fileSize), m_offset(offset) {}

    bool IsNull() const { return m_file == nullptr; }
    zk_uint32 GetOffset() const { return m_offset; }
    const zk_uint8* GetFile() const { return m_file; }
    zk_uint32 GetFileSize() const { return m_fileSize; }
    bool operator==(const PfPrefabItem& other) const { return m_file == other.m_file && m_offset == other.m_offset; }

protected:
    // The word at the item's offset + at; 0 for a null view or a word past the end of the file.
    zk_uint32 Word(zk_uint32 at) const;

    const zk_uint8* m_file = nullptr;
    zk_uint32 m_fileSize = 0;
    zk_uint32 m_offset = 0;
};

// A chunk block (8 bytes): kind 0 data, 1 program, and the offset of its content.
class PfPrefabChunk : public PfPrefabItem {
public:
    static constexpr zk_uint32 kData = 0;
    static constexpr zk_uint32 kProgram = 1;
    static constexpr zk_uint32 kSize = 8;

    using PfPrefabItem::PfPrefabItem;
    zk_uint32 GetKind() const { return Word(0); }
    // The data bytes of a data chunk; null for a program chunk or a null view.
    PfPrefabData GetData() const;
    // A program chunk's header (event count, offset of the event array); 0 for other chunks.
    zk_uint32 GetProgramOffset() const;
    zk_uint32 GetEventCount() const;
    zk_uint32 GetEventArrayOffset() const;
};

// An attribute (12 bytes): its id (for an action item, the category) and its chunk blocks.
class PfPrefabAttribute : public PfPrefabItem {
public:
    static constexpr zk_uint32 kMaxChunkBlocks = 1023;
    static constexpr zk_uint32 kSize = 12;

    using PfPrefabItem::PfPrefabItem;
    zk_uint32 GetId() const { return Word(0); }
    zk_uint32 GetChunkBlockCount() const { return Word(4); }
    zk_uint32 GetChunkBlockOffset() const { return Word(8); }
    // Null past the end, and for an attribute that is not valid.
    PfPrefabChunk GetChunkBlock(zk_uint32 index) const;
    // Reports what is wrong (level 2) and answers false: a null view, more than 1023 chunk blocks,
    // or chunk blocks without an array.
    bool IsValid() const;
    bool HasChunk(zk_uint32 kind) const;
    PfPrefabChunk GetDataChunk() const;
    PfPrefabChunk GetProgramChunk() const;
    // The data of the first data chunk; null when there is none.
    PfPrefabData GetData() const { return GetDataChunk().GetData(); }
};

// A node (20 bytes): a part of the placed prefab, of a kind, with attributes.
class PfPrefabNode : public PfPrefabItem {
public:
    static constexpr zk_uint32 kPartKind = 1;
    static constexpr zk_uint32 kRecordIdAttribute = 1;
    static constexpr zk_uint32 kPlacementAttribute = 2;
    static constexpr zk_uint32 kSize = 20;

    using PfPrefabItem::PfPrefabItem;
    zk_uint32 GetKind() const { return Word(8); }
    zk_uint32 GetAttributeCount() const { return Word(12); }
    PfPrefabAttribute GetAttribute(zk_uint32 index) const;
    PfPrefabAttribute FindAttribute(zk_uint32 id) const;
    // The data of the first attribute with the id when that attribute is valid; null otherwise.
    PfPrefabData GetAttributeData(zk_uint32 id) const;
    PfPrefabData GetRecordIdData() const { return GetAttributeData(kRecordIdAttribute); }
    PfPrefabData GetPlacementData() const { return GetAttributeData(kPlacementAttribute); }
};

// A record (24 bytes): an id, a name and attributes (among them the states of state-act graphs).
class PfPrefabRecord : public PfPrefabItem {
public:
    static constexpr zk_uint32 kSize = 24;

    using PfPrefabItem::PfPrefabItem;
    zk_uint32 GetId() const { return Word(0); }
    zk_uint32 GetNameOffset() const { return Word(8); }
    // Copies the name (UTF-16, cut to capacity - 1 characters, always terminated when capacity is
    // not 0) and answers its full length; 0 without a name.
    zk_uint32 GetName(char16_t* out, zk_uint32 capacity) const;
    zk_uint32 GetAttributeCount() const { return Word(16); }
    PfPrefabAttribute GetAttribute(zk_uint32 index) const;
    // The index of the first attribute with the id; -1 when none.
    zk_int32 FindAttributeIndex(zk_uint32 id) const;
    PfPrefabAttribute FindAttribute(zk_uint32 id) const;
};

// The project: a handle on a whole loaded file.
class PfPrefabProject : public PfPrefabItem {
public:
    static constexpr zk_uint32 kHeaderSize = 0x30;
    static constexpr zk_uint32 kFixedUpFlagOffset = 0x16;
    static constexpr zk_uint32 kFixUpTableOffset = 0x20;

    PfPrefabProject() = default;
    // Takes the file and fixes it up once (the fixed-up flag in the file's header records it).
    // The header and every offset of the file are checked against its size first; on any failure
    // the reason is reported (level 2) and the handle stays null. The bytes must stay valid, and
    // unchanged, while the handle is used.
    bool Attach(zk_uint8* file, zk_uint32 size);
    void Reset() { *this = PfPrefabProject(); }
    // Reports what is wrong (level 2) and answers false: a null handle, or a header that is not a
    // PFBB version 1 file written little-endian.
    bool IsValid() const;
    bool IsFixedUp() const;

    zk_uint32 GetNodeCount() const;
    PfPrefabNode GetNode(zk_uint32 index) const;
    zk_uint32 GetRecordCount() const;
    PfPrefabRecord GetRecord(zk_uint32 index) const;
    // The first record with the id; null when none.
    PfPrefabRecord FindRecord(zk_uint32 id) const;

private:
    PfPrefabProject(const zk_uint8* file, zk_uint32 size) : PfPrefabItem(file, size, 0) {}
};

}  // namespace PrefabLib
