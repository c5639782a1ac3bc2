/*
 * Writes two small binary formats into a growing byte buffer, reserving each entry before the name
 * and settings it refers to. WriteAcbFile stores offsets from the file start and lists where they
 * are at the end; WriteMlbFile stores those inside an entry relative to that entry.
 */
#include "Fixtures/AppModelDataWriter.h"

namespace AppModelDataWriterDetail {

// Grows the buffer when needed, so it both patches reserved fields and, given out.size(), appends.
void PutU32(ZKTest::Bytes& out, zk_size_t at, zk_uint32 v) {
    if (out.size() < at + 4) out.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<zk_uint8>(v >> (8 * i));
}

zk_uint32 AppendWide(ZKTest::Bytes& out, const std::u16string& text) {
    while (out.size() % 4 != 0) out.push_back(0);
    const zk_uint32 at = static_cast<zk_uint32>(out.size());
    for (char16_t c : text) {
        out.push_back(static_cast<zk_uint8>(c));
        out.push_back(static_cast<zk_uint8>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return at;
}

}  // namespace AppModelDataWriterDetail

namespace ZKTest {

Bytes WriteAcbFile(const AcbSpec& spec) {
    using namespace AppModelDataWriterDetail;
    Bytes out(16, 0);
    out[0] = 'A';
    out[1] = 'C';
    out[2] = 'B';
    out[4] = spec.version4;
    out[5] = spec.version5;
    const zk_uint32 count = static_cast<zk_uint32>(spec.entries.size());
    PutU32(out, 8, count);
    out.resize(16 + 4 * count, 0);
    std::vector<zk_uint32> relocations;
    for (zk_uint32 i = 0; i < count; ++i) {
        const AcbEntrySpec& e = spec.entries[i];
        while (out.size() % 4 != 0) out.push_back(0);
        const zk_uint32 entry = static_cast<zk_uint32>(out.size());
        out.resize(entry + 56, 0);
        PutU32(out, 8 * 0 + 16 + 4 * i, entry);
        // Records the position of the offset field, not the offset it holds.
        relocations.push_back(16 + 4 * i);
        PutU32(out, entry + 8, static_cast<zk_uint32>(e.kind));
        // Settings start at byte 16 of the entry, and those beyond the 40 bytes left are cut.
        for (zk_size_t b = 0; b < e.settings.size() && 16 + b < 56; ++b) out[entry + 16 + b] = e.settings[b];
        const zk_uint32 name = AppendWide(out, e.name);
        PutU32(out, entry, name);
        relocations.push_back(entry);
    }
    while (out.size() % 4 != 0) out.push_back(0);
    // Taken before the relocations are appended, so it is also where their list starts. One entry
    // named "a" sits at 20 with its name at 76; the size is 80, and relocations 16 and 20 bring
    // the file to 88 bytes.
    const zk_uint32 dataSize = static_cast<zk_uint32>(out.size());
    PutU32(out, 12, dataSize);
    for (zk_uint32 r : relocations) PutU32(out, out.size(), r);
    return out;
}

Bytes WriteMlbFile(const std::vector<MlbEntrySpec>& entries) {
    using namespace AppModelDataWriterDetail;
    Bytes out(8, 0);
    const zk_uint32 count = static_cast<zk_uint32>(entries.size());
    if (count == 0) return out;
    const zk_uint32 table = 8;
    PutU32(out, 0, table);
    PutU32(out, 4, count);
    out.resize(table + 4 * count, 0);
    for (zk_uint32 i = 0; i < count; ++i) {
        const MlbEntrySpec& e = entries[i];
        const zk_uint32 entry = static_cast<zk_uint32>(out.size());
        out.resize(entry + 36, 0);
        PutU32(out, table + 4 * i, entry);
        // A lone entry sits at 12 and its name at 48, so 36 is stored. An empty name leaves 0.
        if (!e.name.empty()) PutU32(out, entry, AppendWide(out, e.name) - entry);
        if (!e.settings.empty()) {
            while (out.size() % 4 != 0) out.push_back(0);
            const zk_uint32 at = static_cast<zk_uint32>(out.size());
            out.insert(out.end(), e.settings.begin(), e.settings.end());
            // Pads short settings to 30 bytes and keeps longer ones whole.
            out.resize(at + 30 > out.size() ? at + 30 : out.size(), 0);
            PutU32(out, entry + 32, at - entry);
        }
    }
    return out;
}

}  // namespace ZKTest
