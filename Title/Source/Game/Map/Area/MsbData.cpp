/*
 * Loads a copy of a sectioned binary map file, checks it once, and then answers typed reads of its
 * entries by offset. Load copies the bytes, marks where texts can end, and walks the chain of
 * sections from offset 0, checking each entry before its section is recorded. The entry classes
 * hold no data of their own: they add field offsets to their position and read through the shared
 * MsbData, so a released or reloaded buffer changes what they see. Offsets inside an entry are
 * signed and relative to its start, with 0 for none. Because the buffer can be written after the
 * check, WriteU32 and Clear keep the text marks up to date and several readers test their ranges
 * again.
 */
#include "Title/Source/Game/Map/Area/MsbData.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"

namespace MsbDataDetail {

// A buffer that starts with another value still loads, but no section is recorded, so every entry
// count is 0.
constexpr zk_uint32 kVersion = 5;
// The header holds the name offset at +4 and the word count at +8; the offset table follows
// directly.
constexpr zk_uint32 kSectionHeaderSize = 0x0C;

// The section names in MsbSectionKind order.
constexpr const zk_wchar* kSectionNames[kMsbSectionCount] = {
    u"PARTS_PARAM_ST", u"MODEL_PARAM_ST", u"EVENT_PARAM_ST", u"POINT_PARAM_ST",
    u"ROUTE_PARAM_ST", u"LAYER_PARAM_ST", u"MAPSTUDIO_PARTS_POSE_ST", u"MAPSTUDIO_BONE_NAME_STRING",
};

// The bytes of type data that the map reads, by part type; 0: the type carries none.
constexpr zk_uint32 kPartTypeDataSize[6] = {0x0C, 0x06, 0, 0x40, 0x10, 0x08};

// Folds only A to Z; all other code units, accented letters included, must match exactly.
inline zk_wchar FoldCase(zk_wchar c) { return c >= u'A' && c <= u'Z' ? static_cast<zk_wchar>(c - u'A' + u'a') : c; }

// The text at at equals the given one exactly (the caller has checked the text is terminated).
bool TextEquals(const MsbData& data, zk_uint32 at, const zk_wchar* text) {
    // A shorter text on either side ends the loop as a mismatch at its zero, so the given text is
    // never read past its terminator.
    for (zk_uint64 i = 0;; ++i) {
        const zk_wchar c = data.ReadChar(at + 2 * i);
        if (c != text[i]) return false;
        if (c == 0) return true;
    }
}

// The buffer offset of base + a signed offset; 0 when that falls outside [0, size).
zk_uint32 Resolve(const MsbData& data, zk_uint32 base, zk_int32 offset) {
    // The sum is signed and 64 bits wide, so a negative offset cannot wrap: base 0x100 with offset
    // -0x20 gives 0xE0. A sum of exactly 0 also reports 0, which callers take as none.
    const zk_int64 at = static_cast<zk_int64>(base) + offset;
    return at > 0 && at < static_cast<zk_int64>(data.GetSize()) ? static_cast<zk_uint32>(at) : 0;
}

// A reader over the buffer at the offset: failed, reading zeros, when the offset is past the end.
ZKUT::ZKSpanReader ReaderAt(const zk_uint8* buffer, zk_uint64 size, zk_uint64 at) {
    ZKUT::ZKSpanReader reader(buffer, size);
    reader.Seek(at);
    return reader;
}

}  // namespace MsbDataDetail

// Combines the rotations in the order X, Z, Y. The products do not commute, so another order turns
// anything rotated about more than one axis differently. The translation goes into row 3 last,
// after the products, so no rotation acts on it.
Matrix44 MakeMsbPointMatrix(const Vector4& position, const Vector4& rotationDegrees) {
    Matrix44 rx, ry, rz;
    MatrixRotationX(&rx, rotationDegrees.x * kMsbDegreesToRadians);
    MatrixRotationY(&ry, rotationDegrees.y * kMsbDegreesToRadians);
    MatrixRotationZ(&rz, rotationDegrees.z * kMsbDegreesToRadians);
    Matrix44 m = rx.Multiply(&rz);
    m.MultiplyInPlace(&ry);
    m.row[3] = {position.x, position.y, position.z, 1.0f};
    return m;
}

