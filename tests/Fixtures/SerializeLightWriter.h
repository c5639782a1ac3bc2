// Writes serialize-light files for tests and fuzz corpora: the 24-byte basic header with the "KWSL"
// case forms, the extended header (8 bytes per type and 36), the type runs, the pointer region and
// the 2-, 4- and 8-byte regions, in either byte order.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// A value at a byte offset of an instance; written in the file's byte order with its width (1, 2,
// 4 or 8).
struct LightField {
    zk_uint32 offset;
    zk_uint32 width;
    zk_uint64 value;
};

struct LightType {
    zk_uint32 size;       // the size of one instance in the file
    zk_uint32 alignment;  // the start of the type's run (0 means 4), as the reader's registered type
    std::vector<std::vector<LightField>> instances;
};

// Where Build puts each part of the data block.
struct LightLayout {
    std::vector<zk_uint32> runs;  // start of each type's run
    zk_uint32 pointerRegion = 0;
    zk_uint32 region2 = 0;
    zk_uint32 region4 = 0;
    zk_uint32 region8 = 0;
    zk_uint32 tail = 0;
    zk_uint32 dataSize = 0;

    zk_uint32 Instance(const std::vector<LightType>& types, size_t type, size_t index) const {
        return runs[type] + static_cast<zk_uint32>(index) * types[type].size;
    }
};

class SerializeLightWriter {
public:
    bool bigEndian = false;
    bool pointers64 = false;
    zk_uint32 headerVersion = 1;
    zk_uint32 fileVersion = 2;
    zk_uint32 requiredVersion = 2;
    std::vector<LightType> types;       // type 0 is the root type; its first instance the root
    std::vector<zk_uint32> pointerRegion;  // offsets into the block, 0xFFFFFFFF for null
    std::vector<zk_uint16> region2;
    std::vector<zk_uint32> region4;
    std::vector<zk_uint64> region8;
    // Bytes after the regions, copied as they stand in either byte order (runs of single bytes).
    std::vector<zk_uint8> tail;

    LightLayout Layout() const;
    // The whole file.
    Bytes Build() const;
    // The data block alone, as a little-endian reader holds it after loading.
    Bytes BuildData() const;
    // Offsets of the basic header's words and of the extended header's first word.
    static constexpr zk_uint32 kExtendedSizeOffset = 16;
    static constexpr zk_uint32 kDataSizeOffset = 20;
    static constexpr zk_uint32 kExtendedHeaderOffset = 24;

    // Rewrites the 32-bit word at offset of a built file in the writer's byte order.
    void PatchWord(Bytes& file, zk_uint32 offset, zk_uint32 value) const;
};

}  // namespace ZKTest
