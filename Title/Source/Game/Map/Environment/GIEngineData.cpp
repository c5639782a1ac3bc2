/*
 * Reads three kinds of baked-lighting file out of memory through one shared base that copies the
 * bytes and answers bounds-checked queries on them. Each Load empties the object, checks the
 * version, lets CopyFile prove that the record table fits, and then checks the names, so that
 * later queries can follow stored offsets. The point-cloud loader also decodes its records into
 * grids and sorts the world boxes into a coarse cell index keyed by MortonKey. Grid sample
 * pointers point into the copied buffer, so they last only until the object is loaded again or
 * destroyed.
 */
#include "Title/Source/Game/Map/Environment/GIEngineData.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

// Builds the value byte by byte, so p needs no alignment and the result does not depend on the
// machine's byte order. The bytes 78 56 34 12 give 0x12345678.
zk_uint32 GIEngineReadU32(const zk_uint8* p) {
    return static_cast<zk_uint32>(p[0]) | static_cast<zk_uint32>(p[1]) << 8 |
           static_cast<zk_uint32>(p[2]) << 16 | static_cast<zk_uint32>(p[3]) << 24;
}

zk_int32 GIEngineReadS32(const zk_uint8* p) {
    return static_cast<zk_int32>(GIEngineReadU32(p));
}

