// The NPC shop: the count the player may buy, the full-inventory cautions, the count dialog
// skipped below 2, the checks of the whole price, the purchase's order (currency first, a refused
// give refunds) and its event values, selling; and the talk information's event-value index.
#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/NpcMenu/support/NpcMenuWorldFake.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuShop.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcTalkInfo.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace FeGroupNpcMenuShopTest {

// A talk information row whose byte 31 is the key and whose word at 32 is the index.
std::vector<zk_uint8> TalkRow(zk_int8 key, zk_uint32 index, zk_size_t size = 36) {
    std::vector<zk_uint8> row(size, 0);
    // Both writes stop at the row's size, so a test can ask for a row that is cut short. A size of
    // 34 keeps the key and two of the four index bytes.
    if (size > 31) row[31] = static_cast<zk_uint8>(key);
    // The index is stored low byte first: 0x01020304 becomes 04 03 02 01 in bytes 32 to 35.
    for (zk_size_t i = 0; i < 4 && 32 + i < size; ++i) row[32 + i] = static_cast<zk_uint8>(index >> (8 * i));
    return row;
}

TEST(NpcTalkInfo, TheIndexIsReadOnlyForTheRowsKey) {
    const std::vector<zk_uint8> row = TalkRow(100, 0x01020304);
    const NpcTalkInfo info(row.data(), row.size());
    EXPECT_EQ(NpcTalkInfo::GetEventValueIndex(&info, 100), 0x01020304u);
    // An index of 0 stands for no value, and a key that doesn't match gives the same answer as a
    // null, empty or truncated row.
    EXPECT_EQ(NpcTalkInfo::GetEventValueIndex(&info, 1), 0u);
    EXPECT_EQ(NpcTalkInfo::GetEventValueIndex(nullptr, 100), 0u);
    const NpcTalkInfo empty;
    EXPECT_EQ(NpcTalkInfo::GetEventValueIndex(&empty, 0), 0u);
    // The key -3 is stored as byte 253, so a comparison that read the byte as unsigned would miss
    // it.
    const std::vector<zk_uint8> negative = TalkRow(-3, 7);
    const NpcTalkInfo signedKey(negative.data(), negative.size());
    EXPECT_EQ(NpcTalkInfo::GetEventValueIndex(&signedKey, -3), 7u) << "the key is a signed byte";
    // The key at byte 31 fits and matches, and so does the low index byte 7. The result must still
    // be 0, since the index is not complete.
    const std::vector<zk_uint8> shortRow = TalkRow(100, 7, 34);
    const NpcTalkInfo truncated(shortRow.data(), shortRow.size());
    EXPECT_EQ(NpcTalkInfo::GetEventValueIndex(&truncated, 100), 0u) << "no read past the row";
}

FeShopEntryFacts Entry(zk_int32 room, zk_int32 priceStat, zk_int32 stock, bool stockMark = false,
                       zk_int32 exchange = 0) {
    FeShopEntryFacts entry;
    entry.itemId = 4000;
    entry.key.slot = 6;
    entry.room = room;
    entry.unitPrice = priceStat;
    entry.priceStat = priceStat;
    entry.stockStat = stock;
    entry.stockMark = stockMark;
    entry.exchangeItemId = exchange;
    return entry;
}

