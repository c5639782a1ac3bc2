/*
 * Checks a prefab file held in memory and then reads it in place through small views. Attach tests
 * the header, walks the layout and, for a file not yet marked as fixed up, checks the fix-up
 * table; the project handle becomes non-null after that. From the project, reads go to nodes and
 * records, on to their attributes and chunk blocks, and end at data bytes or a program's event
 * array. The views share the file's pointer and size and test bounds again as they go, because
 * they can also be built directly from a pointer, a size and an offset.
 */
#include "Title/Source/Game/Prefab/PfPrefabProject.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"

namespace PrefabLib {

namespace PfPrefabProjectDetail {

PfMessageCallback g_messageCallback = nullptr;

constexpr zk_int32 kDataError = 2;
constexpr zk_uint32 kByteOrderOffset = 0x14;
constexpr zk_uint32 kBitFieldOrderOffset = 0x15;
constexpr zk_uint32 kMajorVersionOffset = 0x18;
constexpr zk_uint32 kNodeArrayOffset = 0x24;
constexpr zk_uint32 kRecordArrayOffset = 0x28;
// The two 16-bit counts fill 0x2C to 0x2F, the last bytes of the header, so a file of kHeaderSize
// bytes holds every field listed here.
constexpr zk_uint32 kNodeCountOffset = 0x2C;
constexpr zk_uint32 kRecordCountOffset = 0x2E;
constexpr zk_uint16 kMajorVersion = 1;
constexpr zk_uint32 kProgramEventSize = 12;

// 0 when the word lies outside the file.
zk_uint32 ReadWord(const zk_uint8* file, zk_uint32 size, zk_uint64 at) {
    // The position is 64 bits wide so that callers can pass an offset plus index times size
    // without wrapping. A stored 0 and a word outside the file give the same answer, so code that
    // must tell them apart calls Fits first.
    ZKUT::ZKSpanReader reader(file, size);
    reader.Seek(at);
    return reader.ReadU32LE();
}

// True when count items of itemSize bytes from offset lie inside the file (no items always do).
bool Fits(zk_uint32 size, zk_uint32 offset, zk_uint64 count, zk_uint32 itemSize) {
    // The sum is made in 64 bits: offset 0xFFFFFFFC with one 8-byte item gives 0x100000004 and
    // fails, while a 32-bit sum would wrap to 4 and pass.
    return count == 0 || static_cast<zk_uint64>(offset) + count * itemSize <= size;
}

// The header check of IsValid, on a file known to hold a whole header.
bool CheckHeader(const zk_uint8* file) {
    // The tests stop at the first failure, so one call reports at most one message. Byte order
    // comes before the version because the version is loaded as little-endian: a 1 stored
    // big-endian would load as 256 and be reported as a wrong version.
    if (std::memcmp(file, "PFBB", 4) != 0) {
        ReportMessage(kDataError, u"マジックコードが不正です");
        return false;
    }
    if (file[kByteOrderOffset] != 0) {
        ReportMessage(kDataError, u"バイトオーダーの不一致");
        return false;
    }
    if (file[kBitFieldOrderOffset] != 0) {
        ReportMessage(kDataError, u"ビットフィールドオーダーの不一致");
        return false;
    }
    if (ZKUT::LoadLittleEndian16(file + kMajorVersionOffset) != kMajorVersion) {
        ReportMessage(kDataError, u"PFBBINフォーマットのメジャーバージョンが一致しません");
        return false;
    }
    return true;
}

// Walks every item the header reaches and checks that it lies inside the file and after the
// header (whose fixed-up flag is written once the check has passed, so no item may read it).
// Record names and data bytes are only checked to lie inside the file: they may start in the
// header, and a reader of them reads within the file's size, never past it.
// Items may share their arrays, so the walk is bounded by a budget of visits proportional to the
// file's size: a file whose items alias one another more than that is refused rather than walked
// for long.
class LayoutCheck {
public:
    LayoutCheck(const zk_uint8* file, zk_uint32 size) : m_file(file), m_size(size), m_budget(size) {}

