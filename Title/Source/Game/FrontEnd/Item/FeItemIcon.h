// An item's icon and slot in a menu's layout: the icon of an item reference set on a component
// once the icon texture manager holds its texture, and a slot's five components (icon,
// zero-condition mark, condition gauge, amount text, state mark) shown as the item asks.
//
// Contract: main thread only; O(1) but the icon look-up (linear over the icon slots). Components
// are borrowed; each may be null, and its steps are then skipped.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeComponentBase;
struct FeItemReference;

// Shows the component and, once the icon's texture is there, sets it as the component's child's
// replacement: the item's icon (6, icon id), or (6, 60156000) for an owner-kind-2 item whose
// condition byte is 0. Answers the icon look-up (1 no icon, 2 set, 3 loading); 1 for an invalid
// item or no component; 0 without an icon texture manager.
zk_int32 SetItemIcon(FeComponentBase* icon, const FeItemReference& item, zk_uint32 childIndex);

struct FeItemSlotComponents {
    FeComponentBase* icon = nullptr;
    FeComponentBase* zeroConditionMark = nullptr;
    FeComponentBase* gauge = nullptr;
    FeComponentBase* amountText = nullptr;
    FeComponentBase* stateMark = nullptr;
};

// The item in the slot: no item (or no icon) hides all five; equipment shows its condition on
// the gauge (frame 10 and the mark at zero condition, else 1 + 9 x (1 - condition / 255)),
// ammunition and goods their amount, anything else neither; the state mark follows the item's.
// Answers 0 while the icon's file is loading, else 1.
zk_int32 SetItemSlot(const FeItemReference& item, const FeItemSlotComponents& slot, zk_uint32 childIndex);
