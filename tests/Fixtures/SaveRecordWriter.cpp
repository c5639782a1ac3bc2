/*
 * Writes fixed-layout save records field by field into zero-filled buffers, so whatever is not set
 * reads as zero. Counts and values are taken from the contents as given, without being checked
 * against the tables, which lets a caller produce inconsistent records; only writes that would
 * leave a table are dropped. The last function combines the writers into named seed images,
 * reusing and altering one contents object per record kind, so the order of its statements decides
 * what each seed holds.
 */
#include "Fixtures/SaveRecordWriter.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKTest {

namespace SaveRecordWriterDetail {
// Copies the bit pattern and stores it as an integer, so the byte order does not depend on the
// host: 1.0f is 0x3F800000 and is written 00 00 80 3F.
void PutFloat(zk_uint8* p, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    ZKUT::StoreLittleEndian32(p, bits);
}
// Capacity counts 16-bit units. A longer name is cut, and one that fills the field has no
// terminator; a shorter one ends in the zeros already there, so the destination must be zeroed.
void PutName(zk_uint8* p, const std::u16string& name, std::size_t capacity) {
    for (std::size_t i = 0; i < name.size() && i < capacity; ++i)
        ZKUT::StoreLittleEndian16(p + 2 * i, static_cast<zk_uint16>(name[i]));
}
}  // namespace SaveRecordWriterDetail

Bytes WritePlayerBlockVersion110(zk_uint8 seed) {
    Bytes block(844, 0);
    // The byte wraps at 256: with seed 0x11, byte 239 is 0. Bytes 362 and 363 stay zero before the
    // table at 364.
    for (std::size_t b = 0; b < 362; ++b) block[b] = static_cast<zk_uint8>(seed + b);
    // From here each section ends where the next begins: 364 + 192 = 556, then 564, 588 and 844.
    // The separate value ranges show which section a misread word came from.
    for (zk_uint32 i = 0; i < 48; ++i) ZKUT::StoreLittleEndian32(block.data() + 364 + 4 * i, 1000 + i);
    for (std::size_t b = 0; b < 8; ++b) block[556 + b] = static_cast<zk_uint8>(0xA0 + b);
    for (std::size_t b = 0; b < 24; ++b) block[564 + b] = static_cast<zk_uint8>(0xC0 + b);
    for (zk_uint32 i = 0; i < 64; ++i) ZKUT::StoreLittleEndian32(block.data() + 588 + 4 * i, 5000 + i);
    return block;
}

Bytes WriteProgressRecord(const ProgressRecordContents& c, zk_uint32 version) {
    using namespace SaveRecordWriterDetail;
    // 1136 is 112 bytes plus 128 slots of 8. The version is used only to tell 101 from the rest,
    // so 102 and 103 give identical bytes.
    Bytes record(version == 101 ? 108 : 1136, 0);
    zk_uint8* p = record.data();
    for (int i = 0; i < 3; ++i) PutFloat(p + 4 * i, c.position[i]);
    PutFloat(p + 12, 1.0f);
    for (int i = 0; i < 3; ++i) PutFloat(p + 16 + 4 * i, c.facing[i]);
    p[28] = c.savedFlag;
    p[29] = c.padding29;
    p[31] = c.padding31;
    ZKUT::StoreLittleEndian32(p + 32, static_cast<zk_uint32>(c.area));
    PutName(p + 36, c.name, 32);
    ZKUT::StoreLittleEndian32(p + 100, static_cast<zk_uint32>(c.characterValue));
    ZKUT::StoreLittleEndian32(p + 104, static_cast<zk_uint32>(c.round));
    if (version != 101) {
        // An override of 0 or more replaces the count but not the entries written. Past 128
        // entries the count still gives the full number while only 128 slots are filled.
        const zk_int32 count = c.countOverride >= 0 ? c.countOverride : static_cast<zk_int32>(c.reductions.size());
        ZKUT::StoreLittleEndian32(p + 108, static_cast<zk_uint32>(count));
        for (std::size_t i = 0; i < c.reductions.size() && i < 128; ++i) {
            zk_uint8* slot = p + 112 + 8 * i;
            ZKUT::StoreLittleEndian32(slot, static_cast<zk_uint32>(c.reductions[i].key));
            slot[4] = c.reductions[i].a;
            slot[5] = c.reductions[i].b;
        }
    }
    return record;
}

Bytes WriteOptionRecord(const OptionRecordContents& c) {
    Bytes record(812, 0);
    std::memcpy(record.data(), c.game, 16);
    std::memcpy(record.data() + 16, c.screen, 4);
    std::memcpy(record.data() + 20, c.keyboard, 20);
    ZKUT::StoreLittleEndian32(record.data() + 40, static_cast<zk_uint32>(c.keyCount));
    // 44 + 64 * 12 is exactly 812, so a 65th entry would not fit. Entries with fewer than three
    // words leave the others zero.
    for (std::size_t i = 0; i < c.keys.size() && i < 64; ++i)
        for (std::size_t w = 0; w < 3 && w < c.keys[i].size(); ++w)
            ZKUT::StoreLittleEndian32(record.data() + 44 + 12 * i + 4 * w, static_cast<zk_uint32>(c.keys[i][w]));
    return record;
}

