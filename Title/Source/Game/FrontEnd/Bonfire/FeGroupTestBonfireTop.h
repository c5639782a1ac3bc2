// The bonfire's test tab menu: four tabs kept beside the command menu (which never opens it), the
// first leading to a target page, the second and third doing nothing, the fourth a list of the
// three offering requests that sets a request without any item or check. That list exists only
// in builds with NDEBUG undefined: in release builds the fourth tab does nothing either. While
// open it holds the window's front-end manager's player-control hold 12, one menu-open lock, the
// in-menu flag and the operators' hold; closing it lets them go and asks for the menus' save
// (code 10).
//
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
#include "Title/Source/Game/FrontEnd/MenuStateCategoryHolder.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class FeManager;
class FeObjectButtonEx;
class FeTestBonfireWarehouse;
namespace FrontendEx {
class FexMenuWindow;
}

// One tab: its button and label parts, label, help pair, the page deciding it opens (may be none)
// and whether it makes a job.
struct FeTestBonfireTab {
    zk_uint32 buttonPart = 0;
    FrontendEx::ComponentPath labelPath;
    FeTextId label;
    FeTextId help[2];
    FeGroupBase* target = nullptr;
    bool makesJob = false;
};

class FeGroupTestBonfireTop : public FeGroupBase {
public:
    static constexpr zk_int32 kTabCount = 4;
    static constexpr zk_int32 kMenuSaveCode = 10;
    // The player-control hold the menu takes while open.
    static constexpr zk_int32 kControlHold = 12;
    // The window part and the tab container on the bonfire scene.
    static constexpr zk_uint32 kWindowPart = 3010009;
    static constexpr zk_uint32 kTabContainer = 3010007;
    // The buttons' flag word.
    static constexpr zk_uint32 kTabButtonFlags = 1024;
    static FrontendEx::ComponentPath GetTitlePath();
    // A tab's button and label under the tab container.
    static FrontendEx::ComponentPath GetButtonPath(const FeTestBonfireTab& tab);
    static FrontendEx::ComponentPath GetLabelPath(const FeTestBonfireTab& tab);
#ifndef NDEBUG
    static constexpr bool kHasTestOfferingList = true;
#else
    static constexpr bool kHasTestOfferingList = false;
#endif

    // target: the first tab's page (the level-up page; may be null).
    explicit FeGroupTestBonfireTop(FeGroupBase* target = nullptr) : m_target(target) {}
    ~FeGroupTestBonfireTop() override;

    void SetMenuWindow(FrontendEx::FexMenuWindow* window) { m_window = window; }
    // The warehouse whose bonfire the title names (null: bonfire 0).
    void SetWarehouse(const FeTestBonfireWarehouse* warehouse) { m_warehouse = warehouse; }
    // The four tabs in order; answers the count.
    zk_int32 BuildTabs(FeTestBonfireTab (&tabs)[kTabCount]) const;
    // The three-request list (empty in release builds, and without a menu window).
    ZKUT::ZKReferencePointer<FeJob> MakeTestOfferingListJob();
    zk_int32 GetCurrentTab() const { return m_current; }
    // Tab n's button (null before set-up, or when its part is missing).
    FeObjectButtonEx* GetButton(zk_int32 n) const { return n >= 0 && n < kTabCount ? m_buttons[n] : nullptr; }

    // The tab whose button is under the point (screen pixels); -1 none.
    zk_int32 HitTab(zk_float32 x, zk_float32 y);
    // While no page is open above it: the in-menu flag and the operators' hold taken again when
    // a page opened from a tab let them go, and a pointer click or move over a tab puts the
    // cursor there (a click does not decide); then the group's own update.
    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    // The layout: 101 on the window, the tab buttons (state 1, flag word 1024) and the labels.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    bool IsBusy() const override { return false; }
    void OnDirection(const FeMenuInput& input) override;
    void OnDecide() override;
    void OnCancel() override { Close(); }
    void OnOpen() override;
    void OnClose() override;

private:
    // The current tab's help pair on the header parts (when either text is set), the title, and
    // the buttons' states.
    void DrawTabs();
    void DestroyButtons();
#ifndef NDEBUG
    void RequestFirstOffering();
    void RequestSecondOffering();
    void RequestThirdOffering();
#endif

    FeGroupBase* m_target;
    FrontendEx::FexMenuWindow* m_window = nullptr;
    const FeTestBonfireWarehouse* m_warehouse = nullptr;
    FrontendEx::FexLayoutSceneHolder m_layout;
    FeObjectButtonEx* m_buttons[kTabCount] = {};
    ZKKR::ZKAllocator* m_buttonHeap = nullptr;
    zk_int32 m_current = 0;
    // The manager the hold, lock, flag and operator hold were taken from (null: none held).
    FeManager* m_lockedManager = nullptr;
    MenuStateCategoryHolder m_controlHold;
};
