/*
 * Sizes a binder's header to the byte: it counts the fixed part, the records and the short names,
 * then lets the last name take up the remainder.
 */
#include "Fixtures/BinderHeaderSamples.h"

#include <cstdio>

#include "ClassLibrary/IO/Binder/ZKBinder4Entry.h"

namespace ZKTest {

Bytes BinderSampleEntryBytes(zk_uint32 i) {
    Bytes bytes(64 + i);
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<zk_uint8>(i + k * 13 + (k >> 7));
    return bytes;
}

Binder4File MakeBinder4WithHeaderSize(zk_uint32 headerSize, zk_uint32 count, const Binder4Options& options) {
    Binder4Options layout = options;
    layout.format = kBinder4FormatFull;
    layout.unicode = false;
    Binder4Writer writer(layout);
    const zk_uint32 recordBytes =
        ZKIO::ZKBinder4Layout::RecordFieldBytes(kBinder4FormatFull) + layout.extraEntryBytes;
    zk_uint32 used = 64 + count * recordBytes;
    for (zk_uint32 i = 0; i + 1 < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "e%03u.bin", i);
        writer.AddEntry(name, BinderSampleEntryBytes(i), kBinder4EntryPresent, i);
        used += 9;
    }
    // The 1 is the last name's terminator. With 40-byte records, headerSize 200 and count 2, used
    // is 64 + 80 + 9 = 153 and fill is 46, so 153 + 46 + 1 = 200.
    const zk_uint32 fill = headerSize > used + 1 ? headerSize - used - 1 : 1;
    writer.AddEntry(std::string(fill, 'z'), BinderSampleEntryBytes(count), kBinder4EntryPresent, count);
    return writer.Build();
}

}  // namespace ZKTest
