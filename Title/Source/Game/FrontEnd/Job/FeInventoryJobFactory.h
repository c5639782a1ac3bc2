// The jobs menus change the game with and wait for it: jobs that finish (with 2, never failing) in
// the first step in which the game has reached a state, and jobs that make one inventory,
// player-data or front-end call. A menu class takes the factory as a mix-in and names the window
// its dialogs open on.
//
// Contract: main thread only; every operation makes new jobs on the front end's dynamic heap and
// answers an empty pointer (nothing to run) when the object the job needs is missing. Arrays and
// texts handed to a job are borrowed until it has run. A step is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/World/Data/GameDataPlayerInfoStandIn.h"

namespace FrontendEx {
class FexMenuWindow;
}

// What something costs: currency, and a count of an item (none when the id is below 1).
struct FeCostRecord {
    zk_int32 currency = 0;
    zk_int32 itemId = 0;
    zk_int32 itemCount = 0;
};

class FeInventoryJobFactory {
public:
    typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;

    // The caution texts of a cost that cannot be paid (category 12).
    static constexpr zk_int32 kCostCautionCategory = 12;
    static constexpr zk_int32 kMissingCurrencyText = 49401;
    static constexpr zk_int32 kMissingItemsText = 49403;
    static constexpr zk_int32 kMissingBothText = 49404;
    static constexpr zk_int32 kHighestReinforceLevel = 10;

    virtual ~FeInventoryJobFactory() = default;
    // The menu window the factory's dialogs open on.
    virtual FrontendEx::FexMenuWindow* GetJobMenuWindow() const = 0;

    // ---- Wait jobs
    // The front-end manager's special item-use check window is idle (or there is none).
    class WaitCloseItemUseCheckWindowJob : public FeBasicJob {
    public:
        void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;
    };
    // The HUD's first event message shows its label 101.
    class WaitEventMessageJob : public FeBasicJob {
    public:
        void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;
    };
    // No item is in use.
    class WaitUsingItemJob : public FeBasicJob {
    public:
        void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;
    };
    // No local player, or it may use an item again.
    class WaitReUsingItemJob : public FeBasicJob {
    public:
        void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;
    };
    // The bonfire event manager is idle (finishes at once without one).
    class WaitBonfireEventJob : public FeBasicJob {
    public:
        void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;
    };
    // Finishes in the step that starts with 0 or fewer frames left; every step takes one.
    class WaitFrameJob : public FeBasicJob {
    public:
        explicit WaitFrameJob(zk_int32 frames) : m_framesLeft(frames) {}
        void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

    private:
        zk_int32 m_framesLeft;
    };
    // Finishes in the step that starts with the elapsed time at least the duration (a negative
    // duration is 0); every step adds its seconds.
    class WaitSecondJob : public FeBasicJob {
    public:
        explicit WaitSecondJob(zk_float32 seconds) : m_duration(seconds > 0.0f ? seconds : 0.0f) {}
        void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

    private:
        zk_float32 m_duration;
        zk_float32 m_elapsed = 0.0f;
    };

    JobPointer WaitCloseItemUseCheckWindow() const;
    JobPointer WaitEventMessage() const;
    JobPointer WaitUsingItem() const;
    JobPointer WaitReUsingItem() const;
    JobPointer WaitBonfireEvent() const;
    // The map's dropped-item system has room for one more item pack.
    JobPointer WaitCanDrop() const;
    JobPointer WaitFrame(zk_int32 frames) const;
    JobPointer WaitSecond(zk_float32 seconds) const;

    // ---- Inventory
    // The item's durability back to the value the inventory reports for it.
    JobPointer Repair(const FeItemReference& item) const;
    // The next reinforcement level; none at level 10 or above.
    JobPointer Reinforce(const FeItemReference& item) const;
    JobPointer ChangeAttribute(const FeItemReference& item, EquipmentCustomAttribute attribute) const;
    // The purchase of count from the item's shop line (none without one); fails when refused.
    JobPointer BuyItem(const FeItemReference& item, zk_int16 count) const;
    // Count 0 finishes at once; else fails when the inventory refuses.
    JobPointer ChangeItemCount(zk_int32 itemId, zk_uint32 count) const;
    JobPointer DiscardItem(const FeItemReference& item, zk_uint32 count) const;
    // Waits for room first when the map has none at the moment of making.
    JobPointer DropItem(const FeItemReference& item, zk_uint32 count) const;
    JobPointer DiscardItems(const zk_int16* slots, zk_uint32 count) const;
    JobPointer DropItems(const zk_int16* slots, zk_uint32 count) const;
    // While no item is in use, the front-end manager's item-use check of the slot and count.
    JobPointer UseItem(zk_int16 slot, zk_int16 count) const;
    JobPointer UseItemOnce(zk_int16 slot) const { return UseItem(slot, 1); }

    // ---- Front end and player data
    // The NPC menu parameter set to true.
    JobPointer SetMenuFlag() const;
    // Shows the text, waits a frame, then until the message shows its label 101.
    JobPointer ShowEventMessage(const zk_wchar* text) const;
    JobPointer SubtractCurrency(zk_uint32 amount) const;
    JobPointer AddCurrency(zk_uint32 amount) const;
    // Takes the items, then the currency.
    JobPointer PayCost(const FeCostRecord& cost) const;
    // The question (formatted with the currency) when the cost can be paid, else the caution that
    // says what is missing (formatted with the item count), which fails the chain.
    JobPointer ConfirmCost(const FeCostRecord& cost, const FeTextId& question) const;
    JobPointer AddEquipCounterA(EquipmentParamID id) const;
    JobPointer AddEquipCounterB(EquipmentParamID id) const;
};