TEST(FeGroupNpcMenuShopBuy, TheMaximumIsTheSmallestOfRoomCurrencyExchangeItemsAndStock) {
    struct Case {
        FeShopEntryFacts entry;
        zk_uint32 currency;
        zk_int32 exchangeHeld;
        zk_int32 expected;
    };
    // In the first row 300 / 100 = 3 is smaller than the room of 10 and the stock of 50. A room of
    // -1 sets no limit, while a room of 0 is a real limit and gives 0, as in the last row.
    const Case cases[] = {
        {Entry(10, 100, 50), 300, 0, 3},             // currency for three
        {Entry(1, 100, 50), 300, 0, 1},              // room for one
        {Entry(-1, 0, 5000, true), 0, 0, 1},         // price stat 0 counts as one affordable
        {Entry(-1, 1, 5000, true), 100000, 0, 999},  // never above 999
        {Entry(-1, 1, 4), 100000, 0, 4},             // stock
        {Entry(-1, 1, 4, true), 100000, 0, 999},     // stock-marked: the stock stat does not limit
        {Entry(-1, 1, 50, false, 7), 100000, 2, 2},  // exchange items held
        {Entry(-1, 1, 50, false, 7), 100000, 0, 0},
        {Entry(0, 1, 50), 100000, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeGroupNpcMenuShopBuy::GetMaxBuyCount(c.entry, c.currency, c.exchangeHeld), c.expected)
            << c.entry.room << " " << c.currency;
}

// World and inventory are not passed to the pages, yet their effects are read from here, so a
// fixture must exist before a page acts. The rows stand before the NpcTalkInfo members because
// members are initialised in declaration order and those two take the rows' data pointers.
struct ShopFixture {
    NpcMenuTest::World world;
    NpcMenuTest::Inventory inventory;
    // Key 1 leads a currency purchase to value 501, and key 8 below leads an exchange to value
    // 502.
    std::vector<zk_uint8> purchaseRow = TalkRow(1, 501);
    std::vector<zk_uint8> exchangeRow = TalkRow(8, 502);
    NpcTalkInfo purchaseOwner{purchaseRow.data(), purchaseRow.size()};
    NpcTalkInfo exchangeOwner{exchangeRow.data(), exchangeRow.size()};
};

TEST(FeGroupNpcMenuShopBuy, AFullInventoryCautionsAndACountBelowTwoSkipsTheDialog) {
    ShopFixture f;
    f.world.player.AddCurrency(300);
    FeGroupNpcMenuShopBuy shop(FeMakeShopRecord(0, 10), &f.purchaseOwner);

    FeShopEntryFacts full = Entry(0, 100, 50);
    // Room is 0 in both cases, so the limit value alone picks the caution: 29404 for 2 and 29403
    // for 1.
    full.limitValue = 2;
    EXPECT_EQ(shop.OnItemDecided(full).caution.id, 29404);
    full.limitValue = 1;
    const auto caution = shop.OnItemDecided(full);
    EXPECT_EQ(caution.kind, FeGroupNpcMenuShopBuy::Decision::kCaution);
    EXPECT_EQ(caution.caution.id, 29403);

    // Room for one unit leaves nothing to choose. The count is therefore settled as 1 at once and
    // the confirmation text is available without the dialog.
    const auto one = shop.OnItemDecided(Entry(1, 100, 50));
    EXPECT_EQ(one.kind, FeGroupNpcMenuShopBuy::Decision::kConfirm);
    EXPECT_EQ(shop.GetDecidedCount(), 1);
    EXPECT_EQ(shop.GetConfirmText().id, 29302);

    // The smallest of room 10, 300 / 100 = 3 and stock 50 is 3, so the player has to choose. The
    // count of 1 from the decision before must be gone, or it could be bought without a choice.
    const auto three = shop.OnItemDecided(Entry(10, 100, 50));
    EXPECT_EQ(three.kind, FeGroupNpcMenuShopBuy::Decision::kCountChoice);
    EXPECT_EQ(three.maxCount, 3);
    EXPECT_EQ(shop.GetDecidedCount(), 0);
    // A cancelled count leaves 0: the confirmation ends the sequence and nothing is bought.
    shop.GetCountDialog().OnCountCancelled();
    EXPECT_EQ(shop.GetConfirmText().id, 0);
    // Purchase itself turns down a count of 0, before the inventory is asked for anything.
    EXPECT_FALSE(shop.Purchase(Entry(10, 100, 50), shop.GetDecidedCount()));
    EXPECT_TRUE(f.inventory.calls.empty());

    // Nothing affordable: no count dialog, a decided count of 0 ends at the confirmation.
    f.world.player.SubtractCurrency(300);
    // The maximum is now 0, which is also below 2, so the decision is again kConfirm. That kind
    // alone does not mean there is something to buy; the text id of 0 ends the sequence.
    EXPECT_EQ(shop.OnItemDecided(Entry(10, 100, 50)).kind, FeGroupNpcMenuShopBuy::Decision::kConfirm);
    EXPECT_EQ(shop.GetConfirmText().id, 0);
}

TEST(FeGroupNpcMenuShopBuy, TheCheckComparesTheWholePriceAndTheExchangeItemsHeld) {
    ShopFixture f;
    f.world.player.AddCurrency(250);
    FeGroupNpcMenuShopBuy shop(FeMakeShopRecord(0, 10), &f.purchaseOwner);
    // Two units cost 200 and fit into 250, three cost 300 and do not. An id of 0 means that the
    // check has no objection.
    EXPECT_EQ(shop.CheckPurchase(Entry(10, 100, 50), 2).id, 0);
    EXPECT_EQ(shop.CheckPurchase(Entry(10, 100, 50), 3).id, 29401) << "one unit is affordable, three are not";

    FeGroupNpcMenuShopBuy exchange(FeMakeExchangeRecord(0, 10), &f.exchangeOwner);
    // One unit costs 100, which the player has, so 79404 speaks for the exchange item alone. For
    // three units the price of 300 is out of reach as well, and both shortages together give
    // 79405.
    EXPECT_EQ(exchange.CheckPurchase(Entry(10, 100, 50, false, 7), 1).id, 79404);
    EXPECT_EQ(exchange.CheckPurchase(Entry(10, 100, 50, false, 7), 3).id, 79405);
    f.inventory.held[7] = 1;
    EXPECT_EQ(exchange.CheckPurchase(Entry(10, 100, 50, false, 7), 1).id, 0);
    EXPECT_EQ(exchange.CheckPurchase(Entry(10, 100, 50, false, 7), 2).id, 79404)
        << "one exchange item per unit";
    // Purchase runs the check again by itself: the currency would cover 200, but one exchange item
    // is held where two are needed.
    EXPECT_FALSE(exchange.Purchase(Entry(10, 100, 50, false, 7), 2));
    // Now the exchange items suffice and the price of 300 does not, which leaves the currency
    // message 79401.
    f.inventory.held[7] = 3;
    EXPECT_EQ(exchange.CheckPurchase(Entry(10, 100, 50, false, 7), 3).id, 79401);
    // A check or a refused purchase must change nothing, so the inventory saw no call and the 250
    // is still there.
    EXPECT_TRUE(f.inventory.calls.empty());
    EXPECT_EQ(f.world.player.GetCurrency(), 250u);
}

TEST(FeGroupNpcMenuShopBuy, APurchaseTakesTheCurrencyFirstAndARefusedGiveRefundsIt) {
    ShopFixture f;
    f.world.player.AddCurrency(1000);
    // Read after the 1000 was added, so the comparison below shows just what the refund does to
    // this total.
    const zk_uint32 totalA = f.world.player.GetCurrencyTotalA();
    FeGroupNpcMenuShopBuy shop(FeMakeShopRecord(0, 10), &f.purchaseOwner);

    // The inventory refuses after the price of 300 has been taken, which makes the refund
    // necessary. The event value must stay unwritten too.
    f.inventory.acceptBuy = false;
    EXPECT_FALSE(shop.Purchase(Entry(10, 100, 50), 3));
    EXPECT_EQ(f.world.player.GetCurrency(), 1000u);
    EXPECT_EQ(f.world.player.GetCurrencyTotalA(), totalA) << "a refund is no income";
    EXPECT_TRUE(f.world.values.empty());

    // The slot is still 6 and just the item id differs. A purchase that went by the slot alone
    // would give the player another item than the one confirmed.
    FeShopEntryFacts stale = Entry(10, 100, 50);
    stale.itemId = 4001;
    EXPECT_FALSE(shop.Purchase(stale, 1)) << "the line sells another item now";
    EXPECT_EQ(f.world.player.GetCurrency(), 1000u);

    f.inventory.acceptBuy = true;
    // Drops what the refused attempts may have recorded, so the comparison below sees a single
    // purchase.
    f.inventory.calls.clear();
    ASSERT_TRUE(shop.Purchase(Entry(10, 100, 50), 3));
    // 3 units at 100 take 300 from the 1000, and the same 300 goes into event value 501.
    EXPECT_EQ(f.world.player.GetCurrency(), 700u);
    EXPECT_EQ(f.inventory.calls, std::vector<std::string>({"buy line 6 3"}));
    ASSERT_EQ(f.world.values.size(), 1u);
    EXPECT_EQ(f.world.values[0], std::make_pair(501u, 300)) << "the total into the key-1 value";
}

TEST(FeGroupNpcMenuShopBuy, AnExchangePurchaseRemovesTheExchangeItemsAndWritesOneToKey8) {
    ShopFixture f;
    f.world.player.AddCurrency(1000);
    f.inventory.held[7] = 5;
    FeGroupNpcMenuShopBuy shop(FeMakeExchangeRecord(0, 10), &f.exchangeOwner);
    // The line's price is 0, so two units cost two pieces of item 7 and no currency.
    ASSERT_TRUE(shop.Purchase(Entry(10, 0, 50, false, 7), 2));
    // The order of the calls counts: the exchange items are removed after the inventory has
    // accepted the purchase, so a refusal doesn't cost the player any.
    EXPECT_EQ(f.inventory.calls, std::vector<std::string>({"buy line 6 2", "remove 7 2"}));
    ASSERT_EQ(f.world.values.size(), 1u);
    // An exchange writes 1 whatever was bought, here neither the count of 2 nor a price.
    EXPECT_EQ(f.world.values[0], std::make_pair(502u, 1));

    // An owner without the key's slot writes nothing.
    FeGroupNpcMenuShopBuy other(FeMakeShopRecord(0, 10), &f.exchangeOwner);
    f.world.values.clear();
    // The shop record looks for key 1 but this owner's row holds key 8, so the index is 0 and no
    // value is written. The purchase itself still succeeds.
    ASSERT_TRUE(other.Purchase(Entry(10, 100, 50), 1));
    EXPECT_TRUE(f.world.values.empty());
}

TEST(FeGroupNpcMenuShopSell, NoPriceCautionsAndASaleRemovesThenPays) {
    ShopFixture f;
    FeGroupNpcMenuShopSell shop;
    FeShopEntryFacts entry;
    entry.itemId = 900;
    entry.key.slot = 12;
    entry.heldCount = 4;
    // The sell price has not been set yet, and that alone makes the item unsellable, although four
    // are held.
    const auto noPrice = shop.OnItemDecided(entry);
    EXPECT_EQ(noPrice.kind, FeGroupNpcMenuShopBuy::Decision::kCaution);
    EXPECT_EQ(noPrice.caution.id, 69302);
    EXPECT_TRUE(FeGroupNpcMenuShopSell::IsUnsellable(entry));
    // Sell checks the price itself and does not rely on OnItemDecided having cautioned first.
    EXPECT_FALSE(shop.Sell(entry, 1));

    entry.sellPrice = 25;
    EXPECT_EQ(shop.OnItemDecided(entry).kind, FeGroupNpcMenuShopBuy::Decision::kCountChoice);
    EXPECT_FALSE(shop.Sell(entry, 5)) << "more than held";
    // Three units from slot 12 at 25 pay 75.
    ASSERT_TRUE(shop.Sell(entry, 3));
    EXPECT_EQ(f.inventory.calls, std::vector<std::string>({"discard 12 3"}));
    EXPECT_EQ(f.world.player.GetCurrency(), 75u);
    // The payment depends on the removal: when the inventory refuses to give up the item, the
    // currency must stay at 75.
    f.inventory.acceptRemove = false;
    EXPECT_FALSE(shop.Sell(entry, 1));
    EXPECT_EQ(f.world.player.GetCurrency(), 75u);

    // A single unit needs no count dialog, as on the buy page, and the count is settled as 1.
    entry.heldCount = 1;
    EXPECT_EQ(shop.OnItemDecided(entry).kind, FeGroupNpcMenuShopBuy::Decision::kConfirm);
    EXPECT_EQ(shop.GetDecidedCount(), 1);
}

// A window to carry the page's modal job. Its own update is empty, so what happens in a frame
// comes from the job and not from the window.
class Host : public FrontendEx::FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
};

