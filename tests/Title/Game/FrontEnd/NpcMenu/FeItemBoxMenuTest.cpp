// The item box (its tabs, greyed tabs, moves with and without the count dialog, box indexes
// moving back) and the equipment present (choices, cancel, confirmation, delivery in the order
// remove, event value, achievement).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/NpcMenu/support/NpcMenuWorldFake.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemBoxMenu.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeWorld.h"

namespace FeItemBoxMenuTest {

// Stands in for the game's item transfer and trophies. The constructor registers the object as the
// current trade world and the destructor sets that back to null, so a test keeps one alive for as
// long as its menu may move something, and two at once would replace each other.
class TradeWorld : public FeItemTradeWorld {
public:
    TradeWorld() { SetFeItemTradeWorld(this); }
    ~TradeWorld() override { SetFeItemTradeWorld(nullptr); }
    bool TransferItem(zk_int32 index, zk_int32 count) override {
        // The call is recorded before the answer is given, so a refused transfer appears in moves
        // too.
        moves.push_back({index, count});
        return accept;
    }
    void UnlockTrophy(zk_int32 number) override { trophies.push_back(number); }
    std::vector<std::pair<zk_int32, zk_int32>> moves;
    std::vector<zk_int32> trophies;
    bool accept = true;
};

// The kinds are item kinds and the results are tab indexes; several kinds may share a tab, and a
// kind without one gives -1.
TEST(FeItemBoxMenu, FourteenTabsAndTheRingTabIsNamedByText1500) {
    EXPECT_EQ(FeItemBoxMenu::GetTab(9).textId, 1500);
    EXPECT_EQ(FeItemBoxMenu::FindTabOfKind(500), 9);
    EXPECT_EQ(FeItemBoxMenu::FindTabOfKind(120), 1) << "the weapons share one tab";
    EXPECT_EQ(FeItemBoxMenu::FindTabOfKind(710), 13);
    EXPECT_EQ(FeItemBoxMenu::FindTabOfKind(999), -1);
    // The arguments are the entry counts of the two sides: a tab is empty when both are 0, and one
    // entry on either side is enough to fill it.
    EXPECT_TRUE(FeItemBoxMenu::IsCategoryEmpty(0, 0));
    EXPECT_FALSE(FeItemBoxMenu::IsCategoryEmpty(0, 1));
    EXPECT_FALSE(FeItemBoxMenu::IsCategoryEmpty(2, 0));
    const FeItemSortKey* keys = nullptr;
    // FeGetSortKeys returns the number of keys and points keys at them, so keys[4] is the last of
    // the five. It has to be read before the next call, which asks for a category without keys.
    EXPECT_EQ(FeGetSortKeys(0, &keys), 5);
    EXPECT_EQ(keys[4].textId, 80050105);
    EXPECT_EQ(FeGetSortKeys(5, &keys), 0);
}

// MoveEntry decides how an entry is to move, and RunMove then carries it out with the count that
// was settled. The three entries take the three ways: one unit at once, a stack after a count, and
// a whole entry with count -1.
TEST(FeItemBoxMenu, StacksAskForACountUnlessOneIsHeldAndACancelledCountMovesNothing) {
    TradeWorld world;
    FeItemBoxMenu menu;
    FeTradeEntry single;
    single.index = 12;
    single.stacks = true;
    single.held = 1;
    EXPECT_EQ(menu.MoveEntry(single), FeItemBoxMenu::kMoveAtOnce);
    EXPECT_TRUE(menu.RunMove(single));
    EXPECT_EQ(world.moves.back(), std::make_pair(12, 1));

    FeTradeEntry stack = single;
    stack.index = 3900;
    // Five held instead of one is what turns the immediate move into a question for the count.
    stack.held = 5;
    ASSERT_EQ(menu.MoveEntry(stack), FeItemBoxMenu::kCountChoice);
    EXPECT_TRUE(FeItemBoxMenu::IsBoxIndex(stack.index));
    menu.GetCountDialog().OnCountCancelled();
    // Taken before the cancelled run, this is the baseline for both refresh checks below.
    const zk_int32 refreshes = menu.GetRefreshCount();
    EXPECT_FALSE(menu.RunMove(stack));
    EXPECT_EQ(world.moves.size(), 1u);
    EXPECT_EQ(menu.GetRefreshCount(), refreshes) << "a cancelled count does not refresh";
    // The cancelled attempt is over, so the entry is decided again before a count of 3 is given.
    menu.MoveEntry(stack);
    menu.GetCountDialog().OnCountDecided(3);
    EXPECT_TRUE(menu.RunMove(stack));
    EXPECT_EQ(world.moves.back(), std::make_pair(3900, 3));

    // stacks keeps its default here, so no count is asked and the transfer gets -1.
    FeTradeEntry armour;
    armour.index = 40;
    EXPECT_EQ(menu.MoveEntry(armour), FeItemBoxMenu::kMoveAtOnce);
    world.accept = false;
    EXPECT_FALSE(menu.RunMove(armour));
    EXPECT_EQ(world.moves.back(), std::make_pair(40, -1)) << "the whole entry";
    // The one extra refresh is that of the stack's move of 3; the refused armour adds none.
    EXPECT_EQ(menu.GetRefreshCount(), refreshes + 1) << "a refused move does not refresh";

    FeTradeEntry unavailable = armour;
    unavailable.unavailable = true;
    EXPECT_EQ(menu.MoveEntry(unavailable), FeItemBoxMenu::kIgnored);
}

// Builds an entry for the present. The value given here is what the delivery later writes for the
// event. The ring of kind 500 is made with it as well, to show that such an entry is turned away.
FeTradeEntry Armour(zk_int32 kind, zk_int32 index, zk_int32 value) {
    FeTradeEntry entry;
    entry.itemKind = kind;
    entry.index = index;
    entry.presentValue = value;
    return entry;
}

// OnCancel has two outcomes: with nothing chosen the menu closes without a question, with a choice
// it asks first. Answering no keeps both the menu and the choice.
TEST(FeGroupNpcMenuEquipmentPresent, CancelWithoutAChoiceClosesAndADeclinedConfirmationReopensTheTabs) {
    FeGroupNpcMenuEquipmentPresent present;
    present.Open();
    present.OnCancel();
    EXPECT_FALSE(present.IsActiveNext());
    EXPECT_EQ(present.GetPendingQuestion(), FeGroupNpcMenuEquipmentPresent::kNoQuestion);

    present.Open();
    present.ChooseItem(Armour(410, 7, 1));
    // The ring is offered while the armour is already chosen. Once the armour is taken back
    // nothing is left, which proves that the ring was not accepted.
    present.ChooseItem(Armour(500, 8, 1));
    // Choices are held by armour kind: 400, 410, 420 and 430 are places 0 to 3, so kind 410 is
    // found at 1.
    EXPECT_EQ(present.GetChoice(1).index, 7);
    present.UnchooseItem(Armour(410, 7, 1));
    EXPECT_FALSE(present.HasChoice()) << "a ring is no present";
    present.ChooseItem(Armour(410, 7, 1));
    present.OnCancel();
    ASSERT_EQ(present.GetPendingQuestion(), FeGroupNpcMenuEquipmentPresent::kConfirmQuestion);
    present.AnswerQuestion(false);
    EXPECT_TRUE(present.IsActiveNext());
    EXPECT_EQ(present.GetTabsReopenCount(), 1);
    EXPECT_TRUE(present.HasChoice());
}

// Delivery goes through the four places in order and writes values 240 to 243, one for each. A
// place gets the armour's value if the inventory gave the piece up, otherwise 0, so all four are
// written either way.
TEST(FeGroupNpcMenuEquipmentPresent, DeliveryWritesOnlyTheArmourTakenAndUnlocksTheAchievement) {
    TradeWorld trades;
    NpcMenuTest::World world;
    NpcMenuTest::Inventory inventory;
    FeGroupNpcMenuEquipmentPresent present;
    present.Open();
    present.ChooseItem(Armour(400, 20, 7001));
    present.ChooseItem(Armour(420, 21, 7003));
    present.ChooseItem(Armour(430, 22, 7004));
    present.ChooseItem(Armour(430, 23, 7005));  // replaces the choice of its kind

    // The inventory refuses every removal: nothing is told to the event.
    inventory.acceptRemove = false;
    present.OnCancel();
    present.AnswerQuestion(true);
    const std::vector<std::pair<zk_uint32, zk_int32>> none = {{240u, 0}, {241u, 0}, {242u, 0}, {243u, 0}};
    EXPECT_EQ(world.values, none);
    // The trophy is unlocked even though each removal was refused, and the menu closes as after a
    // successful delivery.
    EXPECT_EQ(trades.trophies, std::vector<zk_int32>({29}));
    EXPECT_FALSE(present.IsActiveNext());

    // Both fakes go on recording over the whole test, so the first delivery is cleared before the
    // second is checked.
    world.values.clear();
    inventory.acceptRemove = true;
    inventory.calls.clear();
    present.Open();
    present.ChooseItem(Armour(400, 20, 7001));
    present.ChooseItem(Armour(430, 23, 7005));
    // Deliver is called directly, without the question, to look at the writes alone.
    present.Deliver();
    // Two pieces were chosen, so two calls are made, each for one unit; the empty places cost no
    // call.
    EXPECT_EQ(inventory.calls, std::vector<std::string>({"discard 20 1", "discard 23 1"}));
    const std::vector<std::pair<zk_uint32, zk_int32>> given = {
        {240u, 7001}, {241u, 0}, {242u, 0}, {243u, 7005}};
    EXPECT_EQ(world.values, given);
    EXPECT_FALSE(present.HasChoice());
}

// A plain window for jobs to run on. UpdateOwner does nothing, so what happens in a frame comes
// from the window's own Update and its modal job.
class Host : public FrontendEx::FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
};

