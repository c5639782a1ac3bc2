// The NPC item services: the order of each service's steps, the reinforcement job left out at
// level 10, the owner's event value only for key 100, achievement 12, the attribute dialog's
// entries, and the spell decrement's cautions.
#include <gtest/gtest.h>

#include <vector>

#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuModify.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeWorld.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcTalkInfo.h"

namespace FeGroupNpcMenuModifyTest {

using K = FeNpcMenuStep::Kind;

// Checks the item services as plans: a menu is given facts about an item and returns an ordered
// list of steps, which the tests compare without running them. Kinds reduces a plan to its step
// kinds, so order and omissions show in one comparison, and single steps are then read for text
// ids, costs and values. Weapon and Owner supply the item facts and the talk row. AfterReinforce
// is the exception: it acts at once, on the registered trade world.
std::vector<K> Kinds(const FeNpcMenuPlan& plan) {
    std::vector<K> kinds;
    for (zk_int32 i = 0; i < plan.GetCount(); ++i) kinds.push_back(plan[i].kind);
    return kinds;
}

// Registers itself as the global trade world while it lives and sets null when destroyed, so no
// later test reaches a dead object. Two at once would not work: the first one destroyed clears the
// registration.
class TrophyWorld : public FeItemTradeWorld {
public:
    TrophyWorld() { SetFeItemTradeWorld(this); }
    ~TrophyWorld() override { SetFeItemTradeWorld(nullptr); }
    void UnlockTrophy(zk_int32 number) override { trophies.push_back(number); }
    std::vector<zk_int32> trophies;
};

// A 36-byte talk row with the key at byte 31 and the event value at byte 32. The info is built
// over row before the constructor's body fills these bytes, so row must be declared first and must
// keep its buffer.
struct Owner {
    explicit Owner(zk_int8 key) : row(36, 0) {
        row[31] = static_cast<zk_uint8>(key);
        row[32] = 77;
    }
    std::vector<zk_uint8> row;
    NpcTalkInfo info{row.data(), row.size()};
};

// Sets no attribute costs; tests that need them fill them in.
FeServiceItemFacts Weapon(zk_int32 level) {
    FeServiceItemFacts item;
    item.index = 5;
    item.itemId = 1000;
    item.level = level;
    item.repairCost = {40, 0, 0};
    item.nextLevelCost = {500, 0, 0};
    return item;
}

TEST(FeGroupNpcMenuRepair, ChecksWithItsQuestionThenRepairsPaysAndRefreshes) {
    const FeNpcMenuPlan plan = FeGroupNpcMenuRepair().OnItemDecided(Weapon(0));
    // The cost check comes first, ahead of the repair and the payment.
    EXPECT_EQ(Kinds(plan),
              std::vector<K>({K::kCostCheck, K::kRepair, K::kPay, K::kServiceFlag, K::kRefreshList}));
    EXPECT_EQ(plan[0].text.category, 12);
    EXPECT_EQ(plan[0].text.id, 39302);
    EXPECT_EQ(plan[0].cost.currency, 40);
    FeServiceItemFacts none = Weapon(0);
    // An unavailable item gives an empty plan, without even a cost check.
    none.unavailable = true;
    EXPECT_TRUE(FeGroupNpcMenuRepair().OnItemDecided(none).IsEmpty());
}

TEST(FeGroupNpcMenuReinforce, LevelTenHasNoReinforceJobAndOnlyKey100WritesTheEventValue) {
    Owner serviceOwner(100);
    const FeNpcMenuPlan plan = FeGroupNpcMenuReinforce(&serviceOwner.info).OnItemDecided(Weapon(3));
    EXPECT_EQ(Kinds(plan), std::vector<K>({K::kCostCheck, K::kReinforce, K::kPay, K::kEventValue,
                                           K::kAfterReinforce, K::kServiceFlag}));
    EXPECT_EQ(plan[0].text.id, 49302);
    EXPECT_EQ(plan[3].value, 77);
    // The event step carries the row's value and the currency paid, here the next level's 500.
    EXPECT_EQ(plan[3].second, 500);

    Owner otherOwner(1);
    // Two steps drop out for separate reasons: kReinforce because the level is 10, kEventValue
    // because the key is 1.
    const FeNpcMenuPlan atTen = FeGroupNpcMenuReinforce(&otherOwner.info).OnItemDecided(Weapon(10));
    EXPECT_EQ(Kinds(atTen), std::vector<K>({K::kCostCheck, K::kPay, K::kAfterReinforce, K::kServiceFlag}));
    // Level 9 is the last that still gets the job, and a null owner is accepted.
    EXPECT_EQ(Kinds(FeGroupNpcMenuReinforce(nullptr).OnItemDecided(Weapon(9)))[1], K::kReinforce);
}

TEST(FeGroupNpcMenuReinforce, TheAchievementNeedsLevelTenAndStat85Zero) {
    TrophyWorld world;
    const FeGroupNpcMenuReinforce menu(nullptr);
    FeServiceItemFacts item = Weapon(9);
    EXPECT_FALSE(menu.AfterReinforce(item));
    item.level = 10;
    item.stat85 = 1;
    EXPECT_FALSE(menu.AfterReinforce(item));
    item.stat85 = 0;
    EXPECT_TRUE(menu.AfterReinforce(item));
    // Exactly one entry: the two refused calls above unlocked nothing.
    EXPECT_EQ(world.trophies, std::vector<zk_int32>({12}));
}

TEST(FeGroupNpcMenuChangeAttribute, EntriesInDialogOrderWithoutTheCurrentOrCostlessAttributes) {
    FeServiceItemFacts item = Weapon(0);
    item.attribute = 2;
    // The cost is 100 times the attribute's number, so a cost found in a result tells which
    // attribute it came from.
    for (zk_int32 a = 0; a < 10; ++a) item.attributeCosts[a] = {100 * a, 0, 0};
    item.attributeCosts[0] = {0, 0, 0};
    item.attributeCosts[5] = {0, 9000, 1};  // material only
    FeGroupNpcMenuChangeAttribute menu(nullptr);
    FeGroupNpcMenuChangeAttribute::Entry entries[10];
    const zk_int32 first = menu.BuildEntries(item, 350, entries);

    const zk_int32 texts[10] = {59203, 59202, 59204, 59205, 59206, 59207, 59208, 59209, 59210, 59211};
    // Entries are not in attribute order: attribute 2 comes before 1, and 0 is last.
    const zk_int32 attributes[10] = {2, 1, 3, 4, 5, 6, 7, 8, 9, 0};
    for (zk_int32 n = 0; n < 10; ++n) {
        EXPECT_EQ(entries[n].text.id, texts[n]) << n;
        EXPECT_EQ(entries[n].attribute, attributes[n]) << n;
    }
    EXPECT_FALSE(entries[0].enabled) << "the current attribute";
    EXPECT_FALSE(entries[9].enabled) << "no cost";
    EXPECT_TRUE(entries[4].enabled) << "a material cost";
    // Entry 0 is the current attribute and disabled, so the start falls on entry 1, attribute 1 at
    // a cost of 100.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(entries[2].animation, 103);  // 300 of 350
    EXPECT_EQ(entries[3].animation, 152);  // 400 of 350
    EXPECT_EQ(entries[3].colourPart, 99993015);

    // All attribute costs are left unset here, so no entry can be chosen and the start index is
    // -1.
    FeServiceItemFacts costless = Weapon(0);
    EXPECT_EQ(menu.BuildEntries(costless, 350, entries), -1) << "no start entry";

    EXPECT_TRUE(menu.MakeChangeJob(item).IsEmpty()) << "no attribute chosen";
    Owner serviceOwner(100);
    FeGroupNpcMenuChangeAttribute owned(&serviceOwner.info);
    // The choice is kept in the menu, not in the item: the same item gives a plan while 4 is set
    // and an empty one after the choice is cleared.
    owned.SetChosenAttribute(4);
    const FeNpcMenuPlan plan = owned.MakeChangeJob(item);
    EXPECT_EQ(Kinds(plan), std::vector<K>({K::kCostCheck, K::kChangeAttribute, K::kPay, K::kEventValue,
                                           K::kRefreshList, K::kServiceFlag}));
    EXPECT_EQ(plan[0].text.id, 59302);
    EXPECT_EQ(plan[1].second, 4);
    // The currency cost of attribute 4, 100 * 4.
    EXPECT_EQ(plan[3].second, 400);
    owned.ClearChosenAttribute();
    EXPECT_TRUE(owned.MakeChangeJob(item).IsEmpty());
}

TEST(FeGroupNpcMenuSpellDecrementState, NoConsumableCautionsAloneAndALowCounterRefuses) {
    const FeGroupNpcMenuSpellDecrementState menu;
    FeServiceItemFacts spell = Weapon(0);
    const FeNpcMenuPlan none = menu.OnItemDecided(spell, 0, 0);
    EXPECT_EQ(Kinds(none), std::vector<K>({K::kCaution}));
    EXPECT_EQ(none[0].text.id, 129101);
    // An empty plan here is no refusal: with 2 as the last argument the choice is left to the
    // dialog.
    EXPECT_TRUE(menu.OnItemDecided(spell, 0, 2).IsEmpty()) << "the choice dialog opens";

    spell.stat66 = 10;
    spell.stat67 = 11;
    // The same 10 and 11 are refused with true and accepted with false below, so the flag decides
    // which use is tested against the counter.
    const FeNpcMenuPlan low = menu.MakeUseJob(spell, true);
    EXPECT_EQ(Kinds(low), std::vector<K>({K::kCaution}));
    EXPECT_EQ(low[0].text.id, 129103);
    const FeNpcMenuPlan use = menu.MakeUseJob(spell, false);
    // The confirmation stands first, ahead of the counter change and the item's removal.
    EXPECT_EQ(Kinds(use), std::vector<K>({K::kConfirm, K::kSpellCounter, K::kRemoveItem, K::kServiceFlag}));
    EXPECT_EQ(use[1].second, 1);
    EXPECT_EQ(use[2].value, 51020000);
}

}  // namespace FeGroupNpcMenuModifyTest
