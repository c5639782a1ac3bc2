// The NPC item services: repair, reinforcement by one level, change of attribute and the spell
// decrement that spends a consumable. Deciding an item gives the plan of the service (cost check
// with its question, the service, payment, bookkeeping, refresh); the attribute and consumable
// choices give the entries of their choice dialogs.
//
// What the item services know of the decided item comes in FeServiceItemFacts. The owner (the
// NPC's or the bonfire's talk information) names the event value a service writes (key 100).
//
// Contract: main thread only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuPlan.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuPlanJob.h"

class NpcTalkInfo;

struct FeServiceItemFacts {
    zk_int32 index = 0xFFFF;
    zk_int32 itemId = 0;
    bool unavailable = false;
    zk_int32 level = 0;
    zk_int32 attribute = 0;
    FeCostRecord repairCost;
    // The upgrade table's cost of the next level.
    FeCostRecord nextLevelCost;
    // The upgrade table's cost of each attribute 0-9.
    FeCostRecord attributeCosts[10];
    // Stats 85 (no achievement when not 0), 66 and 67 (the spell counters).
    zk_int32 stat85 = 0;
    zk_int32 stat66 = 0;
    zk_int32 stat67 = 0;
};

namespace FeNpcMenuServices {
constexpr zk_int32 kCategory = 12;
// An entry with item id 0xFFFF or marked unavailable is ignored on decide.
bool IsIgnored(const FeServiceItemFacts& item);
}  // namespace FeNpcMenuServices

// The item menu every service page is: the service's list by tab; the page is the job factory
// and the plan hooks of the sequences it runs on itself.
class FeGroupNpcMenuServicePage : public FeItemSelectMenu, public FeInventoryJobFactory, public FeNpcMenuPlanHooks {
public:
    explicit FeGroupNpcMenuServicePage(const ItemMenuSetup& setup) : FeItemSelectMenu(setup) {}

    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override {
        return const_cast<FeGroupNpcMenuServicePage*>(this);
    }
    // ---- Plan hooks: the stored entry of an index, the list rebuild; no follow-up by default.
    FeItemReference GetItem(zk_int32 index) override;
    void RefreshItemList(zk_int32 policy) override;
    using FeItemSelectMenu::RefreshItemList;
    void AfterReinforce(zk_int32 index) override { (void)index; }
    // The game keeps no spell counters the menus could change yet; a page that has them overrides.
    void AddSpellCounter(zk_int32 index, zk_int32 counter) override {
        (void)index;
        (void)counter;
    }

protected:
    // Runs the plan's sequence as the page's job; false when it makes none.
    bool RunPlan(const FeNpcMenuPlan& plan);
};

// The pages with the preview of the item after the service (the modify operations). The preview
// byte puts the dialog's detail panel into compare mode: it shows the item as the service would
// leave it (the dialog's reference, its "after" data) in the looks of a comparison with the item
// as it is now. The preview follows the entry under the cursor (and, for the attribute change,
// the chosen attribute) and is made again whenever the list is rebuilt.
class FeGroupNpcMenuModifyBase : public FeGroupNpcMenuServicePage {
public:
    static constexpr zk_uint8 kPreviewByte = 1;

    explicit FeGroupNpcMenuModifyBase(const ItemMenuSetup& setup);

    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void RefreshItemList(ItemSelectDialog::SelectionPolicy policy) override;
    using FeGroupNpcMenuServicePage::RefreshItemList;

    // The entry under the dialog's cursor resolved, its preview made and copied into the dialog's
    // "after" data, then the view redrawn.
    void RefreshPreview();
    // The item after the service; data is the decided item resolved (an invalid one stays empty).
    virtual FeItemData MakePreview(const FeServiceItemFacts& item, const FeItemData& data) const = 0;

protected:
    // What the preview depends on besides the entry (the attribute page's chosen attribute).
    virtual zk_int32 GetPreviewSelector() const { return 0; }

private:
    // The preview data alone, without the redraw.
    void UpdatePreviewData();

    FeItemSlotKey m_previewed;
    zk_int32 m_previewedSelector = 0;
    bool m_previewValid = false;
};

class FeGroupNpcMenuRepair : public FeGroupNpcMenuModifyBase {
public:
    explicit FeGroupNpcMenuRepair(const ItemMenuSetup& setup = ItemMenuSetup{}) : FeGroupNpcMenuModifyBase(setup) {}
    FeNpcMenuPlan OnItemDecided(const FeServiceItemFacts& item) const;
    // ---- Listener: the item's plan as the page's job.
    void OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;
    // Fully repaired.
    FeItemData MakePreview(const FeServiceItemFacts& item, const FeItemData& data) const override;
};

