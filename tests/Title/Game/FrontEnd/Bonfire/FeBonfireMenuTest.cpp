// The bonfire menu: its operator's states, the command menu's commands by what the player holds
// and where, the next cycle, the attunement's cautions, the offering list, checks and sequence.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/StandIns/FeMenuOperatorFakes.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeOperatorTestBonfire.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeSceneTestBonfire.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeSpellBookItemSelectPage.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireWarehouse.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeMenu.h"

namespace FeBonfireMenuTest {

using JobPointer = ZKUT::ZKReferencePointer<FeJob>;
using Warehouse = FeTestBonfireWarehouse;
// The step each Update is given, about 0.033. Frame counts in these tests are numbers of Update
// calls, so a different step would not change how many calls a loop makes.
constexpr zk_float32 kFrame = 1.0f / 30.0f;

// The game as a test sets it up; records what the menu asks of it, in order.
class World : public FeBonfireMenuWorld {
public:
    // Construction registers the object and destruction clears the registration, so a test needs a
    // World alive before the menu asks anything, even if it never touches it. Only one may live at
    // a time: with two, the end of either would leave null registered. The loops below therefore
    // declare it inside their body.
    World() { SetFeBonfireMenuWorld(this); }
    ~World() override { SetFeBonfireMenuWorld(nullptr); }
    // Looks up with find instead of the index operator, so that asking about an item nobody gave
    // leaves the map as it was. A missing item counts as 0.
    zk_int32 CountHeld(zk_int32 itemId) override {
        auto it = held.find(itemId);
        return it != held.end() ? it->second : 0;
    }
    // Writes the log entry before it takes the items and reports success whatever was held.
    // Nothing stops the count at zero: removing one of an item that was not given leaves -1.
    bool RemoveItem(zk_int32 itemId, zk_int32 count) override {
        calls.push_back("remove " + std::to_string(itemId) + " " + std::to_string(count));
        held[itemId] -= count;
        return true;
    }
    zk_int32 GetPlayCycle() override { return cycle; }
    bool IsSlotCycleBitSet() override { return slotBit; }
    zk_int32 CountSpells() override { return spells; }
    zk_int32 CountSpellSlots() override { return spellSlots; }
    // Answers for kind 1 alone. A caller asking about another kind is told there is room even with
    // listFull set, so the full-list case also proves which kind is asked about.
    bool IsItemListFull(zk_int32 kind) override { return kind == 1 && listFull; }
    bool HasOnlineManager() override { return online; }
    bool IsGameServerLoggedIn() override { return loggedIn; }
    bool HasBonfireManager() override { return bonfires; }
    // The four offering questions ignore the id they are given, so their answers depend on the
    // flags alone.
    bool IsFirstOfferingClosed(zk_int32) override { return firstClosed; }
    bool IsFirstOfferingRefused(zk_int32) override { return firstRefused; }
    bool AcceptsSecondOffering(zk_int32) override { return acceptsSecond; }
    bool AcceptsThirdOffering(zk_int32) override { return acceptsThird; }
    void RequestAction(zk_int32 action, zk_int32 bonfireId) override {
        calls.push_back("request " + std::to_string(action) + " at " + std::to_string(bonfireId));
    }
    void BeginNextCycle() override { calls.push_back("next cycle"); }
    void RequestSave(zk_int32 code) override { calls.push_back("save " + std::to_string(code)); }
    void RequestMapJump(zk_int32 record) override { calls.push_back("jump " + std::to_string(record)); }

