// An NPC service's plan run as jobs: a cost the player cannot pay ends the sequence at its caution
// with nothing repaired or paid; an accepted question runs the service, the payment, the event
// value and the menu's own steps in order; a plan whose service cannot be made gives no job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/NpcMenu/support/NpcMenuWorldFake.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuModify.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuChoiceDialogs.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuPlanJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcTalkInfo.h"

namespace FeNpcMenuPlanJobTest {

using JobPointer = ZKUT::ZKReferencePointer<FeJob>;
using FeMenuTest::kFrame;

// Both overrides only write a line into `calls` and change no entry, so a test reads from the list
// which service touched which slot, and an empty list means that neither setter ran.
class RepairInventory : public NpcMenuTest::Inventory {
public:
    void SetDurability(zk_int16 slot, zk_float32) override {
        calls.push_back("durability " + std::to_string(slot));
    }
    void SetReinforceLevel(zk_int16 slot, EquipmentReinforceLv level) override {
        calls.push_back("level " + std::to_string(slot) + " " + std::to_string(level));
    }
};

// The window the tests hang their modal job on. Its own update step is empty, so whatever happens
// in a frame comes from the job and not from the window.
class Host : public FrontendEx::FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
};

// Hands the plan's jobs the window it was given. The pointer is not owned, so the window has to
// live longer than the factory and the jobs made through it.
class Factory : public FeInventoryJobFactory {
public:
    explicit Factory(FrontendEx::FexMenuWindow* window) : m_window(window) {}
    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override { return m_window; }

private:
    FrontendEx::FexMenuWindow* m_window;
};

// Stands in for the menu behind a plan. The three steps a plan can call back write into one shared
// list, so a test sees both which of them ran and with what arguments.
class Hooks : public FeNpcMenuPlanHooks {
public:
    // Slot 17 and level 3 repeat the index and level of `Weapon()`. A test that changes one side,
    // as the one with level 10 does, makes the stored entry and the facts disagree on purpose.
    Hooks() {
        entry.slot = 17;
        entry.level = 3;
    }
    // The index is ignored and the same entry comes back for any row. The reference points into
    // this object's own members, so it must not be used after the hooks are gone.
    FeItemReference GetItem(zk_int32) override {
        FeItemReference item;
        item.stored = &entry;
        item.context = &context;
        return item;
    }
    void RefreshItemList(zk_int32 policy) override { calls.push_back("refresh " + std::to_string(policy)); }
    void AfterReinforce(zk_int32 index) override { calls.push_back("after " + std::to_string(index)); }
    void AddSpellCounter(zk_int32 index, zk_int32 counter) override {
        calls.push_back("counter " + std::to_string(index) + " " + std::to_string(counter));
    }

    FeItemMenuContext context{nullptr, nullptr};
    FeStoredEntry entry;
    std::vector<std::string> calls;
};

struct Fixture {
    Fixture() {
        // Texts are stored by a group number and an id. The tests compare against these strings,
        // so an id that changes in the menu code shows up here as a wrong or absent text.
        texts.Set(0, 200, u"Yes");
        texts.Set(0, 201, u"No");
        texts.Set(0, 204, u"Close");
        texts.Set(12, 49401, u"souls missing");
        texts.Set(12, 39302, u"Repair for %d?");
        texts.Set(12, 49302, u"Reinforce for %d?");
        // The `%s` takes the consumable's name from group 8: with id 51010000 the finished
        // question reads "Use Ember Moss?".
        texts.Set(12, 129104, u"Use %s?");
        texts.Set(8, 51010000, u"Ember Moss");
        texts.Set(8, 51020000, u"Frost Moss");
        // Group 10 holds the help lines under the same ids as the names in group 8, so one item id
        // finds both.
        texts.Set(10, 51010000, u"Burns a counter away.");
        texts.Set(10, 51020000, u"Freezes a counter away.");
        texts.Set(12, 129901, u"Use");
        // Ids follow the attribute, not the place in the popup: attribute 2 is expected to read
        // 59203 and attribute 1 to read 59202.
        texts.Set(12, 59203, u"Fire");
        texts.Set(12, 59202, u"Heavy");
        // The host gets its owner and manager before any frame runs, and the owner is opened here,
        // so a test only has to set a modal job and call `Frame()`.
        host.SetWindowOwner(&owner);
        host.SetFrontEndManager(&front.manager);
        owner.Open();
    }
    // Members are destroyed in reverse order, so the hooks, inventory and world go before the
    // host. Clearing the modal job in the destructor body drops the host's hold on it while
    // everything the job points to still exists.
    ~Fixture() { host.ClearModalJob(); }
    // One step of the game for both windows, the owner first and then the host that carries the
    // modal job.
    void Frame() {
        owner.Update(kFrame, FeMenuInput());
        host.Update(kFrame, FeMenuInput());
    }

    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    class Owner : public FeGroupBase {
    } owner;
    Host host;
    // Takes the address of `host`, which is declared above it and is therefore already built; the
    // order of these members matters.
    Factory factory{&host};
    NpcMenuTest::World world;
    RepairInventory inventory;
    Hooks hooks;
};

