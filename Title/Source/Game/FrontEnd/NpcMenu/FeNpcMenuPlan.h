// The steps an NPC service runs for a decided item, in order: the menus decide the steps (which
// checks, which service, which bookkeeping) and the menu window runs them as one fixed-order job
// sequence, each step a job of the inventory and event job factories. A failing step (a refused
// check, a declined question) ends the sequence.
//
// Contract: a plain value; O(1) per operation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

struct FeNpcMenuStep {
    enum Kind : zk_uint8 {
        kCaution,          // text; ends the sequence unless value is 2
        kConfirm,          // text
        kCostCheck,        // cost, text: the question, or the caution of what is missing
        kRepair,           // value: inventory index
        kReinforce,        // value: inventory index
        kChangeAttribute,  // value: inventory index, second: attribute
        kPay,              // cost
        kEventValue,       // value: event-value index, second: the value
        kRefreshList,
        kAfterReinforce,
        kServiceFlag,
        kSpellCounter,  // value: inventory index, second: counter 0 or 1
        kRemoveItem,    // value: item id, second: count
    };
    Kind kind = kCaution;
    FeTextId text;
    FeCostRecord cost;
    zk_int32 value = 0;
    zk_int32 second = 0;
};

class FeNpcMenuPlan {
public:
    static constexpr zk_int32 kCapacity = 8;

    // Ignored once full.
    void Add(const FeNpcMenuStep& step) {
        if (m_count < kCapacity) m_steps[m_count++] = step;
    }
    zk_int32 GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    const FeNpcMenuStep& operator[](zk_int32 n) const { return m_steps[n >= 0 && n < m_count ? n : 0]; }
    // The position of the first step of the kind, -1 when there is none.
    zk_int32 Find(FeNpcMenuStep::Kind kind) const {
        for (zk_int32 i = 0; i < m_count; ++i)
            if (m_steps[i].kind == kind) return i;
        return -1;
    }

private:
    FeNpcMenuStep m_steps[kCapacity];
    zk_int32 m_count = 0;
};
