// The inventory and event jobs: when each wait ends, what each functor job calls and with what,
// which makers give no job, and the cost question or caution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Job/EventJobFactory.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobWorld.h"

namespace FeInventoryJobFactoryTest {

using JobPointer = ZKUT::ZKReferencePointer<FeJob>;
using FeMenuTest::kFrame;

// An inventory that records what the jobs change and answers what tests set.
class Inventory : public FeItemInventory {
public:
    // Registered for the lifetime of the object. Tests that need the state without an inventory
    // therefore create it later or not at all.
    Inventory() { SetFeItemInventory(this); }
    ~Inventory() override { SetFeItemInventory(nullptr); }
    bool HasInventory() override { return true; }
    zk_float32 GetItemValue(const FeStoredEntry*) override { return itemValue; }
    void SetDurability(zk_int16 slot, zk_float32 value) override {
        calls.push_back("durability " + std::to_string(slot) + " " + std::to_string(value));
    }
    void SetReinforceLevel(zk_int16 slot, EquipmentReinforceLv level) override {
        calls.push_back("level " + std::to_string(slot) + " " + std::to_string(level));
    }
    bool ChangeItemCount(zk_int32 itemId, zk_uint32 count) override {
        // The call is noted before the answer is given, so a refused change is in the list as
        // well.
        calls.push_back("count " + std::to_string(itemId) + " " + std::to_string(count));
        return accept;
    }
    zk_int32 CountHeld(zk_int32) override { return held; }
    bool IsUsingItem() override { return using_; }
    void DropItems(const zk_int16* slots, zk_uint32 count) override {
        // Needs at least one slot, because the first is read for the note whatever the count says.
        calls.push_back("drop " + std::to_string(count) + " first " + std::to_string(slots[0]));
    }

    std::vector<std::string> calls;
    zk_float32 itemValue = 0.0f;
    bool accept = true;
    zk_int32 held = 0;
    bool using_ = false;
};

class World : public FeInventoryJobWorld {
public:
    // Installed like the inventory: the jobs reach it through the global setting, not through the
    // factory, so it has to exist before a maker is called that needs it.
    World() { SetFeInventoryJobWorld(this); }
    ~World() override { SetFeInventoryJobWorld(nullptr); }
    // The has flags turn a member into a null answer without destroying it, so a test can take
    // away the player data, the bonfire manager or the player info halfway through.
    PlayerGameData* GetPlayerGameData() override { return hasPlayerData ? &playerData : nullptr; }
    bool HasLocalPlayer() override { return hasPlayer; }
    bool CanLocalPlayerReuseItem() override { return canReuse; }
    EventBonfireManager* GetBonfireManager() override { return hasBonfires ? &bonfires : nullptr; }
    bool HasEventManager() override { return hasEvents; }
    bool IsNpcEventEnded() override { return npcEventEnded; }
    // Writes the same flag that IsNpcEventEnded reads, so a test can see when a job clears it.
    void ClearNpcEventEnded() override { npcEventEnded = false; }
    bool HasDropRoom() override { return dropRoom; }
    void SetEventValue(zk_uint32 index, zk_int32 value) override { values.push_back({index, value}); }
    GameDataPlayerInfo* GetPlayerInfo() override { return hasInfo ? &info : nullptr; }

    PlayerGameData playerData;
    bool hasPlayerData = true;
    bool hasPlayer = true;
    bool canReuse = false;
    EventBonfireManager bonfires;
    bool hasBonfires = true;
    bool hasEvents = true;
    bool npcEventEnded = false;
    bool dropRoom = true;
    std::vector<std::pair<zk_uint32, zk_int32>> values;
    GameDataPlayerInfo info;
    bool hasInfo = true;
};

// A window with nothing of its own to update, used to run a modal job.
class Host : public FrontendEx::FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
};