Bytes WriteSummaryRecord(const SummaryRecordContents& c, zk_uint32 version) {
    using namespace SaveRecordWriterDetail;
    const bool old = version == 108;
    const std::size_t entrySize = old ? 480 : 496;
    // Ten entries are always present; those not named in the contents stay zero.
    Bytes record(16 + 10 * entrySize, 0);
    zk_uint8* p = record.data();
    ZKUT::StoreLittleEndian32(p, static_cast<zk_uint32>(c.currentSlot));
    ZKUT::StoreLittleEndian32(p + 4, static_cast<zk_uint32>(c.entryCount));
    std::memcpy(p + 8, c.headerOptions, 4);
    p[12] = c.writtenWithKind;
    for (const SummaryEntryContents& e : c.entries) {
        // The slot, not the position in the list, picks the place, and a slot outside 0 to 9 is
        // skipped.
        if (e.slot < 0 || e.slot >= 10) continue;
        zk_uint8* entry = p + 16 + entrySize * static_cast<std::size_t>(e.slot);
        // Four more words in the newer layout are 16 bytes, the same amount by which its later
        // fields are shifted.
        const zk_uint32 slots = old ? 48 : 52;
        if (e.equipment)
            for (zk_uint32 i = 0; i < slots; ++i) ZKUT::StoreLittleEndian32(entry + 164 + 4 * i, 2000 + i);
        // Version 108 offsets are 16 lower from the attributes on, the online values at 460.
        const std::size_t shift = old ? 16 : 0;
        // 33 units take 66 bytes, which end at 460, where the play time begins.
        PutName(entry + 394 - shift, e.name, 33);
        ZKUT::StoreLittleEndian32(entry + 460 - shift, e.playTime);
        ZKUT::StoreLittleEndian32(entry + 464 - shift, static_cast<zk_uint32>(e.location));
        ZKUT::StoreLittleEndian16(entry + 468 - shift, static_cast<zk_uint16>(e.level));
        entry[472 - shift] = e.affiliation;
        entry[473 - shift] = e.flags;
        // Written in the newer layout only; in version 108 the matching byte, 458, stays zero.
        if (!old) entry[474] = e.flagByte;
        ZKUT::StoreLittleEndian32(entry + 476 - shift, e.onlineValues[0]);
        ZKUT::StoreLittleEndian32(entry + 480 - shift, e.onlineValues[1]);
    }
    return record;
}

std::vector<std::pair<std::string, Bytes>> SaveRecordSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    // Puts the selector byte in front of the record. 0x09 is binary 1001: the low 01 picks
    // progress and the next 10 the third version choice, 101.
    auto add = [&](const char* name, zk_uint8 selector, const Bytes& body) {
        Bytes bytes{selector};
        bytes.insert(bytes.end(), body.begin(), body.end());
        seeds.emplace_back(name, bytes);
    };
    // Selector: record in the low two bits (player, progress, options, summary), version choice
    // in the next two.
    Bytes player111(860, 0x5A);
    add("player_111", 0x00, player111);
    add("player_110", 0x04, WritePlayerBlockVersion110(0x11));
    // One byte short of the 844-byte block.
    add("player_110_short", 0x04, Bytes(843, 0x22));
    ProgressRecordContents progress;
    progress.name = u"Seed";
    progress.round = 150;
    progress.reductions = {{3, 1, 2}, {9, 4, 5}};
    add("progress_103", 0x01, WriteProgressRecord(progress, 103));
    add("progress_102", 0x05, WriteProgressRecord(progress, 102));
    add("progress_101", 0x09, WriteProgressRecord(progress, 101));
    // Keys now descend, where the seeds above had them ascending. This list stays in place for the
    // next seed too.
    progress.reductions = {{9, 1, 1}, {3, 1, 1}};
    add("progress_unsorted", 0x01, WriteProgressRecord(progress, 103));
    // One more than the 128 slots, while only two entries are written.
    progress.countOverride = 129;
    add("progress_count_129", 0x01, WriteProgressRecord(progress, 103));
    OptionRecordContents options;
    options.keyCount = 2;
    options.keys = {{1, 60, 0}, {2, 61, 42}};
    add("options_102", 0x02, WriteOptionRecord(options));
    // Again one past the table's 64 entries, with the two keys from above kept.
    options.keyCount = 65;
    add("options_101_count_65", 0x06, WriteOptionRecord(options));
    SummaryRecordContents summary;
    summary.currentSlot = 2;
    summary.entries = {{0, u"One", 30, 10, 5, 2, 1, 0, {7, 8}, true}, {2, u"Three", 99, 20, 9, 12, 0x81, 3, {0, 9}, true}};
    add("summary_109", 0x03, WriteSummaryRecord(summary, 109));
    add("summary_108", 0x07, WriteSummaryRecord(summary, 108));
    // One more than the ten entries a record holds.
    summary.entryCount = 11;
    add("summary_entry_count_11", 0x03, WriteSummaryRecord(summary, 109));
    return seeds;
}

}  // namespace ZKTest
