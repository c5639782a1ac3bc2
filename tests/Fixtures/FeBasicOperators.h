// The operators a front end has without a game world: the game's own makers of the now-loading
// screen, the item-use check and the NPC menu (with no page factory, so a page entry opens
// nothing), reading through the manager's resource manager. Every other slot gets null: the tests
// that need the HUD, the common operator or a menu give their own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/FrontEnd/FeGameOperatorFactory.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"

inline FeOperatorBase* CreateFeBasicOperator(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) {
    if (slot != FeOperatorSlot::kNowLoading && slot != FeOperatorSlot::kItemUseCheck &&
        slot != FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu))
        return nullptr;
    FeGameOperatorFactory::Context context;
    context.resources = manager.GetResourceManager();
    const FeGameOperatorFactory::Maker make = FeGameOperatorFactory::GetMaker(slot);
    return make != nullptr ? make(context, allocator, manager) : nullptr;
}

class FeBasicOperatorFactory : public FeOperatorFactory {
public:
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        return CreateFeBasicOperator(slot, allocator, manager);
    }
};