    bool Run() {
        // The node and record counts are 16-bit, so each outer loop makes at most 65535 passes and
        // is not charged to the budget; what the items point to is.
        const zk_uint32 nodeCount = ZKUT::LoadLittleEndian16(m_file + kNodeCountOffset);
        const zk_uint32 nodes = Word(kNodeArrayOffset);
        if (!Fits(nodes, nodeCount, PfPrefabNode::kSize)) return false;
        for (zk_uint32 i = 0; i < nodeCount; ++i) {
            const zk_uint64 at = nodes + static_cast<zk_uint64>(i) * PfPrefabNode::kSize;
            // A node stores its attribute count at 12 and the array offset at 16, while Attributes
            // takes the offset first. A record keeps the same pair at 16 and 20.
            if (!Attributes(Word(at + 16), Word(at + 12))) return false;
        }
        const zk_uint32 recordCount = ZKUT::LoadLittleEndian16(m_file + kRecordCountOffset);
        const zk_uint32 records = Word(kRecordArrayOffset);
        if (!Fits(records, recordCount, PfPrefabRecord::kSize)) return false;
        for (zk_uint32 i = 0; i < recordCount; ++i) {
            const zk_uint64 at = records + static_cast<zk_uint64>(i) * PfPrefabRecord::kSize;
            if (!Name(Word(at + 8)) || !Attributes(Word(at + 20), Word(at + 16))) return false;
        }
        return true;
    }

private:
    zk_uint32 Word(zk_uint64 at) const { return ReadWord(m_file, m_size, at); }
    bool Fits(zk_uint32 offset, zk_uint64 count, zk_uint32 itemSize) const {
        // This member hides the free Fits inside the class, so unqualified calls here also get the
        // rule that an item starts after the header. An empty array passes whatever its offset is.
        return count == 0 || (offset >= PfPrefabProject::kHeaderSize && PfPrefabProjectDetail::Fits(m_size, offset, count, itemSize));
    }
    bool Spend(zk_uint64 visits) {
        // Comparing before subtracting keeps the unsigned budget from wrapping to a huge value.
        if (visits > m_budget) return false;
        m_budget -= visits;
        return true;
    }

    // A name is zero-terminated UTF-16 text inside the file; offset 0 is no name.
    bool Name(zk_uint32 offset) {
        if (offset == 0) return true;
        // Each character costs one visit, so records that share a long name use up the budget too.
        // Reaching the end of the file without a zero refuses the name: in a 100-byte file, one
        // starting at 98 passes if that last unit is 0, and one starting at 99 fails.
        for (zk_uint64 at = offset; at + 2 <= m_size; at += 2) {
            if (!Spend(1)) return false;
            if (ZKUT::LoadLittleEndian16(m_file + at) == 0) return true;
        }
        return false;
    }

    // Checks an attribute array and the chunk blocks below it. The whole array is charged before
    // the loop starts, so a huge count is refused without any walking.
    bool Attributes(zk_uint32 offset, zk_uint32 count) {
        if (!Fits(offset, count, PfPrefabAttribute::kSize) || !Spend(count)) return false;
        for (zk_uint32 i = 0; i < count; ++i) {
            const zk_uint64 at = offset + static_cast<zk_uint64>(i) * PfPrefabAttribute::kSize;
            const zk_uint32 chunkCount = Word(at + 4);
            const zk_uint32 chunks = Word(at + 8);
            // An attribute that PfPrefabAttribute::IsValid refuses is never walked into.
            if (chunkCount == 0 || chunkCount > PfPrefabAttribute::kMaxChunkBlocks || chunks == 0) continue;
            if (!Fits(chunks, chunkCount, PfPrefabChunk::kSize) || !Spend(chunkCount)) return false;
            for (zk_uint32 c = 0; c < chunkCount; ++c)
                if (!Chunk(chunks + static_cast<zk_uint64>(c) * PfPrefabChunk::kSize)) return false;
        }
        return true;
    }

