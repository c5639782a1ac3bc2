/*
 * Answers two look-ups from fixed tables and offsets: a category from an object number, and one of
 * six effect sets from raw row bytes.
 */
#include "Title/Source/Game/Map/Object/MapObjectParamQueries.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace MapObjectParamQueriesDetail {

struct CategoryRange {
    zk_int32 first;
    zk_int32 last;
    zk_int32 category;
};
// Both ends are inclusive; numbers in the gaps, such as 1000 to 1899, end up with category 0.
constexpr CategoryRange kCategories[] = {
    {200, 209, 10},   {210, 219, 11}, {220, 229, 12}, {230, 239, 13}, {240, 299, 14}, {300, 329, 15},
    {330, 369, 16},   {370, 399, 17}, {400, 429, 18}, {430, 469, 19}, {470, 499, 20}, {500, 599, 21},
    {600, 649, 22},   {650, 699, 23}, {700, 749, 24}, {750, 799, 25}, {800, 899, 26}, {900, 999, 27},
    {1900, 1999, 28},
};

// Where a GD row keeps its six effect sets.
constexpr zk_size_t kDummyPolyAt = 16;
constexpr zk_size_t kSelectorAt = 44;
constexpr zk_size_t kTargetValueAt = 51;
constexpr zk_size_t kFlagAt = 58;
constexpr zk_int32 kSetCount = 6;
constexpr zk_size_t kRowBytesNeeded = kFlagAt + kSetCount;

}  // namespace MapObjectParamQueriesDetail

zk_int32 GetDefaultInstanceCategory(zk_int32 objectNumber) {
    // Digits above the lowest four don't count: 100215 becomes 215 and gives 11.
    const zk_int32 key = objectNumber % 10000;
    for (const auto& range : MapObjectParamQueriesDetail::kCategories)
        if (key >= range.first && key <= range.last) return range.category;
    return 0;
}

bool GetGdEffectSet(const zk_uint8* row, zk_size_t rowSize, zk_int32 set, MapGdEffectSet* out) {
    using namespace MapObjectParamQueriesDetail;
    if (row == nullptr || rowSize < kRowBytesNeeded || set < 0 || set >= kSetCount) return false;
    const zk_size_t i = static_cast<zk_size_t>(set);
    // Dummy polygon ids take four bytes per set, so set 2 is read at offset 24; the other three
    // fields take one byte per set.
    const zk_int32 dummyPoly = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(row + kDummyPolyAt + 4 * i));
    if (dummyPoly == -1) return false;
    // A null out turns the call into a test that the set exists.
    if (out == nullptr) return true;
    const zk_uint8 selector = row[kSelectorAt + i];
    out->dummyPoly = dummyPoly;
    // The byte is unsigned, so 200 stays 200 and can't collide with -1 or -2.
    out->targetValue = selector == 0 ? -1 : selector == 1 ? -2 : static_cast<zk_int16>(row[kTargetValueAt + i]);
    out->flag = row[kFlagAt + i] != 0 ? 1 : 0;
    return true;
}
