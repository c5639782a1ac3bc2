// The resident actions: their set's life (made at play start, inactive until the first frame,
// done actions deleted), the two kill-count rewards, the content-item grant and the chance flag
// driven by the online counter.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Camera/ContentItemList.h"
#include "Title/Source/Game/Event/Result/EventResidentActions.h"
#include "Title/Source/Game/Event/Result/EventResidentActionSet.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Game/FrontEnd/support/FeEventFrontEnd.h"
#include "Title/Source/Game/Item2/GrantedItemSet.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace EventResidentActionsTest {

// Every draw holds one of its item while drawable is set, and the inventory takes every item.
class Windows : public EventWindowManager {
public:
    bool drawable = true;

protected:
    bool AcceptItems(const EventWindowItem*, zk_int32 count) override { return count > 0; }
    // The base version still runs, but the count it returns is dropped and the outcome is decided
    // below. This override writes no log line itself, so the "EventWindowManager.DrawItemLot"
    // lines the tests look for appear for an empty draw as well.
    zk_int32 DrawItemLot(const EventItemDraw& draw, zk_int32 drawFlag, EventWindowItem* out, zk_int32 capacity) override {
        EventWindowManager::DrawItemLot(draw, drawFlag, out, capacity);
        if (!drawable || capacity < 1) return 0;
        out[0] = EventWindowItem{draw.id, 1, 1, 0};
        return 1;
    }
};

class Factory : public EventSubManagerFactory {
public:
    // The Window kind alone is replaced; the other kinds go to the base factory. SetUp casts the
    // window manager to Windows without a check, which holds only as long as this method makes
    // that type.
    EventSubManager* Create(EventSubManagerKind kind, ZKKR::ZKAllocator* allocator) const override {
        if (kind == EventSubManagerKind::Window) return NewGameObject<Windows>(allocator, "EventWindowManager");
        return EventSubManagerFactory::Create(kind, allocator);
    }
};

// The message of items not received.
class Texts : public ZKTest::MessageTexts {
public:
    Texts() { Set(0, EventWindowManager::kNotReceivedMessage, u"%d not received"); }
};

// A content grant whose inventory and outcome the test gives; it counts its grants in grants.
class ContentGrant : public EventResidentAction_DlcEnable {
public:
    // Both pointers are borrowed. Grant raises the counter behind grants, so that integer has to
    // outlive the action; a null inventory makes the action wait.
    ContentGrant(ItemInventory2* inventory, zk_int32 shortfall, zk_int32* grants)
        : m_inventory(inventory), m_shortfall(shortfall), m_grants(grants) {}

protected:
    // With a shortfall of 0 the entry of each item in results becomes 1. With another shortfall
    // the entries keep what the caller put there and just the number is returned, so the outcome
    // does not depend on a real inventory.
    zk_int32 Grant(ItemInventory2* inventory, const GrantedItemSet& items, zk_uint8* results) override {
        static_cast<void>(inventory);
        ++*m_grants;
        if (m_shortfall == 0)
            for (zk_int32 i = 0; i < items.GetElementCount(); ++i) results[i] = 1;
        return m_shortfall;
    }
    ItemInventory2* GetInventory() const override { return m_inventory; }

private:
    ItemInventory2* m_inventory;
    zk_int32 m_shortfall;
    zk_int32* m_grants;
};

class ResidentActionTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, because the event managers are made there: set later,
        // GetWindowManager would return the regular manager and the cast to Windows below would be
        // wrong.
        SetGameEventSubManagerFactory(&factory);
        EventFlagsTest::SetUp();
        if (HasFatalFailure()) return;
        texts.emplace();
        actions = events->GetResidentActions();
        windows = static_cast<Windows*>(events->GetWindowManager());
        frontEnd = game->GetFeManager();
        ASSERT_TRUE(actions != nullptr && windows != nullptr && frontEnd != nullptr);
        registry.server = &server;
    }
    void TearDown() override {
        texts.reset();
        EventFlagsTest::TearDown();
        // The factory is a member of the fixture and ends with it, so the next test must not find
        // its address still set.
        SetGameEventSubManagerFactory(nullptr);
    }
    // Compares whole lines, so the text has to include the lot id. A line stays found until the
    // log is cleared, so a negative check covers the earlier steps too.
    bool Logged(const std::string& line) const {
        const auto& lines = GameCallLog::Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The game's random generator's next draw is w (below 2^19).
    void NextDrawIs(zk_uint32 w) { game->GetRandom().state = RandomGenerator{0, 0, 0, w}; }

    Factory factory;
    std::optional<Texts> texts;
    ZKTest::InitializedNetSvrManager server;
    EventResidentActionSet* actions = nullptr;
    Windows* windows = nullptr;
    FeManager* frontEnd = nullptr;
    // The front end's common operator, for the message box, and its HUD, for the picked-up items
    // notice (installed by the tests that read them).
    FeEventTest::EventFrontEnd operators;
};

TEST_F(ResidentActionTest, PlayStartMakesTheFourActionsAndTheFirstFrameActivatesThem) {
    actions->Stop();
    EXPECT_EQ(actions->GetActionCount(), 0);
    EXPECT_FALSE(actions->IsActive());
    actions->Start();
    EXPECT_EQ(actions->GetActionCount(), 4);
    EXPECT_FALSE(actions->IsActive());
    EXPECT_NE(dynamic_cast<EventResidentAction_GetItem_BlackPhantomKillCount*>(actions->GetAction(0)), nullptr);
    EXPECT_NE(dynamic_cast<EventResidentAction_GetItem_HostKillCount*>(actions->GetAction(1)), nullptr);
    EXPECT_NE(dynamic_cast<EventResidentAction_DlcEnable*>(actions->GetAction(2)), nullptr);
    EXPECT_NE(dynamic_cast<EventResidentAction_CheckGiantsSeed*>(actions->GetAction(3)), nullptr);
    events->ActivateTalkAndActions();
    EXPECT_TRUE(actions->IsActive());
    // A second start keeps four, not eight.
    actions->Start();
    EXPECT_EQ(actions->GetActionCount(), 4);
}

// Both rewards run through the same four steps: count 999, count 1000 with an open window, count
// 1000 with an empty draw, count 1000 with a full one. Only the last sets the flag and empties the
// slot, so an action that gave nothing stays to be run again.
TEST_F(ResidentActionTest, AKillCounterOfExactlyAThousandGivesItsRewardOnce) {
    GoOnline();
    actions->CreateActions();
    ASSERT_TRUE(operators.Install(frontEnd));
    const struct {
        zk_int32 slot;
        zk_uint32 NetSvrManager::PlayerRecord::*counter;
        zk_uint32 flag;
        const char* draw;
    } cases[] = {
        {EventResidentActionSet::kInvaderKills, &NetSvrManager::PlayerRecord::invaderKills, 106030,
         "EventWindowManager.DrawItemLot 60007000"},
        {EventResidentActionSet::kHostKills, &NetSvrManager::PlayerRecord::hostKills, 106040,
         "EventWindowManager.DrawItemLot 60007100"},
    };
    for (const auto& c : cases) {
        server.GetPlayerManager()->GetPlayerRecord().*c.counter = 999;
        actions->Step();
        EXPECT_FALSE(Logged(c.draw));
        // A busy window system, then an empty draw: tried again next frame.
        server.GetPlayerManager()->GetPlayerRecord().*c.counter = 1000;
        operators.common->selectState = FeCommonTest::FakeCommonOperator::kOpen;
        actions->Step();
        EXPECT_FALSE(Logged(c.draw));
        operators.common->selectState = FeWindowState::kIdle;
        windows->drawable = false;
        actions->Step();
        // The draw was made and gave nothing, so its line is logged while the flag stays off. The
        // line remains in the log, so the later success is read from the flag and the slot.
        EXPECT_TRUE(Logged(c.draw));
        EXPECT_FALSE(GetEventFlag(c.flag));
        ASSERT_NE(actions->GetAction(c.slot), nullptr);
        windows->drawable = true;
        actions->Step();
        EXPECT_TRUE(GetEventFlag(c.flag)) << c.flag;
        EXPECT_EQ(actions->GetAction(c.slot), nullptr);
        frontEnd->CloseAdoptionItem();
    }
    EXPECT_EQ(actions->GetActionCount(), 2);
}

