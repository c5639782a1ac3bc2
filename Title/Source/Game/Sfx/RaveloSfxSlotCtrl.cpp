/*
 * Gathers the polygons in a collector on the temporary heap, then appends their ids to the
 * caller's list, keeping what it already holds.
 */
#include "Title/Source/Game/Sfx/RaveloSfxSlotCtrl.h"

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"

void RaveloSfxSlotCtrl::CollectDummyPolyIds(zk_int32 dummyId, ZKUT::PODVector<zk_int32>& ids) {
    ModelDummyPolyAllCollector collector(ZKKR::GetTemporaryAllocator());
    CollectDummyPolys(dummyId, &collector);
    for (zk_size_t i = 0; i < collector.GetCount(); ++i) ids.push_back(collector[i].GetId());
}
