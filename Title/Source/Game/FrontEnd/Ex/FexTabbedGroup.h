// The tabbed group: a left-right list whose items are tab buttons made from tab records
// (FexTextTab). Left and right change the current tab; after the input the current tab's help
// pair goes on the group's two header text parts; a pointer click counts as a pointer move (it
// puts the cursor on the tab under it and never decides). Deciding a tab that has a job creator
// closes the group and then runs the creator's job, as one sequence set as the modal job of the
// group's menu window; deciding a tab with a target pushes the target on that window, so it runs
// on the window's stack above the tabs.
//
// Derived groups answer the tab list (rebuilt on every use: set-up, help refresh, decide) and the
// header parts. Contract: main thread only; the tab buttons live on the allocator CreateTabButtons
// is given until ReleaseItems. O(tabs) per operation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexTextTab.h"

namespace FrontendEx {

class FexTabbedGroup : public FexGroupList<FeGroupListLR> {
public:
    static constexpr zk_uint32 kTabCapacity = 32;
    typedef ZKUT::ZKFixedVector<FexTextTab, kTabCapacity> TabList;

    FexTabbedGroup() = default;
    ~FexTabbedGroup() override;

    // The tabs in order (at most kTabCapacity).
    virtual void BuildTabs(TabList& tabs) = 0;
    // The two header text parts below the tabs' scene that show the help pair; false: none.
    virtual bool GetHeaderParts(ComponentPath (&parts)[2]) const {
        (void)parts;
        return false;
    }

    // The window decide runs jobs and opens targets on; null (the default): this group's own. A
    // group pushed on another window's stack is given that window: once closed it is no longer
    // stepped there, and its own window's job would wait for its next opening.
    void SetMenuWindow(FexMenuWindow* window) { m_menuWindow = window; }
    FexMenuWindow* GetMenuWindow() { return m_menuWindow != nullptr ? m_menuWindow : this; }
    // The scene the header parts are found below (borrowed; null: no help is drawn).
    void SetTabScene(FexLayoutSceneProxy* scene) { m_tabScene = scene; }

    // Makes one button per labelled tab under the container on the allocator and takes them as
    // the group's items (replacing earlier ones); answers the number made.
    zk_int32 CreateTabButtons(ZKKR::ZKAllocator* allocator, const SceneObjProxy& container);
    zk_int32 GetCurrentTab() const { return GetCurrentItemId(); }
    // The button of tab n (null when it was not made).
    FeObjectButtonEx* GetTabButton(zk_int32 n) const;
    // The tab whose button is under the point (screen pixels); -1 none.
    zk_int32 HitTab(zk_float32 x, zk_float32 y) const;
    // The current tab's help pair on the header parts, when either text is set.
    void RefreshHelp();
    // What decide's sequence runs first: hides and resets the tab buttons and closes the group.
    void CloseTabs();

    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnDecide() override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    // A decide's sequence running on the group's own window outlives the close it makes (it is
    // being stepped); any other modal job goes with the close.
    void OnClose() override;

private:
    FexMenuWindow* m_menuWindow = nullptr;
    FexLayoutSceneProxy* m_tabScene = nullptr;
    ZKKR::ZKAllocator* m_buttonHeap = nullptr;
    const FeJob* m_decideJob = nullptr;
};

}  // namespace FrontendEx
