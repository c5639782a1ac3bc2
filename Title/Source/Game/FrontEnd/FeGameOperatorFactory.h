// The operators of the running game: the front-end manager's factory, one maker per slot kind.
// Slot 0 is the HUD operator, reading its binder through the game's resource manager and what it
// asks of the game (the local player, the save-load system, the message texts) from the game
// world; slot 2 the common operator on binder 99, slot 4 the title with its binder from the same
// manager, slot 5 the in-game menu on binders 2 and 40, slot 8 the staff roll on binder 19 over
// the game world; slot 1 the now-loading display, slot 3 the item-use check, slot 6 the bonfire
// menu, slot 7 the NPC menu with its pages on binders from the game's resource manager and slot 9
// character making.
//
// Contract: made by the game manager before the front-end manager's Initialize and kept until the
// manager is gone; main thread only. Nothing here is owned but the operators it makes, which the
// manager deletes.
#pragma once

#include "Title/Source/Game/FrontEnd/FeOperators.h"

class AppResourceManagerBase;

class FeGameOperatorFactory : public FeOperatorFactory {
public:
    // What the makers share: the game's resource manager and the Menu heap's allocator (the HUD
    // binder's data goes there).
    struct Context {
        AppResourceManagerBase* resources = nullptr;
        ZKKR::ZKAllocator* menuAllocator = nullptr;
    };
    // Makes the operator of one slot kind on the allocator given (FeOperatorAllocation::New), or
    // null.
    using Maker = FeOperatorBase* (*)(const Context& context, ZKKR::ZKAllocator* allocator, FeManager& manager);

    FeGameOperatorFactory() = default;
    explicit FeGameOperatorFactory(const Context& context) : m_context(context) {}
    void SetContext(const Context& context) { m_context = context; }

    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override;

    // The maker of a slot (null: none); the title's is the one SetFeTitleOperatorMaker set, if any.
    static Maker GetMaker(zk_int32 slot);

private:
    Context m_context;
};

// The tests' seam: while a maker is set, every factory makes the title slot's operator with it in
// place of the game's own; null gives the game's own back. Answers the maker it replaces, so a
// scope can put that back. Process-wide, main thread only; the running game never sets it.
FeGameOperatorFactory::Maker SetFeTitleOperatorMaker(FeGameOperatorFactory::Maker maker);

// The makers, one per slot kind.
namespace FeGameOperators {
// Slot 0: the HUD.
FeOperatorBase* MakeFrontend(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                             FeManager& manager);
// Slot 4: the title, reading its binder through the game's resource manager.
FeOperatorBase* MakeTitle(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                          FeManager& manager);
// Slot 2: the common windows.
FeOperatorBase* MakeCommon(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                           FeManager& manager);
// Slot 5: the in-game menu, its binders 2 and 40 read through the game's resource manager.
FeOperatorBase* MakeIngame(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                           FeManager& manager);
}  // namespace FeGameOperators
