// The operators a front end has without a game world: the now-loading screen, the item-use
// check and the NPC menu (with no page factory, so a page entry opens nothing). Every other slot
// gets null: the tests that need the HUD, the common operator or a menu give their own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"
#include "Title/Source/Game/FrontEnd/ItemUse/FeOperatorItemUseCheck.h"
#include "Title/Source/Game/FrontEnd/NowLoading/FeOperatorNowLoading.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeOperatorNpcMenu.h"

inline FeOperatorBase* CreateFeBasicOperator(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) {
    using FeOperatorAllocation::New;
    if (slot == FeOperatorSlot::kNowLoading)
        return New<FeOperatorNowLoading>(allocator, &manager, manager.GetResourceManager());
    if (slot == FeOperatorSlot::kItemUseCheck) return New<FeOperatorItemUseCheck>(allocator, &manager);
    if (slot == FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu))
        return New<FeOperatorNpcMenu>(allocator, manager.GetNpcMenuResultWord());
    return nullptr;
}

class FeBasicOperatorFactory : public FeOperatorFactory {
public:
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        return CreateFeBasicOperator(slot, allocator, manager);
    }
};
