/*
 * Answers a group number with a pointer into constant tables and the number of entries there.
 * Callers may keep the pointer, since the tables live as long as the program.
 */
#include "Title/Source/Game/FrontEnd/FeItemSortOptions.h"

namespace FeItemSortOptions {

namespace Table {
constexpr FeItemSortOption kGroup0[] = {
    {91, 80050101}, {95, 80050102}, {92, 80050103}, {40, 80050104}, {93, 80050105}};
constexpr FeItemSortOption kGroup1[] = {{91, 80050201}, {94, 80050203}, {15, 80050204}};
constexpr FeItemSortOption kGroup2[] = {{91, 80050301}, {58, 80050302}};
constexpr FeItemSortOption kGroup3[] = {{91, 80050401}, {92, 80050402}, {80, 80050403}};
constexpr FeItemSortOption kGroup4[] = {{91, 80050501}, {80, 80050502}};

struct Row {
    const FeItemSortOption* options;
    zk_int32 count;
};
template <zk_int32 N>
constexpr Row MakeRow(const FeItemSortOption (&options)[N]) {
    // The count is deduced from the array, so adding an option to a group needs no second edit.
    return Row{options, N};
}
// The position is the group number: group 1 answers kGroup1 with count 3.
constexpr Row kRows[kGroupCount] = {MakeRow(kGroup0), MakeRow(kGroup1), MakeRow(kGroup2), MakeRow(kGroup3),
                                    MakeRow(kGroup4)};
}  // namespace Table

const FeItemSortOption* GetOptions(zk_int32 group, zk_int32& count) {
    if (group < 0 || group >= kGroupCount) {
        count = 0;
        return nullptr;
    }
    count = Table::kRows[group].count;
    return Table::kRows[group].options;
}

}  // namespace FeItemSortOptions
