// The baked global-illumination data of a map: the light list (".btl"), the atlas placement of the
// map parts' GI light maps (".btab") and the irradiance grids that light movable things
// (".btpb"). The three files share one little-endian container: a 0x3C-byte header (version,
// record count, record-table offset, record size) and a data area that every offset counts from.
//
// The files come from outside, so a load copies the bytes and checks every count, record, name
// and sample array against them: offsets stay 32-bit offsets read through bounds-checked
// accessors, and a file with anything outside it is refused whole. A load is O(size) (the point
// cloud adds O(boxes * cells) for its index); queries never allocate. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

struct GIEngineFileHeader {
    zk_uint32 versionMajor = 0;
    zk_uint32 versionMinor = 0;
    zk_int32 recordCount = 0;
    zk_uint32 recordTableOffset = 0;
    zk_uint32 recordSize = 0;
};

// What the three data objects share: the reference count, the allocator they go back to, the
// copied file and its header.
class GIEngineFileData : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr zk_uint32 kHeaderSize = 0x3C;

    explicit GIEngineFileData(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~GIEngineFileData() override = default;
    // Back to the allocator it was made on (the default heap without one).
    void DeleteSelf() override;

    bool IsEmpty() const { return m_buffer.empty(); }
    zk_size_t GetSize() const { return m_buffer.size(); }
    const GIEngineFileHeader& GetHeader() const { return m_header; }
    // The file's kHeaderSize header bytes as read; null while empty.
    const zk_uint8* GetHeaderBytes() const { return m_buffer.size() >= kHeaderSize ? m_buffer.data() : nullptr; }
    zk_int32 GetRecordCount() const { return m_header.recordCount; }
    zk_uint32 GetRecordStride() const { return m_stride; }
    // Record i's stride bytes; null outside the records.
    const zk_uint8* GetRecord(zk_int32 i) const;
    // Whether the text at the data-area offset is an even-sized zero-terminated UTF-16 text wholly
    // inside the file.
    bool HasText(zk_uint32 offset) const;
    // The text at a data-area offset; empty when it is not wholly inside the file.
    std::u16string GetText(zk_uint32 offset) const;
    // Whether the text at the offset equals text exactly (null text: only an empty stored text).
    bool TextEquals(zk_uint32 offset, const zk_wchar* text) const;
    bool TextStartsWith(zk_uint32 offset, const zk_wchar* prefix) const;

    // (major, minor) at least (1, 2).
    static bool IsVersionAtLeast12(zk_uint32 major, zk_uint32 minor) {
        return major >= 2 || (major == 1 && minor >= 2);
    }

protected:
    void Clear();
    // Checks the header and that the table of count records of stride bytes lies in the file,
    // then keeps a copy of the bytes. False (nothing kept) otherwise.
    bool CopyFile(const void* bytes, zk_size_t size, zk_uint32 stride);
    // Bytes at a data-area offset, length bytes long; null when any is outside the file.
    const zk_uint8* DataAt(zk_uint32 offset, zk_size_t length) const;
    static GIEngineFileHeader ReadHeader(const zk_uint8* p);

    ZKKR::ZKAllocator* m_allocator;
    std::vector<zk_uint8> m_buffer;
    GIEngineFileHeader m_header;
    zk_uint32 m_stride = 0;
};

zk_uint32 GIEngineReadU32(const zk_uint8* p);
zk_int32 GIEngineReadS32(const zk_uint8* p);
zk_float32 GIEngineReadF32(const zk_uint8* p);

class GIEngineAtlasInfoData : public GIEngineFileData {
public:
    static constexpr zk_uint32 kRecordSize = 28;
    using GIEngineFileData::GIEngineFileData;

    // Null bytes or size 0: empty and true. Only version 1.0 is read.
    bool Load(const void* bytes, zk_size_t size);
    // The first record at or after first whose part name is name exactly; -1 for none.
    zk_int32 FindRecord(const zk_wchar* partName, zk_int32 first) const;
    std::u16string GetPartName(zk_int32 i) const;
    std::u16string GetMaterialName(zk_int32 i) const;
    bool MaterialNameEquals(zk_int32 i, const zk_wchar* name) const;
    zk_int32 GetAtlasNumber(zk_int32 i) const;
    // The four floats of the record's placement, first to fourth; false outside the records.
    bool GetPlacement(zk_int32 i, zk_float32 (&out)[4]) const;
};

