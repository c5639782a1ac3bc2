/*
 * Exercises a fixed-capacity hash table from names to pointers: Init sizes it, Hash picks a
 * bucket, Insert chains onto that bucket and Find walks the chain. Init may be called again on the
 * same object, which the first test uses to go from a refused size to a tiny table and then a full
 * one. Lookups are checked by the address that was stored.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYNameTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LYNameTable, SizesItsBucketsFromTheCapacityAndRefusesWhatItCannotHold) {
    ZKLY::LYNameTable table;
    EXPECT_FALSE(table.Init(0));
    EXPECT_EQ(table.Find("a"), nullptr);
    ASSERT_TRUE(table.Init(1));
    // A capacity of 1 is raised to 3, and there is one bucket for three names: 3 / 3 = 1 here, 7 /
    // 3 = 2 below.
    EXPECT_EQ(table.GetCapacity(), 3u);
    EXPECT_EQ(table.GetBucketCount(), 1u);

    ASSERT_TRUE(table.Init(7));
    EXPECT_EQ(table.GetBucketCount(), 2u);
    // Signed bytes: 0xFF counts as -1, so "\xff" hashes as (2^32 - 1) mod 2 = 1, "ab" as
    // ((97 mod 2) * 256 + 98) mod 2 = 0.
    EXPECT_EQ(table.Hash("\xff"), 1u);
    EXPECT_EQ(table.Hash("ab"), 0u);
    EXPECT_EQ(table.Hash(""), 0u);

    std::vector<std::string> names = {"m", "c", "x", "a", "z", "d", "q"};
    int values[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(table.Insert(names[i].c_str(), &values[i])) << names[i];
    EXPECT_FALSE(table.Insert("n", &values[7])) << "the eighth insertion";
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(table.Find(names[i].c_str()), &values[i]) << names[i];
    EXPECT_EQ(table.Find("b"), nullptr);
    EXPECT_EQ(table.Find("zz"), nullptr);
    EXPECT_EQ(table.GetCount(), 7u);
}

TEST(LYNameTable, ADuplicateFailsAndKeepsTheOldValue) {
    ZKLY::LYNameTable table;
    ASSERT_TRUE(table.Init(9));
    int first = 1, second = 2, other = 3;
    // Head and chain members alike refuse a second insertion of their name.
    ASSERT_TRUE(table.Insert("sfx/a", &first));
    ASSERT_TRUE(table.Insert("sfx/d", &other));
    ASSERT_EQ(table.GetBucketCount(), 3u);
    // The names differ in their last byte only, 97 against 100, and that difference of 3 vanishes
    // modulo 3 buckets.
    ASSERT_EQ(table.Hash("sfx/a"), table.Hash("sfx/d")) << "the second name is on the first one's chain";
    EXPECT_FALSE(table.Insert("sfx/a", &second));
    EXPECT_FALSE(table.Insert("sfx/d", &second));
    EXPECT_EQ(table.Find("sfx/a"), &first);
    EXPECT_EQ(table.Find("sfx/d"), &other);
    EXPECT_EQ(table.GetCount(), 2u);
    std::string copy = "sfx/d";
    EXPECT_EQ(table.Find(copy.c_str()), &other) << "names are compared by their bytes";
}
