/*
 * Turns the writer's types, regions and tail into the bytes of a serialize-light file. Layout
 * first fixes where each part goes, from sizes and counts alone; BuildBlock then fills a block of
 * that size, and Build puts the headers before it. Since nothing is cached, each call reflects the
 * writer's current fields, and offsets taken from an earlier Layout hold only while sizes and
 * counts stay the same.
 */
#include "Fixtures/SerializeLightWriter.h"

namespace ZKTest {

namespace SerializeLightWriterDetail {

// Rounds up to a multiple: 57 with alignment 8 gives 64 / 8 * 8 = 64, and 56 stays 56. The default
// of 4 also keeps a zero from reaching the division.
inline zk_uint32 AlignTo(zk_uint32 position, zk_uint32 alignment) {
    if (alignment == 0) alignment = 4;
    return (position + alignment - 1) / alignment * alignment;
}

// Writes the low width bytes of value. 0x1234 with width 2 becomes 12 34 in big-endian order and
// 34 12 in little-endian; higher bits are dropped.
inline void PutValue(zk_uint8* at, zk_uint32 width, zk_uint64 value, bool bigEndian) {
    for (zk_uint32 i = 0; i < width; ++i) {
        const zk_uint32 shift = 8 * (bigEndian ? width - 1 - i : i);
        at[i] = static_cast<zk_uint8>(value >> shift);
    }
}

inline void AppendWord(Bytes& out, zk_uint32 value, bool bigEndian) {
    const size_t at = out.size();
    out.resize(at + 4);
    PutValue(out.data() + at, 4, value, bigEndian);
}

}  // namespace SerializeLightWriterDetail

LightLayout SerializeLightWriter::Layout() const {
    using SerializeLightWriterDetail::AlignTo;
    LightLayout layout;
    zk_uint32 position = 0;
    // A type without instances still gets a run entry, so that runs keeps the same indices as
    // types, but it adds nothing beyond alignment.
    for (const LightType& type : types) {
        position = AlignTo(position, type.alignment);
        layout.runs.push_back(position);
        position += type.size * static_cast<zk_uint32>(type.instances.size());
    }
    layout.pointerRegion = AlignTo(position, 4);
    position = layout.pointerRegion + 4 * static_cast<zk_uint32>(pointerRegion.size());
    layout.region2 = AlignTo(position, 2);
    position = layout.region2 + 2 * static_cast<zk_uint32>(region2.size());
    layout.region4 = AlignTo(position, 4);
    position = layout.region4 + 4 * static_cast<zk_uint32>(region4.size());
    layout.region8 = AlignTo(position, 8);
    // The tail holds single bytes and so follows the 8-byte region without padding; the data size
    // is not rounded up either.
    layout.tail = layout.region8 + 8 * static_cast<zk_uint32>(region8.size());
    layout.dataSize = layout.tail + static_cast<zk_uint32>(tail.size());
    return layout;
}

namespace SerializeLightWriterDetail {

inline Bytes BuildBlock(const SerializeLightWriter& writer, const LightLayout& layout, bool bigEndian) {
    // Starting from zeros makes alignment gaps, and instance bytes that no field covers, read as
    // zero.
    Bytes data(layout.dataSize, 0);
    for (size_t t = 0; t < writer.types.size(); ++t) {
        const LightType& type = writer.types[t];
        for (size_t i = 0; i < type.instances.size(); ++i) {
            zk_uint8* instance = data.data() + layout.Instance(writer.types, t, i);
            // Fields are written in list order, so where two overlap the later one wins.
            for (const LightField& field : type.instances[i]) PutValue(instance + field.offset, field.width, field.value, bigEndian);
        }
    }
    for (size_t i = 0; i < writer.pointerRegion.size(); ++i) {
        PutValue(data.data() + layout.pointerRegion + 4 * i, 4, writer.pointerRegion[i], bigEndian);
    }
    for (size_t i = 0; i < writer.region2.size(); ++i) PutValue(data.data() + layout.region2 + 2 * i, 2, writer.region2[i], bigEndian);
    for (size_t i = 0; i < writer.region4.size(); ++i) PutValue(data.data() + layout.region4 + 4 * i, 4, writer.region4[i], bigEndian);
    for (size_t i = 0; i < writer.region8.size(); ++i) PutValue(data.data() + layout.region8 + 8 * i, 8, writer.region8[i], bigEndian);
    for (size_t i = 0; i < writer.tail.size(); ++i) data[layout.tail + i] = writer.tail[i];
    return data;
}

}  // namespace SerializeLightWriterDetail

Bytes SerializeLightWriter::BuildData() const {
    return SerializeLightWriterDetail::BuildBlock(*this, Layout(), false);
}

Bytes SerializeLightWriter::Build() const {
    using SerializeLightWriterDetail::AppendWord;
    const LightLayout layout = Layout();
    Bytes file;
    file.push_back(bigEndian ? 'K' : 'k');
    // The flag changes this letter only; pointers in the block remain 32-bit offsets.
    file.push_back(pointers64 ? 'w' : 'W');
    file.push_back('S');
    file.push_back('L');
    AppendWord(file, headerVersion, bigEndian);
    AppendWord(file, fileVersion, bigEndian);
    AppendWord(file, requiredVersion, bigEndian);
    // The 36 is the type count (4) plus four regions of offset and count (32). Three types give 8
    // * 3 + 36 = 60, so the data block then starts at 24 + 60 = 84.
    AppendWord(file, 8 * static_cast<zk_uint32>(types.size()) + 36, bigEndian);
    AppendWord(file, layout.dataSize, bigEndian);

    AppendWord(file, static_cast<zk_uint32>(types.size()), bigEndian);
    for (const LightType& type : types) {
        AppendWord(file, type.size, bigEndian);
        AppendWord(file, static_cast<zk_uint32>(type.instances.size()), bigEndian);
    }
    const zk_uint32 regions[4][2] = {{layout.pointerRegion, static_cast<zk_uint32>(pointerRegion.size())},
                                     {layout.region2, static_cast<zk_uint32>(region2.size())},
                                     {layout.region4, static_cast<zk_uint32>(region4.size())},
                                     {layout.region8, static_cast<zk_uint32>(region8.size())}};
    // These offsets count from the start of the data block, not of the file. The tail has no entry
    // here and shows only in the data size.
    for (const auto& region : regions) {
        AppendWord(file, region[0], bigEndian);
        AppendWord(file, region[1], bigEndian);
    }
    const Bytes data = SerializeLightWriterDetail::BuildBlock(*this, layout, bigEndian);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// The offset counts from the start of the file and needs four bytes there. bigEndian must still be
// as it was for Build, or the word goes in reversed.
void SerializeLightWriter::PatchWord(Bytes& file, zk_uint32 offset, zk_uint32 value) const {
    SerializeLightWriterDetail::PutValue(file.data() + offset, 4, value, bigEndian);
}

}  // namespace ZKTest