class GIEngineLightData : public GIEngineFileData {
public:
    static constexpr zk_uint32 kRecordSizeMajor1 = 128;
    static constexpr zk_uint32 kRecordSizeMajor2 = 192;
    static constexpr zk_uint32 kNameAt = 0x10;
    using GIEngineFileData::GIEngineFileData;

    // Null bytes or size 0: empty and true. Versions (1, 2) and above; records of 128 bytes for
    // major 1 and 192 for major 2 or more.
    bool Load(const void* bytes, zk_size_t size);
    std::u16string GetName(zk_int32 i) const;
    // The name begins with "【影優先】".
    bool IsShadowPriority(zk_int32 i) const;
};

// One grid record of a point-cloud file, read once at load.
struct GIEnginePointCloudGrid {
    enum Kind : zk_int32 { kStatic = 0, kNaviMesh = 1, kDefault = 2, kWorldBox = 3 };
    zk_uint32 nameOffset = 0;
    zk_int32 kind = 0;
    zk_int32 sampleCount = 0;
    zk_int32 nx = 0, ny = 0, nz = 0;
    zk_float32 spacing[3] = {};
    zk_float32 boxMin[3] = {};
    zk_float32 boxMax[3] = {};
    // sampleCount packed samples inside the loaded file.
    const zk_uint8* samples = nullptr;

    const zk_uint8* GetSample(zk_int32 index) const;
};

class GIEnginePointCloudData : public GIEngineFileData {
public:
    static constexpr zk_uint32 kRecordSize = 64;
    static constexpr zk_uint32 kSampleSize = 28;
    static constexpr zk_uint32 kCells[3] = {32, 4, 32};
    static constexpr zk_float32 kBoundsMargin = 5.0f;
    using GIEngineFileData::GIEngineFileData;

    // Null bytes or size 0: empty and true. Versions (1, 2) and above. Refused too: a grid with a
    // dimension under 1, one whose samples do not cover nx * ny * nz (or, over a navigation mesh,
    // one column), a name or sample array outside the file, or more than 65535 grids.
    bool Load(const void* bytes, zk_size_t size);

    const GIEnginePointCloudGrid* GetGrid(zk_int32 i) const;
    const std::vector<GIEnginePointCloudGrid>& GetGrids() const { return m_grids; }
    std::u16string GetGridName(zk_int32 i) const;
    bool GridNameEquals(zk_int32 i, const zk_wchar* name) const;
    // The last kind-2 grid, or -1.
    zk_int32 GetDefaultGrid() const { return m_defaultGrid; }
    // Whether any world box (kind 3) set the index bounds.
    bool HasBounds() const { return m_hasBounds; }
    const zk_float32* GetBoundsMin() const { return m_boundsMin; }
    const zk_float32* GetBoundsMax() const { return m_boundsMax; }
    const zk_float32* GetCellSize() const { return m_cellSize; }
    // The cell of an area-relative coordinate on one axis: the integer part of (v - minimum) /
    // cell size as an unsigned 16-bit value, limited to the cell count (so up to 32 or 4).
    zk_uint16 CellOf(zk_int32 axis, zk_float32 v) const;
    static zk_uint32 MortonKey(zk_uint32 x, zk_uint32 y, zk_uint32 z);
    // The world boxes under the key, in file order; null for none.
    const std::vector<zk_uint16>* FindCell(zk_uint32 key) const;
    zk_size_t GetCellListCount() const { return m_index.size(); }

private:
    std::vector<GIEnginePointCloudGrid> m_grids;
    std::map<zk_uint32, std::vector<zk_uint16>> m_index;
    zk_int32 m_defaultGrid = -1;
    bool m_hasBounds = false;
    zk_float32 m_boundsMin[4] = {};
    zk_float32 m_boundsMax[4] = {};
    zk_float32 m_cellSize[4] = {};
};
