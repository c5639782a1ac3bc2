// Writes DCX compressed files for tests, fuzz corpora and the sample data set. The system itself
// reads DCX files but never writes them, so this writer compresses with zlib directly and builds
// every header byte itself; nothing here depends on the class library's compression code.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

typedef std::vector<zk_uint8> Bytes;

enum class DcxAlgorithm {
    kDeflate,  // "DFLT": one zlib-format stream of the whole data
    kEdge,     // "EDGE": independent raw-deflate blocks at aligned offsets, located by an "EgdT" table
};

enum class DcxLayout {
    kDcx,       // "DCX\0" header, DCS, DCP, DCA, optional gap, data
    kDcpFirst,  // DCP, DCS, zero fill up to the profile's alignment, data (no DCA: the table travels apart)
};

struct DcxOptions {
    DcxLayout layout = DcxLayout::kDcx;
    DcxAlgorithm algorithm = DcxAlgorithm::kDeflate;
    zk_uint8 level = 9;                // compression level, also stored in the profile
    zk_uint32 version = 0x00010000;    // the DCX header's version word
    zk_uint32 gap = 0;                 // DCX layout: bytes between the DCA section and the data
    zk_uint32 extraProfileBytes = 0;   // profile bytes beyond the 32 known ones (seeded filler)
    zk_uint32 blockSize = 65536;       // Edge: uncompressed bytes per block (at most 65536)
    zk_uint16 alignment = 0;           // the profile's alignment; 0: 1 for "DFLT", 16 for "EDGE".
                                       // Edge blocks are aligned to it; a DCP-first file fills to it.
    bool alternateEdgeTable = false;   // "EgdT" in the older layout (count at 32, entries from 40)
    zk_uint32 edgeTableVersion = 0;    // with alternateEdgeTable: the version word (0: 0x00010000)
};

// A written file and where its parts lie, so tests can patch or cut it precisely.
struct DcxFile {
    Bytes bytes;
    zk_uint32 dcsOffset = 0;
    zk_uint32 dcpOffset = 0;
    zk_uint32 dcpSize = 0;
    zk_uint32 dcaOffset = 0;   // DCX layout only
    zk_uint32 dcaSize = 0;     // DCX layout only
    zk_uint32 dataOffset = 0;  // the first byte of the compressed data
    zk_uint32 compressedSize = 0;
    Bytes attribute;           // the "DCA" record ("DCA\0", size, table); the DCA section itself
                               // in the DCX layout, handed to the reader by the caller otherwise
};

// Big-endian field offsets of the DCX layout.
constexpr zk_uint32 kDcxVersionOffset = 4;
constexpr zk_uint32 kDcxValueAOffset = 16;
constexpr zk_uint32 kDcxValueBOffset = 20;
constexpr zk_uint32 kDcxHeaderSize = 24;
// Offsets inside a profile (DCP section) and a DCS section.
constexpr zk_uint32 kProfileAlgorithmOffset = 4;
constexpr zk_uint32 kProfileSizeOffset = 8;
constexpr zk_uint32 kProfileLevelOffset = 12;
constexpr zk_uint32 kProfileAlignmentOffset = 28;
constexpr zk_uint32 kDcsUncompressedOffset = 4;
constexpr zk_uint32 kDcsCompressedOffset = 8;

DcxFile WriteDcx(const Bytes& data, const DcxOptions& options = {});

// The pieces, for tests of the compression streams on their own.
// One zlib-format stream (RFC 1950) of the data.
Bytes DeflateZlib(const Bytes& data, int level);
// Edge blocks and their "EgdT" record, as the DCX layout stores them.
struct EdgeImage {
    Bytes blocks;
    Bytes attribute;
    zk_uint32 blockCount = 0;
};
EdgeImage DeflateEdge(const Bytes& data, const DcxOptions& options);

// Seeded test data. kRandom does not compress; kText compresses well; kZeros is the extreme.
enum class DataKind { kRandom, kText, kZeros };
Bytes SeededBytes(zk_size_t size, zk_uint32 seed, DataKind kind);

// Field helpers for corrupting files.
void PutBigEndian32(Bytes& bytes, zk_size_t offset, zk_uint32 value);
void PutBigEndian16(Bytes& bytes, zk_size_t offset, zk_uint16 value);
zk_uint32 GetBigEndian32(const Bytes& bytes, zk_size_t offset);
Bytes Truncated(const Bytes& bytes, zk_size_t keep);

// Writes bytes to a file; false when the file cannot be written.
bool WriteFileBytes(const std::string& path, const Bytes& bytes);

}  // namespace ZKTest