Matrix44 MakeMsbPartMatrix(const Vector4& position, const Vector4& rotationDegrees, const Vector4& scale) {
    Matrix44 m = MakeMsbPointMatrix(position, rotationDegrees);
    // scale · R: row i of the rotation scaled by the i-th factor.
    const zk_float32 factors[3] = {scale.x, scale.y, scale.z};
    // Only the x, y and z of the first three rows are scaled; row 3 keeps the position as given. A
    // scale of (2, 1, 1) doubles row 0 alone.
    for (int i = 0; i < 3; ++i) {
        m.row[i].x *= factors[i];
        m.row[i].y *= factors[i];
        m.row[i].z *= factors[i];
    }
    return m;
}

// ---- MsbEntry ------------------------------------------------------------------------------------

zk_int8 MsbEntry::I8(zk_uint32 at) const {
    // The position is widened before the addition, so a large field offset cannot wrap round to
    // the start of the buffer. The other readers do the same, and an invalid entry reads as 0.
    return IsValid() ? static_cast<zk_int8>(m_data->ReadU8(static_cast<zk_uint64>(m_at) + at)) : 0;
}
zk_int16 MsbEntry::I16(zk_uint32 at) const { return static_cast<zk_int16>(U16(at)); }
zk_uint16 MsbEntry::U16(zk_uint32 at) const {
    return IsValid() ? m_data->ReadU16(static_cast<zk_uint64>(m_at) + at) : 0;
}
zk_int32 MsbEntry::I32(zk_uint32 at) const { return static_cast<zk_int32>(U32(at)); }
zk_uint32 MsbEntry::U32(zk_uint32 at) const {
    return IsValid() ? m_data->ReadU32(static_cast<zk_uint64>(m_at) + at) : 0;
}
zk_float32 MsbEntry::F32(zk_uint32 at) const {
    return IsValid() ? m_data->ReadF32(static_cast<zk_uint64>(m_at) + at) : 0.0f;
}
// The w comes from the caller; the file supplies three floats, 12 bytes from the given offset.
Vector4 MsbEntry::Vec3(zk_uint32 at, zk_float32 w) const { return {F32(at), F32(at + 4), F32(at + 8), w}; }

// Turns the signed offset stored in a field into a buffer offset, counted from the start of the
// entry and not from the field. Callers must test for 0 before reading, since 0 would be the
// file's header.
zk_uint32 MsbEntry::Relative(zk_uint32 at) const {
    const zk_int32 offset = I32(at);
    return offset != 0 && IsValid() ? MsbDataDetail::Resolve(*m_data, m_at, offset) : 0;
}

zk_uint32 MsbEntry::GetNameOffset() const { return Relative(0x00); }

bool MsbEntry::NameEqualsNoCase(const zk_wchar* text) const {
    const zk_uint32 name = GetNameOffset();
    // A missing or unterminated name counts as empty, so it equals null and the empty text and
    // nothing else. The termination test also guarantees that the loop below meets a zero.
    if (name == 0 || !m_data->IsTerminatedString(name)) return text == nullptr || text[0] == 0;
    if (text == nullptr) return m_data->ReadChar(name) == 0;
    for (zk_uint64 i = 0;; ++i) {
        const zk_wchar c = m_data->ReadChar(name + 2 * i);
        if (MsbDataDetail::FoldCase(c) != MsbDataDetail::FoldCase(text[i])) return false;
        if (c == 0) return true;
    }
}

