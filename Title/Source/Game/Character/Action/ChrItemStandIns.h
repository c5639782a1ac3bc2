// Stand-in for: items
// Stand-ins for what a character's item use reads of neighbours that come later: the player's
// item inventory (the game data manager's player data), the item report of the character's
// manipulator (the item's parameter row, usage row and animation record, an extra word and the
// immediate flag). Each answers from public fields that tests set
// and records what it was asked. Delete each part when the real one lands.
//
// Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The animation record of an item: bit 0 of its flags lets the item be used on a ladder.
struct ChrItemAnimationRecord {
    static constexpr zk_uint32 kFlagLadderUse = 0x1;
    zk_uint32 flags = 0;
};

// The item the manipulator reports. The parameter row holds at least kItemRowSize bytes and the
// usage row at least kUsageRowSize (the tables' fixed row sizes).
struct ChrItemSelection {
    static constexpr zk_uint32 kItemRowSize = 80;
    static constexpr zk_uint32 kUsageRowSize = 28;
    const void* paramRow = nullptr;
    const void* usageRow = nullptr;
    const ChrItemAnimationRecord* animationRecord = nullptr;
    zk_int32 extraWord = 0;
    bool immediate = false;
};

class ChrItemSelectionSource {
public:
    virtual ~ChrItemSelectionSource() = default;
    virtual void GetItemSelection(ChrItemSelection* out) const {
        if (out != nullptr) *out = selection;
    }
    ChrItemSelection selection;
};

// The player's item inventory: only what the item use relies on.
class ChrItemInventory {
public:
    virtual ~ChrItemInventory() = default;
    virtual void Select(zk_int32 itemId, zk_int32 quantity) {
        selects.push_back({itemId, quantity});
        selectedId = itemId;
    }
    virtual bool IsSelectionUsable() const { return selectionUsable; }
    // The quantity of the quick item held, of an item id, and of the selection.
    virtual zk_int32 GetHeldQuantity() const { return heldQuantity; }
    virtual zk_int32 GetQuantityOf(zk_int32 itemId) const {
        (void)itemId;
        return quantityOfId;
    }
    virtual zk_int32 GetSelectedQuantity() const { return selectedQuantity; }
    virtual zk_int32 GetCurrentQuickItem() const { return currentQuickItem; }
    // The effect that replaces the item's own when the inventory keeps a replacement entry for
    // its row.
    virtual bool GetReplacement(const void* itemRow, zk_int32* effectId) const {
        (void)itemRow;
        if (!hasReplacement) return false;
        if (effectId != nullptr) *effectId = replacementEffect;
        return true;
    }
    virtual void EndUse() { ++endUses; }
    virtual void AdvanceQuickSlot() { ++quickSlotAdvances; }

    // Answers.
    bool selectionUsable = true;
    zk_int32 heldQuantity = 0;
    zk_int32 quantityOfId = 0;
    zk_int32 selectedQuantity = 1;
    zk_int32 currentQuickItem = -1;
    bool hasReplacement = false;
    zk_int32 replacementEffect = 0;
    // What was asked.
    struct SelectCall {
        zk_int32 itemId;
        zk_int32 quantity;
    };
    std::vector<SelectCall> selects;
    zk_int32 selectedId = -1;
    zk_int32 endUses = 0;
    zk_int32 quickSlotAdvances = 0;
};
