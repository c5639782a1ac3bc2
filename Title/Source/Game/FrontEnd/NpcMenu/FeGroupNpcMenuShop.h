// The NPC shop: buying with currency or an exchange item, and selling. Deciding an entry gives
// the count the player may choose (the count dialog is skipped below 2), the checks and the
// confirmation; the transaction itself takes the currency first and gives the items after, and
// gives the currency back when the inventory refuses them, so a refused purchase costs nothing
// and nothing is ever given unpaid.
//
// What the item services know of an entry (room, price and stock stats, exchange item) comes in
// a plain record the menu fills per decided entry. The player's data and event values are the
// inventory jobs' world (FeInventoryJobWorld), the items the front end's inventory
// (FeItemInventory).
//
// Contract: main thread only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeGroupItemNumSelectDialog.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"
#include "Title/Source/Game/FrontEnd/Item/ItemSelectDialog.h"
#include "Title/Source/Game/FrontEnd/Job/Server/FeServerJobFactory.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class NpcTalkInfo;
namespace FrontendEx {
class FexMenuWindow;
}

// The texts, lineup and kind of a shop.
struct FeShopRecord {
    FeTextId listText;
    FeTextId title;
    FeTextId secondTitle;
    FeTextId confirmation;
    FeTextId currencyShort;
    FeTextId countCaption;
    zk_int32 lineupStart = 0;
    zk_int32 lineupEnd = 0;
    // 0 buy, 1 exchange.
    zk_uint8 exchange = 0;
};

FeShopRecord FeMakeShopRecord(zk_int32 lineupStart, zk_int32 lineupEnd);
FeShopRecord FeMakeExchangeRecord(zk_int32 lineupStart, zk_int32 lineupEnd);

// What the item services answer for one shop entry.
struct FeShopEntryFacts {
    // The slot is the shop line's for a lineup entry, the inventory index for a carried one.
    FeNpcMenuItemKey key;
    zk_int32 itemId = 0;
    bool unavailable = false;
    // Room left in the inventory; -1 unlimited.
    zk_int32 room = 0;
    zk_int32 limitValue = 0;
    zk_int32 unitPrice = 0;
    // Stats 88 (stock) and 89 (the price the affordable count divides by).
    zk_int32 stockStat = 0;
    zk_int32 priceStat = 0;
    bool stockMark = false;
    // The exchange item (0: none).
    zk_int32 exchangeItemId = 0;
    zk_int32 sellPrice = 0;
    zk_int32 heldCount = 0;
};

// The buy and exchange page: the lineup by category tab; deciding a line runs the purchase
// sequence on the page (or the full-inventory caution).
class FeGroupNpcMenuShopBuy : public FeItemSelectMenu, public FeServerJobFactory {
public:
    static constexpr zk_int32 kMaxCount = 999;
    static constexpr zk_int32 kCategory = 12;

    // What deciding an entry leads to.
    struct Decision {
        enum Kind : zk_uint8 { kIgnored, kCaution, kCountChoice, kConfirm } kind = kIgnored;
        FeTextId caution;
        zk_int32 maxCount = 0;
    };

    // owner: the NPC's talk information (none: no event value is written).
    FeGroupNpcMenuShopBuy(const FeShopRecord& record, const NpcTalkInfo* owner);
    // setup: the item menu's layout; without a repository the page lists the record's lineup
    // range (FeItemDataRepository::CreateShopPurchase). The title is the record's.
    FeGroupNpcMenuShopBuy(const FeShopRecord& record, const NpcTalkInfo* owner, const ItemMenuSetup& setup);
    ~FeGroupNpcMenuShopBuy() override;

    // ---- Listener: the line's record, then the caution or the purchase sequence as the page's
    // job (the item description box closes once it runs). Greyed lines are ignored.
    void OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;

    // The largest count the player can take: room, affordable count, exchange items held, stock
    // (unless stock-marked), never above 999.
    static zk_int32 GetMaxBuyCount(const FeShopEntryFacts& entry, zk_uint32 currency, zk_int32 exchangeHeld);

    // The entry's checks before the count: a full inventory's caution, else the count dialog
    // (maximum 2 or more) or the confirmation with the count decided at once.
    Decision OnItemDecided(const FeShopEntryFacts& entry);
    // The caution that stops the purchase of count (text id 0: none): the total price against
    // the currency, the exchange items held against the count.
    FeTextId CheckPurchase(const FeShopEntryFacts& entry, zk_int32 count) const;
    // The confirmation's text, or none (id 0) when the decided count is 0 and the sequence ends.
    FeTextId GetConfirmText() const;
    // Takes the total, then gives the items (a refusal refunds), then the exchange items and
    // the event value. False when nothing was bought.
    bool Purchase(const FeShopEntryFacts& entry, zk_int32 count);

    // The sequence of the entry OnItemDecided prepared, on the window: the count dialog (maximum
    // 2 or more), then, made when reached, the check of the decided count, the confirmation
    // (formatted with the total; a count of 0 fails at once) and the purchase. None without a
    // confirmation to ask.
    ZKUT::ZKReferencePointer<FeJob> MakeBuyJob(const FeShopEntryFacts& entry,
                                               FrontendEx::FexMenuWindow* window);
    ZKUT::ZKReferencePointer<FeJob> MakeCheckJob();
    ZKUT::ZKReferencePointer<FeJob> MakeConfirmJob();
    // The purchase, then (only after a purchase) its report to the online service (the shop id,
    // the item, the total, the count; nothing while the service is not ready) and the NPC menu's
    // service flag.
    ZKUT::ZKReferencePointer<FeJob> MakePurchaseJob();
    ZKUT::ZKReferencePointer<FeJob> MakeReportJob();