zk_float32 GIEngineReadF32(const zk_uint8* p) {
    const zk_uint32 bits = GIEngineReadU32(p);
    zk_float32 value;
    // Copying the bits keeps the stored float exactly and avoids reading an integer through a
    // float pointer, which the language leaves undefined.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The object destroys itself here, so the stored allocator must be the one its memory came from,
// and nothing may touch the object afterwards.
void GIEngineFileData::DeleteSelf() {
    ZKKR::DeleteObject(this, m_allocator != nullptr ? m_allocator : ZKKR::GetDefaultHeap());
}

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
// Pointers from DataAt, GetRecord or a grid's samples dangle from here on.
void GIEngineFileData::Clear() {
    std::vector<zk_uint8>().swap(m_buffer);
    m_header = GIEngineFileHeader();
    m_stride = 0;
}

// Reads up to offset 0x18 without a check of its own, so callers compare the size with kHeaderSize
// first. The word at 0x10 is passed over and stays reachable only through GetHeaderBytes.
GIEngineFileHeader GIEngineFileData::ReadHeader(const zk_uint8* p) {
    GIEngineFileHeader header;
    header.versionMajor = GIEngineReadU32(p);
    header.versionMinor = GIEngineReadU32(p + 4);
    header.recordCount = GIEngineReadS32(p + 8);
    header.recordTableOffset = GIEngineReadU32(p + 0x0C);
    header.recordSize = GIEngineReadU32(p + 0x14);
    return header;
}

// Members change only after every check has passed. The stride comes from the caller, who picks it
// by format and version; the header's recordSize is kept but does not steer the stepping.
bool GIEngineFileData::CopyFile(const void* bytes, zk_size_t size, zk_uint32 stride) {
    if (size < kHeaderSize) return false;
    const auto* p = static_cast<const zk_uint8*>(bytes);
    const GIEngineFileHeader header = ReadHeader(p);
    if (header.recordCount < 0) return false;
    const zk_uint64 data = size - kHeaderSize;
    // The product is taken in 64 bits because 32 could wrap: 200,000,000 records of 28 bytes make
    // 5,600,000,000, which must fail the test below rather than pass as a small number.
    const zk_uint64 table = static_cast<zk_uint64>(stride) * static_cast<zk_uint64>(header.recordCount);
    if (header.recordTableOffset > data || table > data - header.recordTableOffset) return false;
    m_buffer.assign(p, p + size);
    m_header = header;
    m_stride = stride;
    return true;
}

// Comparing length with what remains after offset avoids a sum that could wrap. An offset exactly
// at the end with length 0 gives a valid end pointer, not null, so a caller that reads from it
// needs its own limit, as HasText has.
const zk_uint8* GIEngineFileData::DataAt(zk_uint32 offset, zk_size_t length) const {
    if (m_buffer.size() < kHeaderSize) return nullptr;
    const zk_size_t data = m_buffer.size() - kHeaderSize;
    if (offset > data || length > data - offset) return nullptr;
    return m_buffer.data() + kHeaderSize + offset;
}

const zk_uint8* GIEngineFileData::GetRecord(zk_int32 i) const {
    if (i < 0 || i >= m_header.recordCount) return nullptr;
    return DataAt(m_header.recordTableOffset + static_cast<zk_uint32>(i) * m_stride, m_stride);
}

// Looks for the zero pair in steps of two from the offset. The bytes 41 00 00 at the end of the
// file fail: after the pair 41 00 a single byte is left, which cannot be a terminator.
bool GIEngineFileData::HasText(zk_uint32 offset) const {
    const zk_uint8* at = DataAt(offset, 0);
    if (at == nullptr) return false;
    const zk_uint8* end = m_buffer.data() + m_buffer.size();
    for (; end - at >= 2; at += 2)
        if (at[0] == 0 && at[1] == 0) return true;
    return false;
}

std::u16string GIEngineFileData::GetText(zk_uint32 offset) const {
    std::u16string text;
    if (!HasText(offset)) return text;
    // This loop has no end check; it relies on HasText having found a terminator at the same
    // two-byte steps.
    for (const zk_uint8* at = DataAt(offset, 0); at[0] != 0 || at[1] != 0; at += 2)
        text.push_back(static_cast<char16_t>(at[0] | at[1] << 8));
    return text;
}

// A null prefix matches any stored text, but the offset must still lead to a terminated one.
bool GIEngineFileData::TextStartsWith(zk_uint32 offset, const zk_wchar* prefix) const {
    if (!HasText(offset)) return false;
    if (prefix == nullptr) return true;
    const zk_uint8* at = DataAt(offset, 0);
    for (; *prefix != 0; ++prefix, at += 2)
        if (static_cast<char16_t>(at[0] | at[1] << 8) != *prefix) return false;  // stops at the terminator
    return true;
}

bool GIEngineFileData::TextEquals(zk_uint32 offset, const zk_wchar* text) const {
    if (!TextStartsWith(offset, text)) return false;
    zk_size_t length = 0;
    if (text != nullptr)
        while (text[length] != 0) ++length;
    // The prefix matched, so the stored text has at least length units before its terminator and
    // this read stays inside the file. Stored "abc" against "ab" finds 'c' here and is not equal.
    const zk_uint8* at = DataAt(offset, 0) + 2 * length;
    return at[0] == 0 && at[1] == 0;
}

// ---- atlas info

bool GIEngineAtlasInfoData::Load(const void* bytes, zk_size_t size) {
    // Emptying first means that a refused load leaves no data from an earlier file behind.
    Clear();
    if (bytes == nullptr || size == 0) return true;
    if (size < kHeaderSize) return false;
    const GIEngineFileHeader header = ReadHeader(static_cast<const zk_uint8*>(bytes));
    if (header.versionMajor != 1 || header.versionMinor != 0) return false;
    if (!CopyFile(bytes, size, kRecordSize)) return false;
    for (zk_int32 i = 0; i < GetRecordCount(); ++i) {
        const zk_uint8* record = GetRecord(i);
        if (!HasText(GIEngineReadU32(record)) || !HasText(GIEngineReadU32(record + 4))) {
            Clear();
            return false;
        }
    }
    return true;
}

// To visit every record of one part, call again with the last result plus one. GetRecord is used
// without a null test because i stays below the count whose table CopyFile has checked.
zk_int32 GIEngineAtlasInfoData::FindRecord(const zk_wchar* partName, zk_int32 first) const {
    for (zk_int32 i = first < 0 ? 0 : first; i < GetRecordCount(); ++i)
        if (TextEquals(GIEngineReadU32(GetRecord(i)), partName)) return i;
    return -1;
}

std::u16string GIEngineAtlasInfoData::GetPartName(zk_int32 i) const {
    const zk_uint8* record = GetRecord(i);
    return record != nullptr ? GetText(GIEngineReadU32(record)) : std::u16string();
}

std::u16string GIEngineAtlasInfoData::GetMaterialName(zk_int32 i) const {
    const zk_uint8* record = GetRecord(i);
    return record != nullptr ? GetText(GIEngineReadU32(record + 4)) : std::u16string();
}

bool GIEngineAtlasInfoData::MaterialNameEquals(zk_int32 i, const zk_wchar* name) const {
    const zk_uint8* record = GetRecord(i);
    return record != nullptr && TextEquals(GIEngineReadU32(record + 4), name);
}

zk_int32 GIEngineAtlasInfoData::GetAtlasNumber(zk_int32 i) const {
    const zk_uint8* record = GetRecord(i);
    return record != nullptr ? GIEngineReadS32(record + 8) : -1;
}

// The floats lie at 0x0C to 0x1B, the end of the 28-byte record. On false, out is left untouched.
bool GIEngineAtlasInfoData::GetPlacement(zk_int32 i, zk_float32 (&out)[4]) const {
    const zk_uint8* record = GetRecord(i);
    if (record == nullptr) return false;
    for (int k = 0; k < 4; ++k) out[k] = GIEngineReadF32(record + 0x0C + 4 * k);
    return true;
}

// ---- lights

bool GIEngineLightData::Load(const void* bytes, zk_size_t size) {
    Clear();
    if (bytes == nullptr || size == 0) return true;
    if (size < kHeaderSize) return false;
    const GIEngineFileHeader header = ReadHeader(static_cast<const zk_uint8*>(bytes));
    // Version 1.2 passes and is stepped by 128 bytes, 2.0 by 192; 1.1 is refused. The stride must
    // follow the major version, or every record after the first would be read from the wrong
    // place.
    if (!IsVersionAtLeast12(header.versionMajor, header.versionMinor)) return false;
    if (!CopyFile(bytes, size, header.versionMajor >= 2 ? kRecordSizeMajor2 : kRecordSizeMajor1))
        return false;
    for (zk_int32 i = 0; i < GetRecordCount(); ++i) {
        if (!HasText(GIEngineReadU32(GetRecord(i) + kNameAt))) {
            Clear();
            return false;
        }
    }
    return true;
}

std::u16string GIEngineLightData::GetName(zk_int32 i) const {
    const zk_uint8* record = GetRecord(i);
    return record != nullptr ? GetText(GIEngineReadU32(record + kNameAt)) : std::u16string();
}

bool GIEngineLightData::IsShadowPriority(zk_int32 i) const {
    const zk_uint8* record = GetRecord(i);
    return record != nullptr && TextStartsWith(GIEngineReadU32(record + kNameAt), u"【影優先】");
}

// ---- point cloud

constexpr zk_uint32 GIEnginePointCloudData::kCells[3];

// index counts samples, not bytes: index 2 lies 56 bytes into the array.
const zk_uint8* GIEnginePointCloudGrid::GetSample(zk_int32 index) const {
    if (samples == nullptr || index < 0 || index >= sampleCount) return nullptr;
    return samples + static_cast<zk_size_t>(index) * GIEnginePointCloudData::kSampleSize;
}

// Interleaves the low ten bits of each coordinate, x lowest, so that one integer names a cell.
// Cell (3, 1, 2) gives 1 + 8 from x, 2 from y and 32 from z, which is 43. Ten bits per axis end at
// bit 29 and fit the 32-bit key.
zk_uint32 GIEnginePointCloudData::MortonKey(zk_uint32 x, zk_uint32 y, zk_uint32 z) {
    zk_uint32 key = 0;
    for (zk_uint32 bit = 0; bit < 10; ++bit)
        key |= ((x >> bit) & 1u) << (3 * bit) | ((y >> bit) & 1u) << (3 * bit + 1) |
               ((z >> bit) & 1u) << (3 * bit + 2);
    return key;
}

// Divides by the cell size that Load sets only when there are world boxes, so check HasBounds
// first. A quotient of 2.5 gives cell 2; -1 becomes 65535 and then the axis limit; a non-number
// gives cell 0.
zk_uint16 GIEnginePointCloudData::CellOf(zk_int32 axis, zk_float32 v) const {
    const zk_float32 f = (v - m_boundsMin[axis]) / m_cellSize[axis];
    // The integer part taken as 16 bits: values below the minimum wrap to large cells, which the
    // limit turns into the last one. Out-of-range and non-numbers are kept off the conversion.
    zk_int64 whole = 0;
    if (f == f)
        whole = f >= 2147483647.0f    ? 2147483647
                : f <= -2147483648.0f ? -2147483647 - 1
                                      : static_cast<zk_int64>(f);
    const zk_uint16 cell = static_cast<zk_uint16>(static_cast<zk_uint64>(whole) & 0xFFFFu);
    return cell > kCells[axis] ? static_cast<zk_uint16>(kCells[axis]) : cell;
}

bool GIEnginePointCloudData::Load(const void* bytes, zk_size_t size) {
    Clear();
    m_grids.clear();
    m_index.clear();
    m_defaultGrid = -1;
    m_hasBounds = false;
    for (int k = 0; k < 4; ++k) m_boundsMin[k] = m_boundsMax[k] = m_cellSize[k] = 0.0f;
    if (bytes == nullptr || size == 0) return true;
    if (size < kHeaderSize) return false;
    const GIEngineFileHeader header = ReadHeader(static_cast<const zk_uint8*>(bytes));
    if (!IsVersionAtLeast12(header.versionMajor, header.versionMinor)) return false;
    // Grids are kept by 16-bit index.
    if (header.recordCount > 0xFFFF || !CopyFile(bytes, size, kRecordSize)) return false;
    const auto fail = [this] {
        Clear();
        m_grids.clear();
        return false;
    };
    // Records are decoded into a local vector, so m_grids never shows a half-checked set.
    std::vector<GIEnginePointCloudGrid> grids(static_cast<zk_size_t>(GetRecordCount()));
    zk_float32 lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (zk_int32 i = 0; i < GetRecordCount(); ++i) {
        const zk_uint8* r = GetRecord(i);
        GIEnginePointCloudGrid& g = grids[static_cast<zk_size_t>(i)];
        g.nameOffset = GIEngineReadU32(r);
        g.kind = GIEngineReadS32(r + 4);
        g.sampleCount = GIEngineReadS32(r + 8);
        g.nx = GIEngineReadS32(r + 0x0C);
        g.ny = GIEngineReadS32(r + 0x10);
        g.nz = GIEngineReadS32(r + 0x14);
        for (int k = 0; k < 3; ++k) {
            g.spacing[k] = GIEngineReadF32(r + 0x18 + 4 * k);
            g.boxMin[k] = GIEngineReadF32(r + 0x24 + 4 * k);
            g.boxMax[k] = GIEngineReadF32(r + 0x30 + 4 * k);
        }
        // Every grid divides by its column height; the box grids (the kinds sampled by position)
        // index nx * ny * nz samples, so they need each dimension and the samples to cover them.
        if (!HasText(g.nameOffset) || g.sampleCount < 0 || g.ny < 1) return fail();
        if (g.kind == GIEnginePointCloudGrid::kStatic || g.kind == GIEnginePointCloudGrid::kDefault ||
            g.kind == GIEnginePointCloudGrid::kWorldBox) {
            if (g.nx < 1 || g.nz < 1) return fail();
            // In steps, so the product cannot wrap past the count.
            const zk_uint64 count = static_cast<zk_uint64>(g.sampleCount);
            // Two positive 32-bit factors cannot overflow 64 bits, and once plane is known to be
            // no larger than the count, the product with nz cannot either. A 2 by 2 by 2 grid
            // needs at least 8 samples.
            const zk_uint64 plane = static_cast<zk_uint64>(g.nx) * static_cast<zk_uint64>(g.ny);
            if (plane > count || plane * static_cast<zk_uint64>(g.nz) > count) return fail();
        }
        g.samples = DataAt(GIEngineReadU32(r + 0x3C), static_cast<zk_size_t>(g.sampleCount) * kSampleSize);
        if (g.samples == nullptr) return fail();
        if (g.kind == GIEnginePointCloudGrid::kWorldBox) {
            m_hasBounds = true;
            for (int k = 0; k < 3; ++k) {
                // Widens one box around all world boxes. The starting values are the opposite
                // extremes, so the first box replaces them.
                if (g.boxMin[k] < lo[k]) lo[k] = g.boxMin[k];
                if (g.boxMax[k] > hi[k]) hi[k] = g.boxMax[k];
            }
        } else if (g.kind == GIEnginePointCloudGrid::kDefault) {
            m_defaultGrid = i;
        }
    }
    m_grids.swap(grids);
    // Without world boxes there is nothing to index, and the bounds and cell sizes stay zero.
    if (!m_hasBounds) return true;
    for (int k = 0; k < 3; ++k) {
        // The margin keeps the cell size above zero even for a flat box. One box from 0 to 54 on x
        // gives bounds of -5 to 59 and cells of 64 / 32 = 2, so it covers cells 2 to 29.
        m_boundsMin[k] = lo[k] - kBoundsMargin;
        m_boundsMax[k] = hi[k] + kBoundsMargin;
        m_cellSize[k] = (m_boundsMax[k] - m_boundsMin[k]) / static_cast<zk_float32>(kCells[k]);
    }
    for (zk_size_t i = 0; i < m_grids.size(); ++i) {
        const GIEnginePointCloudGrid& g = m_grids[i];
        if (g.kind != GIEnginePointCloudGrid::kWorldBox) continue;
        zk_uint16 from[3], to[3];
        for (int k = 0; k < 3; ++k) {
            from[k] = CellOf(k, g.boxMin[k]);
            to[k] = CellOf(k, g.boxMax[k]);
        }
        // Both ends are included, and a box goes into every cell it touches. CellOf caps the
        // range, so one box adds at most 33 * 5 * 33 entries. Boxes are taken in ascending order,
        // which keeps each cell's list in file order.
        for (zk_uint32 x = from[0]; x <= to[0]; ++x)
            for (zk_uint32 y = from[1]; y <= to[1]; ++y)
                for (zk_uint32 z = from[2]; z <= to[2]; ++z)
                    m_index[MortonKey(x, y, z)].push_back(static_cast<zk_uint16>(i));
    }
    return true;
}

// The pointer leads into m_grids and is good until the next Load.
const GIEnginePointCloudGrid* GIEnginePointCloudData::GetGrid(zk_int32 i) const {
    return i >= 0 && static_cast<zk_size_t>(i) < m_grids.size() ? &m_grids[static_cast<zk_size_t>(i)]
                                                                : nullptr;
}

std::u16string GIEnginePointCloudData::GetGridName(zk_int32 i) const {
    const GIEnginePointCloudGrid* grid = GetGrid(i);
    return grid != nullptr ? GetText(grid->nameOffset) : std::u16string();
}

bool GIEnginePointCloudData::GridNameEquals(zk_int32 i, const zk_wchar* name) const {
    const GIEnginePointCloudGrid* grid = GetGrid(i);
    return grid != nullptr && TextEquals(grid->nameOffset, name);
}

// A listed box only shares this cell; whether a position lies inside it still has to be tested
// against its boxMin and boxMax.
const std::vector<zk_uint16>* GIEnginePointCloudData::FindCell(zk_uint32 key) const {
    const auto found = m_index.find(key);
    return found != m_index.end() ? &found->second : nullptr;
}
