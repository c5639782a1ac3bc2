// The sort dialog: its entries in the common sort window, the hidden entries past the key count,
// the choice made in the decide frame and the close one frame later, and the cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeCommonWindowFakes.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeGroupSortDialog.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace FeGroupSortDialogTest {

using FeMenuTest::kFrame;

// Answers the dialog's virtual questions from public fields and records its callbacks, so a test
// can change the close policy after construction and then read chosen and cancels.
class Sort : public FeGroupSortDialog {
public:
    // The base is added to the entry's position to give the reported key: with base 20, the entry
    // at position 1 is reported as 21.
    explicit Sort(FeManager* manager, zk_int32 base = 0) : FeGroupSortDialog(manager) { SetKeyBase(base); }
    zk_int32 GetEntryCount() override { return count; }
    // There is no bounds check, so count must not be raised above the four texts without extending
    // the array.
    const zk_wchar* GetEntryText(zk_int32 n) override { return texts[n]; }
    const zk_wchar* GetTitleText() override { return u"Sort by"; }
    void OnSortKeyChosen(zk_int32 key) override { chosen.push_back(key); }
    void OnSortCancelled() override { ++cancels; }
    bool CanCloseAfterChoice() override { return closeAfterChoice; }
    zk_int32 count = 4;
    const zk_wchar* texts[4] = {u"Name", u"Weight", u"Attack", u"Order"};
    std::vector<zk_int32> chosen;
    zk_int32 cancels = 0;
    bool closeAfterChoice = true;
};

// Adds nothing to the base group; it is here so that the suspension of a parent's input while the
// dialog is open can be observed.
class Parent : public FeGroupBase {};

// Member order matters: the heap, window and manager are built before the sort dialog that uses
// them, and destroyed after it.
struct Fixture {
    FeMenuTest::CountingHeap heap;
    FeMenuTest::SoundLog sounds;
    FeMenuTest::RecordingObject parts[FeGroupSortDialog::kEntryCount];
    FeMenuTest::RecordingSortWindow window;
    FeCommonTest::ManagerWithCommon front;
    FeManager& manager = front.manager;
    Parent parent;
    Sort sort;
    // The window must have its entry parts and be reachable through the common operator before
    // Setup runs, because Setup builds one button per part it finds there.
    explicit Fixture(zk_int32 base = 0) : sort(&manager, base) {
        for (zk_int32 n = 0; n < FeGroupSortDialog::kEntryCount; ++n) window.entryParts[n] = &parts[n];
        front.Common()->sortScene = &window;
        sort.SetParent(&parent);
        sort.SetFlags(FeGroupBase::kFlagShowParent);
        sort.Setup(&heap, nullptr);
    }
    // The body runs while the heap member still exists, so the live count shows whether Teardown
    // gave back what Setup took.
    ~Fixture() {
        sort.Teardown(&heap);
        EXPECT_EQ(heap.live, 0);
    }
    // The parent updates first and gets an empty input, so a key passed to Frame can only act
    // through the dialog.
    void Frame(const FeMenuInput& input = {}) {
        parent.Update(kFrame, FeMenuInput());
        sort.Update(kFrame, input);
    }
    // Taking the sounds here empties the log, so that later expectations see only the sounds
    // caused by the test's own keys.
    void OpenAndSettle() {
        sort.Open();
        Frame();
        sounds.Take();
    }
    // Gives the index of the first focused item, or -1 when none has the focus.
    zk_int32 Focused() const {
        for (zk_int32 i = 0; i < sort.GetItemCount(); ++i)
            if (sort.GetItems()[i]->IsFocused()) return i;
        return -1;
    }
};

TEST(FeGroupSortDialog, SetupMakesAButtonPerEntryPartThatTakesNoDecideOfItsOwn) {
    Fixture f;
    ASSERT_EQ(f.sort.GetItemCount(), FeGroupSortDialog::kEntryCount);
    for (zk_int32 n = 0; n < FeGroupSortDialog::kEntryCount; ++n) {
        // The cast is unchecked and relies on Setup filling the item list with FeObjectButtonEx
        // objects.
        auto* button = static_cast<FeObjectButtonEx*>(f.sort.GetItems()[n]);
        EXPECT_EQ(button->GetRow(), static_cast<zk_uint32>(n));
        EXPECT_EQ(button->GetMainObject(), &f.parts[n]);
        // With no press of their own, the buttons leave a decide to the dialog, which must handle
        // it once and in its own frame order.
        EXPECT_EQ(button->GetButtonFlags(), FeObjectButtonEx::kFlagNoPress);
        EXPECT_EQ(f.parts[n].Labels().front(), FeGroupSortDialog::kAnimEntryNormal);
    }

    // Without a sort window there is nothing to build.
    FeMenuTest::CountingHeap heap;
    FeManager bare;
    // This manager has no common operator with a sort scene, so Setup must return with no items
    // and no allocation rather than follow a null window.
    Sort none(&bare);
    none.Setup(&heap, nullptr);
    EXPECT_EQ(none.GetItemCount(), 0);
    EXPECT_EQ(heap.live, 0);
}