// Gives a job what it needs to run: message texts, a manager with a fake common operator, an
// opened owner and a host window. Tests decide an item, make the job, hand it to the host and then
// step frames.
struct WindowFixture {
    WindowFixture() {
        texts.Set(0, 200, u"Yes");
        texts.Set(0, 201, u"No");
        texts.Set(0, 204, u"Close");
        // The %s takes the whole price, so a test can read the total back from the finished
        // message.
        texts.Set(12, 29302, u"Buy for %s?");
        texts.Set(12, 29401, u"souls missing");
        texts.Set(12, 69201, u"Sell for %s?");
        host.SetWindowOwner(&owner);
        host.SetFrontEndManager(&front.manager);
        owner.Open();
    }
    // The destructor body runs before the members are destroyed, so the job is let go while the
    // texts, the manager and the shop's world still exist.
    ~WindowFixture() { host.ClearModalJob(); }
    // The input is empty, so a confirmation can be answered only through the fake operator's
    // fields. The owner is stepped before its window.
    void Frame() {
        owner.Update(FeMenuTest::kFrame, FeMenuInput());
        host.Update(FeMenuTest::kFrame, FeMenuInput());
    }
    // Answers the open confirmation and lets the sequence run on.
    void Answer(zk_int32 result) {
        FeCommonTest::FakeCommonOperator* common = front.Common();
        common->result = result;
        common->selectState = FeWindowState::kClosed;
        // The result and the closed state are set before the first of these frames. The tests read
        // the job's outcome after the second.
        Frame();
        Frame();
    }
    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    class Owner : public FeGroupBase {
    } owner;
    // Declared after the owner and the manager it points to, and so destroyed before them.
    Host host;
    ShopFixture shop;
};

