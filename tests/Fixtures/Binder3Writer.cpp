/*
 * Lays out a BND3 binder, or a BHF3 header with a separate data block, and can damage the result
 * on request. Build works in passes: field offsets from the format bits, then record order and
 * names, then the stored data, and only then the header and records, which need the offsets and
 * sizes found before. Format and entry flags stay in the current bit layout until they are
 * written, where legacy output translates them. A fault is applied last, on top of the finished
 * file.
 */
#include "Fixtures/Binder3Writer.h"

#include <algorithm>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/ZKBinder3Header.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

namespace Binder3WriterDetail {

// Current bit -> legacy bit, one pair per bit.
constexpr zk_uint8 kFormatPairs[][2] = {{0x40, 0x02}, {0x10, 0x04}, {0x20, 0x08}, {0x08, 0x10}, {0x04, 0x20}, {0x02, 0x40}};
// The low six bits move up by two, and the top two land at the bottom in swapped order: compressed
// 0x80 becomes 0x01 and present 0x40 becomes 0x02.
constexpr zk_uint8 kFlagPairs[][2] = {{0x80, 0x01}, {0x40, 0x02}, {0x01, 0x04}, {0x02, 0x08},
                                      {0x04, 0x10}, {0x08, 0x20}, {0x10, 0x40}, {0x20, 0x80}};

void Put32(Bytes& bytes, size_t offset, zk_uint32 value) { ZKUT::StoreLittleEndian32(bytes.data() + offset, value); }

// Alignments 0 and 1 both mean none, which also keeps 0 out of the division. With 16, a value of
// 33 becomes 48.
size_t AlignUp(size_t value, zk_uint32 alignment) {
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

}  // namespace Binder3WriterDetail

// Bit 0x01 comes from the variant alone, and current bits without a pair (0x01 and 0x80) are
// dropped. The full format 0x74 gives 0x02 + 0x04 + 0x08 + 0x20 = 0x2E, or 0x2F for variant 0.
zk_uint8 LegacyBinder3Format(zk_uint8 currentFormat, zk_uint32 variant) {
    zk_uint8 legacy = variant == 0 ? 0x01 : 0x00;
    for (const auto& pair : Binder3WriterDetail::kFormatPairs)
        if (currentFormat & pair[0]) legacy |= pair[1];
    return legacy;
}

zk_uint8 LegacyBinder3EntryFlags(zk_uint8 currentFlags) {
    zk_uint8 legacy = 0;
    for (const auto& pair : Binder3WriterDetail::kFlagPairs)
        if (currentFlags & pair[0]) legacy |= pair[1];
    return legacy;
}

void Binder3Writer::AddEntry(const std::string& name, const Bytes& plain, zk_uint8 flags, zk_uint32 id) {
    m_entries.push_back(MakeBinderEntrySpec(name, plain, flags, id));
}

Binder3File Binder3Writer::Build(Binder3Fault fault) const {
    using Binder3WriterDetail::AlignUp;
    using Binder3WriterDetail::Put32;
    const Binder3Options& o = m_options;
    const zk_uint32 count = zk_uint32(m_entries.size());
    const bool longOffsets = (o.format & kBinder3FormatLongOffsets) != 0;
    const bool ids = (o.format & kBinder3FormatIds) != 0;
    const bool names = (o.format & (kBinder3FormatNames10 | kBinder3FormatNames20)) != 0;
    const bool sizes = (o.format & kBinder3FormatUncompressedSizes) != 0;
    // Optional fields pack without gaps, so a missing one pulls the later ones forward. Format
    // 0x74 puts the id at 12, the name offset at 16 and the uncompressed size at 20.
    const zk_uint32 idField = longOffsets ? 16 : 12;
    const zk_uint32 nameField = idField + (ids ? 4 : 0);
    const zk_uint32 sizeField = nameField + (names ? 4 : 0);

    Binder3File file;
    file.recordSize = sizeField + (sizes ? 4 : 0);
    // Per-record arrays are indexed by the position in the file; recordOrder leads from there back
    // to the added entry.
    file.recordOrder = BinderRecordOrder(m_entries, ids && o.sortById);

    // Name offsets count from the start of the header, so the records must be sized before the
    // names are laid out.
    const zk_uint32 namesStart = 32 + count * file.recordSize;
    std::vector<zk_uint32> nameOffsets;
    const Bytes nameArea =
        names ? MakeBinderNameArea(m_entries, file.recordOrder, namesStart, o.nameEncoding == 1, nameOffsets) : Bytes{};
    nameOffsets.resize(count, 0);
    file.headerSize = namesStart + zk_uint32(nameArea.size());

    Bytes& h = file.bytes;
    h.assign(file.headerSize, 0);
    // With one file, data and h are the same vector and each append may move it, so the header is
    // addressed by offset and not by kept pointers.
    Bytes& data = o.oneFile ? file.bytes : file.data;
    // A dataStart inside the names is raised to their end, so data cannot overwrite them.
    if (o.oneFile) h.resize(o.dataStart != 0 ? std::max<size_t>(o.dataStart, h.size()) : AlignUp(h.size(), 16), 0);
    // The header size then takes in the padding after the names; without entries it stays at their
    // end.
    if (o.oneFile && count > 0) file.headerSize = zk_uint32(h.size());
    file.dataOffsets.resize(count);
    file.stored.resize(count);
    for (zk_uint32 r = 0; r < count; ++r) {
        const Binder3EntrySpec& e = m_entries[file.recordOrder[r]];
        file.stored[r] = (e.flags & kBinder3EntryCompressed) ? DeflateZlib(e.plain, 1) : e.plain;
        // Padding goes in before the offset is taken. In a split pair the offset counts from the
        // start of the data block, so the first is 0.
        data.resize(AlignUp(data.size(), o.dataAlignment), 0);
        file.dataOffsets[r] = data.size();
        data.insert(data.end(), file.stored[r].begin(), file.stored[r].end());
        data.resize(data.size() + e.paddingAfter, 0);
    }

    std::copy_n(o.oneFile ? "BND3" : "BHF3", 4, h.begin());
    std::copy(o.version, o.version + 8, h.begin() + 4);
    h[0x0C] = o.legacy ? LegacyBinder3Format(o.format, o.legacyVariant) : o.format;
    if (!o.legacy) {
        h[0x0D] = o.orderByteA;
        h[0x0E] = o.orderByteB;
        h[0x0F] = o.nameEncoding;
        Put32(h, 0x14, o.word14);
        Put32(h, 0x18, o.word18);
        Put32(h, 0x1C, o.word1C);
    }
    Put32(h, 0x10, count);
    for (zk_uint32 r = 0; r < count; ++r) {
        const Binder3EntrySpec& e = m_entries[file.recordOrder[r]];
        const size_t record = 32 + size_t(r) * file.recordSize;
        h[record] = o.legacy ? LegacyBinder3EntryFlags(e.flags) : e.flags;
        // For a compressed entry this is the compressed length; the plain length is kept only if
        // the format has the size field.
        Put32(h, record + 4, zk_uint32(file.stored[r].size()));
        if (longOffsets)
            ZKUT::StoreLittleEndian64(h.data() + record + 8, file.dataOffsets[r]);
        else
            Put32(h, record + 8, zk_uint32(file.dataOffsets[r]));
        if (ids) Put32(h, record + idField, e.id);
        if (names) Put32(h, record + nameField, nameOffsets[r]);
        if (sizes) Put32(h, record + sizeField, zk_uint32(e.plain.size()));
    }
    std::copy(nameArea.begin(), nameArea.end(), h.begin() + namesStart);

    switch (fault) {
        case Binder3Fault::kNone: break;
        // The added part alone is more records than the whole block could hold, so the count
        // overshoots for any format.
        case Binder3Fault::kCountPastBlock: Put32(h, 0x10, count + zk_uint32(h.size() / file.recordSize) + 1); break;
        case Binder3Fault::kNameOffsetPastBlock:
            if (count > 0 && names) Put32(h, 32 + size_t(count - 1) * file.recordSize + nameField, zk_uint32(h.size() + 10));
            break;
        case Binder3Fault::kUnterminatedName:
            if (count > 0 && names) {
                // Cutting here removes the padding zeros that could still end the name, and with
                // one file the entry data as well.
                const size_t end = namesStart + nameArea.size();
                h[end - 1] = 'x';
                if (o.nameEncoding == 1) h[end - 2] = 'x';
                h.resize(end);
                file.headerSize = zk_uint32(end);
            }
            break;
        case Binder3Fault::kBadMagic: std::copy_n("BND4", 4, h.begin()); break;
        case Binder3Fault::kRecord0PastFile:
            // Only the low 32 bits change; with long offsets the upper half keeps what the real
            // offset gave it.
            if (count > 0) Put32(h, 32 + 8, zk_uint32(h.size() + 64));
            break;
    }
    return file;
}

Bytes MakeBinder3IndexImage(const Binder3File& file) {
    ZKIO::ZKBinder3Header view(file.bytes.data(), file.headerSize, false);
    if (!view.SetIndex(nullptr)) return {};
    // The result is a copy, since view ends with this call.
    return Bytes(view.GetIndexImage(), view.GetIndexImage() + view.GetIndexSize());
}

Binder3File MakeNumberedBinder3(zk_uint32 count, zk_uint32 dirs, const Binder3Options& options) {
    Binder3Writer writer(options);
    for (zk_uint32 i = 0; i < count; ++i) {
        // With dirs 2, entry 3 is named "dir1\file3.bin". A dirs of 0 counts as 1, so the
        // remainder stays defined.
        const std::string name = "dir" + std::to_string(i % std::max<zk_uint32>(dirs, 1)) + "\\file" + std::to_string(i) + ".bin";
        writer.AddEntry(name, Bytes{zk_uint8(i), zk_uint8(i >> 8), 0x5A}, kBinder3EntryPresent, i + 1);
    }
    return writer.Build();
}

}  // namespace ZKTest
