/*
 * Lays out BMP and F2TR images byte by byte in little-endian order, and hands whole binders to
 * Binder4Writer. The Put helpers write into bytes that already exist, so each writer sizes its
 * buffer before filling it. The F2TR writer reserves header and tables first, then appends the
 * lists and records their offsets in the tables as it goes.
 */
#include "Fixtures/FaceGenResourceWriters.h"

#include <cstring>

#include "Fixtures/Binder4Writer.h"

namespace ZKTest {

namespace FaceGenResourceWritersDetail {

// Keeps only the low 16 bits of value; at + 1 must already lie inside out.
void Put16(Bytes& out, zk_size_t at, zk_uint32 value) {
    out[at] = static_cast<zk_uint8>(value);
    out[at + 1] = static_cast<zk_uint8>(value >> 8);
}

void Put32(Bytes& out, zk_size_t at, zk_uint32 value) {
    Put16(out, at, value & 0xFFFF);
    Put16(out, at + 2, value >> 16);
}

// Stores the float's bit pattern, not a converted integer.
void PutF32(Bytes& out, zk_size_t at, float value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, 4);
    Put32(out, at, bits);
}

}  // namespace FaceGenResourceWritersDetail

Bytes WriteFaceGenBmp(zk_int32 width, zk_int32 height, const Bytes& pixels) {
    using namespace FaceGenResourceWritersDetail;
    const zk_size_t rowBytes = width > 0 ? static_cast<zk_size_t>(width) * 3 : 0;
    // Rounds up to a multiple of 4: width 3 gives 9 bytes of pixels in a 12-byte row.
    const zk_size_t fileRow = (rowBytes + 3) & ~zk_size_t(3);
    const zk_size_t rows = height > 0 ? static_cast<zk_size_t>(height) : 0;
    Bytes out(54 + fileRow * rows, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<zk_uint32>(out.size()));
    Put32(out, 10, 54);
    Put32(out, 14, 40);
    // The dimensions go in as given, so a zero or negative one stays in the header while no pixel
    // data follows.
    Put32(out, 18, static_cast<zk_uint32>(width));
    Put32(out, 22, static_cast<zk_uint32>(height));
    Put16(out, 26, 1);
    Put16(out, 28, 24);
    Put32(out, 34, static_cast<zk_uint32>(fileRow * rows));
    for (zk_size_t row = 0; row < rows; ++row) {
        // File row 0 takes the last source row: with 4 rows, file row 0 reads source row 3. Pixels
        // missing from a short source stay zero.
        const zk_size_t source = (rows - 1 - row) * rowBytes;
        for (zk_size_t i = 0; i < rowBytes && source + i < pixels.size(); ++i) out[54 + row * fileRow + i] = pixels[source + i];
    }
    return out;
}

Bytes WriteF2tr(const F2trSpec& spec) {
    using namespace FaceGenResourceWritersDetail;
    const bool hasTable2 = spec.version >= 2;
    const zk_size_t table1 = 20;
    const zk_size_t table2 = table1 + 12 * spec.meshes.size();
    // The cursor is where the next list goes. Two meshes and one point set at version 2 put table
    // 2 at 44 and the first list at 60; below version 2 there is no second table, and the first
    // list starts at 44.
    zk_size_t cursor = table2 + (hasTable2 ? 16 * spec.pointSets.size() : 0);
    Bytes out(cursor, 0);
    std::memcpy(out.data(), "F2TR", 4);
    Put16(out, 6, spec.version);
    Put16(out, 10, static_cast<zk_uint32>(table1));
    Put16(out, 12, static_cast<zk_uint32>(spec.meshes.size()));
    Put16(out, 16, hasTable2 ? static_cast<zk_uint32>(spec.pointSets.size()) : 0);
    for (zk_size_t m = 0; m < spec.meshes.size(); ++m) {
        const auto& indices = spec.meshes[m].indices;
        const zk_size_t entry = table1 + 12 * m;
        Put32(out, entry, static_cast<zk_uint32>(cursor));
        Put32(out, entry + 4, static_cast<zk_uint32>(cursor));
        Put16(out, entry + 8, static_cast<zk_uint32>(indices.size()));
        // Growing may move the buffer, so entries and lists are addressed by offset throughout. A
        // mesh of 3 indices at 60 moves the cursor to 66, with no padding before the next list.
        out.resize(cursor + 2 * indices.size());
        for (zk_size_t v = 0; v < indices.size(); ++v) Put16(out, cursor + 2 * v, indices[v]);
        cursor = out.size();
    }
    for (zk_size_t s = 0; hasTable2 && s < spec.pointSets.size(); ++s) {
        const auto& set = spec.pointSets[s];
        const zk_size_t entry = table2 + 16 * s;
        Put32(out, entry, static_cast<zk_uint32>(cursor));
        Put32(out, entry + 4, static_cast<zk_uint32>(cursor));
        Put16(out, entry + 8, static_cast<zk_uint32>(set.points.size()));
        out[entry + 10] = set.moveSet;
        // Each point takes 16 bytes: three floats, then the vertex number.
        out.resize(cursor + 16 * set.points.size());
        for (zk_size_t p = 0; p < set.points.size(); ++p) {
            PutF32(out, cursor + 16 * p, set.points[p].x);
            PutF32(out, cursor + 16 * p + 4, set.points[p].y);
            PutF32(out, cursor + 16 * p + 8, set.points[p].z);
            Put32(out, cursor + 16 * p + 12, static_cast<zk_uint32>(set.points[p].vertex));
        }
        cursor = out.size();
    }
    return out;
}

Bytes WriteFaceBinder(const std::vector<std::pair<std::string, Bytes>>& entries) {
    Binder4Writer writer;
    zk_uint32 id = 0;
    // Ids count up from 0 in the order of the entries given.
    for (const auto& entry : entries) writer.AddEntry(entry.first, entry.second, kBinder4EntryPresent, id++);
    return writer.Build().bytes;
}

Bytes WriteFaceBinderWithShortEntry(const std::vector<std::pair<std::string, Bytes>>& entries,
                                    zk_size_t shortIndex, zk_uint32 extra) {
    Binder4Writer writer;
    zk_uint32 id = 0;
    for (const auto& entry : entries) {
        writer.AddEntry(entry.first, entry.second, kBinder4EntryPresent | kBinder4EntryCompressed, id++);
    }
    Binder4File file = writer.Build();
    for (zk_size_t record = 0; record < file.recordOrder.size(); ++record) {
        // Records may stand in another order than the entries, so the one to change is found
        // through recordOrder. A shortIndex that matches no entry leaves the binder unchanged.
        if (file.recordOrder[record] != shortIndex) continue;
        // The uncompressed size sits 16 bytes into the record.
        const zk_size_t field = 64 + record * file.entrySize + 16;
        // Only the stated size changes, not the stream: an entry of 200 bytes with extra 100
        // states 300.
        FaceGenResourceWritersDetail::Put32(
            file.bytes, field, static_cast<zk_uint32>(entries[shortIndex].second.size()) + extra);
    }
    return file.bytes;
}

}  // namespace ZKTest