TEST(FeGroupNpcMenuShopBuy, TheBuySequenceAsksWithTheTotalAndBuysOnYes) {
    WindowFixture f;
    f.shop.world.player.AddCurrency(150);
    FeGroupNpcMenuShopBuy shop(FeMakeShopRecord(0, 10), &f.shop.purchaseOwner);
    // Room for one unit makes the count 1 without a dialog, and 150 covers the price of 120.
    const FeShopEntryFacts entry = Entry(1, 120, 50);
    ASSERT_EQ(shop.OnItemDecided(entry).kind, FeGroupNpcMenuShopBuy::Decision::kConfirm);
    // The job is given no count, so OnItemDecided must have run before to settle it.
    const ZKUT::ZKReferencePointer<FeJob> job = shop.MakeBuyJob(entry, &f.host);
    ASSERT_TRUE(job);
    f.host.SetModalJob(job);
    f.Frame();
    FeCommonTest::FakeCommonOperator* common = f.front.Common();
    ASSERT_EQ(common->requests.size(), 1u);
    EXPECT_EQ(std::u16string(common->requests[0].messageText), u"Buy for 120?");
    // While the question is open nothing may have been bought.
    EXPECT_TRUE(f.shop.inventory.calls.empty());
    // A result of 1 is the yes; the test of a refused sale uses 2.
    common->result = 1;
    common->selectState = FeWindowState::kClosed;
    f.Frame();
    f.Frame();
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    EXPECT_EQ(f.shop.inventory.calls, std::vector<std::string>({"buy line 6 1"}));
    EXPECT_EQ(f.shop.world.player.GetCurrency(), 30u);
}

