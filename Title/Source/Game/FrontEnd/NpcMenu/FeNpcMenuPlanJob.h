// Turns an NPC service's plan into the fixed-order job sequence its menu window runs: checks and
// questions as message jobs, the service and payment as inventory jobs, the bookkeeping as event
// and front-end jobs, and the menu's own steps (item of an index, list refresh, the
// reinforcement's follow-up, spell counters) through the hooks.
//
// A plan whose check, service or payment cannot be made gives no job at all, so a payment never
// runs without its check and service; missing bookkeeping (no event value, no front-end manager
// for the service flag) is left out.
//
// Contract: main thread only; O(plan steps).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

class FeInventoryJobFactory;
class FeNpcMenuPlan;

class FeNpcMenuPlanHooks {
public:
    virtual ~FeNpcMenuPlanHooks() = default;
    // The item of an inventory index the services act on.
    virtual FeItemReference GetItem(zk_int32 index) = 0;
    virtual void RefreshItemList(zk_int32 policy) = 0;
    virtual void AfterReinforce(zk_int32 index) = 0;
    virtual void AddSpellCounter(zk_int32 index, zk_int32 counter) = 0;
};

// None for an empty plan, without hooks, or when a step that must run cannot be made.
ZKUT::ZKReferencePointer<FeJob> FeMakeNpcMenuPlanJob(const FeNpcMenuPlan& plan,
                                                     const FeInventoryJobFactory& factory,
                                                     FeNpcMenuPlanHooks* hooks);