// The capacity counts the terminating zero: a name of 4 units needs room for 5. A name that does
// not fit gives an empty text and false, never a cut one, while an entry without a name gives an
// empty text and true.
bool MsbEntry::CopyName(zk_wchar* out, zk_size_t capacity) const {
    if (out == nullptr || capacity == 0) return false;
    out[0] = 0;
    const zk_uint32 name = GetNameOffset();
    if (name == 0) return true;
    if (!m_data->IsTerminatedString(name)) return false;
    // Reads no further than the room: a long name costs no more than a short one.
    for (zk_size_t i = 0; i < capacity; ++i) {
        out[i] = m_data->ReadChar(name + 2 * static_cast<zk_uint64>(i));
        if (out[i] == 0) return true;
    }
    out[0] = 0;
    return false;
}

// ---- MsbPartEntry --------------------------------------------------------------------------------

void MsbPartEntry::Mask(zk_uint32 at, zk_uint32 out[4]) const {
    for (zk_uint32 i = 0; i < 4; ++i) out[i] = U32(at + 4 * i);
}

zk_uint32 MsbPartEntry::GetTypeDataOffset() const {
    const zk_int32 type = GetPartType();
    // The range test comes first because the type indexes the size table. CheckEntry makes the
    // same choice, so the offset at 0x6C is followed only for types whose data was checked at
    // load.
    if (type < 0 || type > 5 || MsbDataDetail::kPartTypeDataSize[type] == 0) return 0;
    return Relative(0x6C);
}

// Gives the buffer offset of one field of the collision data, or 0 when there is no such data or
// the field does not fit in the file. The getters built on it turn that 0 into their own default.
zk_uint32 MsbPartEntry::HitData(zk_uint32 at, zk_uint32 size) const {
    const zk_uint32 data = TypeData(kTypeCollision);
    return data != 0 && m_data->Contains(static_cast<zk_uint64>(data) + at, size) ? data + at : 0;
}
zk_int8 MsbPartEntry::HitI8(zk_uint32 at) const {
    const zk_uint32 data = HitData(at, 1);
    return data != 0 ? static_cast<zk_int8>(m_data->ReadU8(data)) : 0;
}
zk_int32 MsbPartEntry::HitI32(zk_uint32 at) const {
    const zk_uint32 data = HitData(at, 4);
    return data != 0 ? static_cast<zk_int32>(m_data->ReadU32(data)) : 0;
}

void MsbPartEntry::GetNavigationGroups(zk_uint32 out[4]) const {
    zk_uint32 data = TypeData(kTypeCollision);
    // Type 4 data is 0x10 bytes long, just these four words, and they stand at the start of the
    // data as they do for a collision, so one loop reads both.
    if (data == 0) data = TypeData(4);
    for (zk_uint32 i = 0; i < 4; ++i) out[i] = data != 0 ? m_data->ReadU32(static_cast<zk_uint64>(data) + 4 * i) : 0;
}

zk_int32 MsbPartEntry::GetAreaNameNumber() const {
    // HitI32 gives 0 for absent data, so presence is tested separately to keep a stored 0 apart
    // from -1.
    return HitData(0x28, 4) != 0 ? HitI32(0x28) : -1;
}

bool MsbPartEntry::GetFloorAttribute(zk_int16* attribute) const {
    const zk_uint32 data = HitData(0x36, 2);
    // On false the caller's value is left untouched. A null pointer is allowed and makes the call
    // a plain test for presence.
    if (data == 0) return false;
    if (attribute != nullptr) *attribute = static_cast<zk_int16>(m_data->ReadU16(data));
    return true;
}

bool MsbPartEntry::GetChameleonMode(zk_uint8* mode) const {
    const zk_uint32 data = HitData(0x40, 1);
    if (data == 0) return false;
    if (mode != nullptr) *mode = m_data->ReadU8(data);
    return true;
}

zk_int32 MsbPartEntry::GetInstanceParamId() const {
    const zk_uint32 data = TypeData(1);
    return data != 0 ? static_cast<zk_int32>(m_data->ReadU32(data)) : 0;
}

