// The icon help dialog: the nearest-icon search, wrapping only on a fresh press, the balloon and
// its absence for message id 0, closing on a click, and the 64-entry limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Ex/FexIconHelpDialogBase.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"

namespace FexIconHelpDialogBaseTest {

using FrontendEx::FexIconHelpDialogBase;
using FrontendEx::FexIconHelpEntry;
using Place = FexIconHelpDialogBase::Place;

// The search is tested directly on hand-made places, while the dialog runs in a Fixture that feeds
// it one input per Frame. RowDialog supplies the icon positions, so no layout is needed, and
// RecordingHost logs the help calls and sounds in the order they arrive. The dialog must be opened
// and updated once before a test sends input, which the Fixture constructor does.
TEST(FexIconHelpSearch, TheNearestIconInTheDirectionWinsAndTheLaterOneOnATie) {
    //   3 (straight above 0)
    //   0   1       2        and 4 at the same distance as 1 on the other side of 0's row
    const Place row[] = {{true, 0, 0}, {true, 10, 0}, {true, 30, 0}, {true, 0, -10}, {true, 10, 0}};
    struct Case {
        const char* what;
        zk_int32 from, dx, dy;
        bool wrap;
        zk_int32 expected;
    };
    // From 0 to the right, 1 and 4 are both 10 away and 2 is 30 away, so the later of the tied
    // pair, 4, wins. From 2 to the left the same two are 20 away and 0 is 30 away. Vertical moves
    // ignore positions: down from 1 gives 2, although both lie on one row.
    const Case cases[] = {
        {"right: the nearer of the tied 1 and 4 is the later", 0, 1, 0, false, 4},
        {"left from 2: 1 and 4 tie, the later wins", 2, -1, 0, false, 4},
        {"right from 2: nothing qualifies", 2, 1, 0, false, 2},
        {"vertical moves step through the list", 1, 0, 1, false, 2},
        {"down from the last without wrap stays", 4, 0, 1, false, 4},
        {"down from the last with wrap goes to 0", 4, 0, 1, true, 0},
        {"up from the first with wrap goes to the last", 0, 0, -1, true, 4},
        {"no direction", 1, 0, 0, true, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(FexIconHelpDialogBase::Search(row, 5, c.from, c.dx, c.dy, c.wrap), c.expected) << c.what;

    // An icon straight above does not qualify for right (dot product 0); unusable icons never do.
    const Place above[] = {{true, 0, 0}, {true, 0, -10}, {false, 5, 0}};
    // Place 2 is the nearest and lies exactly to the right, but its flag is false. With no
    // candidate left, the starting index comes back.
    EXPECT_EQ(FexIconHelpDialogBase::Search(above, 3, 0, 1, 0, false), 0);
    // A slight slant still counts (dot at least 0.1).
    const Place slant[] = {{true, 0, 0}, {true, 1, -9}};
    // The offset (1, -9) has length of about 9.06, so its dot product with right is about 0.11,
    // just over the limit. An offset of (1, -10) would give about 0.0995 and fail.
    EXPECT_EQ(FexIconHelpDialogBase::Search(slant, 2, 0, 1, 0, false), 1);
    // A count of 0 also returns the starting index.
    EXPECT_EQ(FexIconHelpDialogBase::Search(slant, 0, 0, 1, 0, false), 0);
}

class RecordingHost : public FexIconHelpDialogBase::HelpHost {
public:
    bool IsHelpShown() const override { return shown; }
    void ShowHelp(FeComponentBase*, zk_int32 messageId) override {
        shown = true;
        log.push_back("show " + std::to_string(messageId));
    }
    // Leaves shown as it is; only ShowHelp and HideHelp change it.
    void UpdateHelp(FeComponentBase*, zk_int32 messageId) override { log.push_back("update " + std::to_string(messageId)); }
    void HideHelp() override {
        shown = false;
        log.push_back("hide");
    }
    void PlaySound(zk_int32 number) override { log.push_back("sound " + std::to_string(number)); }
    bool shown = false;
    std::vector<std::string> log;
};

// Icons in a row at x = 0, 100, 200, ...; components stand in as non-null markers.
class RowDialog : public FexIconHelpDialogBase {
public:
    using FexIconHelpDialogBase::FexIconHelpDialogBase;
    FrontendEx::FexVector2 GetEntryPosition(zk_int32 index) const override {
        return {static_cast<zk_float32>(index) * 100.0f, 0.0f};
    }
};

// The host is declared before the dialog that takes its address, and the heaps come first so that
// they outlive both.
struct Fixture {
    explicit Fixture(zk_int32 count) : dialog(&host) {
        dialog.Setup(heaps.Heap(), nullptr);
        entries.resize(static_cast<zk_size_t>(count));
        // Message ids follow the index, so entry 2 logs as 502. The marker only provides a
        // non-null address and is no real component, so nothing may dereference it.
        for (zk_int32 i = 0; i < count; ++i) entries[i] = {reinterpret_cast<FeComponentBase*>(&marker), 500 + i};
        dialog.Open();
        dialog.SetEntries(entries.data(), count);
        Frame(0, 0);  // active from here on
    }
    ~Fixture() { dialog.Teardown(heaps.Heap()); }
    // A fresh press sets a bit in both arguments, while a held key repeating sets it in repeat
    // alone.
    void Frame(zk_uint32 pressed, zk_uint32 repeat) {
        FeMenuInput input;
        input.pressed = pressed;
        input.repeat = repeat;
        dialog.Update(1.0f / 60.0f, input);
    }
    FeJobTest::FeDynamicHeapFixture heaps;
    RecordingHost host;
    RowDialog dialog;
    std::vector<FexIconHelpEntry> entries;
    int marker = 0;
};

TEST(FexIconHelpDialog, TheBalloonFollowsTheCursorButNotForMessageZero) {
    Fixture f(3);
    // Only the middle entry loses its message, so the cursor passes from an entry with a balloon
    // over one without to another with one.
    f.entries[1].messageId = 0;
    f.dialog.SetEntries(f.entries.data(), 3);
    f.Frame(0, 0);
    f.Frame(FeInputBit::kRight, FeInputBit::kRight);
    EXPECT_EQ(f.dialog.GetCurrentItemId(), 1);
    f.Frame(FeInputBit::kRight, FeInputBit::kRight);
    EXPECT_EQ(f.dialog.GetCurrentItemId(), 2);
    // The move to entry 1 logs just its sound. No hide is logged there, so the host still counts
    // as shown and entry 2 arrives as an update, not a second show.
    const std::vector<std::string> expected = {"show 500", "sound 1", "sound 1", "update 502"};
    EXPECT_EQ(f.host.log, expected);
}

TEST(FexIconHelpDialog, VerticalWrapNeedsAFreshPress) {
    Fixture f(3);
    f.Frame(FeInputBit::kUp, FeInputBit::kUp);  // fresh press from entry 0 wraps to the last
    EXPECT_EQ(f.dialog.GetCurrentItemId(), 2);
    // Down is sent twice from the last entry, and only the pressed bit differs: without it the
    // cursor stays at 2, with it the cursor goes to 0.
    f.Frame(0, FeInputBit::kDown);  // key repeat at the last entry stays
    EXPECT_EQ(f.dialog.GetCurrentItemId(), 2);
    f.Frame(FeInputBit::kDown, FeInputBit::kDown);
    EXPECT_EQ(f.dialog.GetCurrentItemId(), 0);
}

TEST(FexIconHelpDialog, AClickClosesTheModeAndTheBalloon) {
    Fixture f(2);
    f.Frame(0, 0);
    // The balloon has to be up before the click, or the hide checked below would prove nothing.
    ASSERT_TRUE(f.host.shown);
    f.Frame(FeInputBit::kPointerButton1, 0);
    EXPECT_FALSE(f.dialog.IsActiveNext());
    EXPECT_FALSE(f.host.shown);
    EXPECT_EQ(f.host.log.back(), "hide");
}

TEST(FexIconHelpDialog, EntriesPastSixtyFourAreDroppedAndCounted) {
    Fixture f(2);
    std::vector<FexIconHelpEntry> many(70, FexIconHelpEntry{reinterpret_cast<FeComponentBase*>(&f.marker), 7});
    f.dialog.SetEntries(many.data(), 70);
    EXPECT_EQ(f.dialog.GetEntryCount(), 64);
    EXPECT_EQ(f.dialog.GetDroppedEntries(), 6);
    f.dialog.SetEntries(many.data(), 65);
    // The count adds up over calls: 70 entries drop 6, then 65 drop 1 more, making 7.
    EXPECT_EQ(f.dialog.GetDroppedEntries(), 7);
}

}  // namespace FexIconHelpDialogBaseTest
