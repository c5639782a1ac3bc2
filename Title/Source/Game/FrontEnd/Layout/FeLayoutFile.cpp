/*
 * Checks a layout buffer's header and then hands out pointers straight into that buffer, copying
 * nothing. Attach has to succeed first, since until then the counts read as 0 and the lookups
 * return null. Tables are walked through TableRecord, and offsets stored inside records are
 * resolved through GetArray; both test against the size given to Attach. During Attach, WriteFlags
 * uses these same lookups to store derived flag bits and texture indices back into the buffer.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

bool FeLayoutFile::Attach(void* data, zk_uint32 size) {
    // The size test comes before any header byte is read. A second Attach without Clear fails and
    // leaves the first buffer in place.
    if (m_loaded || data == nullptr || size < FloRecords::kHeaderSize) return false;
    zk_uint8* bytes = static_cast<zk_uint8*>(data);
    if (bytes[0x34] != 0 || FloRecords::U32(bytes, 0) != FloRecords::kVersion) return false;
    // Every timeline's frame time is 1 / this; a rate of 0 has no meaning.
    if (bytes[0x36] == 0) return false;
    // These three fields must be set before WriteFlags runs: its counts and lookups answer 0 or
    // null while m_loaded is false, so the pass would write nothing.
    m_data = bytes;
    m_size = size;
    m_loaded = true;
    // The flag bits are written once per buffer; byte 0x35 only saves that pass, never a check.
    if (bytes[0x35] != 1) {
        WriteFlags();
        bytes[0x35] = 1;
    }
    return true;
}

void FeLayoutFile::Clear() {
    // Only the pointer is dropped; the bytes stay with the caller. Byte 0x35 in them keeps its 1,
    // so attaching the same buffer again skips WriteFlags.
    m_data = nullptr;
    m_size = 0;
    m_loaded = false;
}

const zk_uint8* FeLayoutFile::TableRecord(zk_uint32 offsetAt, zk_uint32 countAt, zk_uint32 size,
                                          zk_uint32 index) const {
    if (!m_loaded || index >= Count(countAt)) return nullptr;
    // Computed in 64 bits because a 32-bit sum could wrap and pass the size test: offset
    // 0xFFFFFFF0 plus 0x20 would become 0x10.
    const zk_uint64 at = static_cast<zk_uint64>(HeaderOffset(offsetAt)) + static_cast<zk_uint64>(index) * size;
    if (at + size > m_size) return nullptr;
    return m_data + at;
}

// Works for tables whose records begin with a 16-bit id. When an id occurs twice, the record with
// the lower index wins.
const zk_uint8* FeLayoutFile::FindById16(zk_uint32 offsetAt, zk_uint32 countAt, zk_uint32 size, zk_uint16 id) const {
    const zk_uint32 count = Count(countAt);
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint8* record = TableRecord(offsetAt, countAt, size, i);
        if (record == nullptr) return nullptr;  // the rest of the table lies past the file too
        if (FloRecords::U16(record, 0) == id) return record;
    }
    return nullptr;
}

const zk_uint8* FeLayoutFile::FindShape(zk_uint16 id) const {
    // The two numbers are header positions: the table's offset is stored at 0x04 and its count at
    // 0x24. They must stay the same pair that GetShape uses, and likewise for the finds below.
    return FindById16(0x04, 0x24, FloRecords::kShapeSize, id);
}
const zk_uint8* FeLayoutFile::FindMaskRect(zk_uint16 id) const {
    return FindById16(0x08, 0x26, FloRecords::kMaskRectSize, id);
}
const zk_uint8* FeLayoutFile::FindGroup(zk_uint16 id) const {
    return FindById16(0x0C, 0x28, FloRecords::kGroupSize, id);
}
const zk_uint8* FeLayoutFile::FindTextBox(zk_uint16 id) const {
    return FindById16(0x20, 0x32, FloRecords::kTextBoxSize, id);
}

// Scene ids are 32 bits wide, so this search cannot go through FindById16.
const zk_uint8* FeLayoutFile::FindScene(zk_uint32 id) const {
    const zk_uint32 count = GetSceneCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint8* record = GetScene(i);
        if (record == nullptr) return nullptr;
        if (FloRecords::U32(record, 0) == id) return record;
    }
    return nullptr;
}

const zk_uint8* FeLayoutFile::GetArray(zk_uint32 offset, Region region, zk_uint32 recordSize, zk_uint32 count) const {
    if (!m_loaded || offset >= m_size) return nullptr;
    zk_uint32 low = 0;
    // Stays at the file size for kStringRegion, which sets only a lower bound.
    zk_uint64 high = m_size;
    switch (region) {
        case kShapeRegion: low = HeaderOffset(0x04); high = HeaderOffset(0x08); break;
        case kGroupRegion: low = HeaderOffset(0x0C); high = HeaderOffset(0x10); break;
        case kPartRegion: low = HeaderOffset(0x10); high = HeaderOffset(0x14); break;
        case kTextureRegion: low = HeaderOffset(0x18); high = HeaderOffset(0x20); break;
        case kStringRegion: low = HeaderOffset(0x1C); break;
    }
    // An offset equal to high passes here; the size test below still applies. With a count of 0
    // the result can be non-null yet hold no record, so callers must loop by count and not read
    // the first record on a non-null pointer alone.
    if (offset < low || offset > high) return nullptr;
    if (static_cast<zk_uint64>(offset) + static_cast<zk_uint64>(recordSize) * count > m_size) return nullptr;
    return m_data + offset;
}

const char* FeLayoutFile::GetString(zk_uint32 offset) const {
    // Asks for a single byte, which only proves that the string starts inside the area. The loop
    // then looks for the terminator before the end of the file, so a returned string can be read
    // up to its zero.
    const zk_uint8* text = GetArray(offset, kStringRegion, 1, 1);
    if (text == nullptr) return nullptr;
    for (zk_uint32 at = offset; at < m_size; ++at) {
        if (m_data[at] == 0) return reinterpret_cast<const char*>(text);
    }
    return nullptr;
}

const zk_uint8* FeLayoutFile::GetTable(zk_uint32 headerOffset, zk_uint32 entrySize, zk_uint32& count) const {
    count = 0;
    if (headerOffset == 0) return nullptr;
    const zk_uint8* header = GetArray(headerOffset, kGroupRegion, FloRecords::kTableHeaderSize, 1);
    if (header == nullptr) return nullptr;
    // The table header holds the array's 32-bit offset at byte 0 and the 16-bit entry count at
    // byte 4.
    const zk_uint32 entries = FloRecords::U16(header, 4);
    const zk_uint8* array = GetArray(FloRecords::U32(header, 0), kGroupRegion, entrySize, entries);
    // The count is passed on only when the whole array fits, so a loop up to count never touches a
    // null array.
    if (array != nullptr) count = entries;
    return array;
}

zk_int32 FeLayoutFile::GetTextureIndex(const zk_uint8* texture) const {
    if (!m_loaded || texture == nullptr) return -1;
    const zk_uint8* first = m_data + HeaderOffset(0x18);
    if (texture < first) return -1;
    const zk_uint64 distance = static_cast<zk_uint64>(texture - first);
    // A remainder means the pointer falls inside a record and not at its start. A pointer exactly
    // two records past the first gives index 2, which is valid only if the table has at least
    // three.
    if (distance % FloRecords::kTextureSize != 0) return -1;
    const zk_uint64 index = distance / FloRecords::kTextureSize;
    return index < GetTextureCount() ? static_cast<zk_int32>(index) : -1;
}

void FeLayoutFile::WriteFlags() {
    for (zk_uint32 s = 0; s < GetShapeCount(); ++s) {
        const zk_uint8* record = GetShape(s);
        // A missing table record ends the loop, because later ones lie further past the end.
        // Missing quads concern this shape alone, so that case moves on to the next shape.
        if (record == nullptr) break;
        const FloShape shape = FloShape::Read(record);
        const zk_uint8* quads = GetShapeQuads(shape);
        if (quads == nullptr) continue;
        for (zk_uint32 q = 0; q < shape.quadCount; ++q) {
            // The lookup returns const bytes; rebuilding the address from m_data gives a writable
            // pointer to the same quad.
            zk_uint8* at = m_data + (quads - m_data) + q * FloRecords::kQuadSize;
            const FloQuad quad = FloQuad::Read(at);
            const bool translationOnly = quad.m00 == 1.0f && quad.m11 == 1.0f && quad.m10 == 0.0f && quad.m01 == 0.0f;
            // The bit is set or cleared to match the matrix, whatever value it had before. The
            // other flag bits are kept.
            const zk_uint16 flags = translationOnly ? static_cast<zk_uint16>(quad.flags | FloRecords::kQuadTranslationOnly)
                                                    : static_cast<zk_uint16>(quad.flags & ~FloRecords::kQuadTranslationOnly);
            ZKUT::StoreLittleEndian16(at + 0x22, flags);
        }
    }
    for (zk_uint32 p = 0; p < GetPartCount(); ++p) {
        const zk_uint8* record = GetPart(p);
        if (record == nullptr) break;
        const FloPart part = FloPart::Read(record);
        const zk_uint8* keys = GetPartKeys(part);
        if (keys == nullptr) continue;
        for (zk_uint32 k = 0; k < part.keyCount; ++k) {
            zk_uint8* at = m_data + (keys - m_data) + k * FloRecords::kKeySize;
            const FloKey key = FloKey::Read(at);
            // Unlike quads, keys that already carry either bit are left as they are.
            if ((key.flags & (FloRecords::kKeyIdentity | FloRecords::kKeyTranslationOnly)) != 0) continue;
            const float* v = key.values;
            // With values 0, 0, 1, 1, 0, 0 a key gets kKeyIdentity; with 12, 0, 1, 1, 0, 0 it gets
            // kKeyTranslationOnly; with 0, 0, 2, 1, 0, 0 it gets neither. The comparisons are
            // exact, so a value merely close to 1 does not count.
            const bool linearIdentity = v[2] == 1.0f && v[3] == 1.0f && v[4] == 0.0f && v[5] == 0.0f;
            if (linearIdentity && v[0] == 0.0f && v[1] == 0.0f) {
                ZKUT::StoreLittleEndian32(at + 0x20, key.flags | FloRecords::kKeyIdentity);
            } else if (linearIdentity) {
                ZKUT::StoreLittleEndian32(at + 0x20, key.flags | FloRecords::kKeyTranslationOnly);
            }
        }
    }
    // The loader's own index of each texture record; readers take the index from the record's
    // place in the table, so a file's value here is never trusted.
    for (zk_uint32 t = 0; t < GetTextureCount(); ++t) {
        const zk_uint8* record = GetTexture(t);
        if (record == nullptr) break;
        // The cast loses nothing, since the texture count is itself read from 16 bits.
        ZKUT::StoreLittleEndian16(m_data + (record - m_data) + 0x0E, static_cast<zk_uint16>(t));
    }
}