zk_uint16 MsbPartEntry::GetObjectGroup() const {
    const zk_uint32 data = TypeData(1);
    return data != 0 ? m_data->ReadU16(static_cast<zk_uint64>(data) + 4) : 0;
}

zk_int32 MsbPartEntry::GetPieceGroup() const {
    const zk_uint32 data = TypeData(0);
    return data != 0 ? static_cast<zk_int32>(m_data->ReadU32(static_cast<zk_uint64>(data) + 8)) : 0;
}

bool MsbPartEntry::GetTypeDataI16(zk_uint32 index, zk_int16* out) const {
    const zk_uint32 data = GetTypeDataOffset();
    if (data == 0) return false;
    const zk_uint64 at = static_cast<zk_uint64>(index) * 2;
    // The index counts 16-bit units and must stay within the data of the part's type: type 1 has 6
    // bytes, so index 2 ends at 6 and passes, while index 3 would end at 8 and fails. The type is
    // a valid table index here because GetTypeDataOffset gave a nonzero offset.
    if (at + 2 > MsbDataDetail::kPartTypeDataSize[GetPartType()] || !m_data->Contains(data + at, 2)) return false;
    if (out != nullptr) *out = static_cast<zk_int16>(m_data->ReadU16(data + at));
    return true;
}

zk_int32 MsbPartEntry::GetConnectedCollisionIndex() const {
    const zk_uint32 data = TypeData(5);
    return data != 0 ? static_cast<zk_int32>(m_data->ReadU32(data)) : 0;
}

// The four signed bytes follow the collision index word, at +4 to +7, and fill the rest of the 8
// bytes of type 5 data. Without that data all four are 0.
void MsbPartEntry::GetConnectedMapNumbers(zk_int8 out[4]) const {
    const zk_uint32 data = TypeData(5);
    for (zk_uint32 i = 0; i < 4; ++i)
        out[i] = data != 0 ? static_cast<zk_int8>(m_data->ReadU8(static_cast<zk_uint64>(data) + 4 + i)) : 0;
}

// ---- Models, events, points, poses ---------------------------------------------------------------

zk_uint32 MsbModelEntry::GetObjectDataOffset() const { return GetModelType() == 1 ? Relative(0x08) : 0; }

zk_int32 MsbModelEntry::GetObjectModelNumber() const {
    const zk_uint32 data = GetObjectDataOffset();
    return data != 0 ? static_cast<zk_int32>(m_data->ReadU32(data)) : 0;
}

Vector4 MsbEventEntry::GetOriginOffset() const {
    // Only origin events have 12 bytes checked at this offset during loading; for other types the
    // data is only known to start inside the file.
    const zk_uint32 data = GetEventType() == kTypeOrigin ? GetTypeDataOffset() : 0;
    if (data == 0) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {m_data->ReadF32(data), m_data->ReadF32(static_cast<zk_uint64>(data) + 4),
            m_data->ReadF32(static_cast<zk_uint64>(data) + 8), 0.0f};
}

// Shared by GetShapeValue and CheckEntry, so the number of floats that can be read is also the
// number whose room is checked. A new shape needs its count here; an unlisted one has no values.
zk_int32 MsbPointEntry::GetShapeValueCount(zk_int32 shape) {
    switch (shape) {
    case kCircle:
    case kSphere:
        return 1;
    case kCylinder:
    case kRectangle:
        return 2;
    case kBox:
        return 3;
    default:
        return 0;
    }
}

zk_float32 MsbPointEntry::GetShapeValue(zk_int32 i) const {
    if (i < 0 || i >= GetShapeValueCount(GetShape())) return 0.0f;
    const zk_uint32 data = Relative(0x54);
    return data != 0 ? m_data->ReadF32(static_cast<zk_uint64>(data) + 4 * static_cast<zk_uint32>(i)) : 0.0f;
}

