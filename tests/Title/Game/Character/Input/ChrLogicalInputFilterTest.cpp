// The input locks: the entry masks by button-swap option, the unions of the enabled entries, and
// the option read once when a character's logical input is built.
#include <gtest/gtest.h>

#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInputFilter.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"

namespace ChrLogicalInputFilterTest {

// Inputs 4, 5, 16 and 17 stay open even under entries 11 and 19, which use this mask and block
// analogs 0 to 5.
constexpr zk_uint64 kMost = 0x03FCFFCFull;  // buttons 0-3, 6-15, 18-25

TEST(ChrLogicalInputFilter, StartsWithEveryEntryOffAndTheTablesMasks) {
    struct Case {
        zk_int32 entry;
        zk_uint64 swapOff;
        zk_uint64 swapOn;
        zk_uint32 axes;
    };
    // The option trades bit 12 for bit 13 in entries 3, 5 and 9 (0x1000 to 0x2000). Entry 17 goes
    // the other way, 0xE3CF to 0xD3CF, and entries holding both bits, such as 4, do not change.
    const Case cases[] = {{0, 0xF3CF, 0xF3CF, 0x30},  {1, 0, 0, 0},           {2, 0x8000, 0x8000, 0},
                          {3, 0x1000, 0x2000, 0},     {4, 0x300F, 0x300F, 0}, {5, 0x1000, 0x2000, 0},
                          {7, 0x2000, 0x2000, 0},     {9, 0x1000, 0x2000, 0}, {10, 0x300F, 0x300F, 0},
                          {11, kMost, kMost, 0x3F},   {13, 0xF00F, 0xF00F, 0}, {17, 0xE3CF, 0xD3CF, 0x30},
                          {19, kMost, kMost, 0x3F}};
    // Option 200 shows that any nonzero value counts as swapped, not just 1.
    for (zk_uint8 option : {zk_uint8{0}, zk_uint8{1}, zk_uint8{200}}) {
        ChrLogicalInputFilter filter(option);
        EXPECT_FALSE(filter.AnyEnabled());
        EXPECT_EQ(filter.blockedInputs, 0u);
        EXPECT_EQ(filter.blockedAnalogs, 0u);
        for (const Case& c : cases) {
            // The unary plus prints the option as a number instead of a character.
            EXPECT_EQ(filter.buttonMask[c.entry], option == 0 ? c.swapOff : c.swapOn) << c.entry << " " << +option;
            EXPECT_EQ(filter.axisMask[c.entry], c.axes) << c.entry;
        }
    }
}

TEST(ChrLogicalInputFilter, BlocksTheUnionOfTheEnabledEntries) {
    ChrLogicalInputFilter filter(0);
    // Entry 1 is a lock with empty masks: on, yet nothing is blocked.
    filter.SetEntry(1, true);
    // AnyEnabled goes by the entries' switches, not by the blocked bits.
    EXPECT_TRUE(filter.AnyEnabled());
    EXPECT_EQ(filter.blockedInputs, 0u);
    EXPECT_EQ(filter.blockedAnalogs, 0u);
    filter.SetEntry(3, true);
    filter.SetEntry(4, true);
    // 0x1000 | 0x300F is 0x300F, so bit 12 now has two holders.
    EXPECT_EQ(filter.blockedInputs, 0x300Fu);
    // Disabling 4 keeps the bit entry 3 holds too.
    filter.SetEntry(4, false);
    EXPECT_EQ(filter.blockedInputs, 0x1000u);
    filter.SetEntry(0, true);
    filter.SetEntry(11, true);
    // Entry 0's bits all lie within kMost, so the union equals kMost.
    EXPECT_EQ(filter.blockedInputs, 0xF3CFu | kMost);
    EXPECT_EQ(filter.blockedAnalogs, 0x3Fu);
    filter.SetEntry(11, false);
    // Bits 4 and 5 remain because entry 0 still holds them.
    EXPECT_EQ(filter.blockedAnalogs, 0x30u);
    // Indexes outside the entries change nothing.
    filter.SetEntry(-1, true);
    // Valid entries are 0 to 19; these two indexes lie just outside either end.
    filter.SetEntry(20, true);
    EXPECT_EQ(filter.blockedInputs, 0xF3CFu | 0x1000u);
    for (zk_int32 i : {0, 1, 3}) filter.SetEntry(i, false);
    EXPECT_FALSE(filter.AnyEnabled());
    EXPECT_EQ(filter.blockedInputs, 0u);
    EXPECT_EQ(filter.blockedAnalogs, 0u);
}

// The default constructor takes the option from the running game and falls back to the unswapped
// masks when there is none.
TEST(ChrLogicalInputFilter, WithoutAGameTheButtonsAreNotSwapped) {
    ChrLogicalInputFilter filter;
    EXPECT_EQ(filter.buttonMask[3], 0x1000u);
    EXPECT_EQ(filter.buttonMask[17], 0xE3CFu);
}

class ChrLogicalInputFilterGameTest : public GameTestSupport::GameTest {};

TEST_F(ChrLogicalInputFilterGameTest, TheSwapOptionIsReadWhenTheInputIsBuilt) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    GameOptionsRecord* options = game->GetGameDataManager()->GetOptions();
    ASSERT_NE(options, nullptr);
    // The option is 1 only while the first input is built. Its entry is enabled after the change
    // back to 0, so the 0x2000 below shows that the masks are fixed at construction, not when an
    // entry is set.
    options->SetGameByte(GameOptionsRecord::kButtonAssignByte, 1);
    ChrLogicalInput input;
    options->SetGameByte(GameOptionsRecord::kButtonAssignByte, 0);
    input.filter.SetEntry(3, true);
    EXPECT_EQ(input.filter.blockedInputs, 0x2000u) << "a later change leaves the existing filter alone";
    ChrLogicalInput later;
    later.filter.SetEntry(3, true);
    EXPECT_EQ(later.filter.blockedInputs, 0x1000u);
}

}  // namespace ChrLogicalInputFilterTest