    std::map<zk_int32, zk_int32> held;
    // One log shared by removals, requests, the next cycle, saves and jumps. Comparing the whole
    // vector therefore checks the order across these calls and that nothing else was logged.
    std::vector<std::string> calls;
    zk_int32 cycle = 0;
    bool slotBit = false;
    // The count -1 is different from 0: it brings no caution when attuning, so a World left as it
    // is built lets the attune command make its page job.
    zk_int32 spells = -1;
    zk_int32 spellSlots = -1;
    bool listFull = false;
    bool online = false;
    bool loggedIn = false;
    // The defaults describe a bonfire that works and accepts offerings, so a case sets only what
    // it wants to go wrong.
    bool bonfires = true;
    bool firstClosed = false;
    bool firstRefused = false;
    bool acceptsSecond = true;
    bool acceptsThird = true;
};

// Flattens the array and count that ListCommands gives back into a vector that can be compared
// whole. Only the first count elements are copied, because the rest of the local array was never
// initialised.
std::vector<zk_int32> Commands(const Warehouse::Facts& facts) {
    zk_int32 commands[Warehouse::kCommandCount];
    const zk_int32 count = Warehouse::ListCommands(facts, commands);
    return std::vector<zk_int32>(commands, commands + count);
}

// The order is fixed: travel, attune, offering, the reinforcements held, the item box, then the
// next cycle. Each reinforcement depends on its own item, so the second can appear without the
// first. The next cycle needs both its bonfire and the slot bit, which the first three cases
// separate.
TEST(FeBonfireCommandMenu, CommandsFollowTheHeldItemsAndTheNextCycleOnlyAtItsBonfireWithTheSlotBit) {
    using W = Warehouse;
    const struct {
        const char* what;
        bool first, second;
        zk_int32 bonfire;
        bool slotBit;
        std::vector<zk_int32> commands;
    } cases[] = {
        {"nothing held elsewhere", false, false, 1000, true, {W::kTravel, W::kAttune, W::kOffering, W::kItemBox}},
        {"the cycle bonfire without the bit", false, false, W::kNextCycleBonfire, false,
         {W::kTravel, W::kAttune, W::kOffering, W::kItemBox}},
        {"the cycle bonfire with the bit", false, false, W::kNextCycleBonfire, true,
         {W::kTravel, W::kAttune, W::kOffering, W::kItemBox, W::kNextCycle}},
        {"the first reinforcement item", true, false, 1000, false,
         {W::kTravel, W::kAttune, W::kOffering, W::kReinforce1, W::kItemBox}},
        {"both items at the cycle bonfire", true, true, W::kNextCycleBonfire, true,
         {W::kTravel, W::kAttune, W::kOffering, W::kReinforce1, W::kReinforce2, W::kItemBox, W::kNextCycle}},
        {"the second item only", false, true, 1000, false,
         {W::kTravel, W::kAttune, W::kOffering, W::kReinforce2, W::kItemBox}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        if (c.first) world.held[W::kFirstReinforceItem] = 1;
        if (c.second) world.held[W::kSecondReinforceItem] = 2;
        world.slotBit = c.slotBit;
        // Two stages are checked as one: ReadFacts gathers what matters from the bonfire id and
        // the registered world, and ListCommands turns those facts into commands. The world has to
        // be set up before this line.
        EXPECT_EQ(Commands(W::ReadFacts(c.bonfire)), c.commands);
    }
}

TEST(FeBonfireCommandMenu, BuildingStoresTheBonfireSetsTheSwitchAndLabelsTheNextCycleWithItsNumber) {
    // Locals are destroyed in reverse order, so being declared first keeps the heap fixture alive
    // until the jobs, the warehouse and the world below it are gone. The other tests that make
    // jobs keep the same order.
    FeJobTest::FeDynamicHeapFixture heap;
    ZKTest::MessageTexts texts;
    texts.Set(Warehouse::kBonfireCategory, 10109, u"Begin cycle %d");
    texts.Set(Warehouse::kBonfireCategory, 10102, u"Travel");
    World world;
    world.slotBit = true;
    // The label shows the cycle that would begin, one more than the current one: 2 here gives
    // "Begin cycle 3".
    world.cycle = 2;
    world.held[Warehouse::kFirstReinforceItem] = 1;
    Warehouse warehouse(nullptr);
    JobPointer job = warehouse.BuildCommandMenu(Warehouse::kNextCycleBonfire);
    // The cast gives null for a job of another type, so the assertion after it checks the kind of
    // job as well as its existence, and ends the test before the pointer is used.
    auto* popup = dynamic_cast<FrontendEx::FexCommandSelectJob*>(job.Get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(warehouse.GetBonfireId(), Warehouse::kNextCycleBonfire);
    EXPECT_TRUE(Warehouse::IsNextCycleSwitchOn());
    const auto& commands = popup->GetSettings().commands;
    // With the first reinforcement item, the cycle bonfire and the slot bit, the six are travel,
    // attune, offering, first reinforcement, item box and next cycle. That puts the next cycle at
    // index 5, where the label is read below.
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(std::u16string(commands[0]->caption), u"Travel");
    for (zk_uint32 i = 0; i < commands.size(); ++i) EXPECT_TRUE(commands[i]->creator) << i;
    EXPECT_EQ(std::u16string(commands[5]->styledCaption.c_str()), u"Begin cycle 3");
    EXPECT_EQ(commands[5]->styleLabel, 103);
    EXPECT_EQ(commands[5]->styleChild, 99993010u);
    // A later build elsewhere clears the process-wide switch.
    warehouse.BuildCommandMenu(1000);
    // The slot bit is still set here, so the bonfire id alone turned the switch off. Because the
    // switch outlives a warehouse, a reader can rely on it only after a build for the current
    // bonfire.
    EXPECT_FALSE(Warehouse::IsNextCycleSwitchOn());
}

TEST(FeBonfireCommandMenu, TheNextCycleAsksByItsNumberAndAcceptingBeginsItSavesAndJumps) {
    // The question changes between cycle 1 and cycle 2: 0 and 1 share text 15110 with option 256,
    // while 2 and above use 15109 with option 0. The row for 40 checks that the second form holds
    // far beyond the boundary.
    const struct {
        zk_int32 cycle;
        zk_int32 text;
        zk_uint32 option;
    } cases[] = {{0, 15110, 256}, {1, 15110, 256}, {2, 15109, 0}, {40, 15109, 0}};
    for (const auto& c : cases) {
        const Warehouse::Question q = Warehouse::GetNextCycleQuestion(c.cycle);
        EXPECT_EQ(q.text, c.text) << c.cycle;
        EXPECT_EQ(q.option, c.option) << c.cycle;
    }
    World world;
    Warehouse warehouse(nullptr);
    warehouse.BeginNextCycle();
    // The new cycle begins before the save is requested, and the jump comes last. A save ahead of
    // the first step would be requested while the old cycle was still running.
    EXPECT_EQ(world.calls, (std::vector<std::string>{"next cycle", "save 0", "jump 0"}));
}

// The spell count is looked at before the slots: with 0 of both the caution is 59991, not 59992.
// Only a count of exactly zero spells gives 59991, so -1 spells with 0 slots gives no caution at
// all.
TEST(FeBonfireCommandMenu, AttuningWithoutSpellsOrSpellSlotsShowsItsCaution) {
    const struct {
        zk_int32 spells, slots, caution;
    } cases[] = {{-1, 0, 0}, {0, 3, 59991}, {0, 0, 59991}, {4, 0, 59992}, {4, 2, 0}};
    for (const auto& c : cases) {
        World world;
        world.spells = c.spells;
        world.spellSlots = c.slots;
        EXPECT_EQ(Warehouse::GetAttuneCaution(), c.caution) << c.spells << " " << c.slots;
    }
    // The caution replaces the spell book's page job.
    FeJobTest::FeDynamicHeapFixture heap;
    World world;
    Warehouse warehouse(nullptr);
    EXPECT_NE(dynamic_cast<FrontendEx::FexDynamicGroupExecJob*>(warehouse.MakeAttuneJob().Get()), nullptr);
    world.spells = 0;
    JobPointer caution = warehouse.MakeAttuneJob();
    // This has to come before the cast below, since casting a null pointer also gives null and
    // would pass for a caution that was not made.
    ASSERT_TRUE(caution);
    EXPECT_EQ(dynamic_cast<FrontendEx::FexDynamicGroupExecJob*>(caution.Get()), nullptr);
}

TEST(FeBonfireOfferings, OnlyHeldFuelIsListedWithItsCount) {
    World world;
    Warehouse::OfferingEntry entries[Warehouse::kOfferingCount];
    // With nothing held the count is 0 and the entries hold nothing to read; only elements below
    // the returned count may be used.
    EXPECT_EQ(Warehouse::ListOfferings(entries), 0);
    world.held[60151000] = 4;
    world.held[51010000] = 9;  // in the fuel table, but not an offering
    ASSERT_EQ(Warehouse::ListOfferings(entries), 1);
    EXPECT_EQ(entries[0].item.itemId, 60151000);
    // The index is the item's place among the offerings, not its place in the list built here: the
    // sole entry sits at 0 but carries 1. Checks and the sequence take this index.
    EXPECT_EQ(entries[0].index, 1);
    EXPECT_EQ(entries[0].held, 4);
    world.held[60527000] = 1;
    world.held[60526000] = 2;
    // The list follows the order of the offerings, not the order of giving: 60527000 was added
    // after 60151000 yet comes first. The nine of 51010000 are still left out, so three entries
    // remain.
    ASSERT_EQ(Warehouse::ListOfferings(entries), 3);
    EXPECT_EQ(entries[0].item.itemId, 60527000);
    EXPECT_EQ(entries[2].item.itemId, 60526000);
    EXPECT_EQ(GetFuelItem(4), 51020000);
    // Index 4 is the last in the fuel table. Both ends are checked, and an index outside gives 0
    // in place of an item id.
    EXPECT_EQ(GetFuelItem(5), 0);
    EXPECT_EQ(GetFuelItem(-1), 0);
}

TEST(FeBonfireOfferings, ChecksRefuseInTheirOrder) {
    // Where several reasons apply, the earliest check decides. Closed (90400) comes before refused
    // (90500) for the first offering. The second needs a login (90700) before acceptance counts.
    // The third asks for its item (90600), then room in the list (90300), then acceptance (90400).
    const struct {
        const char* what;
        zk_int32 index;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // each receives the World it changes.
        void (*setUp)(World&);
        zk_int32 refusal;
    } cases[] = {
        {"first open", 0, [](World&) {}, 0},
        {"first closed and refused", 0, [](World& w) { w.firstClosed = w.firstRefused = true; }, 90400},
        {"first refused", 0, [](World& w) { w.firstRefused = true; }, 90500},
        {"first without a bonfire manager", 0, [](World& w) { w.firstClosed = true, w.bonfires = false; }, 0},
        {"second offline", 1, [](World& w) { w.online = true, w.acceptsSecond = false; }, 90700},
        {"second logged in, not accepted", 1, [](World& w) { w.online = w.loggedIn = true, w.acceptsSecond = false; }, 90400},
        {"second without an online manager", 1, [](World&) {}, 0},
        {"third without its item", 2, [](World& w) { w.held.erase(60155000), w.listFull = true; }, 90600},
        {"third with a full list", 2, [](World& w) { w.listFull = true, w.acceptsThird = false; }, 90300},
        {"third not accepted", 2, [](World& w) { w.acceptsThird = false; }, 90400},
        {"third accepted", 2, [](World&) {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        // Given before setUp runs, so the cases of the third offering get past the item check to
        // the later ones, and the case about the missing item can take it away again.
        world.held[60155000] = 1;
        c.setUp(world);
        EXPECT_EQ(Warehouse::CheckOffering(c.index, 77), c.refusal);
        EXPECT_TRUE(world.calls.empty()) << "a check changes nothing";
    }
}

// Runs a job until it ends (at most a few frames).
FeJobResult RunJob(const JobPointer& job, std::vector<std::string>* callsAtFirstStep = nullptr, World* world = nullptr) {
    FeJobUpdateContext context;
    // The limit of 20 updates turns a job that does not end into a failed comparison, because the
    // unfinished result is returned below, instead of a test that hangs.
    for (int i = 0; i < 20; ++i) {
        job->Update(kFrame, context);
        // Copies the log after the first update and before the result is looked at, so the
        // snapshot is also filled when the job ends on that update.
        if (i == 0 && callsAtFirstStep != nullptr && world != nullptr) *callsAtFirstStep = world->calls;
        if (IsJobFinished(job->GetResult())) return job->GetResult();
    }
    return job->GetResult();
}

// The first argument of MakeOfferingSequence is the job whose result decides: 2 lets the sequence
// go on and 3 ends it with nothing removed. That result is also the one the whole sequence reports
// in these cases.
TEST(FeBonfireOfferings, TheSequenceRemovesOneThenRequestsAndWaitsAFrameAndDecliningChangesNothing) {
    FeJobTest::FeDynamicHeapFixture heap;
    {
        World world;
        world.held[60527000] = 2;
        Warehouse warehouse(nullptr);
        // Called only for the bonfire id it stores: the request below is logged "at 12" because of
        // it. The menu job it returns is dropped at once.
        warehouse.BuildCommandMenu(12);
        FeFuelItemData item;
        item.itemId = 60527000;
        std::vector<std::string> first;
        JobPointer job = warehouse.MakeOfferingSequence(JobPointer(FeNewDynamic<FeFixResultJob>(2).Get()), 0, item);
        ASSERT_TRUE(job);
        EXPECT_EQ(RunJob(job, &first, &world), 2);
        EXPECT_EQ(world.calls, (std::vector<std::string>{"remove 60527000 1", "request 1 at 12"}));
        // Two were held and one went, which shows that an offering costs one item and not the
        // whole stack.
        EXPECT_EQ(world.held[60527000], 1);
        // The removal and the request come in the first step; the waits and the message after.
        EXPECT_EQ(first, world.calls);
    }
    {
        World world;
        Warehouse warehouse(nullptr);
        FeFuelItemData item;
        item.itemId = 60526000;
        JobPointer job = warehouse.MakeOfferingSequence(JobPointer(FeNewDynamic<FeFixResultJob>(3).Get()), 2, item);
        EXPECT_EQ(RunJob(job), 3);
        EXPECT_TRUE(world.calls.empty()) << "declining ends it before the item goes";
    }
    {
        // Without a bonfire manager the request is left out; the wait finishes at once.
        World world;
        world.bonfires = false;
        Warehouse warehouse(nullptr);
        FeFuelItemData item;
        item.itemId = 60151000;
        JobPointer job = warehouse.MakeOfferingSequence(JobPointer(FeNewDynamic<FeFixResultJob>(2).Get()), 1, item);
        EXPECT_EQ(RunJob(job), 2);
        // The item is still spent without a bonfire manager; only the request is missing from the
        // log. Result 2 above shows that the sequence does not get stuck waiting for an event.
        EXPECT_EQ(world.calls, (std::vector<std::string>{"remove 60151000 1"}));
    }
}

TEST(FeBonfireOfferings, WithNoFuelTheOfferingCommandIsACautionNotADialog) {
    FeJobTest::FeDynamicHeapFixture heap;
    World world;
    Warehouse warehouse(nullptr);
    JobPointer none = warehouse.MakeOfferingMenuJob();
    // An existing job is required first, because the cast on the next line would give null for a
    // missing job too.
    ASSERT_TRUE(none);
    EXPECT_EQ(dynamic_cast<FrontendEx::FexCommandSelectJob*>(none.Get()), nullptr);
    world.held[60151000] = 3;
    JobPointer dialog = warehouse.MakeOfferingMenuJob();
    auto* popup = dynamic_cast<FrontendEx::FexCommandSelectJob*>(dialog.Get());
    ASSERT_NE(popup, nullptr);
    // One kind of fuel gives one command whatever the count held; the 3 appears as the command's
    // second text and the item id in its icon.
    ASSERT_EQ(popup->GetSettings().commands.size(), 1u);
    EXPECT_EQ(popup->GetSettings().initialCursor, -1);
    EXPECT_EQ(popup->GetSettings().commands[0]->icon[1], 60151000);
    EXPECT_EQ(std::u16string(popup->GetSettings().commands[0]->secondText.c_str()), u"3");
}

// ---- Operator

// A binder that loads when the test says and hands out the layout it is given.
class Binder : public FeBonfireBinderSource {
public:
    // Accepts each request and counts it, but loads nothing: the operator sees the load finished
    // only when a test sets loaded. This lets a test hold it in the opening state for as many
    // updates as it likes.
    bool Request() override {
        ++requests;
        return true;
    }
    bool IsLoaded() const override { return loaded; }
    const FeLayoutFile* GetFirstLayout() const override { return layout; }
    // Only counts. The loaded flag and the layout stay as the test set them, so they are still
    // there if the operator opens again.
    void Release() override { ++releases; }
    bool loaded = false;
    const FeLayoutFile* layout = nullptr;
    zk_int32 requests = 0;
    zk_int32 releases = 0;
};

// The front end's heap, refusing every block while told to.
class RefusingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit RefusingHeap(ZKKR::ZKAllocator* heap) : ZKForwardingAllocatorTo(heap) {}
    void* Allocate(zk_size_t size) override {
        // Counted before the refusal is decided, so refused requests are included. The aligned
        // form does the same, which covers a block asked for in either way.
        ++asked;
        return refuse ? nullptr : ZKForwardingAllocatorTo::Allocate(size);
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        ++asked;
        return refuse ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    bool refuse = false;
    zk_int32 asked = 0;
};

// The smallest layout the operator test needs: one group with default values and one scene. The
// caller keeps the returned bytes in a local declared before the file attached to them, so they
// outlive it.
std::vector<zk_uint8> SceneLayout() {
    ZKTest::FloFileSpec layout;
    layout.groups = {ZKTest::FloGroupSpec{}};
    layout.scenes = {{1, 0, 0, 0}};
    return ZKTest::WriteFloFile(layout);
}

TEST(FeBonfireOperator, OpeningWaitsForTheBinderAndASecondOpenIsIgnored) {
    FeJobTest::FeDynamicHeapFixture heap;
    World world;
    Binder binder;
    FeOperatorTestBonfire op(heap.Heap(), nullptr, &binder);
    EXPECT_EQ(op.GetState(), FeOperatorTestBonfire::kStateIdle);
    EXPECT_FALSE(op.IsOpen());
    EXPECT_FALSE(op.IsBusy());
    op.Open(21);
    EXPECT_EQ(op.GetState(), FeOperatorTestBonfire::kStateOpening);
    EXPECT_TRUE(op.IsOpen());
    // Five updates with the binder not loaded must neither advance the state nor repeat the
    // request.
    for (int i = 0; i < 5; ++i) op.Update(kFrame);
    EXPECT_EQ(op.GetState(), FeOperatorTestBonfire::kStateOpening);
    EXPECT_EQ(binder.requests, 1) << "the load is asked for once";
    EXPECT_TRUE(op.IsBusy());
    op.Open(22);
    EXPECT_EQ(op.GetBonfireId(), 21);
    // Loaded without a layout: still opening.
    binder.loaded = true;
    op.Update(kFrame);
    EXPECT_EQ(op.GetState(), FeOperatorTestBonfire::kStateOpening);
    // Closing while still opening goes straight back to idle and releases the binder once, though
    // no scene was ever made.
    op.Close();
    EXPECT_EQ(op.GetState(), FeOperatorTestBonfire::kStateIdle);
    EXPECT_FALSE(op.IsOpen());
    EXPECT_EQ(binder.releases, 1);
    op.Open(23);
    EXPECT_EQ(op.GetBonfireId(), 23) << "idle again, it opens anew";
}

TEST(FeBonfireOperator, ARefusedSceneIsTriedAgainAndTheMenuStartsOnTheScene) {
    FeJobTest::FeDynamicHeapFixture heap;
    FeLayoutTestSupport::SystemOnHeap system;
    World world;
    std::vector<zk_uint8> bytes = SceneLayout();
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    Binder binder;
    binder.loaded = true;
    binder.layout = &file;
    RefusingHeap refusing(heap.Heap());
    refusing.refuse = true;
    FeMenuTestFrontEnd front;  // a manager of no heaps of its own: it counts the openings
    // The operator allocates through the refusing heap while the fixture's heap lies behind it, so
    // refusals can be switched on for the scene and live blocks still counted at the end.
    FeOperatorTestBonfire op(&refusing, &front.manager, &binder);
    op.Open(4650);
    op.Update(kFrame);
    op.Update(kFrame);
    EXPECT_EQ(op.GetState(), FeOperatorTestBonfire::kStateOpening);
    EXPECT_EQ(op.GetScene(), nullptr);
    EXPECT_GE(refusing.asked, 2) << "asked again on the next update";
    // Given the scene, the menu starts on it; with no popup layout to be had here the menu's job
    // ends in its first step, and the operator unloads on that same update.
    refusing.refuse = false;
    op.Update(kFrame);
    EXPECT_EQ(op.GetState(), FeOperatorTestBonfire::kStateIdle);
    EXPECT_EQ(op.GetScene(), nullptr);
    EXPECT_FALSE(op.IsOpen());
    // The two updates refused a scene did not count as openings: three attempts were made and one
    // reached the menu.
    EXPECT_EQ(front.manager.GetBonfireMenuOpenCount(), 1);
    EXPECT_EQ(heap.LiveBlocks(), 0u) << "the scene and its jobs are gone";
}

TEST(FeBonfireOperator, TheSceneIsBusyWhileItsMenuRunsAndNotOnceItEnds) {
    FeJobTest::FeDynamicHeapFixture heap;
    World world;
    FeSceneTestBonfire scene;
    EXPECT_FALSE(scene.IsBusy());
    scene.StartMenu(30);
    EXPECT_TRUE(scene.IsBusy());
    EXPECT_EQ(scene.GetWarehouse().GetBonfireId(), 30);
    scene.ClearModalJob();
    EXPECT_FALSE(scene.IsBusy());
}

TEST(FeBonfireOperator, TheFactoryMakesAPageForKindsOneToFourOnItsLayoutAndFreesItWhole) {
    FeJobTest::FeDynamicHeapFixture heap;
    World world;
    FeSceneTestBonfire scene;
    Warehouse& warehouse = scene.GetWarehouse();
    // Taken once the scene and its warehouse exist, so each page is measured against what they
    // hold themselves.
    const zk_uint32 before = heap.LiveBlocks();
    for (zk_int32 kind : {0, 5, -1}) EXPECT_EQ(warehouse.CreateGroup(heap.Heap(), kind), nullptr) << kind;
    EXPECT_EQ(warehouse.CreateGroup(nullptr, 1), nullptr);
    for (zk_int32 kind : {1, 2, 3, 4}) {
        FeGroupBase* page = warehouse.CreateGroup(heap.Heap(), kind);
        ASSERT_NE(page, nullptr) << kind;
        auto* items = dynamic_cast<FeItemSelectBaseMenu*>(page);
        ASSERT_NE(items, nullptr) << kind;
        // Kinds 1 and 2 share layout 4 of the reinforcement binder, while kinds 3 and 4 take
        // layouts 3 and 5 from the scene itself.
        if (kind <= 2) {
            EXPECT_EQ(items->GetSetup().layoutSource, &warehouse.GetReinforceBinder()) << kind;
            EXPECT_EQ(warehouse.GetReinforceBinder().GetBinderNumber(), 18);
            EXPECT_EQ(items->GetSetup().layoutIndex, 4u);
        }
        if (kind == 3) {
            EXPECT_NE(dynamic_cast<FeItemBoxTradePage*>(page), nullptr);
            EXPECT_EQ(items->GetSetup().layoutSource, &scene) << "the bonfire binder's layout";
            EXPECT_EQ(items->GetSetup().layoutIndex, 3u);
        }
        if (kind == 4) {
            auto* book = dynamic_cast<FeSpellBookItemSelectPage*>(page);
            ASSERT_NE(book, nullptr);
            EXPECT_EQ(items->GetSetup().layoutSource, &scene);
            EXPECT_EQ(items->GetSetup().layoutIndex, 5u);
            EXPECT_TRUE(book->GetRules().CanShowSlotHelp()) << "the slot grid's icon help came with it";
        }
        page->Teardown(heap.Heap());
        // This cast gives the address of the whole object, which may differ from the base pointer.
        // It must come before the destructor call, because the object's type can no longer be
        // asked for afterwards.
        void* block = dynamic_cast<void*>(page);
        // The block came from the heap passed to CreateGroup, so the page is taken apart by hand:
        // teardown while it is whole, then the virtual destructor, then the block back to that
        // same heap. A plain delete would hand it to the wrong allocator.
        page->~FeGroupBase();
        heap.Heap()->Free(block);
        EXPECT_EQ(heap.LiveBlocks(), before) << "kind " << kind << " leaves nothing behind";
    }
}

}  // namespace FeBonfireMenuTest
