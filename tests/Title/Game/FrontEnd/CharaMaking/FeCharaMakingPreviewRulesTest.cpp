// The preview set's targets and the stored forms of the menus' appearance choices.
#include <gtest/gtest.h>

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreviewRules.h"

namespace FeCharaMakingPreviewRulesTest {

namespace R = FeCharaMakingPreviewRules;

// Ranges are half open: -2 gives 0 to 8, all eight characters, and -1 gives 1 to 8, leaving out
// character 0. A target of 0 to 7 gives just itself.
TEST(FeCharaMakingPreviewRules, TargetsNameTheirCharactersAndNothingElse) {
    struct Case {
        zk_int32 target;
        bool valid;
        zk_int32 first, end;
    };
    const Case cases[] = {{-2, true, 0, 8}, {-1, true, 1, 8}, {0, true, 0, 1}, {7, true, 7, 8},
                          {8, false, 0, 0}, {-3, false, 0, 0}};
    for (const Case& c : cases) {
        // Starting at -9 shows that a refused target writes both ends as well, as the empty range
        // 0 to 0.
        zk_int32 first = -9, end = -9;
        EXPECT_EQ(R::TargetRange(c.target, first, end), c.valid) << c.target;
        EXPECT_EQ(first, c.first) << c.target;
        EXPECT_EQ(end, c.end) << c.target;
    }
}

TEST(FeCharaMakingPreviewRules, StoredChoicesShowBackAsTheirListPositions) {
    EXPECT_EQ(R::StoredHair(3, true), 22);
    EXPECT_EQ(R::HairPosition(22), 3);
    EXPECT_EQ(R::StoredHair(3, false), 3);
    EXPECT_EQ(R::StoredHair(0, true), -1);
    EXPECT_EQ(R::HairPosition(-1), 0);
    // The round trip matters because stored forms skip numbers: part one keeps position 2 as 3,
    // and hair position 3 becomes 22 when the flag is set.
    for (zk_int32 n = 0; n <= 9; ++n) {
        EXPECT_EQ(R::HairPosition(R::StoredHair(n, true)), n) << n;
        EXPECT_EQ(R::PartOnePosition(R::StoredPartOne(n)), n) << n;
    }
    EXPECT_EQ(R::StoredPartOne(1), 1);
    EXPECT_EQ(R::StoredPartOne(2), 3);
    for (zk_int32 n = 0; n <= 6; ++n) EXPECT_EQ(R::PartTwoPosition(R::StoredPartTwo(n)), n) << n;
    EXPECT_EQ(R::StoredPartThree(10), 10);
    // Here the last position, 11, is stored as -1, while hair uses position 0 for that.
    EXPECT_EQ(R::StoredPartThree(11), -1);
    EXPECT_EQ(R::PartThreePosition(-1), 11);
    EXPECT_EQ(R::BodyMode(2), 2);
    // An unknown mode falls back to 1.
    EXPECT_EQ(R::BodyMode(7), 1);
    EXPECT_EQ(R::kPreviewMapId, 0x0A020000u);
}

}  // namespace FeCharaMakingPreviewRulesTest
