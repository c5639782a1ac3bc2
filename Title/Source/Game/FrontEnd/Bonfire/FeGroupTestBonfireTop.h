// The bonfire's test tab menu: four tabs kept beside the command menu (which never opens it), the
// first leading to a target page, the second and third doing nothing, the fourth a list of the
// three offering requests that sets a request without any item or check. That list exists only
// in builds with NDEBUG undefined: in release builds the fourth tab does nothing either. While
// open it holds the window's front-end manager's player-control hold 12, one menu-open lock, the
// in-menu flag and the operators' hold; closing it lets them go and asks for the menus' save
// (code 10).
//
// It is a tabbed group: left and right move between the tabs, deciding the fourth closes the menu
// and then opens the list on the menu window, deciding the first pushes the target page there.
// It draws on the bonfire scene's layout it is set up on: one button per tab under the tab
// container (the current tab focused), the tabs' labels, the title (the bonfire's name) and the
// current tab's help pair on the header parts, and the window's animations (101 at set-up, 102
// opening, 104 closing).
//
// Contract: main thread only; lives in the bonfire warehouse and runs on its scene's menu window;
// its buttons live on the allocator it is set up with until its items are released. O(tabs) per
// operation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexTabbedGroup.h"
#include "Title/Source/Game/FrontEnd/MenuStateCategoryHolder.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class FeManager;
class FeObjectButtonEx;
class FeTestBonfireWarehouse;

class FeGroupTestBonfireTop : public FrontendEx::FexTabbedGroup {
public:
    static constexpr zk_int32 kTabCount = 4;
    static constexpr zk_int32 kMenuSaveCode = 10;
    // The player-control hold the menu takes while open.
    static constexpr zk_int32 kControlHold = 12;
    // The window part and the tab container on the bonfire scene.
    static constexpr zk_uint32 kWindowPart = 3010009;
    static constexpr zk_uint32 kTabContainer = 3010007;
    static FrontendEx::ComponentPath GetTitlePath();
    // A tab's label on the scene (its second path below the tab container).
    static FrontendEx::ComponentPath GetLabelPath(const FrontendEx::FexTextTab& tab);
#ifndef NDEBUG
    static constexpr bool kHasTestOfferingList = true;
#else
    static constexpr bool kHasTestOfferingList = false;
#endif

    // target: the first tab's page (the level-up page; may be null).
    explicit FeGroupTestBonfireTop(FeGroupBase* target = nullptr);
    ~FeGroupTestBonfireTop() override;

    // The warehouse whose bonfire the title names (null: bonfire 0).
    void SetWarehouse(const FeTestBonfireWarehouse* warehouse) { m_warehouse = warehouse; }
    // The four tabs in order: button part, label path, label, help pair, the first tab's target,
    // and the fourth tab's creator of the test offering list (none in release builds).
    void BuildTabs(TabList& tabs) override;
    bool GetHeaderParts(FrontendEx::ComponentPath (&parts)[2]) const override;
    // The three-request list on the menu window (empty in release builds).
    ZKUT::ZKReferencePointer<FeJob> MakeTestOfferingListJob();
    // Tab n's button (null before set-up, or when its tab has no label text).
    FeObjectButtonEx* GetButton(zk_int32 n) const { return GetTabButton(n); }

    // While no page is open above it: the in-menu flag and the operators' hold taken again when
    // a page opened from a tab let them go; then the tabbed group's update.
    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    // The layout: 101 on the window, the tab buttons and their labels.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    void OnCurrentItemsFocused() override { ResetItemStates(); }
    void OnCancel() override { Close(); }
    void OnOpen() override;
    void OnClose() override;

private:
    // The title: the bonfire's name.
    void DrawTitle();
#ifndef NDEBUG
    void RequestFirstOffering();
    void RequestSecondOffering();
    void RequestThirdOffering();
#endif

    FeGroupBase* m_target;
    const FeTestBonfireWarehouse* m_warehouse = nullptr;
    FrontendEx::FexLayoutSceneHolder m_layout;
    // The manager the hold, lock, flag and operator hold were taken from (null: none held).
    FeManager* m_lockedManager = nullptr;
    MenuStateCategoryHolder m_controlHold;
    ZKUT::ZKReferencePointer<FeJobCreator> m_offeringListCreator;
};