// In neither state is the action done: it keeps its slot and makes no draw. The flag is set by
// hand here, as if the reward had been given earlier.
TEST_F(ResidentActionTest, ARewardWaitsOfflineAndWhileItsFlagIsAlreadySet) {
    actions->CreateActions();
    server.GetPlayerManager()->GetPlayerRecord().invaderKills = 5000;
    actions->Step();
    EXPECT_NE(actions->GetAction(EventResidentActionSet::kInvaderKills), nullptr) << "offline";
    GoOnline();
    SetEventFlag(106030, true);
    actions->Step();
    EXPECT_NE(actions->GetAction(EventResidentActionSet::kInvaderKills), nullptr) << "given before";
    EXPECT_FALSE(Logged("EventWindowManager.DrawItemLot 60007000"));
}

// Here n is the new counter minus the global value minus 1, and the chance is 10 % times n + 1. A
// counter of 6 over a value of 3 gives n = 2 and 30 %, so draw 29 sets the flag and draw 30 does
// not. Above n = 4 the chance stays at 50 %, which a negative n gets as well.
TEST_F(ResidentActionTest, TheChanceGrowsWithTheCountersLeadOverGlobalValueOne) {
    GoOnline();
    const struct {
        zk_int32 value;
        zk_uint16 from, to;
        zk_uint32 draw;
        bool set;
    } cases[] = {
        {3, 5, 6, 29, true},  {3, 5, 6, 30, false},  // n = 2: 30 %
        {0, 5, 6, 49, true},  {0, 5, 9, 49, true},   // n = 5 and 8: limited to 4, 50 %
        {10, 5, 6, 49, true}, {10, 5, 6, 50, false}, // the value above the counter: 50 %
        {5, 5, 6, 9, true},   {5, 5, 6, 10, false},  // n = 0: 10 %
        {0, 6, 6, 0, false},                         // no rise: no draw
    };
    for (const auto& c : cases) {
        SetEventFlag(EventResidentAction_CheckGiantsSeed::kFlag, false);
        SetEventValue(1, c.value);
        server.GetPlayerManager()->GetPlayerRecord().counter = c.from;
        // Made between the two counter writes, because the action remembers the counter it finds
        // at construction and Run compares the current one with it. Made after the second write,
        // it would see no rise and make no draw, as in the last case.
        EventResidentAction_CheckGiantsSeed action;
        server.GetPlayerManager()->GetPlayerRecord().counter = c.to;
        NextDrawIs(c.draw);
        EXPECT_FALSE(action.Run());
        EXPECT_EQ(GetEventFlag(EventResidentAction_CheckGiantsSeed::kFlag), c.set)
            << c.value << " " << c.from << "->" << c.to << " draw " << c.draw;
        EXPECT_EQ(action.GetLastCounter(), c.to);
    }
}