    // The NPC menu's identifier that purchase reports name.
    void SetShopId(zk_uint16 shopId) { m_shopId = shopId; }
    zk_uint16 GetShopId() const { return m_shopId; }
    // The window the last sequence runs on; the page itself before any.
    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override;

    FeGroupNpcMenuNumSelect& GetCountDialog() { return m_countDialog; }
    zk_int32 GetDecidedCount() const { return m_countDialog.GetDecidedCount(); }
    const FeShopRecord& GetRecord() const { return m_record; }
    // The cost panel's record of a line: the units held, the unit price and, for an exchange,
    // one exchange item per unit.
    static FeItemInfoRecord GetPreviewCost(const FeShopEntryFacts& entry);
    // ---- Listener: the cost panel shows the line under the cursor.
    bool GetDetailOverride(FeItemInfoRecord& record) override;

private:
    bool PurchaseDecided() { return Purchase(m_decidedEntry, GetDecidedCount()); }

    FeShopRecord m_record;
    const NpcTalkInfo* m_owner;
    FeGroupNpcMenuNumSelect m_countDialog;
    FeShopEntryFacts m_decidedEntry;
    FrontendEx::FexMenuWindow* m_window = nullptr;
    // The confirmation's text, kept while its dialog may read it.
    ZKTX::ZKWString m_confirmText;
    zk_uint16 m_shopId = 0;
    // The total and count of the last purchase made, for its report.
    zk_uint32 m_boughtTotal = 0;
    zk_int32 m_boughtCount = 0;
};

// The sell page: the player's items by category tab; deciding one runs the sale sequence on the
// page (or the no-price caution), and a sale rebuilds the list keeping the entry.
class FeGroupNpcMenuShopSell : public FeItemSelectMenu {
public:
    static constexpr zk_int32 kNoPriceText = 69302;
    static constexpr zk_int32 kConfirmText = 69201;
    static constexpr zk_int32 kTitle = 69001;
    static constexpr zk_int32 kSecondTitle = 60101;

    // The sell list the item dialog shows: up to 2048 inventory entries of one category, each
    // a sale line (kind 7) marked unavailable (flag 1) when it has no sell price or the inventory
    // refuses to sell one of it; an index past the entries gives the empty key (slot 0xFFFF).
    class ShopSellItemList : public ItemSelectDialog::ItemList {
    public:
        static constexpr zk_int32 kCapacity = 2048;
        // The first kCapacity of the indexes are kept.
        ShopSellItemList(const zk_uint16* indexes, zk_int32 count);
        zk_int32 GetCount() const override { return m_count; }
        FeItemSlotKey GetEntry(zk_int32 index) const override;

    private:
        zk_uint16 m_indexes[kCapacity];
        zk_int32 m_count = 0;
    };

    // setup: the item menu's layout and repository (the title is the page's own).
    explicit FeGroupNpcMenuShopSell(const ItemMenuSetup& setup = ItemMenuSetup{});
    ~FeGroupNpcMenuShopSell() override;

    // A new ShopSellItemList of the current tab's items for the item dialog.
    void RefreshItemList(ItemSelectDialog::SelectionPolicy policy) override;
    // ---- Listener: the entry's record, then the caution or the sale sequence as the page's job
    // (the item description box closes once it runs). An entry the list greyed for a refusal is
    // ignored; one greyed for having no price still shows why.
    void OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;

    // Whether the sell list marks the entry unavailable: no price, or the inventory refuses.
    static bool IsUnsellable(const FeShopEntryFacts& entry);
    FeGroupNpcMenuShopBuy::Decision OnItemDecided(const FeShopEntryFacts& entry);
    // Removes count of the entry and adds count × sell price; false when the removal is refused.
    bool Sell(const FeShopEntryFacts& entry, zk_int32 count);

    // The sequence of the entry OnItemDecided prepared, on the window: the count dialog (more
    // than one held), then, made when reached, the confirmation formatted with count × sell price
    // (a count of 0 fails at once), the sale, the list refresh (refresh, may be null) and the NPC
    // menu's service flag. None for an entry that cannot be sold.
    ZKUT::ZKReferencePointer<FeJob> MakeSellJob(const FeShopEntryFacts& entry, FrontendEx::FexMenuWindow* window,
                                                void (*refresh)(void*) = nullptr, void* refreshContext = nullptr);
    ZKUT::ZKReferencePointer<FeJob> MakeConfirmJob();
    ZKUT::ZKReferencePointer<FeJob> MakeSaleJob();

    FeGroupNpcMenuNumSelect& GetCountDialog() { return m_countDialog; }
    zk_int32 GetDecidedCount() const { return m_countDialog.GetDecidedCount(); }

private:
    bool SellDecided() { return Sell(m_decidedEntry, GetDecidedCount()); }
    void RefreshList() {
        if (m_refresh != nullptr) m_refresh(m_refreshContext);
    }
    static void RefreshKeepingEntry(void* page);

    FeGroupNpcMenuNumSelect m_countDialog;
    FeShopEntryFacts m_decidedEntry;
    FrontendEx::FexMenuWindow* m_window = nullptr;
    void (*m_refresh)(void*) = nullptr;
    void* m_refreshContext = nullptr;
    ZKTX::ZKWString m_confirmText;
};
