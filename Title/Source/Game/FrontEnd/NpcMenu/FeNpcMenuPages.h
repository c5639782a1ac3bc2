// The NPC menu's pages as the running game makes them: the shop (buying, exchange, selling), the
// item services (repair, two reinforcements, attribute change, spell decrement), the equipment
// present, the covenant list, the two level-up pages and the rankings, each on the layouts of the
// NPC menu's binders (18: the general page layout and the covenant list; 3: the equipment present
// and the level-up scene). The talk menu waits for both binders; a binder that cannot load ends
// the menu before anything shows.
//
// Contract: main thread only; owned by the game's NPC menu operator and outliving its scenes. The
// binders are held from the load until ReleaseLayouts. A page is made on the allocator it is given
// and belongs to the job that runs it; pages that draw on the factory's scenes must be gone before
// ReleaseLayouts. O(1) per page, plus the item list of a repository test.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Bonfire/PlayerLevelUpLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeWarehouseNpcMenu.h"

class AppResourceManagerBase;
class FeManager;
struct ItemMenuSetup;

class FeNpcMenuPages : public FeNpcMenuPageFactory {
public:
    // The binders and the page layouts in them.
    static constexpr zk_int32 kGeneralBinder = 18;
    static constexpr zk_int32 kBonfireBinder = 3;
    static constexpr zk_uint32 kGeneralLayout = 4;
    static constexpr zk_uint32 kPresentLayout = 3;
    static constexpr zk_uint32 kCovenantLayout = 10;
    static constexpr zk_int32 kTextCategory = 12;

    // resources: where the binders load from (none: no talk menu ever opens).
    explicit FeNpcMenuPages(AppResourceManagerBase* resources);
    ~FeNpcMenuPages() override;
    FeNpcMenuPages(const FeNpcMenuPages&) = delete;
    FeNpcMenuPages& operator=(const FeNpcMenuPages&) = delete;

    // Contents 1, 3-6, 9-11 and 21: their item pages; 18 the covenant list; 2 and 26 the
    // re-allocation page (only with the player's data and starting class), 19 and 25 the level-up
    // page (only with the player's data); 23 the rankings; every other content none.
    FeGroupBase* CreatePage(ZKKR::ZKAllocator* allocator, EventMenuContent content, const NpcTalkInfo* talk,
                            FrontendEx::FexMenuWindow* window) override;
    // Binder 18, then binder 3.
    ZKUT::ZKReferencePointer<FeJob> MakeLoadJob() override;
    // The scenes made on the binders go, then the binders.
    void ReleaseLayouts() override;

    // The item list the page of a content shows (contents 1, 4, 5, 6, 9, 11 and 21; empty for
    // the others and while the front end's heap does not exist).
    static FeItemDataRepository::Pointer MakeListRepository(EventMenuContent content);
    // The title of a service page (12, id); id 0 for the other contents.
    static zk_int32 GetServiceTitle(EventMenuContent content);

    FrontendEx::FexLayoutBndResourceProxy& GetGeneralBinder() { return m_general; }
    FrontendEx::FexLayoutBndResourceProxy& GetBonfireBinder() { return m_bonfire; }
    PlayerLevelUpLayoutScene& GetLevelUpScene() { return m_levelUpScene; }

private:
    // An item page's layout pair and list, titled (12, title) when title is not 0.
    ItemMenuSetup MakeSetup(FrontendEx::FexLayoutBndResourceProxy* binder, zk_uint32 layout,
                            EventMenuContent content) const;
    FeGroupBase* MakeLevelUpPage(ZKKR::ZKAllocator* allocator, bool reallocation, FeManager* dialogs);

    AppResourceManagerBase* m_resources;
    FrontendEx::FexLayoutBndResourceProxy m_general;
    FrontendEx::FexLayoutBndResourceProxy m_bonfire;
    PlayerLevelUpLayoutScene m_levelUpScene;
    FrontendEx::FexDynamicLayoutScene m_covenantScene;
};
