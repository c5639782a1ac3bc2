/*
 * Makes the group for a menu content on the caller's allocator and equips it with a layout, an
 * item list and a title where the content has them. CreatePage picks the page by content number,
 * and MakeSetup and MakeLevelUpPage prepare what it needs. The layouts come from two binders that
 * the load job brings in and ReleaseLayouts drops, together with two scenes that pages share. The
 * level-up and covenant pages carry a dialog window of their own, which they step first each frame
 * so that an open question holds the page back.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuPages.h"

#include <new>

#include "Title/Source/Game/Character/Status/LevelUpAllocation.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireLevelUp.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeLevelUpIconHelp.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobWorld.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuModify.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuShop.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuStatus.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeMenu.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Ranking/FeGroupRanking.h"

namespace FeNpcMenuPagesDetail {

typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;

// A page's own window for the dialogs and groups it opens: stepped by the page (with the page's
// input) while a job runs there or a group stands on it, the page itself held back meanwhile.
class DialogWindow : public FrontendEx::FexMenuWindow {
public:
    // The owner is the page that calls Step, and it runs its own update when Step returns false,
    // so there is nothing to forward here.
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
    // True while the window was busy this frame; a job that has ended is dropped.
    bool Step(zk_float32 frameTime, const FeMenuInput& input) {
        // An ended job is dropped before the test, so it cannot hold the page for another frame,
        // and again after the update. The frame in which a dialog ends still answers true, so the
        // input that closed the dialog does not reach the page as well.
        DropEndedJob();
        if (GetModalJob() == nullptr && GetGroupCount() == 0) return false;
        Update(frameTime, input);
        DropEndedJob();
        return true;
    }

private:
    // Only jobs are dropped here. A group on the window keeps Step returning true until it is
    // removed.
    void DropEndedJob() {
        const FeJob* job = GetModalJob();
        if (job != nullptr && IsJobFinished(job->GetResult())) ClearModalJob();
    }
};

// The level-up page with a window of its own for its questions and its icon help: the menu's
// window holds the job that runs the page, so a question there would end the page.
class LevelUpPage : public FeGroupTestBonfireLevelUp {
public:
    // The dialog window and the help group are members, so their addresses are valid for as long
    // as the page lives. The front end may be null when the page is created without a window.
    LevelUpPage(PlayerGameData* player, const LevelUpPageConfig& config, FeManager* dialogs)
        : FeGroupTestBonfireLevelUp(player, config), m_help(this) {
        m_dialogs.SetWindowOwner(this);
        m_dialogs.SetFrontEndManager(dialogs);
        SetMenuWindow(&m_dialogs);
        SetIconHelp(&m_help);
    }
    // Must run while both members still exist: m_help is destroyed before m_dialogs, and the
    // window would otherwise still list a group that is gone.
    ~LevelUpPage() override { LeaveDialogs(); }
    void Update(zk_float32 frameTime, const FeMenuInput& input) override {
        if (!m_dialogs.Step(frameTime, input)) FeGroupTestBonfireLevelUp::Update(frameTime, input);
    }
    void OnClose() override {
        FeGroupTestBonfireLevelUp::OnClose();
        LeaveDialogs();
    }

private:
    // Runs on closing and again on destruction, so it has to work with no job running and the help
    // group already removed.
    void LeaveDialogs() {
        m_dialogs.ClearModalJob();
        m_dialogs.RemoveGroup(&m_help);
    }

    DialogWindow m_dialogs;
    FeLevelUpIconHelp m_help;
};

// The covenant list, which shows its caution (no covenant) before it closes.
class CovenantPage : public FeGroupNpcVowList {
public:
    CovenantPage(const PlayerGameData* player, FrontendEx::FexLayoutSceneProxy* scene, FeManager* dialogs)
        : FeGroupNpcVowList(player, scene) {
        m_dialogs.SetWindowOwner(this);
        m_dialogs.SetFrontEndManager(dialogs);
    }
    // The caution job was made with the address of m_dialogs, so it is cleared before that window
    // is destroyed.
    ~CovenantPage() override { m_dialogs.ClearModalJob(); }
    void OnOpen() override {
        FeGroupNpcVowList::OnOpen();
        // A caution with text id 0 means there is nothing to say. Otherwise the job goes on the
        // page's own window, and Update holds the list back until it has ended.
        if (GetCaution().id != 0)
            m_dialogs.SetModalJob(FrontendEx::MakeCautionMessageJob(&m_dialogs, GetCaution(), FeJob::kFinished, 0));
    }
    void Update(zk_float32 frameTime, const FeMenuInput& input) override {
        if (!m_dialogs.Step(frameTime, input)) FeGroupNpcVowList::Update(frameTime, input);
    }

private:
    DialogWindow m_dialogs;
};

// Builds a page in the allocator's memory with the page's own alignment and answers null when
// there is no room. The arguments are evaluated before the call, so an item list is already made
// even if the allocation then fails.
template <class Page, class... Args>
FeGroupBase* NewPage(ZKKR::ZKAllocator* allocator, Args&&... args) {
    void* block = allocator->AllocateAligned(sizeof(Page), alignof(Page));
    return block != nullptr ? ::new (block) Page(static_cast<Args&&>(args)...) : nullptr;
}

// A purchase report names the NPC's menu by the talk information's one 16-bit field.
FeGroupBase* NamedShop(FeGroupBase* shop, const NpcTalkInfo& talk) {
    // The cast requires a buying page, which both callers make. Only the low 16 bits of the title
    // text are kept: 70000 would be reported as 4464.
    if (shop != nullptr) static_cast<FeGroupNpcMenuShopBuy*>(shop)->SetShopId(static_cast<zk_uint16>(talk.GetTitleText()));
    return shop;
}

}  // namespace FeNpcMenuPagesDetail

// The scenes take the binders' addresses, so the binders are declared first and destroyed last.
// The resource manager is only stored here; MakeLoadJob hands it to the binders.
FeNpcMenuPages::FeNpcMenuPages(AppResourceManagerBase* resources)
    : m_resources(resources),
      m_general(kGeneralBinder, FrontendEx::FexLayoutBndResourceProxy::kModeMemoryBinder),
      m_bonfire(kBonfireBinder, FrontendEx::FexLayoutBndResourceProxy::kModeMemoryBinder),
      m_levelUpScene(&m_bonfire),
      m_covenantScene(&m_general, kCovenantLayout) {}

FeNpcMenuPages::~FeNpcMenuPages() { ReleaseLayouts(); }

// The sequence is wrapped again as a plain job. The temporary pointer lives to the end of the
// return expression, so the new reference is taken before the old one goes.
ZKUT::ZKReferencePointer<FeJob> FeNpcMenuPages::MakeLoadJob() {
    // In order; a failed load ends the sequence with 3.
    return ZKUT::ZKReferencePointer<FeJob>(
        FeJobSequence::Sequence(m_general.MakeLoadJob(m_resources), m_bonfire.MakeLoadJob(m_resources)).Get());
}

// The scenes stand on the binders' layouts, so the other order would leave them on released data.
// The destructor calls this too, so it can run a second time after an explicit release.
void FeNpcMenuPages::ReleaseLayouts() {
    m_levelUpScene.ReleaseScene();
    m_covenantScene.ReleaseScene();
    m_general.Release();
    m_bonfire.Release();
}

// Also used by FeNpcMenuWorld::GetPageListState, so the test for an empty list and the page itself
// read the same list. The buying contents 3 and 10 get an empty pointer here, as their pages are
// given a shop or exchange record instead.
FeItemDataRepository::Pointer FeNpcMenuPages::MakeListRepository(EventMenuContent content) {
    switch (content) {
        case 1: return FeItemDataRepository::CreateNpcSpells();
        case 4: return FeItemDataRepository::CreateRepair();
        case 5: return FeItemDataRepository::CreateReinforceWeapons();
        case 6: return FeItemDataRepository::CreateAttributeChange();
        case 9: return FeItemDataRepository::CreateShopSale();
        case 11: return FeItemDataRepository::CreateEquipPresent();
        case 21: return FeItemDataRepository::CreateReinforceSpecial();
        default: return FeItemDataRepository::Pointer();
    }
}

zk_int32 FeNpcMenuPages::GetServiceTitle(EventMenuContent content) {
    switch (content) {
        case 1: return 129001;
        case 4: return 39001;
        case 5: return 40101;
        case 6: return 59001;
        case 21: return 10122;
        default: return 0;
    }
}

ItemMenuSetup FeNpcMenuPages::MakeSetup(FrontendEx::FexLayoutBndResourceProxy* binder, zk_uint32 layout,
                                        EventMenuContent content) const {
    ItemMenuSetup setup;
    setup.layoutSource = binder;
    setup.layoutIndex = layout;
    setup.repository = MakeListRepository(content);
    // Content 4 gives the title (12, 39001). Content 9 has id 0, so the setup keeps its default
    // title.
    if (const zk_int32 title = GetServiceTitle(content)) setup.title = FeTextId{kTextCategory, title};
    return setup;
}

FeGroupBase* FeNpcMenuPages::MakeLevelUpPage(ZKKR::ZKAllocator* allocator, bool reallocation, FeManager* dialogs) {
    using FeNpcMenuPagesDetail::LevelUpPage;
    // Without the player's data the page could neither show nor apply anything.
    PlayerGameData* player = GetFeInventoryJobWorld()->GetPlayerGameData();
    if (player == nullptr) return nullptr;
    FeGroupBase* page = nullptr;
    if (reallocation) {
        // The re-allocation hands the levels above the starting class out again: without that
        // class there is nothing sound to hand out.
        LevelUpTargetSet startingClass;
        if (!GetFeNpcMenuWorld()->GetStartingClass(startingClass)) return nullptr;
        page = FeNpcMenuPagesDetail::NewPage<LevelUpPage>(allocator, player,
                                                          MakeReallocationPageConfig(*player, startingClass), dialogs);
    } else {
        // The configuration is read from the player's data, which is why the null test has to come
        // first.
        page = FeNpcMenuPagesDetail::NewPage<LevelUpPage>(allocator, player, MakeBonfireLevelUpPageConfig(*player), dialogs);
    }
    // Both branches make a LevelUpPage, so the cast holds. The scene belongs to the factory and is
    // the same one for every level-up page.
    if (page != nullptr) static_cast<LevelUpPage*>(page)->SetScene(&m_levelUpScene);
    return page;
}

FeGroupBase* FeNpcMenuPages::CreatePage(ZKKR::ZKAllocator* allocator, EventMenuContent content, const NpcTalkInfo* talk,
                                        FrontendEx::FexMenuWindow* window) {
    using FeNpcMenuPagesDetail::NewPage;
    if (allocator == nullptr) return nullptr;
    // The pages' own dialogs go to the front end of the window they are pushed on.
    FeManager* dialogs = window != nullptr ? window->GetFrontEndManager() : nullptr;
    // Stands in for a missing talk, so contents 3 and 10 can read their words without a test. It
    // ends with this call, so pages that want the talk are given the talk pointer itself, which
    // may be null.
    const NpcTalkInfo none;
    const NpcTalkInfo& info = talk != nullptr ? *talk : none;
    switch (content) {
        case 1:
            return NewPage<FeGroupNpcMenuSpellDecrementState>(allocator, MakeSetup(&m_general, kGeneralLayout, content));
        case 2:
        case 26:
            return MakeLevelUpPage(allocator, true, dialogs);
        // Buying and exchange use the same page class and differ in the record: the shop reads
        // words 1 and 2 of the talk, the exchange words 5 and 11.
        case 3:
            return FeNpcMenuPagesDetail::NamedShop(
                NewPage<FeGroupNpcMenuShopBuy>(allocator, FeMakeShopRecord(info.GetWord(1), info.GetWord(2)), talk,
                                               MakeSetup(&m_general, kGeneralLayout, content)),
                info);
        case 4:
            return NewPage<FeGroupNpcMenuRepair>(allocator, MakeSetup(&m_general, kGeneralLayout, content));
        // One page serves both reinforcements. The content passed to MakeSetup selects the list
        // and the title, 40101 for content 5 and 10122 for content 21.
        case 5:
        case 21:
            return NewPage<FeGroupNpcMenuReinforce>(allocator, talk, MakeSetup(&m_general, kGeneralLayout, content));
        case 6:
            return NewPage<FeGroupNpcMenuChangeAttribute>(allocator, talk, MakeSetup(&m_general, kGeneralLayout, content));
        case 9:
            return NewPage<FeGroupNpcMenuShopSell>(allocator, MakeSetup(&m_general, kGeneralLayout, content));
        case 10:
            return FeNpcMenuPagesDetail::NamedShop(
                NewPage<FeGroupNpcMenuShopBuy>(allocator, FeMakeExchangeRecord(info.GetWord(5), info.GetWord(11)), talk,
                                               MakeSetup(&m_general, kGeneralLayout, content)),
                info);
        // The one item page on the bonfire binder, so it takes that binder's layout index and not
        // kGeneralLayout.
        case 11:
            return NewPage<FeEquipmentPresentTradePage>(allocator, MakeSetup(&m_bonfire, kPresentLayout, content));
        case 18:
            return NewPage<FeNpcMenuPagesDetail::CovenantPage>(
                allocator, static_cast<const PlayerGameData*>(GetFeInventoryJobWorld()->GetPlayerGameData()),
                static_cast<FrontendEx::FexLayoutSceneProxy*>(&m_covenantScene), dialogs);
        case 19:
        case 25:
            return MakeLevelUpPage(allocator, false, dialogs);
        case 23:
            return NewPage<FeGroupRanking>(allocator);
        // The same null also answers a failed allocation or missing player data, so the caller
        // cannot tell these cases apart.
        default:
            return nullptr;
    }
}
