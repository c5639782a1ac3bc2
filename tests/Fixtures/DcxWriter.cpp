/*
 * Compresses test data with zlib and wraps it in big-endian DCX sections, noting where each part
 * lands. WriteDcx drives the work: it compresses first, through DeflateZlib or DeflateEdge,
 * because the section sizes and offsets depend on the result. It then builds the profile and DCS
 * records and lays them out in one of two orders. Filler comes from SeededBytes with fixed seeds,
 * so equal input and options give equal files with the same zlib. The Put, Get and Truncated
 * helpers work on finished bytes and share no state with the writer.
 */
#include "Fixtures/DcxWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKTest {

namespace {

// The pointer is taken after the resize, since growing the vector may move its buffer.
void AppendBigEndian32(Bytes& out, zk_uint32 value) {
    out.resize(out.size() + 4);
    ZKUT::StoreBigEndian32(out.data() + out.size() - 4, value);
}

// The array type admits only literals of four characters plus the terminator. "DCP\0" therefore
// keeps its own zero byte and loses just the terminator.
void AppendTag(Bytes& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

// The profile, the Edge block padding and the DCP-first fill all take their alignment from here,
// so the stored value matches the one applied.
zk_uint16 EffectiveAlignment(const DcxOptions& options) {
    if (options.alignment != 0) return options.alignment;
    return options.algorithm == DcxAlgorithm::kEdge ? 16 : 1;
}

// Raw deflate (RFC 1951) of one block; the fixture's own, so tests never compare the code under
// test with itself.
Bytes DeflateRaw(const zk_uint8* data, zk_size_t size, int level) {
    z_stream z{};
    // Negative window bits make zlib leave out its header and checksum, giving bare deflate data
    // with a 32 KB window.
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // The buffer covers zlib's worst case, so a single Z_FINISH call can complete the stream. A
    // result other than Z_STREAM_END is thrown as an error.
    Bytes out(deflateBound(&z, uLong(size)) + 16);
    z.next_in = const_cast<Bytes::value_type*>(data);
    z.avail_in = uInt(size);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    // The result is held until deflateEnd has run, so a failed compression still releases zlib's
    // state before the throw.
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

// Emits the 32 fixed bytes, then the seeded extra ones. The size word counts the whole section,
// its tag included: 5 extra bytes make it 37.
Bytes Profile(const DcxOptions& options) {
    Bytes p;
    AppendTag(p, "DCP\0");
    AppendTag(p, options.algorithm == DcxAlgorithm::kEdge ? "EDGE" : "DFLT");
    AppendBigEndian32(p, 32 + options.extraProfileBytes);
    p.push_back(options.level);
    p.push_back(options.algorithm == DcxAlgorithm::kEdge ? 1 : 0);  // seek-table flag
    p.push_back(0);
    p.push_back(0);
    AppendBigEndian32(p, options.algorithm == DcxAlgorithm::kEdge ? options.blockSize : 0);
    p.insert(p.end(), 8, 0);
    const zk_uint16 alignment = EffectiveAlignment(options);
    p.push_back(zk_uint8(alignment >> 8));
    p.push_back(zk_uint8(alignment));
    p.push_back(0x01);
    p.push_back(0x00);
    const Bytes extra = SeededBytes(options.extraProfileBytes, 0xDC9u, DataKind::kRandom);
    p.insert(p.end(), extra.begin(), extra.end());
    return p;
}

Bytes Dcs(zk_uint32 uncompressed, zk_uint32 compressed) {
    Bytes s;
    AppendTag(s, "DCS\0");
    AppendBigEndian32(s, uncompressed);
    AppendBigEndian32(s, compressed);
    return s;
}

}  // namespace

// size goes in as the buffer's capacity and comes back as the bytes written, hence the second
// resize.
Bytes DeflateZlib(const Bytes& data, int level) {
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), uLong(data.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

// Each block is compressed on its own, so it can be unpacked without its neighbours. Data of
// 150000 bytes with 65536-byte blocks gives lengths 65536, 65536 and 18928, the last stored as
// lastLength. Empty data gives no blocks, a count of 0 and a last length of 0.
EdgeImage DeflateEdge(const Bytes& data, const DcxOptions& options) {
    // A zero block size must be refused before the loop, which advances by it and would never end.
    if (options.blockSize == 0 || options.blockSize > 65536)
        throw std::invalid_argument("Edge block size must be 1 to 65536");
    const zk_uint32 alignment = EffectiveAlignment(options);
    struct Entry {
        zk_uint64 offset;
        zk_uint32 length;
        bool deflated;
    };
    std::vector<Entry> entries;
    EdgeImage image;
    zk_uint32 lastLength = 0;
    for (zk_size_t start = 0; start < data.size(); start += options.blockSize) {
        const zk_size_t length = std::min<zk_size_t>(options.blockSize, data.size() - start);
        Bytes block = DeflateRaw(data.data() + start, length, options.level);
        // A block that deflate made larger is stored raw, so no stored length exceeds the block's
        // own. A tie stays deflated, so the flag, not the length, tells the two kinds apart.
        const bool deflated = block.size() <= length;
        if (!deflated) block.assign(data.begin() + start, data.begin() + start + length);
        // The offset must be read before the block is appended. It is already aligned, because the
        // previous pass padded the buffer; the length leaves the padding out.
        entries.push_back({image.blocks.size(), zk_uint32(block.size()), deflated});
        image.blocks.insert(image.blocks.end(), block.begin(), block.end());
        // Rounds up to the next multiple: 100 bytes at alignment 16 become 112. The last block is
        // padded too, and that padding counts in the file's compressed size.
        if (alignment > 1)
            image.blocks.resize((image.blocks.size() + alignment - 1) / alignment * alignment, 0);
        lastLength = zk_uint32(length);
    }
    image.blockCount = zk_uint32(entries.size());

    Bytes& t = image.attribute;
    const zk_uint32 count = image.blockCount;
    AppendTag(t, "DCA\0");
    if (!options.alternateEdgeTable) {
        // The 44 bytes are the 8 of the DCA tag and size plus the table's 36-byte header. Three
        // blocks give 92 here and 84 in the table's own size word, which starts counting at
        // "EgdT".
        AppendBigEndian32(t, 44 + 16 * count);
        AppendTag(t, "EgdT");
        AppendBigEndian32(t, 0x00010100);
        AppendBigEndian32(t, 36);
        AppendBigEndian32(t, 16);
        AppendBigEndian32(t, options.blockSize);
        AppendBigEndian32(t, lastLength);
        AppendBigEndian32(t, 36 + 16 * count);
        AppendBigEndian32(t, count);
        t.push_back(zk_uint8(alignment >> 8));
        t.push_back(zk_uint8(alignment));
        t.push_back(0);
        t.push_back(0);
    } else {
        // The older layout: block size at 24, count at 32, alignment at 36, entries from 40.
        AppendBigEndian32(t, 40 + 16 * count);
        AppendTag(t, "EgdT");
        AppendBigEndian32(t, options.edgeTableVersion != 0 ? options.edgeTableVersion : 0x00010000);
        AppendBigEndian32(t, 32);
        AppendBigEndian32(t, 16);
        AppendBigEndian32(t, options.blockSize);
        AppendBigEndian32(t, lastLength);
        AppendBigEndian32(t, count);
        t.push_back(zk_uint8(alignment >> 8));
        t.push_back(zk_uint8(alignment));
        t.push_back(0);
        t.push_back(0);
    }
    // Each entry takes 16 bytes: a 64-bit offset with the high word first, the length and the
    // flag. Offsets count from the first block, not from the start of the file.
    for (const Entry& e : entries) {
        AppendBigEndian32(t, zk_uint32(e.offset >> 32));
        AppendBigEndian32(t, zk_uint32(e.offset));
        AppendBigEndian32(t, e.length);
        AppendBigEndian32(t, e.deflated ? 1 : 0);
    }
    return image;
}

DcxFile WriteDcx(const Bytes& data, const DcxOptions& options) {
    DcxFile file;
    Bytes compressed;
    if (options.algorithm == DcxAlgorithm::kEdge) {
        EdgeImage image = DeflateEdge(data, options);
        compressed = std::move(image.blocks);
        file.attribute = std::move(image.attribute);
    } else {
        compressed = DeflateZlib(data, options.level);
        // A deflate file has no block table, so its record is just the tag and a size of 8 that
        // counts both words.
        AppendTag(file.attribute, "DCA\0");
        AppendBigEndian32(file.attribute, 8);
    }
    file.compressedSize = zk_uint32(compressed.size());
    const Bytes profile = Profile(options);
    const Bytes dcs = Dcs(zk_uint32(data.size()), file.compressedSize);
    file.dcpSize = zk_uint32(profile.size());
    Bytes& out = file.bytes;

    if (options.layout == DcxLayout::kDcx) {
        // With default options the DCS lies at 24, the profile at 36, the DCA at 68 and the data
        // at 76. These sums must follow the order of the inserts below.
        file.dcsOffset = kDcxHeaderSize;
        file.dcpOffset = file.dcsOffset + 12;
        file.dcaOffset = file.dcpOffset + file.dcpSize;
        file.dcaSize = zk_uint32(file.attribute.size());
        file.dataOffset = file.dcaOffset + file.dcaSize + options.gap;
        // The words at 8 and 12 are read by nobody; they name the DCS and DCP offsets. A is the
        // DCA section's offset and B the data's, so B - A - (DCA size) is the gap.
        AppendTag(out, "DCX\0");
        AppendBigEndian32(out, options.version);
        AppendBigEndian32(out, file.dcsOffset);
        AppendBigEndian32(out, file.dcpOffset);
        AppendBigEndian32(out, file.dcaOffset);
        AppendBigEndian32(out, file.dataOffset);
        out.insert(out.end(), dcs.begin(), dcs.end());
        out.insert(out.end(), profile.begin(), profile.end());
        out.insert(out.end(), file.attribute.begin(), file.attribute.end());
        const Bytes gap = SeededBytes(options.gap, 0x6A9u, DataKind::kRandom);
        out.insert(out.end(), gap.begin(), gap.end());
    } else {
        // This layout leaves the DCA offset and size at 0 and uses neither version nor gap. An
        // Edge table reaches the caller only through file.attribute.
        file.dcpOffset = 0;
        file.dcsOffset = file.dcpSize;
        // The fill is measured on (profile size + 12) taken as a 16-bit value.
        const zk_uint32 alignment = EffectiveAlignment(options);
        // A 32-byte profile ends the headers at 44, so alignment 16 needs 4 fill bytes and the
        // data starts at 48. The 16-bit cut changes the fill only for sizes past 65535 with an
        // alignment that does not divide 65536.
        const zk_uint16 headerEnd = zk_uint16(file.dcpSize + 12);
        zk_uint32 fill = 0;
        if (alignment > 1 && headerEnd % alignment != 0) fill = alignment - headerEnd % alignment;
        file.dataOffset = file.dcsOffset + 12 + fill;
        out.insert(out.end(), profile.begin(), profile.end());
        out.insert(out.end(), dcs.begin(), dcs.end());
        out.insert(out.end(), fill, 0);
    }
    out.insert(out.end(), compressed.begin(), compressed.end());
    return file;
}

// The C++ standard fixes the mt19937 sequence, so a seed yields the same bytes with every standard
// library.
Bytes SeededBytes(zk_size_t size, zk_uint32 seed, DataKind kind) {
    Bytes out(size, 0);
    if (kind == DataKind::kZeros) return out;
    std::mt19937 random(seed);
    if (kind == DataKind::kRandom) {
        for (auto& b : out) b = zk_uint8(random());
        return out;
    }
    static const char* const kWords[] = {"alpha ", "beta ",  "gamma ", "delta ", "stream ", "block ",
                                         "table ", "entry ", "heap ",  "data ",  "read\n",  "write\n"};
    zk_size_t at = 0;
    while (at < size) {
        const char* word = kWords[random() % (sizeof(kWords) / sizeof(kWords[0]))];
        // The size test inside the loop cuts the last word short, so the output has exactly the
        // requested length.
        for (const char* c = word; *c != 0 && at < size; ++c) out[at++] = zk_uint8(*c);
    }
    return out;
}

void PutBigEndian32(Bytes& bytes, zk_size_t offset, zk_uint32 value) {
    (void)bytes.at(offset + 3);  // throws when the field does not fit
    ZKUT::StoreBigEndian32(bytes.data() + offset, value);
}

void PutBigEndian16(Bytes& bytes, zk_size_t offset, zk_uint16 value) {
    (void)bytes.at(offset + 1);
    ZKUT::StoreBigEndian16(bytes.data() + offset, value);
}

// Like the two writers above, this throws std::out_of_range for a field that passes the end.
zk_uint32 GetBigEndian32(const Bytes& bytes, zk_size_t offset) {
    (void)bytes.at(offset + 3);
    return ZKUT::LoadBigEndian32(bytes.data() + offset);
}

// A keep beyond the size returns a whole copy.
Bytes Truncated(const Bytes& bytes, zk_size_t keep) {
    return Bytes(bytes.begin(), bytes.begin() + std::min(keep, bytes.size()));
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    // An empty vector may have no buffer at all, and fwrite takes none, even for no bytes.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // because buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace ZKTest
