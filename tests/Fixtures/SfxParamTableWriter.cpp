/*
 * Lays out an sfxp table byte by byte, little-endian, from a description of its rows and header.
 * Write first sizes the whole buffer with zeros and then stores each field at its fixed offset, so
 * bytes that no field covers stay zero. SeedFiles uses it to make a named set of good and damaged
 * tables.
 */
#include "Fixtures/SfxParamTableWriter.h"

#include <algorithm>
#include <cstring>

namespace SfxParamTableWriter {


std::vector<zk_uint8> Write(const Table& table) {
    std::vector<Row> rows = table.rows;
    // Sorts the copy, so the caller's rows keep their order. Rows with equal effect ids stay in
    // the order they were given, and the ids compare as signed numbers, so -7 comes before 42.
    if (table.sort)
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.effectId < b.effectId; });
    // With the default gap of 3 the records start at 20, so three rows make 20 + 3 * 64 = 212
    // bytes. The header fields fill bytes 0 to 15, and byte 16 stays zero.
    const zk_uint32 first = 17 + table.gap;
    std::vector<zk_uint8> out(first + 64 * rows.size(), 0);
    auto put32 = [&out](zk_size_t at, zk_uint32 v) {
        for (zk_int32 i = 0; i < 4; ++i) out[at + i] = static_cast<zk_uint8>(v >> (8 * i));
    };
    auto putFloat = [&put32](zk_size_t at, zk_float32 f) {
        zk_uint32 v;
        std::memcpy(&v, &f, 4);
        put32(at, v);
    };
    // A magic shorter than four characters leaves zeros behind it, and a longer one is cut.
    for (zk_size_t i = 0; i < 4 && i < table.magic.size(); ++i) out[i] = static_cast<zk_uint8>(table.magic[i]);
    put32(4, static_cast<zk_uint32>(table.version));
    put32(8, static_cast<zk_uint32>(table.overrideCount ? table.count : static_cast<zk_int32>(rows.size())));
    put32(12, table.overrideOffset ? table.offset : first);
    for (zk_size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const zk_size_t at = first + 64 * r;
        put32(at + 0, static_cast<zk_uint32>(row.effectId));
        // Must come before the float, which covers bytes 4 to 7 and so replaces this one. Without
        // a draw distance, bytes 5 to 7 stay zero.
        out[at + 4] = row.unread[0];
        if (row.hasDrawDistance) putFloat(at + 4, row.drawDistance);
        put32(at + 8, row.baseFrameCount);
        put32(at + 12, row.randomFrameRange);
        out[at + 16] = row.secondViewByte;
        out[at + 17] = row.targetPointsByte;
        out[at + 18] = row.windFlag;
        out[at + 19] = row.unread[1];
        put32(at + 20, row.windFrameCount);
        out[at + 24] = row.unread[2];
        out[at + 25] = row.windFadeFlag;
        out[at + 26] = row.areaLightRecordFlag;
        out[at + 27] = row.unread[3];
        put32(at + 28, row.windValue);
        for (zk_int32 k = 0; k < 3; ++k) putFloat(at + 32 + 4 * k, row.areaLightWeights[k]);
        putFloat(at + 44, row.areaLightStrength);
        for (zk_int32 k = 0; k < 3; ++k) putFloat(at + 48 + 4 * k, row.colour[k]);
        putFloat(at + 60, row.colourScale);
    }
    return out;
}

std::vector<zk_uint8> Write(const std::vector<Row>& rows) {
    Table table;
    table.rows = rows;
    return Write(table);
}

}  // namespace SfxParamTableWriter

namespace SfxParamTableWriter {

std::vector<std::pair<std::string, std::vector<zk_uint8>>> SeedFiles() {
    Row lit;
    lit.effectId = 300;
    lit.areaLightStrength = 0.5f;
    lit.areaLightRecordFlag = 1;
    lit.areaLightWeights[0] = 1.0f;
    lit.colour[1] = 0.5f;
    lit.colourScale = 2.0f;
    Row windy;
    windy.effectId = 42;
    windy.windFlag = 1;
    windy.windFrameCount = 30;
    windy.randomFrameRange = 0xFFFFFFFFu;
    windy.secondViewByte = 1;
    windy.targetPointsByte = 4;
    Row plain;
    plain.effectId = -7;
    plain.baseFrameCount = 3;
    std::vector<Row> many;
    for (zk_int32 i = 0; i < 40; ++i) {
        Row row;
        row.effectId = 1000 + 3 * i;
        row.baseFrameCount = static_cast<zk_uint32>(i);
        many.push_back(row);
    }
    Table badMagic;
    badMagic.rows = {plain};
    badMagic.magic = "sfxq";
    Table badVersion;
    badVersion.rows = {plain};
    badVersion.version = 4;
    Table longCount;
    longCount.rows = {plain, windy};
    longCount.overrideCount = true;
    // Two records are written, ending at 20 + 128 = 148, while a count of 3 would need 212 bytes.
    longCount.count = 3;
    Table negative;
    negative.rows = {plain};
    negative.overrideCount = true;
    negative.count = -1;
    Table inHeader;
    inHeader.rows = {plain};
    inHeader.overrideOffset = true;
    inHeader.offset = 8;
    Table empty;
    // With no gap and no rows the file is the 17-byte header alone, and its offset, 17, equals its
    // length.
    empty.gap = 0;
    std::vector<zk_uint8> header = Write(std::vector<Row>{plain});
    // Cuts the file just before the offset field, which starts at byte 12.
    header.resize(12);
    return {
        {"three.sfxp", Write(std::vector<Row>{plain, windy, lit})},
        {"forty.sfxp", Write(many)},
        {"empty.sfxp", Write(empty)},
        {"bad_magic.sfxp", Write(badMagic)},
        {"bad_version.sfxp", Write(badVersion)},
        {"count_past_end.sfxp", Write(longCount)},
        {"negative_count.sfxp", Write(negative)},
        {"offset_in_header.sfxp", Write(inHeader)},
        {"short_header.sfxp", header},
    };
}

}  // namespace SfxParamTableWriter
