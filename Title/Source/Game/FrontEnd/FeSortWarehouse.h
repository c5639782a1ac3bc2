// The warehouse of the common sort scene: the base holder and the scene's sort dialog.
// Main thread only.
#pragma once

#include "Title/Source/Game/FrontEnd/FeGroupCommonSort.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"

class FeSortWarehouse : public FeWarehouseBase {
public:
    FeSortWarehouse(void* owner, zk_int32 value, FeManager* manager)
        : FeWarehouseBase(owner, value, manager), m_sortGroup(manager) {}

    FeGroupCommonSort& GetSortGroup() { return m_sortGroup; }
    const FeGroupCommonSort& GetSortGroup() const { return m_sortGroup; }

private:
    FeGroupCommonSort m_sortGroup;
};