class Factory : public FeInventoryJobFactory {
public:
    // The window is borrowed, not owned. Null is enough for the jobs that show nothing; the cost
    // question is tested with a real host.
    explicit Factory(FrontendEx::FexMenuWindow* window = nullptr) : m_window(window) {}
    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override { return m_window; }

private:
    FrontendEx::FexMenuWindow* m_window;
};

// The step (1-based) in which the job ends, 0 when it has not within the limit.
zk_int32 StepsToEnd(const JobPointer& job, zk_float32 elapsed, zk_int32 limit = 20) {
    // The job keeps its progress between calls, so a test can run it with a small limit, change
    // the world and go on with the same job; the step count then starts at 1 again. Failure ends
    // the loop just as success does, so the result has to be checked separately where it matters.
    FeJobUpdateContext context;
    for (zk_int32 step = 1; step <= limit; ++step) {
        job->Update(elapsed, context);
        if (IsJobFinished(job->GetResult())) return step;
    }
    return 0;
}

struct Fixture {
    FeCommonTest::ManagerWithCommon front;
    Factory factory;
};

TEST(FeInventoryJobFactory, FrameAndSecondWaitsEndInTheStepThatStartsWithNothingLeft) {
    Fixture f;
    struct FrameCase {
        zk_int32 frames;
        zk_int32 step;
    };
    // The remaining frames are tested before one is taken off: with 3, steps one to three use them
    // up and step four ends. Zero and negative counts end in the first step.
    for (const FrameCase& c : {FrameCase{0, 1}, FrameCase{1, 2}, FrameCase{-5, 1}, FrameCase{3, 4}}) {
        SCOPED_TRACE(c.frames);
        EXPECT_EQ(StepsToEnd(f.factory.WaitFrame(c.frames), kFrame), c.step);
    }
    struct SecondCase {
        zk_float32 seconds;
        zk_float32 step;
        zk_int32 endsIn;
    };
    // The same rule with time: 0.5 s in steps of 0.2 s leaves 0.3, 0.1 and then -0.1, and the
    // fourth step finds nothing left.
    for (const SecondCase& c : {SecondCase{-2.0f, 0.2f, 1}, SecondCase{0.0f, 0.2f, 1}, SecondCase{0.5f, 0.2f, 4}}) {
        SCOPED_TRACE(c.seconds);
        const JobPointer job = f.factory.WaitSecond(c.seconds);
        EXPECT_EQ(StepsToEnd(job, c.step), c.endsIn);
        EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    }
}

TEST(FeInventoryJobFactory, GameStateWaitsEndWhenTheirConditionHoldsAndNeverFail) {
    Fixture f;
    Inventory inventory;
    World world;
    FeJobUpdateContext context;

    // Each wait is stepped once while its condition blocks it, then the same job is stepped again
    // after the change. This shows that the state is looked up in every step and not fixed when
    // the job is made.
    inventory.using_ = true;
    const JobPointer usingItem = f.factory.WaitUsingItem();
    usingItem->Update(kFrame, context);
    EXPECT_EQ(usingItem->GetResult(), FeJob::kNone);
    inventory.using_ = false;
    EXPECT_EQ(StepsToEnd(usingItem, kFrame), 1);

    // The world says by default that the item cannot be reused, so this waits as long as there is
    // a player.
    const JobPointer reuse = f.factory.WaitReUsingItem();
    reuse->Update(kFrame, context);
    EXPECT_EQ(reuse->GetResult(), FeJob::kNone);
    world.hasPlayer = false;  // no player: nothing to wait for
    EXPECT_EQ(StepsToEnd(reuse, kFrame), 1);

    // A pending request keeps the bonfire wait going. Taking the manager away ends it, as a
    // missing player ends the wait above.
    world.bonfires.SetRequestFlag2();
    const JobPointer bonfire = f.factory.WaitBonfireEvent();
    bonfire->Update(kFrame, context);
    EXPECT_EQ(bonfire->GetResult(), FeJob::kNone);
    world.hasBonfires = false;
    EXPECT_EQ(StepsToEnd(bonfire, kFrame), 1);

    world.dropRoom = false;
    const JobPointer drop = f.factory.WaitCanDrop();
    // Zero from StepsToEnd means the job was still waiting after three steps; it did not fail.
    EXPECT_EQ(StepsToEnd(drop, kFrame, 3), 0);
    world.dropRoom = true;
    EXPECT_EQ(StepsToEnd(drop, kFrame), 1);
    EXPECT_EQ(drop->GetResult(), FeJob::kFinished);
}

