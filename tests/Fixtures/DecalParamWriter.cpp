/*
 * Turns decal rows into parameter table files. Each row becomes a fixed byte sequence,
 * MakeDecalParamTable pairs it with its id, and WriteParamTable produces the file. The seed
 * function stops at the description in between when it needs to damage a table before it is
 * written.
 */
#include "Fixtures/DecalParamWriter.h"

#include <cstring>

namespace ZKTest {

namespace DecalParamWriterDetail {

void PutU32(Bytes& out, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) out.push_back(zk_uint8(value >> (8 * i)));
}

// Copying the bits keeps the float's exact pattern, with no conversion to an integer value.
void PutF32(Bytes& out, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

}  // namespace DecalParamWriterDetail

// Field order is the format here: size at 0, texture ids at 12 and 16, colour at 20, values at 24
// and 28, setting at 32, flags at 36 and 37. The id is not among these bytes.
Bytes WriteDecalParamRowBytes(const DecalParamRowData& row) {
    using DecalParamWriterDetail::PutF32;
    using DecalParamWriterDetail::PutU32;
    Bytes out;
    for (zk_float32 s : row.size) PutF32(out, s);
    PutU32(out, zk_uint32(row.textureId));
    PutU32(out, zk_uint32(row.secondTextureId));
    out.push_back(row.red);
    out.push_back(row.green);
    out.push_back(row.blue);
    out.push_back(row.alpha);
    PutF32(out, row.value1);
    PutF32(out, row.value2);
    // The setting fills four bytes, so -1 becomes FF FF FF FF.
    PutU32(out, zk_uint32(row.setting));
    out.push_back(row.firstFlag);
    out.push_back(row.secondFlag);
    return out;
}

// Rows keep the caller's order, and repeated ids are passed on as they are.
ParamTableDescription MakeDecalParamTable(const std::vector<DecalParamRowData>& rows) {
    ParamTableDescription table;
    for (const DecalParamRowData& row : rows) {
        ParamTableRow written;
        written.id = row.id;
        written.data = WriteDecalParamRowBytes(row);
        table.rows.push_back(written);
    }
    return table;
}

Bytes WriteDecalParamTable(const std::vector<DecalParamRowData>& rows) {
    return WriteParamTable(MakeDecalParamTable(rows)).bytes;
}

std::vector<std::pair<std::string, Bytes>> DecalParamSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    DecalParamRowData plain;
    DecalParamRowData bumped;
    bumped.id = 2;
    bumped.secondTextureId = 2;
    bumped.alpha = 200;
    bumped.setting = -1;
    bumped.firstFlag = 2;
    bumped.secondFlag = 1;
    DecalParamRowData missingTexture;
    missingTexture.id = 3;
    missingTexture.textureId = 99;
    seeds.push_back({"sample.param", WriteDecalParamTable({plain, bumped, missingTexture})});
    seeds.push_back({"no-rows.param", WriteDecalParamTable({})});

    // A row whose data ends before its 38 bytes: the last row's data cut at the file's end.
    ParamTableDescription shortRow = MakeDecalParamTable({plain});
    // Twenty bytes keep the size and both texture ids and end just before the colour.
    shortRow.rows[0].data.resize(20);
    seeds.push_back({"short-row.param", WriteParamTable(shortRow).bytes});

    ParamTableDescription compact = MakeDecalParamTable({plain, bumped});
    compact.namedRows = false;
    seeds.push_back({"compact-index.param", WriteParamTable(compact).bytes});

    ParamTableDescription pastEnd = MakeDecalParamTable({plain});
    // Adding the 38 row bytes to this offset passes 32 bits: a 32-bit sum would wrap to 22 and
    // look like a small, valid end.
    pastEnd.rows[0].dataOffset = 0xFFFFFFF0u;
    seeds.push_back({"data-offset-past-end.param", WriteParamTable(pastEnd).bytes});
    return seeds;
}

}  // namespace ZKTest