// Puts a window, its owner group and the fake common window together, so that a test can play the
// question frame by frame.
struct WindowFixture {
    WindowFixture() {
        texts.Set(0, 200, u"Yes");
        texts.Set(0, 201, u"No");
        texts.Set(12, 109302, u"Give these?");
        host.SetWindowOwner(&owner);
        host.SetFrontEndManager(&front.manager);
        owner.Open();
    }
    // The destructor body runs before the members are destroyed, so the job is dropped while the
    // texts and the front-end manager still exist.
    ~WindowFixture() { host.ClearModalJob(); }
    void Frame() {
        owner.Update(FeMenuTest::kFrame, FeMenuInput());
        host.Update(FeMenuTest::kFrame, FeMenuInput());
    }
    // Scripts the reply of the common window: the choice is stored first and the window then
    // reported closed. Two frames follow so that the waiting job can notice the closing and run
    // what comes after it. In these tests 1 is yes and 2 is no.
    void Answer(zk_int32 choice) {
        front.Common()->result = choice;
        front.Common()->selectState = FeWindowState::kClosed;
        Frame();
        Frame();
    }
    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    class Owner : public FeGroupBase {
    } owner;
    Host host;
};

TEST(FeGroupNpcMenuEquipmentPresent, OnAWindowNoReopensTheTabsAndYesDelivers) {
    WindowFixture f;
    TradeWorld trades;
    NpcMenuTest::World world;
    NpcMenuTest::Inventory inventory;
    FeGroupNpcMenuEquipmentPresent present;
    // With a window set, OnCancel asks through the common window, and no call of AnswerQuestion is
    // needed.
    present.SetMenuWindow(&f.host);
    present.Open();
    present.ChooseItem(Armour(410, 7, 9001));
    present.OnCancel();
    f.Frame();
    ASSERT_EQ(f.front.Common()->requests.size(), 1u);
    EXPECT_EQ(std::u16string(f.front.Common()->requests[0].messageText), u"Give these?");
    f.Answer(2);
    EXPECT_EQ(present.GetTabsReopenCount(), 1);
    EXPECT_TRUE(world.values.empty());

    // The armour is still chosen after the no, so a second cancel asks again without a new choice.
    present.OnCancel();
    f.Frame();
    f.Answer(1);
    EXPECT_EQ(inventory.calls, std::vector<std::string>({"discard 7 1"}));
    // The size is asserted first because the next line reads index 1, the value 241 that belongs
    // to kind 410.
    ASSERT_EQ(world.values.size(), 4u);
    EXPECT_EQ(world.values[1], std::make_pair(241u, 9001));
    EXPECT_FALSE(present.IsActiveNext());
}

