/*
 * Fills zeroed rows at fixed byte offsets and hands them to the parameter table writer, one
 * function per table. The Put helpers drop a field that does not fit its row, which is what lets a
 * caller ask for a short network row. Row and Table then wrap the bytes with a row id and turn row
 * names off.
 */
#include "Fixtures/NetworkParamWriter.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

namespace NetworkParamWriterDetail {

// A field is written whole or not at all: in a row of 82 bytes the four-byte float at 80 stays
// zero, with no error.
void PutU16(Bytes& row, zk_uint32 at, zk_uint16 value) {
    if (at + 2 <= row.size()) ZKUT::StoreLittleEndian16(row.data() + at, value);
}
void PutU32(Bytes& row, zk_uint32 at, zk_uint32 value) {
    if (at + 4 <= row.size()) ZKUT::StoreLittleEndian32(row.data() + at, value);
}
void PutF32(Bytes& row, zk_uint32 at, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(row, at, bits);
}
void PutU8(Bytes& row, zk_uint32 at, zk_uint8 value) {
    if (at < row.size()) row[at] = value;
}

Bytes Table(std::vector<ParamTableRow> rows) {
    ParamTableDescription description;
    description.namedRows = false;
    description.rows = std::move(rows);
    return WriteParamTable(description).bytes;
}

ParamTableRow Row(zk_uint32 id, Bytes data) {
    ParamTableRow row;
    row.id = id;
    row.data = std::move(data);
    return row;
}

}  // namespace NetworkParamWriterDetail

Bytes NetworkParamRowBytes(const NetworkParamRowValues& values) {
    using namespace NetworkParamWriterDetail;
    Bytes row(values.rowSize, 0);
    PutF32(row, 8, values.hostJoinTimeout);
    PutF32(row, 76, values.multiplierCategory2And3);
    PutF32(row, 80, values.multiplierKind2);
    PutF32(row, 84, values.multiplierCategory4To6);
    PutF32(row, 88, values.multiplierCategory11);
    // Offsets below are relative to the block, so the sign-out points land at 410; the three wait
    // bytes are given from the row start instead and lie inside the same block, at its bytes 25 to
    // 27.
    constexpr zk_uint32 kBlock = 380;
    PutU16(row, kBlock + 30, values.signOutPoints);
    PutU16(row, kBlock + 32, values.dropOutPoints);
    PutU16(row, kBlock + 34, values.penaltyThreshold);
    PutF32(row, kBlock + 36, values.penaltyDuration);
    PutU8(row, 405, values.hostSetupWait);
    PutU8(row, 406, values.guestMessageTime);
    PutU8(row, 407, values.memberWait);
    return row;
}

Bytes WriteNetworkParamTable(const NetworkParamRowValues& values) {
    using namespace NetworkParamWriterDetail;
    return Table({Row(0, NetworkParamRowBytes(values))});
}

Bytes WriteNetworkParamTableOfRow(const Bytes& row) {
    using namespace NetworkParamWriterDetail;
    return Table({Row(0, row)});
}

Bytes WriteNetworkAreaParamTable(const std::vector<NetworkAreaParamRowValues>& rows) {
    using namespace NetworkParamWriterDetail;
    std::vector<ParamTableRow> out;
    for (const NetworkAreaParamRowValues& values : rows) {
        const zk_uint32 m = values.mapId;
        // Each map id byte becomes two decimal digits: 0x0A010203 gives 10010203. Row ids stay
        // distinct as long as the lower three bytes are below 100.
        const zk_uint32 id = (m >> 24) * 1000000u + ((m >> 16) & 0xFFu) * 10000u + ((m >> 8) & 0xFFu) * 100u + (m & 0xFFu);
        Bytes data(kNetworkAreaParamRowSize, 0);
        data[24] = values.flags;
        out.push_back(Row(id, data));
    }
    return Table(out);
}

Bytes WriteOnlineEventParamTable(const zk_uint8 (&record)[16]) {
    using namespace NetworkParamWriterDetail;
    return Table({Row(0, Bytes(record, record + 16))});
}

Bytes WriteNetworkMessageParamTable(const std::vector<NetworkMessageParamRowValues>& rows) {
    using namespace NetworkParamWriterDetail;
    std::vector<ParamTableRow> out;
    for (const NetworkMessageParamRowValues& values : rows) {
        Bytes data(kNetworkMessageParamRowSize, 0);
        // The 22 ids of four bytes fill the 88-byte row exactly; with a smaller row constant the
        // last ids would be dropped silently.
        for (zk_uint32 i = 0; i < 22; ++i) PutU32(data, 4 * i, values.ids[i]);
        out.push_back(Row(values.notice, data));
    }
    return Table(out);
}

}  // namespace ZKTest