TEST(FeInventoryJobFactory, ReinforceSetsTheNextLevelUpToTen) {
    Fixture f;
    Inventory inventory;
    FeItemMenuContext context{nullptr, nullptr};
    // The item refers to a stored entry and a context that are locals of the test, so both have to
    // outlive the job.
    FeStoredEntry entry;
    entry.slot = 17;
    entry.type = 0;
    FeItemReference item;
    item.stored = &entry;
    item.context = &context;

    entry.level = 9;
    const JobPointer job = f.factory.Reinforce(item);
    ASSERT_TRUE(job);
    EXPECT_EQ(StepsToEnd(job, kFrame), 1);
    // Level 9 asks for level 10 on slot 17. At level 10 the maker gives an empty pointer instead
    // of a job that fails.
    EXPECT_EQ(inventory.calls, std::vector<std::string>{"level 17 10"});
    entry.level = 10;
    EXPECT_FALSE(f.factory.Reinforce(item));

    // Repair writes back the value the inventory reports for the item; to_string prints the float
    // with six decimals.
    inventory.itemValue = 250.0f;
    EXPECT_EQ(StepsToEnd(f.factory.Repair(item), kFrame), 1);
    EXPECT_EQ(inventory.calls.back(), "durability 17 250.000000");
}

TEST(FeInventoryJobFactory, ItemCountChangesFailWhenRefusedAndCountZeroFinishesAtOnce) {
    Fixture f;
    // Nothing to take needs no inventory: the job is done before its first step.
    const JobPointer none = f.factory.ChangeItemCount(5000, 0);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetResult(), FeJob::kFinished);

    Inventory inventory;
    inventory.accept = false;
    // Ending in one step says nothing about success, so a second job is kept in a variable to read
    // its result.
    EXPECT_EQ(StepsToEnd(f.factory.ChangeItemCount(5000, 3), kFrame), 1);
    const JobPointer refused = f.factory.ChangeItemCount(5000, 3);
    StepsToEnd(refused, kFrame);
    EXPECT_EQ(refused->GetResult(), FeJob::kFailed);

    // A payment takes the items, then the currency; a refusal stops it before the currency.
    World world;
    // The cost is 300 currency and two of item 5000. While the inventory refuses, the 1000 stay
    // untouched; once it accepts, 1000 - 300 leaves 700. Taking the items first means a refusal
    // has no currency to give back.
    world.playerData.AddCurrency(1000);
    const JobPointer pay = f.factory.PayCost(FeCostRecord{300, 5000, 2});
    StepsToEnd(pay, kFrame);
    EXPECT_EQ(pay->GetResult(), FeJob::kFailed);
    EXPECT_EQ(world.playerData.GetCurrency(), 1000u);
    inventory.accept = true;
    const JobPointer paid = f.factory.PayCost(FeCostRecord{300, 5000, 2});
    StepsToEnd(paid, kFrame);
    EXPECT_EQ(paid->GetResult(), FeJob::kFinished);
    EXPECT_EQ(inventory.calls.back(), "count 5000 2");
    EXPECT_EQ(world.playerData.GetCurrency(), 700u);
}

