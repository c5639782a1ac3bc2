// Reads arbitrary bytes as item-pack contents and as a received placement; what is accepted must
// count at most eight entries, carry the other-machine mark, and write back to bytes that read
// the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"

// The same input is tried twice, independently: first as a bare contents record, then as a full
// placement through the path for received data. Each accepted value is checked, written to a
// buffer of its fixed size and read again into a fresh object. Any broken expectation aborts,
// which the fuzzer reports as a crash, while a permitted refusal just falls through to return 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MapItemPackRecord record;
    if (MapItemPackRecord::Read(data, size, &record) == MapItemPackReadResult::kOk) {
        // Tests the stored field as well as the getter, so a getter that limits its result could
        // not hide an oversized count.
        if (record.count > MapItemPackRecord::kMaxEntries || record.GetCount() > MapItemPackRecord::kMaxEntries)
            std::abort();
        zk_uint8 bytes[MapItemPackRecord::kByteSize];
        record.Write(bytes);
        MapItemPackRecord again;
        if (MapItemPackRecord::Read(bytes, sizeof(bytes), &again) != MapItemPackReadResult::kOk) std::abort();
        if (again.count != record.count || again.entries[0].itemId != record.entries[0].itemId) std::abort();
    } else if (size >= MapItemPackRecord::kByteSize) {
        // For a bare record, length is the only accepted ground for refusal: with kByteSize bytes
        // or more, any content must read as kOk.
        std::abort();
    }
    MapItemPackPlacement placement;
    const MapItemPackReadResult result = MapItemPackPlacement::ReadReceived(data, size, &placement);
    if (result == MapItemPackReadResult::kOk) {
        if ((placement.contents.flags & MapItemPackRecord::kForeignBit) == 0) std::abort();
        if (placement.contents.count > MapItemPackRecord::kMaxEntries) std::abort();
        if (!std::isfinite(placement.position.x) || !std::isfinite(placement.yaw)) std::abort();
        const Matrix44 matrix = placement.GetMatrix();
        if (!std::isfinite(matrix.row[0].x) || !std::isfinite(matrix.row[3].y)) std::abort();
        zk_uint8 bytes[MapItemPackPlacement::kByteSize];
        placement.Write(bytes);
        MapItemPackPlacement again;
        if (MapItemPackPlacement::Read(bytes, sizeof(bytes), &again) != MapItemPackReadResult::kOk) std::abort();
        // memcmp compares bit patterns, so a position written as -0.0 and read back as 0.0 would
        // abort, though == calls them equal.
        if (again.extra != placement.extra || std::memcmp(&again.position, &placement.position, 12) != 0) std::abort();
    } else if (size < MapItemPackPlacement::kByteSize && result != MapItemPackReadResult::kTooShort) {
        // Short input must be refused as kTooShort specifically; longer input may be refused for
        // any reason.
        std::abort();
    }
    return 0;
}
