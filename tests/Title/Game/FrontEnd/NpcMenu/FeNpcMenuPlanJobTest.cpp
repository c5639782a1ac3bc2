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
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuPlanJob.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcTalkInfo.h"

namespace FeNpcMenuPlanJobTest {

using JobPointer = ZKUT::ZKReferencePointer<FeJob>;
using FeMenuTest::kFrame;

class RepairInventory : public NpcMenuTest::Inventory {
public:
    void SetDurability(zk_int16 slot, zk_float32) override {
        calls.push_back("durability " + std::to_string(slot));
    }
    void SetReinforceLevel(zk_int16 slot, EquipmentReinforceLv level) override {
        calls.push_back("level " + std::to_string(slot) + " " + std::to_string(level));
    }
};

class Host : public FrontendEx::FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
};

class Factory : public FeInventoryJobFactory {
public:
    explicit Factory(FrontendEx::FexMenuWindow* window) : m_window(window) {}
    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override { return m_window; }

private:
    FrontendEx::FexMenuWindow* m_window;
};

class Hooks : public FeNpcMenuPlanHooks {
public:
    Hooks() {
        entry.slot = 17;
        entry.level = 3;
    }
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
        texts.Set(0, 200, u"Yes");
        texts.Set(0, 201, u"No");
        texts.Set(0, 204, u"Close");
        texts.Set(12, 49401, u"souls missing");
        texts.Set(12, 39302, u"Repair for %d?");
        texts.Set(12, 49302, u"Reinforce for %d?");
        texts.Set(12, 129104, u"Use %s?");
        texts.Set(8, 51010000, u"Ember Moss");
        host.SetWindowOwner(&owner);
        host.SetFrontEndManager(&front.manager);
        owner.Open();
    }
    ~Fixture() { host.ClearModalJob(); }
    void Frame() {
        owner.Update(kFrame, FeMenuInput());
        host.Update(kFrame, FeMenuInput());
    }

    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    class Owner : public FeGroupBase {
    } owner;
    Host host;
    Factory factory{&host};
    NpcMenuTest::World world;
    RepairInventory inventory;
    Hooks hooks;
};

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
    f.world.player.AddCurrency(100);
    const JobPointer job =
        FeMakeNpcMenuPlanJob(FeGroupNpcMenuRepair().OnItemDecided(Weapon()), f.factory, &f.hooks);
    ASSERT_TRUE(job);
    f.host.SetModalJob(job);
    f.Frame();
    FeCommonTest::FakeCommonOperator* common = f.front.Common();
    ASSERT_NE(common->cautionText, nullptr);
    EXPECT_EQ(std::u16string(common->cautionText), u"souls missing");
    common->cautionState = 3;
    f.Frame();
    f.Frame();
    EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    EXPECT_TRUE(f.inventory.calls.empty());
    EXPECT_TRUE(f.hooks.calls.empty());
    EXPECT_EQ(f.world.player.GetCurrency(), 100u);
}

TEST(FeNpcMenuPlanJob, AnAcceptedReinforcementRunsItsStepsInOrder) {
    Fixture f;
    f.world.player.AddCurrency(1000);
    std::vector<zk_uint8> row(36, 0);
    row[31] = 100;
    row[32] = 44;
    const NpcTalkInfo owner(row.data(), row.size());
    const JobPointer job =
        FeMakeNpcMenuPlanJob(FeGroupNpcMenuReinforce(&owner).OnItemDecided(Weapon()), f.factory, &f.hooks);
    ASSERT_TRUE(job);
    f.host.SetModalJob(job);
    f.Frame();
    FeCommonTest::FakeCommonOperator* common = f.front.Common();
    ASSERT_EQ(common->requests.size(), 1u);
    EXPECT_TRUE(f.inventory.calls.empty()) << "nothing before the answer";
    common->result = 1;
    common->selectState = FeWindowState::kClosed;
    f.Frame();
    f.Frame();
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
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
    EXPECT_FALSE(FeMakeNpcMenuPlanJob(FeNpcMenuPlan(), f.factory, &f.hooks));
    EXPECT_FALSE(FeMakeNpcMenuPlanJob(FeGroupNpcMenuRepair().OnItemDecided(Weapon()), f.factory, nullptr));
}

TEST(FeNpcMenuPlanJob, TheSpellDecrementAsksWithTheConsumablesNameAndChangesNothingOnNo) {
    for (const bool yes : {false, true}) {
        Fixture f;
        FeServiceItemFacts spell;
        spell.index = 21;
        spell.itemId = 1300;
        spell.stat66 = 11;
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

}  // namespace FeNpcMenuPlanJobTest
