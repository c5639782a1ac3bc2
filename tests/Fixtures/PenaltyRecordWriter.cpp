/*
 * Fills a record with filler bytes, then overwrites the list region place by place, so no filler
 * remains from byte 664 on. The seeds cover empty, partly filled, full and truncated records.
 */
#include "Fixtures/PenaltyRecordWriter.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKTest {

Bytes WritePenaltyRecord(const std::vector<PenaltyPlace>& places) {
    Bytes record(kPenaltyRecordSize, 0xCD);
    for (zk_size_t i = 0; i < kPenaltyRecordPlaces; ++i) {
        const PenaltyPlace place = i < places.size() ? places[i] : PenaltyPlace{0, -1.0f};
        zk_uint32 bits;
        std::memcpy(&bits, &place.remaining, 4);
        // Place 1 has its id at 672 and its time at 676; a time of 30.0 is stored as 00 00 F0 41.
        ZKUT::StoreLittleEndian32(record.data() + kPenaltyRecordOffset + i * 8, place.playerId);
        ZKUT::StoreLittleEndian32(record.data() + kPenaltyRecordOffset + i * 8 + 4, bits);
    }
    return record;
}

std::vector<std::pair<std::string, Bytes>> PenaltyRecordSeedImages() {
    Bytes shortRecord = WritePenaltyRecord({{7, 30.0f}});
    // One byte under the full 1064, which cuts into the last place's time.
    shortRecord.pop_back();
    std::vector<PenaltyPlace> full;
    for (zk_uint32 id = 1; id <= kPenaltyRecordPlaces; ++id) full.push_back({id, static_cast<zk_float32>(id)});
    return {
        {"empty_places.bin", WritePenaltyRecord({})},
        {"two_entries.bin", WritePenaltyRecord({{7, 30.0f}, {9, 600.0f}})},
        {"mixed_times.bin", WritePenaltyRecord({{1, 0.0f}, {2, -1.0f}, {3, 12.5f}})},
        {"full.bin", WritePenaltyRecord(full)},
        {"short.bin", shortRecord},
    };
}

}  // namespace ZKTest
