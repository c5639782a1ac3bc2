// The front end the event system's tests give a manager: the fake common operator (its selection
// window answers the event windows), a real HUD operator over the HUD test fakes (banners, talk
// choices, notices), the real character-making operator (no binder loads, so it stays starting),
// the real NPC menu over pages that stay open until the menu is closed, a bonfire menu that stays
// open until closed, and the basic operators for every other slot. Declare it so
// that it outlives the manager it serves (a fixture member outlives the fixture's TearDown).
#pragma once

#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeGameHud.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeOperatorTestCharaMaking.h"
#include "Fixtures/FeBasicOperators.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeOperatorNpcMenu.h"
#include "Title/StandIns/FeMenuOperatorFakes.h"

#include <new>
#include <vector>

namespace FeEventTest {

class EventFrontEnd : public FeHudTest::GameHud {
public:
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        if (slot == FeOperatorSlot::kFrontend) return FeHudTest::GameHud::Create(slot, allocator, manager);
        if (slot == FeOperatorSlot::kCommon) return common = FeOperatorAllocation::New<FeCommonTest::FakeCommonOperator>(allocator);
        if (slot == FeOperatorSlot::ForMenuKind(FeMenuKind::kCharaMaking))
            return FeOperatorAllocation::New<FeOperatorTestCharaMaking>(allocator, allocator, &manager);
        if (slot == FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu))
            return FeOperatorAllocation::New<FeOperatorNpcMenu>(allocator, manager.GetNpcMenuResultWord(), &pages);
        if (slot == FeOperatorSlot::ForMenuKind(FeMenuKind::kTestBonfire))
            return FeOperatorAllocation::New<FeHeldBonfireMenuFake>(allocator);
        return CreateFeBasicOperator(slot, allocator, manager);
    }
    // Gives a manager that has its front-end heaps these operators; false when one is missing.
    bool Install(FeManager* manager) {
        if (manager == nullptr) return false;
        manager->SetOperatorFactory(this);
        // The game's own common operator gives way to the fake.
        manager->RemakeOperator(FeOperatorSlot::kCommon);
        manager->CreateResidentOperators();
        return FeHudTest::GameHud::Install(manager) && common != nullptr;
    }
    FeCommonTest::FakeCommonOperator* common = nullptr;
    // The NPC menu's pages: each stays open until the menu is closed.
    class Pages : public FeNpcMenuPageFactory {
    public:
        FeGroupBase* CreatePage(ZKKR::ZKAllocator* allocator, EventMenuContent content, const NpcTalkInfo*, FrontendEx::FexMenuWindow*) override {
            made.push_back(content);
            return ::new (allocator->AllocateAligned(sizeof(Page), alignof(Page))) Page();
        }
        std::vector<zk_int32> made;

    private:
        class Page : public FeGroupBase {};
    } pages;
};

}  // namespace FeEventTest