TEST(FeItemBoxMenu, OnAWindowASingleUnitMovesWithoutTheCountDialog) {
    WindowFixture f;
    TradeWorld world;
    FeItemBoxMenu menu;
    FeTradeEntry single;
    single.index = 3850;
    single.stacks = true;
    single.held = 1;
    // MakeMoveJob wraps the decision and the move in one job for the window. It returns null for
    // an unavailable entry, as the last check shows, so nothing would be started for it.
    const ZKUT::ZKReferencePointer<FeJob> job = menu.MakeMoveJob(single, &f.host);
    ASSERT_TRUE(job);
    f.host.SetModalJob(job);
    f.Frame();
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    EXPECT_EQ(f.host.GetGroupCount(), 0) << "no count dialog";
    EXPECT_EQ(world.moves, (std::vector<std::pair<zk_int32, zk_int32>>{{3850, 1}}));
    FeTradeEntry unavailable = single;
    unavailable.unavailable = true;
    EXPECT_FALSE(menu.MakeMoveJob(unavailable, &f.host));
}

TEST(FeItemBoxMenu, TheSortPopupListsTheCategorysKeysAndHandsTheChosenOne) {
    WindowFixture f;
    const FeItemSortKey* keys = nullptr;
    const zk_int32 count = FeGetSortKeys(1, &keys);
    // The test runs command 1 further down, so the category must offer at least two keys.
    ASSERT_GT(count, 1);
    for (zk_int32 n = 0; n < count; ++n) f.texts.Set(0, keys[n].textId, u"key");
    std::vector<zk_int32> chosen;
    // The lambda captures nothing, so it can be passed as a plain function pointer; the vector
    // reaches it through the context argument.
    auto receive = [](void* context, zk_int32 key) { static_cast<std::vector<zk_int32>*>(context)->push_back(key); };
    const ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> dialog =
        FeItemBoxMenu::OpenSortDialog(1, &f.host, receive, &chosen);
    ASSERT_TRUE(dialog);
    const FrontendEx::FexCommandSelectSettings& settings = dialog->GetSettings();
    ASSERT_EQ(settings.GetCommandCount(), static_cast<zk_uint32>(count));
    // Runs the second command by hand in place of a choice in the popup. One update is enough for
    // the receiver to get the key's parameterId, not its textId.
    const ZKUT::ZKReferencePointer<FeJob> job = settings.commands[1]->creator->CreateJob();
    ASSERT_TRUE(job);
    FeJobUpdateContext context;
    job->Update(FeMenuTest::kFrame, context);
    EXPECT_EQ(chosen, std::vector<zk_int32>({keys[1].parameterId}));

    // Spells have no sort keys: no popup, and the command is disabled.
    EXPECT_FALSE(FeItemBoxMenu::OpenSortDialog(5, &f.host, receive, &chosen));
    // Without a receiver there is nobody to hand the chosen key to, and no popup is made.
    EXPECT_FALSE(FeItemBoxMenu::OpenSortDialog(1, &f.host, nullptr, nullptr));
    EXPECT_FALSE(FeItemBoxMenu::CanSort(5, false, true, false));
    // This is the one combination that allows sorting. Each of the three lines below flips a
    // single flag of it and must fail.
    EXPECT_TRUE(FeItemBoxMenu::CanSort(1, false, true, false));
    EXPECT_FALSE(FeItemBoxMenu::CanSort(1, true, true, false));
    EXPECT_FALSE(FeItemBoxMenu::CanSort(1, false, false, false));
    EXPECT_FALSE(FeItemBoxMenu::CanSort(1, false, true, true));
}

}  // namespace FeItemBoxMenuTest