TEST(FeGroupSortDialog, OpeningShowsTheKeysOnlyAndStartsOnTheFirstEveryTime) {
    Fixture f;
    f.OpenAndSettle();
    EXPECT_EQ(f.window.title, u"Sort by");
    EXPECT_EQ(f.window.subTitle, u"<none>");
    // The window's entry texts are one ahead of the dialog's keys: key 0 lands at index 1 and key
    // 3 at index 4, so index 5 is the first without a text.
    EXPECT_EQ(f.window.entryTexts[1], u"Name");
    EXPECT_EQ(f.window.entryTexts[4], u"Order");
    EXPECT_EQ(f.window.entryTexts[5], u"<none>");
    EXPECT_EQ(f.window.entryTexts[11], u"<none>");
    EXPECT_FALSE(f.window.closed);
    EXPECT_EQ(f.window.highlights.front(), 2);
    // The dialog has four keys, numbered 0 to 3, so the buttons from 4 up have nothing to show and
    // must be hidden.
    for (zk_int32 n = 4; n < FeGroupSortDialog::kEntryCount; ++n)
        EXPECT_EQ(f.sort.GetItems()[n]->GetState(), FeObjectBase::kStateHidden) << n;
    EXPECT_EQ(f.Focused(), 0);
    EXPECT_TRUE(f.parent.IsInputSuspended());

    // A fresh down on the last key wraps to the first: the hidden entries never take the cursor.
    using namespace FeInputBit;
    // Starting at 0, the four presses move the cursor to 1, 2, 3 and back to 0. Had a hidden entry
    // been reachable, the fourth press would land on 4.
    for (int i = 0; i < 4; ++i) f.Frame(FeMenuTest::Input(kDown, kDown, kDown));
    EXPECT_EQ(f.Focused(), 0);
    // The cursor is moved off the first entry on purpose, otherwise the check after reopening
    // could not tell a reset from a cursor left where it was.
    f.Frame(FeMenuTest::Input(kDown, kDown, kDown));
    EXPECT_EQ(f.Focused(), 1);
    f.sort.Close();
    // The effects of Close are checked after a further frame, in which the parent also gets its
    // input back.
    f.Frame();
    EXPECT_FALSE(f.parent.IsInputSuspended());
    EXPECT_TRUE(f.window.closed);
    f.OpenAndSettle();
    EXPECT_EQ(f.Focused(), 0);
    EXPECT_EQ(f.sort.GetCurrentItemId(), 0);
}

TEST(FeGroupSortDialog, AChoiceIsMadeInTheDecideFrameAndClosesTheNext) {
    using namespace FeInputBit;
    {
        // The base of 20 differs from the entry positions, which shows that the callback receives
        // a key and not an index.
        Fixture f(20);
        f.OpenAndSettle();
        f.Frame(FeMenuTest::Input(kDown, kDown, kDown));
        f.Frame(FeMenuTest::Input(kDecide, kDecide, kDecide));
        // One down moves the cursor from 0 to 1, and the decide then reports 20 + 1 = 21.
        EXPECT_EQ(f.sort.chosen, std::vector<zk_int32>{21});
        EXPECT_EQ(f.sort.GetChosenKey(), 21);
        // Sound 1 belongs to the cursor move and sound 2 to the decide, in the order of the two
        // frames.
        EXPECT_EQ(f.sounds.Take(), (std::vector<zk_int32>{1, 2}));
        // The choice is already reported but the dialog still counts as active for the next frame,
        // and the window stays open until then.
        EXPECT_TRUE(f.sort.IsActiveNext());
        EXPECT_FALSE(f.window.closed);
        // A decide in the closing frame makes no second choice.
        f.Frame(FeMenuTest::Input(kDecide, kDecide, kDecide));
        EXPECT_FALSE(f.sort.IsActiveNext());
        EXPECT_TRUE(f.window.closed);
        // The count stays at one although decide was pressed again, so the pending close takes
        // precedence over input.
        EXPECT_EQ(f.sort.chosen.size(), 1u);
    }

    // When CanCloseAfterChoice answers false, a choice must leave the dialog open. Two empty
    // frames follow the decide so that a close delayed by one frame would show up.
    Fixture stays;
    stays.sort.closeAfterChoice = false;
    stays.OpenAndSettle();
    stays.Frame(FeMenuTest::Input(kDecide, kDecide, kDecide));
    stays.Frame();
    stays.Frame();
    EXPECT_TRUE(stays.sort.IsActiveNext());
    EXPECT_FALSE(stays.sort.IsClosePending());
}

TEST(FeGroupSortDialog, CancelClosesWithItsSoundAndDestructionClosesAnOpenWindow) {
    using namespace FeInputBit;
    {
        Fixture f;
        f.OpenAndSettle();
        // Unlike a choice, a cancel has its callback, sound and close all within this one frame.
        f.Frame(FeMenuTest::Input(kCancel, kCancel, kCancel));
        EXPECT_EQ(f.sort.cancels, 1);
        EXPECT_TRUE(f.sort.chosen.empty());
        EXPECT_EQ(f.sounds.Take(), std::vector<zk_int32>{3});
        EXPECT_TRUE(f.window.closed);
        EXPECT_FALSE(f.sort.IsActiveNext());
    }

    // Window and manager are declared outside the inner block so that they outlive the dialog, and
    // the window's state can still be read after the destructor has run.
    FeMenuTest::RecordingSortWindow window;
    FeCommonTest::ManagerWithCommon front;
    FeManager& manager = front.manager;
    front.Common()->sortScene = &window;
    {
        Sort sort(&manager);
        // Neither Setup nor a parent precedes this Open, so the destructor has to close the window
        // without relying on them.
        sort.Open();
        EXPECT_FALSE(window.closed);
    }
    EXPECT_TRUE(window.closed);
}

}  // namespace FeGroupSortDialogTest