TEST(FeGroupNpcMenuShopBuy, TheBuySequenceEndsAtTheCheckWhenTheCurrencyRanOut) {
    WindowFixture f;
    f.shop.world.player.AddCurrency(150);
    FeGroupNpcMenuShopBuy shop(FeMakeShopRecord(0, 10), &f.shop.purchaseOwner);
    const FeShopEntryFacts entry = Entry(1, 120, 50);
    shop.OnItemDecided(entry);
    const ZKUT::ZKReferencePointer<FeJob> job = shop.MakeBuyJob(entry, &f.host);
    ASSERT_TRUE(job);
    // Leaves 50 for a price of 120 after the job was made but before its first frame. The check
    // therefore has to run inside the sequence, as the answer at the time of the decision may be
    // out of date.
    f.shop.world.player.SubtractCurrency(100);
    f.host.SetModalJob(job);
    f.Frame();
    FeCommonTest::FakeCommonOperator* common = f.front.Common();
    ASSERT_NE(common->cautionText, nullptr);
    EXPECT_EQ(std::u16string(common->cautionText), u"souls missing");
    // The caution must be over before the job can end. It then ends as failed, and the yes or no
    // question has not been asked.
    common->cautionState = 3;
    f.Frame();
    f.Frame();
    EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    EXPECT_TRUE(common->requests.empty());
    EXPECT_TRUE(f.shop.inventory.calls.empty());
}