// A level 3 item in slot 17 whose costs are plain currency: 200 to repair and 300 for level 4. The
// other two numbers of a cost are the material's id and its count, zero here, so no material can
// run short.
FeServiceItemFacts Weapon() {
    FeServiceItemFacts item;
    item.index = 17;
    item.itemId = 1000;
    item.level = 3;
    item.repairCost = {200, 0, 0};
    item.nextLevelCost = {300, 0, 0};
    return item;
}

TEST(FeNpcMenuPlanJob, AShortCostEndsAtItsCautionWithNothingRepairedOrPaid) {
    Fixture f;
    // 100 held against a repair cost of 200, so the cost check has to fail before the question is
    // asked.
    f.world.player.AddCurrency(100);
    const JobPointer job =
        FeMakeNpcMenuPlanJob(FeGroupNpcMenuRepair().OnItemDecided(Weapon()), f.factory, &f.hooks);
    ASSERT_TRUE(job);
    // The job does not run until the host is updated. The first frame then brings up the caution.
    f.host.SetModalJob(job);
    f.Frame();
    FeCommonTest::FakeCommonOperator* common = f.front.Common();
    ASSERT_NE(common->cautionText, nullptr);
    EXPECT_EQ(std::u16string(common->cautionText), u"souls missing");
    // The test plays the part of the caution window by setting its state by hand. The two frames
    // after it give the sequence time to notice that and to end.
    common->cautionState = 3;
    f.Frame();
    f.Frame();
    // The failed result is what keeps the later steps from running: no setter, no hook, and the
    // currency still at 100.
    EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    EXPECT_TRUE(f.inventory.calls.empty());
    EXPECT_TRUE(f.hooks.calls.empty());
    EXPECT_EQ(f.world.player.GetCurrency(), 100u);
}