TEST(FeInventoryJobFactory, MissingInventoryPlayerDataOrManagerMakesNoJob) {
    Fixture f;
    // No Inventory object is created yet, so the makers find the base one. The player data and the
    // player info are switched off as well, for the currency and counter makers.
    World world;
    world.hasPlayerData = false;
    world.hasInfo = false;
    FeItemReference item;
    const zk_int16 slots[1] = {3};
    // The base inventory has none.
    EXPECT_FALSE(f.factory.Repair(item));
    EXPECT_FALSE(f.factory.Reinforce(item));
    EXPECT_FALSE(f.factory.ChangeAttribute(item, 2));
    EXPECT_FALSE(f.factory.BuyItem(item, 1));
    EXPECT_FALSE(f.factory.ChangeItemCount(5000, 1));
    EXPECT_FALSE(f.factory.DiscardItem(item, 1));
    EXPECT_FALSE(f.factory.DropItem(item, 1));
    EXPECT_FALSE(f.factory.DiscardItems(slots, 1));
    EXPECT_FALSE(f.factory.DropItems(slots, 1));
    EXPECT_FALSE(f.factory.UseItem(3, 1));
    EXPECT_FALSE(f.factory.SubtractCurrency(10));
    EXPECT_FALSE(f.factory.AddCurrency(10));
    EXPECT_FALSE(f.factory.PayCost(FeCostRecord{10, 0, 0}));
    EXPECT_FALSE(f.factory.AddEquipCounterA(100));
    // No game: no front-end manager for the menu flag.
    EXPECT_FALSE(f.factory.SetMenuFlag());
    // An inventory alone does not get UseItem a job in this world.
    Inventory inventory;
    EXPECT_FALSE(f.factory.UseItem(3, 1));
    // The bonfire manager is looked for when the creator is made, so its absence shows there and
    // not later in a step.
    world.hasBonfires = false;
    EXPECT_FALSE(EventJobFactory::CreateBonfireFlag1Creator());
}

TEST(FeInventoryJobFactory, DroppingWaitsForRoomWhenTheMapHasNone) {
    Fixture f;
    Inventory inventory;
    World world;
    const zk_int16 slots[2] = {4, 9};
    world.dropRoom = false;
    // Having no room does not prevent the job from being made. It holds the drop back, and the
    // call list stays empty until room appears.
    const JobPointer job = f.factory.DropItems(slots, 2);
    EXPECT_EQ(StepsToEnd(job, kFrame, 3), 0);
    EXPECT_TRUE(inventory.calls.empty());
    world.dropRoom = true;
    // The end of the wait and the drop fall in the same step, so no frame passes between the check
    // for room and the drop.
    EXPECT_EQ(StepsToEnd(job, kFrame), 1);
    EXPECT_EQ(inventory.calls, std::vector<std::string>{"drop 2 first 4"});
}

TEST(FeInventoryJobFactory, EventJobsSetValuesRequestsAndWaitForTheEndOfTheNpcEvent) {
    Fixture f;
    World world;
    // Index 0 gives no job, while index 12 gives one that writes the value in its first step.
    EXPECT_FALSE(EventJobFactory::SetEventValue(0, 5));
    EXPECT_EQ(StepsToEnd(EventJobFactory::SetEventValue(12, 5), kFrame), 1);
    ASSERT_EQ(world.values.size(), 1u);
    EXPECT_EQ(world.values[0], (std::pair<zk_uint32, zk_int32>(12, 5)));

    const ZKUT::ZKReferencePointer<FeJobCreator> creator = EventJobFactory::CreateBonfireFlag3Creator();
    ASSERT_TRUE(creator);
    // Making the creator asks nothing of the manager; the request is set when the job it creates
    // is stepped.
    EXPECT_TRUE(world.bonfires.IsIdleForMenu());
    EXPECT_EQ(StepsToEnd(creator->CreateJob(), kFrame), 1);
    EXPECT_FALSE(world.bonfires.IsIdleForMenu());

    {
        // The inner scope decides when the job is released. Finishing leaves the flag set, and the
        // release of the job clears it, so a job kept alive keeps the flag too.
        const JobPointer end = EventJobFactory::EndNpcEvent();
        EXPECT_EQ(StepsToEnd(end, kFrame, 3), 0);
        world.npcEventEnded = true;
        EXPECT_EQ(StepsToEnd(end, kFrame), 1);
        EXPECT_TRUE(world.npcEventEnded);
    }
    // Its end clears the flag for the next event.
    EXPECT_FALSE(world.npcEventEnded);

    world.info.AddEquipCounterA(0, 1);
    EXPECT_EQ(StepsToEnd(f.factory.AddEquipCounterB(700), kFrame), 1);
    // Counter b of 700 goes from 0 to 1 and counter a of the same id stays 0, so the job touches
    // one of the two.
    EXPECT_EQ(world.info.GetCounters(700).b, 1);
    EXPECT_EQ(world.info.GetCounters(700).a, 0);
}

