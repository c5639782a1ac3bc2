/*
 * Pushes the listed paths in order and later stores each entry's node state under the same index,
 * so the list must not change between the two calls.
 */
#include "Title/Source/Game/Character/Motion/ChrMorphemeKindStandIns.h"

bool ChrKindNodeCtrlStandIn::CollectStatePaths(ZKUT::PODVector<const char*>* list) {
    for (zk_uint32 i = 0; i < m_count; ++i) list->push_back(m_paths[i].path);
    return true;
}

void ChrKindNodeCtrlStandIn::FillNodeStates(zk_float32 stepTime, ChrMotionStateRecord* record) {
    (void)stepTime;
    for (zk_uint32 i = 0; i < m_count; ++i) StoreNodeState(record, m_paths[i].slot, i);
}
