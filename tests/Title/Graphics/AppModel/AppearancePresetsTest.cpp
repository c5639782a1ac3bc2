// The appearance preset table: set, replace, find, remove, and what it refuses.
#include "Title/Source/Graphics/AppModel/AppearancePresets.h"

#include <gtest/gtest.h>

namespace AppearancePresetsTest {

// The table is reached without an object, so all tests share it, and each one starts and ends with
// it cleared.
class PresetTableTest : public ::testing::Test {
protected:
    void SetUp() override { AppearancePresets::Clear(); }
    void TearDown() override { AppearancePresets::Clear(); }
};

TEST_F(PresetTableTest, IdsAreSetReplacedFoundAndRemoved) {
    EXPECT_EQ(AppearancePresets::Find(7), nullptr);
    ASSERT_TRUE(AppearancePresets::Set(7, 2, 0.5f));
    ASSERT_TRUE(AppearancePresets::Set(9, 0, 1.0f));
    // Setting id 7 again overwrites kind 2 and alpha 0.5 in its entry, so three successful calls
    // leave a count of 2.
    ASSERT_TRUE(AppearancePresets::Set(7, 4, 0.25f));
    const AppearancePreset* preset = AppearancePresets::Find(7);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->kind, 4);
    EXPECT_FLOAT_EQ(preset->alpha, 0.25f);
    EXPECT_EQ(AppearancePresets::GetCount(), 2);
    EXPECT_TRUE(AppearancePresets::Remove(7));
    EXPECT_FALSE(AppearancePresets::Remove(7));
    EXPECT_EQ(AppearancePresets::Find(7), nullptr);
    ASSERT_NE(AppearancePresets::Find(9), nullptr);
}

TEST_F(PresetTableTest, AKindAboveFourAndANewIdInAFullTableAreRefused) {
    // Kind 4 is accepted above and 5 is refused, and the refusal leaves no entry behind.
    EXPECT_FALSE(AppearancePresets::Set(1, 5, 1.0f));
    EXPECT_EQ(AppearancePresets::Find(1), nullptr);
    for (zk_int32 id = 0; id < AppearancePresets::kCapacity; ++id) ASSERT_TRUE(AppearancePresets::Set(id, 1, 1.0f));
    // Ids 0 to kCapacity - 1 hold all the places, so this one finds none left.
    EXPECT_FALSE(AppearancePresets::Set(AppearancePresets::kCapacity, 1, 1.0f));
    EXPECT_TRUE(AppearancePresets::Set(3, 2, 0.5f));  // an id already there is replaced
    EXPECT_EQ(AppearancePresets::Find(3)->kind, 2);
}

}  // namespace AppearancePresetsTest