    // Checks the 8-byte content pair of a chunk. For data its second word is the data offset,
    // which may equal the file size and then names zero bytes. For a program the pair is event
    // count and array offset: 10 events at 400 need 400 + 10 * 12 = 520 bytes of file. Other kinds
    // pass unread, since the chunk accessors answer null or 0 for them.
    bool Chunk(zk_uint64 at) {
        const zk_uint32 kind = Word(at);
        const zk_uint32 content = Word(at + 4);
        if (kind != PfPrefabChunk::kData && kind != PfPrefabChunk::kProgram) return true;
        if (!Fits(content, 1, 8)) return false;
        if (kind == PfPrefabChunk::kData) return Word(content + 4) <= m_size;
        return Fits(Word(content + 4), Word(content), kProgramEventSize);
    }

    const zk_uint8* m_file;
    zk_uint32 m_size;
    // One budget serves the node and record loops together. In a 4000-byte file, 100 attributes
    // without chunk blocks cost 100 visits per node that shares them, so 40 nodes use it up and a
    // 41st is refused.
    zk_uint64 m_budget;
};

// Every entry of the fix-up table names a word inside the file that holds an offset inside it.
bool CheckFixUpTable(const zk_uint8* file, zk_uint32 size, zk_uint32 table) {
    // The table is a count followed by that many offsets. With the table at 200 and a count of 2,
    // the entries are the words at 204 and 208; an entry of 0x24 names the header word that holds
    // the node array offset.
    if (!Fits(size, table, 1, 4)) return false;
    const zk_int32 count = static_cast<zk_int32>(ReadWord(file, size, table));
    // The count is signed, so 0xFFFFFFFF reads as -1 and is accepted as an empty table.
    if (count <= 0) return true;
    // The 32-bit sum cannot wrap, because the first check has shown that table + 4 is at most
    // size.
    if (!Fits(size, table + 4u, static_cast<zk_uint32>(count), 4)) return false;
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_uint32 entry = ReadWord(file, size, table + 4 + 4 * static_cast<zk_uint64>(i));
        // The entry must leave room for a whole word, but the value found there may equal size, as
        // a data offset may.
        if (!Fits(size, entry, 1, 4) || ReadWord(file, size, entry) > size) return false;
    }
    return true;
}

}  // namespace PfPrefabProjectDetail

void SetMessageCallback(PfMessageCallback callback) { PfPrefabProjectDetail::g_messageCallback = callback; }
PfMessageCallback GetMessageCallback() { return PfPrefabProjectDetail::g_messageCallback; }
void ReportMessage(zk_int32 level, const char16_t* text) {
    if (PfPrefabProjectDetail::g_messageCallback != nullptr) PfPrefabProjectDetail::g_messageCallback(level, text);
}

// --- PfPrefabData ---

zk_uint32 PfPrefabData::ReadU32(zk_uint32 at) const {
    // With size 10, at 6 reads the last four bytes and at 7 answers 0. The widened sum keeps an at
    // close to 2^32 from wrapping into range.
    return bytes != nullptr && static_cast<zk_uint64>(at) + 4 <= size ? ZKUT::LoadLittleEndian32(bytes + at) : 0;
}