TEST(FeNpcMenuPlanJob, EachShortageOfAReinforcementCautionsWithItsTextAndPaysNothing) {
    struct Case {
        zk_uint32 currency;
        zk_int32 materialHeld;
        const char16_t* caution;
    };
    // The next level costs 300 and two of item 1200.
    const Case cases[] = {{100, 5, u"souls missing"}, {900, 1, u"items missing"}, {100, 0, u"both missing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.currency << " " << c.materialHeld);
        // A new fixture for each case, so currency, held items and recorded calls do not carry
        // over from the case before.
        Fixture f;
        f.texts.Set(12, 49403, u"items missing");
        f.texts.Set(12, 49404, u"both missing");
        f.world.player.AddCurrency(c.currency);
        f.inventory.held[1200] = c.materialHeld;
        FeServiceItemFacts item = Weapon();
        item.nextLevelCost = {300, 1200, 2};
        const JobPointer job =
            FeMakeNpcMenuPlanJob(FeGroupNpcMenuReinforce(nullptr).OnItemDecided(item), f.factory, &f.hooks);
        ASSERT_TRUE(job);
        f.host.SetModalJob(job);
        f.Frame();
        FeCommonTest::FakeCommonOperator* common = f.front.Common();
        ASSERT_NE(common->cautionText, nullptr);
        EXPECT_EQ(std::u16string(common->cautionText), c.caution);
        common->cautionState = 3;
        f.Frame();
        f.Frame();
        EXPECT_EQ(job->GetResult(), FeJob::kFailed);
        EXPECT_TRUE(f.inventory.calls.empty()) << "nothing reinforced";
        EXPECT_TRUE(f.hooks.calls.empty());
        EXPECT_EQ(f.world.player.GetCurrency(), c.currency);
        // The material count is checked as well as the currency, since a payment that took only
        // one of the two would otherwise go unnoticed.
        EXPECT_EQ(f.inventory.held[1200], c.materialHeld);
    }
}

TEST(FeNpcMenuPlanJob, AnAcceptedReinforcementRunsItsStepsInOrder) {
    Fixture f;
    f.world.player.AddCurrency(1000);
    std::vector<zk_uint8> row(36, 0);
    row[31] = 100;
    // The event value recorded at the end is expected under 44, the number placed here, which ties
    // the payment to this owner's row.
    row[32] = 44;
    const NpcTalkInfo owner(row.data(), row.size());
    const JobPointer job =
        FeMakeNpcMenuPlanJob(FeGroupNpcMenuReinforce(&owner).OnItemDecided(Weapon()), f.factory, &f.hooks);
    ASSERT_TRUE(job);
    f.host.SetModalJob(job);
    f.Frame();
    FeCommonTest::FakeCommonOperator* common = f.front.Common();
    // One frame is enough to put the question up. The empty inventory list checked next shows that
    // the sequence waits there for the answer.
    ASSERT_EQ(common->requests.size(), 1u);
    EXPECT_TRUE(f.inventory.calls.empty()) << "nothing before the answer";
    // Result 1 is the accepting answer; the refusing one, used further down, is 2. The result and
    // the closed state are both set before the next frame, so the job sees them together.
    common->result = 1;
    common->selectState = FeWindowState::kClosed;
    f.Frame();
    f.Frame();
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    // Slot 17 goes from level 3 to 4, the currency from 1000 to 700, the event value gets the 300
    // paid, and the hook hears of index 17.
    EXPECT_EQ(f.inventory.calls, std::vector<std::string>({"level 17 4"}));
    EXPECT_EQ(f.world.player.GetCurrency(), 700u);
    ASSERT_EQ(f.world.values.size(), 1u);
    EXPECT_EQ(f.world.values[0], std::make_pair(44u, 300));
    EXPECT_EQ(f.hooks.calls, std::vector<std::string>({"after 17"}));
}

TEST(FeNpcMenuPlanJob, APlanWhoseServiceCannotBeMadeGivesNoJob) {
    Fixture f;
    FeServiceItemFacts item = Weapon();
    // Level 9 reinforces to 10; the inventory's entry is already at 10, so no job can be made.
    item.level = 9;
    f.hooks.entry.level = 10;
    EXPECT_FALSE(
        FeMakeNpcMenuPlanJob(FeGroupNpcMenuReinforce(nullptr).OnItemDecided(item), f.factory, &f.hooks));
    // An empty plan gives a null job, and so does a valid repair plan without hooks, so a caller
    // has to test the pointer before handing it to a window.
    EXPECT_FALSE(FeMakeNpcMenuPlanJob(FeNpcMenuPlan(), f.factory, &f.hooks));
    EXPECT_FALSE(FeMakeNpcMenuPlanJob(FeGroupNpcMenuRepair().OnItemDecided(Weapon()), f.factory, nullptr));
}

TEST(FeNpcMenuPlanJob, TheSpellDecrementAsksWithTheConsumablesNameAndChangesNothingOnNo) {
    // The same question is answered once with no and once with yes, each time in a new fixture, so
    // the counter seen after yes cannot come from the earlier round.
    for (const bool yes : {false, true}) {
        Fixture f;
        FeServiceItemFacts spell;
        spell.index = 21;
        spell.itemId = 1300;
        spell.stat66 = 11;
        // The `true` picks the first consumable, Ember Moss, and the accepted job reports it as
        // counter 0 of index 21.
        const JobPointer job = FeMakeNpcMenuPlanJob(
            FeGroupNpcMenuSpellDecrementState().MakeUseJob(spell, true), f.factory, &f.hooks);
        ASSERT_TRUE(job);
        f.host.SetModalJob(job);
        f.Frame();
        FeCommonTest::FakeCommonOperator* common = f.front.Common();
        ASSERT_EQ(common->requests.size(), 1u);
        EXPECT_EQ(std::u16string(common->requests[0].messageText), u"Use Ember Moss?");
        EXPECT_TRUE(f.hooks.calls.empty());
        common->result = yes ? 1 : 2;
        common->selectState = FeWindowState::kClosed;
        f.Frame();
        f.Frame();
        if (yes) {
            EXPECT_EQ(f.hooks.calls, std::vector<std::string>({"counter 21 0"}));
        } else {
            EXPECT_EQ(job->GetResult(), FeJob::kFailed);
            EXPECT_TRUE(f.hooks.calls.empty());
        }
    }
}

// Built from pointer and length, so the comparison covers the whole string and does not depend on
// a terminator.
std::u16string Text(const ZKTX::ZKWString& text) { return std::u16string(text.data(), text.size()); }

TEST(FeNpcMenuChoiceDialogs, TheAttributePopupListsTheEntriesAndItsCommandsChooseAndClear) {
    Fixture f;
    FeServiceItemFacts item = Weapon();
    item.attribute = 1;
    // The price is 100 times the attribute, so a price read from the popup tells which attribute
    // the row stands for. With the 250 passed below, attribute 2 at 200 can be paid and attribute
    // 3 at 300 cannot.
    for (zk_int32 a = 0; a < 10; ++a) item.attributeCosts[a] = {100 * a, 0, 0};
    FeGroupNpcMenuChangeAttribute menu(nullptr);
    const ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> dialog =
        FeMakeAttributeChoiceDialog(menu, item, 250, &f.host, f.factory, &f.hooks, nullptr);
    ASSERT_TRUE(dialog);
    const FrontendEx::FexCommandSelectSettings& settings = dialog->GetSettings();
    // Rows are not in attribute order: the first three stand for attributes 2, 1 and 3, so a row's
    // index must not be used as its attribute.
    ASSERT_EQ(settings.GetCommandCount(), 10u);
    // Entry 1 is attribute 2 (200: affordable), entry 2 the item's own attribute 1.
    EXPECT_EQ(Text(settings.commands[0]->styledCaption), u"Fire");
    EXPECT_EQ(Text(settings.commands[0]->secondText), u"200");
    EXPECT_EQ(settings.commands[0]->styleLabel, 103);
    EXPECT_EQ(settings.commands[0]->enabled, 1);
    EXPECT_EQ(Text(settings.commands[1]->styledCaption), u"Heavy");
    EXPECT_EQ(settings.commands[1]->enabled, 0);
    // Entry 3 is attribute 3 at 300, more than is held.
    EXPECT_EQ(settings.commands[2]->styleLabel, 152);
    EXPECT_EQ(settings.commands[2]->styleChild, 99993015u);
    EXPECT_EQ(settings.initialCursor, 0);

    ASSERT_TRUE(settings.commands[2]->creator);
    // The row that costs too much still makes a job, because the shortage is dealt with when that
    // job runs. Making it also stores the choice, which is why the menu now reports 3.
    EXPECT_TRUE(settings.commands[2]->creator->CreateJob()) << "the change's cost check and service";
    EXPECT_EQ(menu.GetChosenAttribute(), 3);
    ASSERT_TRUE(settings.cancelCreator);
    const JobPointer leave = settings.cancelCreator->CreateJob();
    ASSERT_TRUE(leave);
    FeJobUpdateContext context;
    // The leave job is updated once before the choice is read again; the check covers the effect
    // of running it, not just of making it.
    leave->Update(kFrame, context);
    EXPECT_EQ(menu.GetChosenAttribute(), FeGroupNpcMenuChangeAttribute::kNoAttribute);

    FeServiceItemFacts ignored = item;
    ignored.unavailable = true;
    EXPECT_FALSE(FeMakeAttributeChoiceDialog(menu, ignored, 250, &f.host, f.factory, &f.hooks, nullptr));
}

TEST(FeNpcMenuChoiceDialogs, TheDecrementPopupOffersTheHeldConsumables) {
    Fixture f;
    FeServiceItemFacts spell;
    spell.index = 21;
    spell.itemId = 1300;
    spell.stat66 = 11;
    spell.stat67 = 11;
    const FeGroupNpcMenuSpellDecrementState menu;
    // The two numbers are the held counts of the two consumables. With 0 and 0 there is nothing to
    // offer and the result is null.
    EXPECT_FALSE(FeMakeSpellDecrementChoiceDialog(menu, spell, 0, 0, &f.host, f.factory, &f.hooks, nullptr))
        << "neither held: the caution alone";
    const ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> dialog =
        FeMakeSpellDecrementChoiceDialog(menu, spell, 0, 3, &f.host, f.factory, &f.hooks, nullptr);
    ASSERT_TRUE(dialog);
    const FrontendEx::FexCommandSelectSettings& settings = dialog->GetSettings();
    ASSERT_EQ(settings.GetCommandCount(), 2u);
    EXPECT_EQ(std::u16string(settings.commands[0]->caption), u"Ember Moss");
    // With 0 and 3 held both rows are still listed, the first one disabled with "0" beside it.
    EXPECT_EQ(settings.commands[0]->enabled, 0);
    EXPECT_EQ(Text(settings.commands[0]->secondText), u"0");
    EXPECT_EQ(std::u16string(settings.commands[1]->caption), u"Frost Moss");
    EXPECT_EQ(settings.commands[1]->enabled, 1);
    EXPECT_EQ(Text(settings.commands[1]->secondText), u"3");
    EXPECT_EQ(settings.commands[1]->help[0].id, 51020000);
    EXPECT_EQ(settings.commands[1]->help[1].id, 129901);
    // The cursor starts on the second row, the only one that can be chosen here.
    EXPECT_EQ(settings.initialCursor, 1);
    EXPECT_TRUE(settings.commands[1]->creator->CreateJob());
}

}  // namespace FeNpcMenuPlanJobTest