// The online service, ready to take reports, for as long as the test runs.
struct OnlineReady {
    // Sets the interface flag and the state on the server before the registry is published, so a
    // page that finds the registry finds the service ready.
    OnlineReady() {
        server.hasRequestInterface = true;
        server.serviceState = 1;
        registry.server = &server;
        SetNetManagerRegistry(&registry);
    }
    // The registry pointer is global while the registry is a member here. Without this reset later
    // tests would reach a destroyed object.
    ~OnlineReady() { SetNetManagerRegistry(nullptr); }
    NetSvrManager server;
    NetRegistryStandIn registry;
};

TEST(FeGroupNpcMenuShopBuy, APurchaseIsReportedWithTheShopIdTotalAndCountAndSetsTheServiceFlag) {
    WindowFixture f;
    OnlineReady online;
    f.shop.world.player.AddCurrency(150);
    FeGroupNpcMenuShopBuy shop(FeMakeShopRecord(0, 10), &f.shop.purchaseOwner);
    shop.SetShopId(23);
    const FeShopEntryFacts entry = Entry(1, 120, 50);
    shop.OnItemDecided(entry);
    const ZKUT::ZKReferencePointer<FeJob> job = shop.MakeBuyJob(entry, &f.host);
    ASSERT_TRUE(job);
    // Making the job already closes the item description, before the host has run a frame.
    EXPECT_EQ(f.front.Common()->itemInfoCloses, 1);
    // Cleared after the job is made, so the 1 read at the end must come from the running sequence.
    f.front.manager.SetNpcMenuParam(0);
    f.host.SetModalJob(job);
    f.Frame();
    f.Answer(1);
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    ASSERT_EQ(online.server.boughtItemReports.size(), 1u);
    const NetSvrManager::BoughtItemReport& report = online.server.boughtItemReports[0];
    // The id given to SetShopId travels with the report. The values that follow are the item 4000,
    // a 0, the total of 120 and the count of 1.
    EXPECT_EQ(report.npcMenuId, 23);
    EXPECT_EQ(report.values[0], 4000u);
    EXPECT_EQ(report.values[1], 0u);
    EXPECT_EQ(report.values[2], 120u);
    EXPECT_EQ(report.values[3], 1u);
    EXPECT_EQ(f.front.manager.GetNpcMenuParam(), 1);
}