bool MsbPartsPoseEntry::GetBone(zk_int32 index, MsbBonePose* out) const {
    // On any failure the output keeps its former contents, since the fields are filled only after
    // all tests have passed.
    if (out == nullptr || index < 0 || index >= GetBoneCount()) return false;
    const zk_uint32 first = Relative(0x04);
    if (first == 0) return false;
    const zk_uint64 at = first + static_cast<zk_uint64>(index) * kBoneSize;
    // Tested again although loading checked the whole bone array, because a later write can change
    // the count or the offset.
    if (!m_data->Contains(at, kBoneSize)) return false;
    out->nameIndex = static_cast<zk_int32>(m_data->ReadU32(at));
    out->translation = {m_data->ReadF32(at + 0x04), m_data->ReadF32(at + 0x08), m_data->ReadF32(at + 0x0C), 1.0f};
    out->rotation = {m_data->ReadF32(at + 0x10), m_data->ReadF32(at + 0x14), m_data->ReadF32(at + 0x18), 0.0f};
    out->scale = {m_data->ReadF32(at + 0x1C), m_data->ReadF32(at + 0x20), m_data->ReadF32(at + 0x24), 0.0f};
    return true;
}

// ---- MsbData -------------------------------------------------------------------------------------

zk_uint8 MsbData::ReadU8(zk_uint64 at) const { return MsbDataDetail::ReaderAt(m_buffer, m_size, at).ReadU8(); }
zk_uint16 MsbData::ReadU16(zk_uint64 at) const { return MsbDataDetail::ReaderAt(m_buffer, m_size, at).ReadU16LE(); }
zk_uint32 MsbData::ReadU32(zk_uint64 at) const { return MsbDataDetail::ReaderAt(m_buffer, m_size, at).ReadU32LE(); }
zk_float32 MsbData::ReadF32(zk_uint64 at) const { return MsbDataDetail::ReaderAt(m_buffer, m_size, at).ReadF32LE(); }

// Overwrites four bytes and keeps each mark on a unit that really is zero, or at -1, which
// IsTerminatedString depends on. A write at 20 touches the units starting at 19 to 23, so both
// parities can be affected. If the even mark was 20 and that unit is no longer zero, the mark
// moves to the nearest lower even zero unit.
bool MsbData::WriteU32(zk_uint64 at, zk_uint32 value) {
    if (!Contains(at, 4)) return false;
    ZKUT::StoreLittleEndian32(m_buffer + at, value);
    // The write may have overwritten the last zero unit of a parity: step back to the one before.
    // The marks only move down here, so all writes together cost one pass at most.
    for (zk_int64& last : m_lastZeroUnit)
        while (last >= 0 && ReadU16(static_cast<zk_uint64>(last)) != 0) last -= 2;
    return true;
}

// Zeroes a range that lies wholly in the buffer and raises the marks where this makes a later zero
// unit. For 4 bytes at 10, the units starting at 9 to 13 are looked at, the first and last of
// which share a byte with the neighbouring data.
bool MsbData::Clear(zk_uint64 at, zk_uint64 size) {
    if (!Contains(at, size)) return false;
    std::memset(m_buffer + at, 0, size);
    // New zero units (also those the cleared bytes make with a zero byte just before) may end texts.
    for (zk_uint64 unit = at != 0 ? at - 1 : 0; unit < at + size; ++unit)
        if (Contains(unit, 2) && ReadU16(unit) == 0 && static_cast<zk_int64>(unit) > m_lastZeroUnit[unit & 1])
            m_lastZeroUnit[unit & 1] = static_cast<zk_int64>(unit);
    return true;
}

// The length is in 16-bit units, without the terminating zero; -1 means the buffer ends first.
// This scans the text, so IsTerminatedString is the cheaper test when the length is not needed.
zk_int64 MsbData::GetStringLength(zk_uint64 at) const {
    for (zk_uint64 i = 0; Contains(at + 2 * i, 2); ++i)
        if (ReadU16(at + 2 * i) == 0) return static_cast<zk_int64>(i);
    return -1;
}

