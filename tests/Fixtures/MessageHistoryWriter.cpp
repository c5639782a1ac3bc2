/*
 * Writes stored history lists and packed places byte by byte and combines them into fuzz seeds.
 * Numbers wider than a byte are split by shifts, so the output is little-endian on any host.
 * WriteStoredHistoryList joins the records that WriteStoredHistoryRecord makes, and Prefixed puts
 * the reader's selector byte before the finished image.
 */
#include "Fixtures/MessageHistoryWriter.h"

namespace ZKTest {

namespace MessageHistoryWriterDetail {

void Put32(Bytes& out, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(value >> (8 * i)));
}

// Writes exactly size bytes, so a field of the wrong length can't shift the ones after it.
void PutSized(Bytes& out, const Bytes& bytes, zk_size_t size) {
    for (zk_size_t i = 0; i < size; ++i) out.push_back(i < bytes.size() ? bytes[i] : 0);
}

Bytes Prefixed(zk_uint8 selector, const Bytes& body) {
    Bytes out{selector};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace MessageHistoryWriterDetail

// 4 + 1 + 4 + 24 + 12 + 4 bytes make 49, and the flag makes 50. The record's own version decides
// this, not the version of the list around it.
Bytes WriteStoredHistoryRecord(const StoredHistoryRecord& record) {
    using namespace MessageHistoryWriterDetail;
    Bytes out;
    Put32(out, static_cast<zk_uint32>(record.version));
    out.push_back(record.kind);
    Put32(out, record.messageId);
    PutSized(out, record.place, 24);
    PutSized(out, record.content, 12);
    Put32(out, record.count);
    if (record.version >= 5) out.push_back(record.flag);
    return out;
}

Bytes WriteStoredHistoryList(zk_int32 version, const std::vector<StoredHistoryRecord>& records) {
    using namespace MessageHistoryWriterDetail;
    Bytes out;
    Put32(out, static_cast<zk_uint32>(version));
    Put32(out, static_cast<zk_uint32>(records.size()));
    for (const StoredHistoryRecord& record : records) {
        const Bytes one = WriteStoredHistoryRecord(record);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

Bytes WritePackedPlace(const PackedPlaceFields& fields) {
    using namespace MessageHistoryWriterDetail;
    Bytes out;
    Put32(out, fields.version);
    // Going through the unsigned type keeps the two's complement bits: -32 is 0xFFE0 and is
    // written as E0 FF.
    for (zk_int16 v : {fields.x, fields.y, fields.z}) {
        out.push_back(static_cast<zk_uint8>(static_cast<zk_uint16>(v)));
        out.push_back(static_cast<zk_uint8>(static_cast<zk_uint16>(v) >> 8));
    }
    out.push_back(static_cast<zk_uint8>(fields.angle));
    out.push_back(fields.placeByte);
    PutSized(out, fields.location, 8);
    Put32(out, fields.word);
    return out;
}

std::vector<std::pair<std::string, Bytes>> MessageHistorySeedImages() {
    using namespace MessageHistoryWriterDetail;
    StoredHistoryRecord a;
    a.kind = 1;
    a.messageId = 0x1234;
    // In whole units the place is (2, -1, 10).
    a.place = WritePackedPlace({2, 64, -32, 320, 40, 7, {1, 2, 3, 4, 5, 6, 7, 8}, 99});
    a.content = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    a.count = 5;
    a.flag = 1;
    StoredHistoryRecord old = a;
    old.version = 4;
    old.messageId = 77;
    std::vector<StoredHistoryRecord> ten(10, a);
    for (zk_uint32 i = 0; i < 10; ++i) ten[i].messageId = i + 1;
    Bytes cut = WriteStoredHistoryList(5, {a, a});
    // The 108 bytes (8 of header, two records of 50) become 101, so the second record ends inside
    // its content.
    cut.resize(cut.size() - 7);
    PackedPlaceFields one;
    one.version = 1;
    one.placeByte = 9;
    return {
        {"list-two", Prefixed(0, WriteStoredHistoryList(5, {a, old}))},
        {"list-ten", Prefixed(0, WriteStoredHistoryList(5, ten))},
        {"list-old-version", Prefixed(0, WriteStoredHistoryList(4, {a}))},
        {"list-cut", Prefixed(0, cut)},
        {"list-too-many", Prefixed(0, WriteStoredHistoryList(5, std::vector<StoredHistoryRecord>(11, a)))},
        {"place-v2", Prefixed(1, WritePackedPlace({2, 64, -32, 320, 40, 7, {1, 2, 3, 4, 5, 6, 7, 8}, 99}))},
        {"place-v1", Prefixed(1, WritePackedPlace(one))},
        {"place-v3", Prefixed(1, WritePackedPlace({3}))},
    };
}

}  // namespace ZKTest