TEST(FeGroupNpcMenuShopBuy, ARefusedPurchaseIsNeitherReportedNorFlagged) {
    WindowFixture f;
    OnlineReady online;
    f.shop.world.player.AddCurrency(150);
    // The refusal comes from the inventory, after the check has passed and the player has said
    // yes. The job must fail at this late point, skip report and flag, and give the 120 back so
    // that 150 remains.
    f.shop.inventory.acceptBuy = false;
    FeGroupNpcMenuShopBuy shop(FeMakeShopRecord(0, 10), &f.shop.purchaseOwner);
    const FeShopEntryFacts entry = Entry(1, 120, 50);
    shop.OnItemDecided(entry);
    const ZKUT::ZKReferencePointer<FeJob> job = shop.MakeBuyJob(entry, &f.host);
    ASSERT_TRUE(job);
    f.front.manager.SetNpcMenuParam(0);
    f.host.SetModalJob(job);
    f.Frame();
    f.Answer(1);
    EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    EXPECT_TRUE(online.server.boughtItemReports.empty());
    EXPECT_EQ(f.front.manager.GetNpcMenuParam(), 0);
    EXPECT_EQ(f.shop.world.player.GetCurrency(), 150u);
}

TEST(FeGroupNpcMenuShopSell, TheSaleSequenceAsksWithTheTotalThenSellsRefreshesAndFlags) {
    WindowFixture f;
    FeGroupNpcMenuShopSell shop;
    FeShopEntryFacts entry;
    entry.itemId = 900;
    entry.key.slot = 12;
    entry.heldCount = 1;
    entry.sellPrice = 25;
    ASSERT_EQ(shop.OnItemDecided(entry).kind, FeGroupNpcMenuShopBuy::Decision::kConfirm);
    zk_int32 refreshed = 0;
    // A lambda without captures converts to a plain function pointer, so the counter has to travel
    // through the context pointer. It must stay alive as long as the job can call back.
    auto refresh = [](void* context) { ++*static_cast<zk_int32*>(context); };
    const ZKUT::ZKReferencePointer<FeJob> job = shop.MakeSellJob(entry, &f.host, refresh, &refreshed);
    ASSERT_TRUE(job);
    FeCommonTest::FakeCommonOperator* common = f.front.Common();
    EXPECT_EQ(common->itemInfoCloses, 1) << "the item description box closes once the sale starts";
    f.front.manager.SetNpcMenuParam(0);
    f.host.SetModalJob(job);
    f.Frame();
    ASSERT_EQ(common->requests.size(), 1u);
    EXPECT_EQ(std::u16string(common->requests[0].messageText), u"Sell for 25?");
    EXPECT_TRUE(f.shop.inventory.calls.empty());
    f.Answer(1);
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    EXPECT_EQ(f.shop.inventory.calls, std::vector<std::string>({"discard 12 1"}));
    EXPECT_EQ(f.shop.world.player.GetCurrency(), 25u);
    // One sale refreshes the list once, so a second call would be caught as well.
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(f.front.manager.GetNpcMenuParam(), 1);

    // An unsellable entry makes no sequence at all.
    entry.sellPrice = 0;
    // The refresh callback and its context may be left out. The result is a null job, which a
    // caller has to test before handing it to a window.
    EXPECT_FALSE(shop.MakeSellJob(entry, &f.host));
}

TEST(FeGroupNpcMenuShopSell, ARefusedConfirmationSellsNothing) {
    WindowFixture f;
    FeGroupNpcMenuShopSell shop;
    FeShopEntryFacts entry;
    entry.itemId = 900;
    entry.key.slot = 12;
    entry.heldCount = 1;
    entry.sellPrice = 25;
    shop.OnItemDecided(entry);
    const ZKUT::ZKReferencePointer<FeJob> job = shop.MakeSellJob(entry, &f.host);
    ASSERT_TRUE(job);
    f.host.SetModalJob(job);
    f.Frame();
    // The answer 2 ends the sequence as failed, which here means that the player declined. Neither
    // the inventory nor the currency has been touched.
    f.Answer(2);
    EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    EXPECT_TRUE(f.shop.inventory.calls.empty());
    EXPECT_EQ(f.shop.world.player.GetCurrency(), 0u);
}

}  // namespace FeGroupNpcMenuShopTest