bool MsbData::IsTerminatedString(zk_uint64 at) const {
    // Units of one text all have the same parity, so the text ends exactly when a zero unit of
    // that parity lies at or after its start, and comparing with the last one is enough. With an
    // even mark of 40, a text at 12 is terminated and one at 42 is not. The constant cost keeps
    // checking many names cheap.
    return Contains(at, 2) && static_cast<zk_int64>(at) <= m_lastZeroUnit[at & 1];
}

zk_int32 MsbData::GetEntryCount(MsbSectionKind kind) const {
    if (!HasSection(kind)) return 0;
    // The loaded file is written to (object model numbers go into the models' data), and a write
    // may land on a section's count: never count more offsets than the file holds after the header.
    const zk_uint64 table = static_cast<zk_uint64>(m_sections[kind]) + MsbDataDetail::kSectionHeaderSize;
    // The room is measured in whole words, and the comparison before the subtraction keeps the
    // unsigned difference from wrapping when the table would start past the end.
    const zk_uint64 fit = table < m_size ? (m_size - table) / 4 : 0;
    // The table's last word is the next section's offset, not an entry.
    const zk_uint64 stored = ReadU32(static_cast<zk_uint64>(m_sections[kind]) + 8);
    // In a 28-byte buffer with the section at 0, (28 - 12) / 4 = 4 words fit, so a stored count of
    // 10 is cut to 4 and gives 3 entries.
    const zk_uint64 words = stored < fit ? stored : fit;
    return words == 0 ? 0 : static_cast<zk_int32>(words - 1);
}

zk_uint32 MsbData::GetEntryOffset(MsbSectionKind kind, zk_int32 i) const {
    // The 0 returned for a bad index cannot be confused with an entry checked at load, because
    // CheckEntry refuses offset 0 in recorded sections.
    if (i < 0 || i >= GetEntryCount(kind)) return 0;
    return ReadU32(static_cast<zk_uint64>(m_sections[kind]) + MsbDataDetail::kSectionHeaderSize + 4 * static_cast<zk_uint64>(i));
}

void MsbData::Release() {
    if (m_buffer != nullptr && m_allocator != nullptr) m_allocator->Free(m_buffer);
    m_buffer = nullptr;
    m_size = 0;
    // With both marks at -1 no offset counts as the start of a terminated text.
    m_lastZeroUnit[0] = m_lastZeroUnit[1] = -1;
    for (zk_int32 i = 0; i < kMsbSectionCount; ++i) {
        m_sections[i] = 0;
        m_hasSection[i] = false;
    }
}

MsbLoadResult MsbData::Load(const void* bytes, zk_uint32 size) {
    // The old contents go first, so a failed load leaves the object empty and not with the
    // previous map.
    Release();
    // A size above 0x7FFFFFFF turns negative in the cast and is refused like 0.
    if (bytes == nullptr || static_cast<zk_int32>(size) <= 0) return kMsbNoData;
    if (m_allocator == nullptr) return kMsbNoMemory;
    m_buffer = static_cast<zk_uint8*>(m_allocator->Allocate(size));
    if (m_buffer == nullptr) return kMsbNoMemory;
    // Later writes change this copy only, and the caller's bytes are not needed after the call.
    std::memcpy(m_buffer, bytes, size);
    m_size = size;
    // Moves one byte at a time to cover both parities; the last hit of each stays. Zero bytes at
    // 5, 6 and 7 give marks 5 and 6. This must run before Check, which tests names against the
    // marks.
    for (zk_uint32 at = 0; at + 1 < size; ++at)
        if (m_buffer[at] == 0 && m_buffer[at + 1] == 0) m_lastZeroUnit[at & 1] = at;
    const MsbLoadResult result = Check();
    // Check records sections as it goes, so a failure further down the chain must drop those
    // already recorded.
    if (result != kMsbLoaded) Release();
    return result;
}

