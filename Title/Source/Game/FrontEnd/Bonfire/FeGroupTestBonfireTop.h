// The bonfire's test tab menu: four tabs kept beside the command menu (which never opens it), the
// first leading to a target page, the second and third doing nothing, the fourth a list of the
// three offering requests that sets a request without any item or check. That list exists only
// in builds with NDEBUG undefined: in release builds the fourth tab does nothing either. While
// open it holds one menu-open lock of the window's front-end manager; closing it lets the lock go
// and asks for the menus' save (code 10).
//
// Contract: main thread only; lives in the bonfire warehouse and runs on its scene's menu window.
// O(tabs) per operation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class FeManager;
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
#ifndef NDEBUG
    static constexpr bool kHasTestOfferingList = true;
#else
    static constexpr bool kHasTestOfferingList = false;
#endif

    // target: the first tab's page (the level-up page; may be null).
    explicit FeGroupTestBonfireTop(FeGroupBase* target = nullptr) : m_target(target) {}

    void SetMenuWindow(FrontendEx::FexMenuWindow* window) { m_window = window; }
    // The four tabs in order; answers the count.
    zk_int32 BuildTabs(FeTestBonfireTab (&tabs)[kTabCount]) const;
    // The three-request list (empty in release builds, and without a menu window).
    ZKUT::ZKReferencePointer<FeJob> MakeTestOfferingListJob();
    zk_int32 GetCurrentTab() const { return m_current; }

    bool IsBusy() const override { return false; }
    void OnDirection(const FeMenuInput& input) override;
    void OnDecide() override;
    void OnCancel() override { Close(); }
    void OnOpen() override;
    void OnClose() override;

private:
#ifndef NDEBUG
    void RequestFirstOffering();
    void RequestSecondOffering();
    void RequestThirdOffering();
#endif

    FeGroupBase* m_target;
    FrontendEx::FexMenuWindow* m_window = nullptr;
    zk_int32 m_current = 0;
    // The manager the lock was taken from (null: none held).
    FeManager* m_lockedManager = nullptr;
};
