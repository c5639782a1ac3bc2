// The application's form of the effect slot control: the framework asks it for the ids of the
// owner's dummy polygons, which it collects from the owner's model (CollectDummyPolys, which each
// owner's control supplies) on the temporary heap. Main thread only; O(the polygons collected).
#pragma once

#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"

class ModelDummyPolyCollector;

class RaveloSfxSlotCtrl : public SfxSlotCtrl {
public:
    using SfxSlotCtrl::SfxSlotCtrl;

    void CollectDummyPolyIds(zk_int32 dummyId, ZKUT::PODVector<zk_int32>& ids) override;
    // Hands the collector every dummy polygon of the id on the owner's model, in the model's order.
    virtual void CollectDummyPolys(zk_int32 dummyId, ModelDummyPolyCollector* collector) = 0;
};