TEST(FeInventoryJobFactory, ConfirmCostAsksWhenAffordableElseCautionsWithWhatIsMissing) {
    Fixture f;
    ZKTest::MessageTexts texts;
    texts.Set(0, 204, u"Close");
    texts.Set(12, 49401, u"souls missing");
    texts.Set(12, 49403, u"items missing: %d");
    texts.Set(12, 49404, u"both missing");
    texts.Set(3, 500, u"Pay %d souls? %s%n");
    Inventory inventory;
    World world;
    world.playerData.AddCurrency(100);
    class Owner : public FeGroupBase {} owner;
    Host host;
    // The host gets its owner and the fake's manager, and the owner is opened, before a modal job
    // runs; the cautions and the question then arrive at the fake common operator.
    host.SetWindowOwner(&owner);
    host.SetFrontEndManager(&f.front.manager);
    owner.Open();
    Factory factory(&host);
    FeCommonTest::FakeCommonOperator* common = f.front.Common();

    struct Case {
        zk_int32 currency;
        zk_int32 held;
        std::u16string caution;
    };
    // The player has 100 and the cost names three of item 700. A price of 150 with 5 held lacks
    // currency, 50 with 1 held lacks items, and 150 with none held lacks both. The number put into
    // the item caution is the cost's count, 3.
    const Case cases[] = {{150, 5, u"souls missing"}, {50, 1, u"items missing: 3"}, {150, 0, u"both missing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency * 10 + c.held);
        inventory.held = c.held;
        // The fake operator is shared by the three cases, so the state 3 left by the case before
        // has to be reset or the new caution would start out as ended.
        common->cautionState = 0;
        const JobPointer job = factory.ConfirmCost(FeCostRecord{c.currency, 700, 3}, FeTextId{3, 500});
        host.SetModalJob(job);
        host.Update(kFrame, FeMenuInput());
        ASSERT_NE(common->cautionText, nullptr);
        EXPECT_EQ(std::u16string(common->cautionText), c.caution);
        // State 3 ends the caution. Two updates later the job has failed, which would stop a
        // sequence before anything is paid.
        common->cautionState = 3;
        host.Update(kFrame, FeMenuInput());
        host.Update(kFrame, FeMenuInput());
        EXPECT_EQ(job->GetResult(), FeJob::kFailed);
        // The host lets go of the finished job before the next case gives it a new one.
        host.ClearModalJob();
    }

    // Affordable: the question, with only its number filled in.
    inventory.held = 3;
    // Exactly enough counts as affordable: 100 of 100 and 3 of 3. The %d becomes 100, while the
    // other format marks in the message come out as written. A single request also shows that the
    // cautions did not use the selection window.
    const JobPointer ask = factory.ConfirmCost(FeCostRecord{100, 700, 3}, FeTextId{3, 500});
    host.SetModalJob(ask);
    host.Update(kFrame, FeMenuInput());
    ASSERT_EQ(common->requests.size(), 1u);
    EXPECT_EQ(std::u16string(common->requests[0].messageText), u"Pay 100 souls? %s%n");
    host.ClearModalJob();
}

}  // namespace FeInventoryJobFactoryTest