class FeGroupNpcMenuReinforce : public FeGroupNpcMenuModifyBase {
public:
    static constexpr zk_int32 kTrophy = 12;

    explicit FeGroupNpcMenuReinforce(const NpcTalkInfo* owner, const ItemMenuSetup& setup = ItemMenuSetup{})
        : FeGroupNpcMenuModifyBase(setup), m_owner(owner) {}
    FeNpcMenuPlan OnItemDecided(const FeServiceItemFacts& item) const;
    void OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;
    // After the sequence: achievement 12 for an item now at level 10 or more whose stat 85 is 0.
    // Answers whether it was unlocked.
    bool AfterReinforce(const FeServiceItemFacts& reinforced) const;
    // The hook: the reinforced entry read again.
    void AfterReinforce(zk_int32 index) override;
    // At the next level when that level has a currency or material cost; else unchanged.
    FeItemData MakePreview(const FeServiceItemFacts& item, const FeItemData& data) const override;

private:
    const NpcTalkInfo* m_owner;
};

class FeGroupNpcMenuChangeAttribute : public FeGroupNpcMenuModifyBase {
public:
    static constexpr zk_int32 kEntryCount = 10;
    static constexpr zk_int32 kNoAttribute = -1;

    struct Entry {
        FeTextId text;
        zk_int32 attribute = 0;
        bool enabled = false;
        FeCostRecord cost;
        // 152 and 99993015 when the currency held is below the cost, else 103 and 99993010.
        zk_int32 animation = 103;
        zk_int32 colourPart = 99993010;
    };

    explicit FeGroupNpcMenuChangeAttribute(const NpcTalkInfo* owner, const ItemMenuSetup& setup = ItemMenuSetup{})
        : FeGroupNpcMenuModifyBase(setup), m_owner(owner) {}
    // ---- Listener: the attribute popup of the item as the page's job.
    void OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;

    // The ten entries of the choice dialog, in dialog order; answers the first enabled one (-1:
    // none, the cursor has no start entry).
    zk_int32 BuildEntries(const FeServiceItemFacts& item, zk_uint32 currency,
                          Entry (&entries)[kEntryCount]) const;
    void SetChosenAttribute(zk_int32 attribute) { m_chosen = attribute; }
    void ClearChosenAttribute() { m_chosen = kNoAttribute; }
    zk_int32 GetChosenAttribute() const { return m_chosen; }
    // The change of the decided item to the chosen attribute (empty while none is chosen).
    FeNpcMenuPlan MakeChangeJob(const FeServiceItemFacts& item) const;
    // Unchanged while no attribute is chosen, else with the chosen attribute.
    FeItemData MakePreview(const FeServiceItemFacts& item, const FeItemData& data) const override;
    // The cost panel's record: false while no attribute is chosen; else the item's count with the
    // chosen attribute's cost.
    bool GetPreviewItem(const FeServiceItemFacts& item, FeItemInfoRecord& record) const;
    // ---- Listener: the cost panel shows the chosen attribute's cost for the entry under the cursor.
    bool GetDetailOverride(FeItemInfoRecord& record) override;

protected:
    zk_int32 GetPreviewSelector() const override { return m_chosen; }

private:
    const NpcTalkInfo* m_owner;
    zk_int32 m_chosen = kNoAttribute;
};

class FeGroupNpcMenuSpellDecrementState : public FeGroupNpcMenuServicePage {
public:
    static constexpr zk_int32 kFirstConsumable = 51010000;
    static constexpr zk_int32 kSecondConsumable = 51020000;

    explicit FeGroupNpcMenuSpellDecrementState(const ItemMenuSetup& setup = ItemMenuSetup{})
        : FeGroupNpcMenuServicePage(setup) {}
    // ---- Listener: the caution when neither consumable is held, else the consumable popup, as
    // the page's job.
    void OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;

    // Neither consumable held: the caution (12, 129101) alone; else an empty plan and the choice
    // dialog opens (an entry enabled when its count is above 0).
    FeNpcMenuPlan OnItemDecided(const FeServiceItemFacts& item, zk_int32 firstHeld,
                                zk_int32 secondHeld) const;
    // The use of the first (false: second) consumable on the decided spell: with the spell's stat
    // 66 (67) above 10 the confirmation, the counter, the consumable's removal and the service
    // flag; else the caution (12, 129103).
    FeNpcMenuPlan MakeUseJob(const FeServiceItemFacts& item, bool first) const;
};