MsbLoadResult MsbData::Check() {
    // Without a whole version word there is nothing to tell what the file is.
    if (m_size < 4) return kMsbTruncated;
    if (ReadU32(0) != MsbDataDetail::kVersion) return kMsbLoaded;
    // The first section header starts at the file's first byte, and its first word is the version.
    zk_uint32 at = 0;
    for (;;) {
        zk_uint32 next = 0;
        const MsbLoadResult result = CheckSection(at, &next);
        if (result != kMsbLoaded) return result;
        // An offset of 0 ends the chain; no later section can start there.
        if (next == 0) return kMsbLoaded;
        // Each section lies after the one before, past its offset table: the chain ends, and
        // sections cannot overlap to make the check cost more than one pass over the file.
        // (The check has made sure the table lies inside the buffer.)
        const zk_uint64 tableEnd =
            static_cast<zk_uint64>(at) + MsbDataDetail::kSectionHeaderSize + 4 * static_cast<zk_uint64>(ReadU32(static_cast<zk_uint64>(at) + 8));
        // A section at 0 with a count of 3 has its table end at 12 + 12 = 24, so the next one must
        // start at 24 or later. Offsets therefore grow with each step and the loop must end.
        if (next < tableEnd) return kMsbBadSectionChain;
        at = next;
    }
}

// Checks one section in full and records it only when all its entries pass, handing the next
// section's offset to Check.
MsbLoadResult MsbData::CheckSection(zk_uint32 at, zk_uint32* next) {
    using namespace MsbDataDetail;
    if (!Contains(at, kSectionHeaderSize)) return kMsbTruncated;
    const zk_int32 n = static_cast<zk_int32>(ReadU32(static_cast<zk_uint64>(at) + 8));
    // N counts the next-section word, so it is at least 1.
    if (n < 1) return kMsbBadOffset;
    const zk_uint64 table = static_cast<zk_uint64>(at) + kSectionHeaderSize;
    // The product is 64 bits wide: a count of 0x40000000 times 4 would be 0 in 32 bits and pass.
    if (!Contains(table, 4 * static_cast<zk_uint64>(n))) return kMsbTruncated;

    // Stays -1 for a section without a name or with an unknown one. Its entries still have to lie
    // inside the file, but it is not recorded.
    zk_int32 kind = -1;
    const zk_uint32 nameAt = ReadU32(static_cast<zk_uint64>(at) + 4);
    if (nameAt != 0) {
        if (!IsTerminatedString(nameAt)) return kMsbBadString;
        for (zk_int32 k = 0; k < kMsbSectionCount && kind < 0; ++k)
            if (TextEquals(*this, nameAt, kSectionNames[k])) kind = k;
    }
    // Stops before the last word, which is the next section's offset; a count of 1 means no
    // entries.
    for (zk_int32 i = 0; i + 1 < n; ++i) {
        const MsbLoadResult result = CheckEntry(kind, ReadU32(table + 4 * static_cast<zk_uint64>(i)));
        if (result != kMsbLoaded) return result;
    }
    *next = ReadU32(table + 4 * static_cast<zk_uint64>(n - 1));
    if (*next >= m_size) return kMsbBadOffset;
    if (kind >= 0) {
        // A name met twice keeps the later section.
        m_sections[kind] = at;
        // A separate flag is needed because 0 is a real section offset, that of the first section.
        m_hasSection[kind] = true;
    }
    return kMsbLoaded;
}