zk_float32 PfPrefabData::ReadF32(zk_uint32 at) const {
    const zk_uint32 bits = ReadU32(at);
    zk_float32 value;
    // Copying the bits avoids reading an integer through a float pointer, which the language does
    // not allow. A value that does not fit has bits 0 and so becomes 0.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// --- PfPrefabItem ---

zk_uint32 PfPrefabItem::Word(zk_uint32 at) const {
    return PfPrefabProjectDetail::ReadWord(m_file, m_fileSize, static_cast<zk_uint64>(m_offset) + at);
}

// --- PfPrefabChunk ---

PfPrefabData PfPrefabChunk::GetData() const {
    if (IsNull() || GetKind() != kData) return PfPrefabData();
    const zk_uint32 content = Word(4);
    if (!PfPrefabProjectDetail::Fits(m_fileSize, content, 1, 8)) return PfPrefabData();
    const zk_uint32 data = PfPrefabProjectDetail::ReadWord(m_file, m_fileSize, content + 4ull);
    // Without this test the subtraction below would wrap to a huge size. With 1000 file bytes,
    // data at 960 gives 40 bytes, and data at 1000 gives size 0 with a pointer that is not null,
    // so IsNull alone does not show that there is something to read.
    if (data > m_fileSize) return PfPrefabData();
    PfPrefabData out;
    out.bytes = m_file + data;
    out.size = m_fileSize - data;
    return out;
}

// 0 can stand for "no program" because Attach refuses a program whose content starts inside the
// header. The two accessors below depend on this.
zk_uint32 PfPrefabChunk::GetProgramOffset() const { return !IsNull() && GetKind() == kProgram ? Word(4) : 0; }

zk_uint32 PfPrefabChunk::GetEventCount() const {
    const zk_uint32 program = GetProgramOffset();
    return program != 0 ? PfPrefabProjectDetail::ReadWord(m_file, m_fileSize, program) : 0;
}

zk_uint32 PfPrefabChunk::GetEventArrayOffset() const {
    const zk_uint32 program = GetProgramOffset();
    return program != 0 ? PfPrefabProjectDetail::ReadWord(m_file, m_fileSize, program + 4ull) : 0;
}

// --- PfPrefabAttribute ---

bool PfPrefabAttribute::IsValid() const {
    if (IsNull()) {
        ReportMessage(PfPrefabProjectDetail::kDataError, u"PfPrefabAttribute は初期化されていません");
        return false;
    }
    if (GetChunkBlockCount() > kMaxChunkBlocks) {
        ReportMessage(PfPrefabProjectDetail::kDataError, u"チャンクブロックの数が多すぎます");
        return false;
    }
    // A count of 0 is valid whatever the offset holds.
    if (GetChunkBlockCount() != 0 && GetChunkBlockOffset() == 0) {
        ReportMessage(PfPrefabProjectDetail::kDataError, u"pChunkBlockがNULLです");
        return false;
    }
    return true;
}

PfPrefabChunk PfPrefabAttribute::GetChunkBlock(zk_uint32 index) const {
    // The walk of an attribute that is not valid never reaches its blocks.
    const zk_uint32 count = GetChunkBlockCount();
    // Applies the rules of IsValid without reporting, because the searches below find their end by
    // asking for one block too many.
    if (IsNull() || index >= count || count > kMaxChunkBlocks || GetChunkBlockOffset() == 0) return PfPrefabChunk();
    const zk_uint64 at = GetChunkBlockOffset() + static_cast<zk_uint64>(index) * PfPrefabChunk::kSize;
    if (at + PfPrefabChunk::kSize > m_fileSize) return PfPrefabChunk();
    return PfPrefabChunk(m_file, m_fileSize, static_cast<zk_uint32>(at));
}

bool PfPrefabAttribute::HasChunk(zk_uint32 kind) const {
    // The loop needs no bound of its own: GetChunkBlock answers null at index == count, and a
    // count above 1023 gives null at index 0.
    for (zk_uint32 i = 0;; ++i) {
        const PfPrefabChunk chunk = GetChunkBlock(i);
        if (chunk.IsNull()) return false;
        if (chunk.GetKind() == kind) return true;
    }
}

PfPrefabChunk PfPrefabAttribute::GetDataChunk() const {
    for (zk_uint32 i = 0;; ++i) {
        const PfPrefabChunk chunk = GetChunkBlock(i);
        // The null chunk that ends the search is also the answer for "none".
        if (chunk.IsNull() || chunk.GetKind() == PfPrefabChunk::kData) return chunk;
    }
}

PfPrefabChunk PfPrefabAttribute::GetProgramChunk() const {
    for (zk_uint32 i = 0;; ++i) {
        const PfPrefabChunk chunk = GetChunkBlock(i);
        if (chunk.IsNull() || chunk.GetKind() == PfPrefabChunk::kProgram) return chunk;
    }
}

// --- PfPrefabNode and PfPrefabRecord ---

namespace PfPrefabProjectDetail {

// Serves both nodes and records, which differ in where they keep the array offset and count. With
// the array at 100, index 2 lies at 124 and needs a file of at least 136 bytes.
PfPrefabAttribute AttributeAt(const zk_uint8* file, zk_uint32 size, zk_uint32 array, zk_uint32 count, zk_uint32 index) {
    if (file == nullptr || index >= count) return PfPrefabAttribute();
    const zk_uint64 at = array + static_cast<zk_uint64>(index) * PfPrefabAttribute::kSize;
    if (at + PfPrefabAttribute::kSize > size) return PfPrefabAttribute();
    return PfPrefabAttribute(file, size, static_cast<zk_uint32>(at));
}

zk_int32 FindAttributeIndex(const zk_uint8* file, zk_uint32 size, zk_uint32 array, zk_uint32 count, zk_uint32 id) {
    for (zk_uint32 i = 0; i < count; ++i) {
        const PfPrefabAttribute attribute = AttributeAt(file, size, array, count, i);
        // Later entries lie at higher offsets, so once one is outside the file the rest are too.
        // This also cuts short the search of a view with an oversized count.
        if (attribute.IsNull()) return -1;
        if (attribute.GetId() == id) return static_cast<zk_int32>(i);
    }
    return -1;
}

}  // namespace PfPrefabProjectDetail

PfPrefabAttribute PfPrefabNode::GetAttribute(zk_uint32 index) const {
    return PfPrefabProjectDetail::AttributeAt(m_file, m_fileSize, Word(16), GetAttributeCount(), index);
}

PfPrefabAttribute PfPrefabNode::FindAttribute(zk_uint32 id) const {
    const zk_int32 index =
        PfPrefabProjectDetail::FindAttributeIndex(m_file, m_fileSize, Word(16), GetAttributeCount(), id);
    return index >= 0 ? GetAttribute(static_cast<zk_uint32>(index)) : PfPrefabAttribute();
}

PfPrefabData PfPrefabNode::GetAttributeData(zk_uint32 id) const {
    const PfPrefabAttribute attribute = FindAttribute(id);
    // IsNull is tested first because IsValid reports a null view as an error; a missing attribute
    // is answered silently, a malformed one with a message.
    if (attribute.IsNull() || !attribute.IsValid()) return PfPrefabData();
    return attribute.GetData();
}

zk_uint32 PfPrefabRecord::GetName(char16_t* out, zk_uint32 capacity) const {
    const zk_uint32 name = GetNameOffset();
    zk_uint32 length = 0;
    if (!IsNull() && name != 0) {
        // Counting goes on after the buffer is full, so a result of capacity or more tells the
        // caller the name was cut. A name without a terminator ends with the file.
        for (zk_uint64 at = name; at + 2 <= m_fileSize; at += 2, ++length) {
            const char16_t c = static_cast<char16_t>(ZKUT::LoadLittleEndian16(m_file + at));
            if (c == 0) break;
            if (length + 1 < capacity) out[length] = c;
        }
    }
    // Five characters with capacity 4 store three, put the zero at out[3] and return 5. With
    // capacity 0 nothing is written, so out may be null when just the length is wanted.
    if (capacity != 0) out[length < capacity ? length : capacity - 1] = 0;
    return length;
}

PfPrefabAttribute PfPrefabRecord::GetAttribute(zk_uint32 index) const {
    return PfPrefabProjectDetail::AttributeAt(m_file, m_fileSize, Word(20), GetAttributeCount(), index);
}

zk_int32 PfPrefabRecord::FindAttributeIndex(zk_uint32 id) const {
    return PfPrefabProjectDetail::FindAttributeIndex(m_file, m_fileSize, Word(20), GetAttributeCount(), id);
}

PfPrefabAttribute PfPrefabRecord::FindAttribute(zk_uint32 id) const {
    const zk_int32 index = FindAttributeIndex(id);
    return index >= 0 ? GetAttribute(static_cast<zk_uint32>(index)) : PfPrefabAttribute();
}

// --- PfPrefabProject ---

bool PfPrefabProject::Attach(zk_uint8* file, zk_uint32 size) {
    using namespace PfPrefabProjectDetail;
    // Resetting first means a failed Attach also drops the file that was attached before.
    Reset();
    if (file == nullptr || size < kHeaderSize) {
        ReportMessage(kDataError, u"PFBBINのサイズがヘッダーより小さいです");
        return false;
    }
    // The header and every offset are checked before anything is marked, so a file that lies
    // about its layout is refused whole instead of being read past its end later.
    if (!CheckHeader(file)) return false;
    // This walk runs on each Attach, also for a file already marked; the mark skips just the table
    // check.
    if (!LayoutCheck(file, size).Run()) {
        ReportMessage(kDataError, u"オフセットがデータの外を指しています");
        return false;
    }
    // Several handles may share one file; its fix-up runs once.
    if (file[kFixedUpFlagOffset] == 0) {
        // An unmarked file must have a table, even an empty one. Every failure returns before the
        // flag is written, so a refused file keeps its bytes unchanged.
        const zk_uint32 table = ReadWord(file, size, kFixUpTableOffset);
        if (table == 0) {
            ReportMessage(kDataError, u"ポインタフィックスアップテーブルがありません");
            return false;
        }
        if (!CheckFixUpTable(file, size, table)) {
            ReportMessage(kDataError, u"ポインタフィックスアップテーブルが不正です");
            return false;
        }
        // The offsets stay offsets (the accessors add the file's address), so fixing up is the
        // check above and the flag.
        file[kFixedUpFlagOffset] = 1;
    }
    *this = PfPrefabProject(file, size);
    return true;
}

bool PfPrefabProject::IsValid() const {
    if (IsNull()) {
        ReportMessage(PfPrefabProjectDetail::kDataError, u"PfPrefabProject は初期化されていません");
        return false;
    }
    // Tests the header again but not the layout. The whole header is readable because a non-null
    // project comes from Attach, which demands kHeaderSize bytes.
    return PfPrefabProjectDetail::CheckHeader(m_file);
}

bool PfPrefabProject::IsFixedUp() const { return !IsNull() && m_file[kFixedUpFlagOffset] != 0; }

zk_uint32 PfPrefabProject::GetNodeCount() const {
    return IsNull() ? 0 : ZKUT::LoadLittleEndian16(m_file + PfPrefabProjectDetail::kNodeCountOffset);
}

PfPrefabNode PfPrefabProject::GetNode(zk_uint32 index) const {
    if (index >= GetNodeCount()) return PfPrefabNode();
    // The project's own offset is 0, so Word takes header offsets directly. With the array at 48,
    // node 3 starts at 48 + 3 * 20 = 108.
    const zk_uint64 at = Word(PfPrefabProjectDetail::kNodeArrayOffset) + static_cast<zk_uint64>(index) * PfPrefabNode::kSize;
    if (at + PfPrefabNode::kSize > m_fileSize) return PfPrefabNode();
    return PfPrefabNode(m_file, m_fileSize, static_cast<zk_uint32>(at));
}

zk_uint32 PfPrefabProject::GetRecordCount() const {
    return IsNull() ? 0 : ZKUT::LoadLittleEndian16(m_file + PfPrefabProjectDetail::kRecordCountOffset);
}

PfPrefabRecord PfPrefabProject::GetRecord(zk_uint32 index) const {
    if (index >= GetRecordCount()) return PfPrefabRecord();
    const zk_uint64 at =
        Word(PfPrefabProjectDetail::kRecordArrayOffset) + static_cast<zk_uint64>(index) * PfPrefabRecord::kSize;
    if (at + PfPrefabRecord::kSize > m_fileSize) return PfPrefabRecord();
    return PfPrefabRecord(m_file, m_fileSize, static_cast<zk_uint32>(at));
}

PfPrefabRecord PfPrefabProject::FindRecord(zk_uint32 id) const {
    const zk_uint32 count = GetRecordCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        const PfPrefabRecord record = GetRecord(i);
        // Among records with the same id, the first in file order is the answer.
        if (!record.IsNull() && record.GetId() == id) return record;
    }
    return PfPrefabRecord();
}

}  // namespace PrefabLib