// The action remembers the flag as well as the counter, and the change from on to off between two
// runs is what stores the counter. Here the value goes from 2 to 8, so a next rise, to 9, would
// start again at n = 0 and 10 %.
TEST_F(ResidentActionTest, ClearingTheFlagStoresTheCounterInGlobalValueOne) {
    GoOnline();
    server.GetPlayerManager()->GetPlayerRecord().counter = 5;
    SetEventValue(1, 2);
    SetEventFlag(EventResidentAction_CheckGiantsSeed::kFlag, true);
    EventResidentAction_CheckGiantsSeed action;
    EXPECT_TRUE(action.GetLastFlag());
    // The counter rises while the flag is on: no draw, nothing stored.
    server.GetPlayerManager()->GetPlayerRecord().counter = 8;
    NextDrawIs(0);
    action.Run();
    EXPECT_EQ(GetEventValue(1), 2);
    EXPECT_EQ(game->GetRandom().state.w, 0u);
    SetEventFlag(EventResidentAction_CheckGiantsSeed::kFlag, false);
    action.Run();
    EXPECT_EQ(GetEventValue(1), 8);
    // A draw of 0 is below every chance in the test above, so the flag staying off shows that the
    // run which stored the counter made no draw.
    EXPECT_FALSE(GetEventFlag(EventResidentAction_CheckGiantsSeed::kFlag));
}

TEST_F(ResidentActionTest, ContentItemsThatDoNotFitShowTheShortfallAndTheActionIsDoneEitherWay) {
    ASSERT_GT(ContentItemList::GetCount(), 0u);
    ASSERT_NE(game->GetGameDataManager(), nullptr);
    ItemInventory2* inventory = game->GetGameDataManager()->GetItemInventory();
    ASSERT_NE(inventory, nullptr);
    ASSERT_TRUE(operators.Install(frontEnd));
    const std::vector<FeCommonSelectRequest>& boxes = operators.common->requests;
    const std::vector<FeAdoptionItemList>& notices = operators.scenes.adoptionLists;
    const struct {
        zk_int32 shortfall;
        zk_int32 shownItems;
    } cases[] = {{3, 0}, {0, 10}};
    for (const auto& c : cases) {
        GameCallLog::Clear();
        operators.common->requests.clear();
        operators.scenes.adoptionLists.clear();
        SetEventFlag(EventResidentAction_DlcEnable::kFlag, false);
        actions->CreateActions();
        zk_int32 grants = 0;
        // Allocated from the set's own allocator, because ReplaceAction hands the action over to
        // the set, which deletes it when it is done.
        auto* grant = new (actions->GetAllocator()) ContentGrant(nullptr, c.shortfall, &grants);
        actions->ReplaceAction(EventResidentActionSet::kContentItems, grant);
        actions->Step();
        EXPECT_EQ(grants, 0) << "flag off";
        SetEventFlag(EventResidentAction_DlcEnable::kFlag, true);
        actions->Step();
        // The flag is on but the inventory is null, so the action keeps its slot. The pointer is
        // compared here for the last time, since the next call replaces the action.
        ASSERT_EQ(actions->GetAction(EventResidentActionSet::kContentItems), grant) << "no inventory yet";
        actions->ReplaceAction(EventResidentActionSet::kContentItems,
                               new (actions->GetAllocator()) ContentGrant(inventory, c.shortfall, &grants));
        actions->Step();
        EXPECT_EQ(grants, 1);
        EXPECT_EQ(actions->GetAction(EventResidentActionSet::kContentItems), nullptr) << c.shortfall;
        // The items given show in one picked-up items notice, and only when all of them fit.
        ASSERT_EQ(notices.size(), c.shownItems > 0 ? 1u : 0u) << c.shortfall;
        if (c.shownItems > 0) {
            EXPECT_EQ(notices[0].count, c.shownItems);
            EXPECT_EQ(notices[0].kind, 1);
        }
        // The shortfall shows in a message box with button 204, and only then.
        ASSERT_EQ(boxes.size(), c.shortfall > 0 ? 1u : 0u) << c.shortfall;
        if (c.shortfall > 0) {
            EXPECT_EQ(std::u16string(boxes[0].messageText), u"3 not received");
            EXPECT_EQ(boxes[0].option1.id, 204);
        }
    }
    // The game's own inventory: one grant, whatever it gives.
    actions->CreateActions();
    actions->Step();
    EXPECT_EQ(actions->GetAction(EventResidentActionSet::kContentItems), nullptr);
}

}  // namespace EventResidentActionsTest