MsbLoadResult MsbData::CheckEntry(zk_int32 kind, zk_uint32 entry) const {
    using namespace MsbDataDetail;
    if (kind < 0) return entry < m_size ? kMsbLoaded : kMsbBadOffset;
    // Every entry the map reads must be there: an entry offset of 0 would be the file's header.
    if (entry == 0 || entry >= m_size) return kMsbBadOffset;
    // An entry of this section is the text itself and has no record, so it returns before its size
    // of 0 in the table below could be used.
    if (kind == kMsbBoneNames) return IsTerminatedString(entry) ? kMsbLoaded : kMsbBadString;
    static constexpr zk_uint32 kEntrySizes[kMsbSectionCount] = {
        MsbPartEntry::kSize,  MsbModelEntry::kSize, MsbEventEntry::kSize,     MsbPointEntry::kSize,
        MsbRouteEntry::kSize, MsbLayerEntry::kSize, MsbPartsPoseEntry::kSize, 0,
    };
    if (!Contains(entry, kEntrySizes[kind])) return kMsbTruncated;

    // A relative offset of 0 is "none"; any other must land inside the file with room for size bytes.
    const auto checkRelative = [this, entry](zk_uint32 fieldAt, zk_uint64 size) -> MsbLoadResult {
        const zk_int32 offset = static_cast<zk_int32>(ReadU32(static_cast<zk_uint64>(entry) + fieldAt));
        if (offset == 0) return kMsbLoaded;
        const zk_uint32 at = Resolve(*this, entry, offset);
        // With a size of 0 only the start is checked, which must be a byte inside the file.
        return at != 0 && Contains(at, size != 0 ? size : 1) ? kMsbLoaded : kMsbBadOffset;
    };

    if (kind == kMsbPartsPoses) {
        const zk_uint16 bones = ReadU16(static_cast<zk_uint64>(entry) + 2);
        if (bones == 0) return kMsbLoaded;
        // Bones need records: an offset of 0 would read the pose's own header as a bone.
        if (ReadU32(static_cast<zk_uint64>(entry) + 4) == 0) return kMsbBadOffset;
        // The count has 16 bits and the product 64, so the array size cannot overflow.
        return checkRelative(0x04, static_cast<zk_uint64>(bones) * MsbPartsPoseEntry::kBoneSize);
    }

    // The name of every entry of the first six sections.
    const zk_int32 nameOffset = static_cast<zk_int32>(ReadU32(entry));
    if (nameOffset != 0) {
        const zk_uint32 name = Resolve(*this, entry, nameOffset);
        // The stored offset is not 0 here, so a 0 from Resolve means the name lies outside the
        // file or at its very start.
        if (name == 0) return kMsbBadOffset;
        if (!IsTerminatedString(name)) return kMsbBadString;
    }

    switch (kind) {
    case kMsbParts: {
        const zk_int8 type = static_cast<zk_int8>(ReadU8(static_cast<zk_uint64>(entry) + 0x04));
        // Types without data pass whatever their offset says, as GetTypeDataOffset never follows
        // it.
        if (type < 0 || type > 5 || kPartTypeDataSize[type] == 0) return kMsbLoaded;
        return checkRelative(0x6C, kPartTypeDataSize[type]);
    }
    case kMsbModels:
        // The 4 bytes are the model number that GetObjectModelNumber reads, for type 1 only.
        return ReadU8(static_cast<zk_uint64>(entry) + 0x04) == 1 ? checkRelative(0x08, 4) : kMsbLoaded;
    case kMsbEvents: {
        const zk_int8 type = static_cast<zk_int8>(ReadU8(static_cast<zk_uint64>(entry) + 0x08));
        // An origin event needs room for the three floats that GetOriginOffset reads.
        return checkRelative(0x0C, type == MsbEventEntry::kTypeOrigin ? 12 : 0);
    }
    case kMsbPoints: {
        const zk_int32 shape = static_cast<zk_int8>(ReadU8(static_cast<zk_uint64>(entry) + 0x07));
        const MsbLoadResult shapeData =
            checkRelative(0x54, 4 * static_cast<zk_uint64>(MsbPointEntry::GetShapeValueCount(shape)));
        // The shape's failure is reported first; a box, for example, needs 4 * 3 = 12 bytes at its
        // offset. The offset at 0x58 only has to land inside the file.
        return shapeData != kMsbLoaded ? shapeData : checkRelative(0x58, 0);
    }
    default:
        // Routes and layers end here, with their record size and name already checked.
        return kMsbLoaded;
    }
}
