// The now-loading screen's two groups. The tips page (FeGroupNowLoading) shows the tips of its
// list one after the other, each for kTipSeconds, and closes at the frame after its scene's close
// request is raised. The icon (FeGroupNowLoadingIcon) spins while the game loads and, once a
// load has lasted longer than kTipsAfterSeconds, asks its screen to open the tips page; when the
// load ends it hides and asks the screen to close the tips again.
//
// Contract: main thread only; a frame is O(1). The tip list is copied; the close request, the
// screen and the resources are borrowed (the screen outlives both groups).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeGroupCell.h"

class AppResourceManagerBase;

// At most four item ids shown as tips, and their count.
struct FeTipList {
    static constexpr zk_int32 kCapacity = 4;
    zk_int32 ids[kCapacity] = {};
    zk_int32 count = 0;
};

class FeGroupNowLoading : public FrontendEx::FexGroupList<FeGroupGrid> {
public:
    static constexpr zk_int32 kBinder = 20;
    static constexpr zk_int32 kPriority = 105;
    static constexpr zk_float32 kTipSeconds = 15.0f;
    static constexpr zk_uint32 kTipArea = 99992544;
    static constexpr zk_uint32 kNameField = 99992608;
    static constexpr zk_uint32 kDescriptionField = 99992609;
    static constexpr zk_int32 kNameCategory = 8;
    static constexpr zk_int32 kDescriptionCategory = 10;
    static constexpr zk_int32 kIconKind = 6;

    FeGroupNowLoading(const FeTipList& tips, const zk_uint8* closeRequest, AppResourceManagerBase* resources);
    ~FeGroupNowLoading() override;

    // Loads binder 20, then SetUp.
    void OnOpen() override;
    void SetUp();
    // Closes on the close request; else, once its set-up job is done, counts the tip's time down.
    void AfterInput(zk_float32 frameTime) override;
    void OnClose() override;
    // Shows the next tip of the list (item 0 for an empty list) for kTipSeconds.
    void ShowNextTip();

    zk_int32 GetTipCounter() const { return m_tipCounter; }
    zk_float32 GetTipTimer() const { return m_tipTimer; }
    // The item the last ShowNextTip showed.
    zk_int32 GetShownItem() const { return m_shownItem; }
    const FeTipList& GetTips() const { return m_tips; }
    FrontendEx::FexDynamicLayoutScene& GetScene() { return m_scene; }

private:
    AppResourceManagerBase* m_resources;
    FrontendEx::FexLayoutBndResourceProxy m_binder;
    FrontendEx::FexDynamicLayoutScene m_scene;
    FeTipList m_tips;
    const zk_uint8* m_closeRequest;
    zk_int32 m_tipCounter = 0;
    zk_float32 m_tipTimer = 0.0f;
    zk_int32 m_shownItem = 0;
};

// What the icon asks of the screen around it.
class FeNowLoadingIconHost {
public:
    virtual ~FeNowLoadingIconHost() = default;
    // The game is loading (the game's own loading state, or the front end inside its loading
    // update).
    virtual bool IsLoadingInProgress() const = 0;
    // The tips page (or its start) runs.
    virtual bool IsTipsPageRunning() const = 0;
    virtual void OpenTipsPage() = 0;
    virtual void CloseTipsPage() = 0;
};

class FeGroupNowLoadingIcon : public FrontendEx::FexGroupList<FeGroupGrid> {
public:
    static constexpr zk_int32 kBinder = 1;
    static constexpr zk_int32 kPriority = 120;
    static constexpr zk_uint32 kSpinner = 99992544;
    static constexpr zk_float32 kTipsAfterSeconds = 13.0f;
    // The layouts' animation frame.
    static constexpr zk_float32 kLayoutFrameSeconds = 1.0f / 30.0f;

    FeGroupNowLoadingIcon(FeNowLoadingIconHost* host, AppResourceManagerBase* resources);
    ~FeGroupNowLoadingIcon() override;

    // The binder's load job (empty when it names nothing).
    ZKUT::ZKReferencePointer<FeJob> MakeLoadJob();
    void SetUp();
    void AfterInput(zk_float32 frameTime) override;
    // Plays the disappearing animation unless it is hidden or hiding already.
    void Hide();

    zk_float32 GetLoadingTime() const { return m_loadingTime; }
    zk_float32 GetSpinTime() const { return m_spinTime; }
    bool AreTipsOpened() const { return m_tipsOpened != 0; }
    FrontendEx::FexDynamicLayoutScene& GetScene() { return m_scene; }

private:
    FeNowLoadingIconHost* m_host;
    AppResourceManagerBase* m_resources;
    FrontendEx::FexLayoutBndResourceProxy m_binder;
    FrontendEx::FexDynamicLayoutScene m_scene;
    zk_float32 m_spinTime = 0.0f;
    zk_float32 m_loadingTime = 0.0f;
    zk_float32 m_hiddenSeconds = 0.0f;
    zk_uint8 m_tipsOpened = 0;
};
