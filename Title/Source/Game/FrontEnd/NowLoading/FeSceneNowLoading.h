// The now-loading screen's scene: it owns the binder of the tips page, the tip list and the
// generator that draws it, and makes the tips page (its own group factory) when asked to open
// it. The list is drawn from the loading tip candidates when the page closes, so the icons of the
// next screen's tips load before it shows them.
//
// Contract: main thread only. The candidate source and the resources are borrowed. Drawing tips
// is O(candidates).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/FrontEnd/NowLoading/FeGroupNowLoading.h"

class AppResourceManagerBase;

// Where the tips come from: the item ids that may be shown now, in table order.
class FeLoadingTipSource {
public:
    virtual ~FeLoadingTipSource() = default;
    virtual void GetLoadingTipCandidates(std::vector<zk_int32>& out) const = 0;
};

class FeSceneNowLoading : public FrontendEx::FexScene, public FrontendEx::FeGroupFactory {
public:
    static constexpr zk_int32 kKindWithTips = 0;
    static constexpr zk_int32 kKindWithoutTips = 1;
    static constexpr zk_int32 kIconKind = 6;

    // seed: the milliseconds (0-999) of the local time as the scene is built.
    FeSceneNowLoading(const FeLoadingTipSource* tips, AppResourceManagerBase* resources, zk_uint32 seed);
    ~FeSceneNowLoading() override;

    // Starts the binder's load (beside a running page) unless it has its layout or loads already,
    // then runs the scene once with frame time 0.
    void StartLoad();
    // Clears the close request and runs the tips page of the kind (0 with tips, 1 without).
    void OpenTips(zk_int32 kind);
    // Raises the close request and draws the next screen's tips.
    void RequestClose();
    // Draws a new tip list when there are two candidates or more, and holds its icons.
    void PickTips();
    FeGroupBase* CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 kind) override;
    // The tips page (or its start) runs on the scene's window.
    bool IsTipsPageRunning() const { return GetModalJob() != nullptr; }

    const FeTipList& GetTipList() const { return m_tips; }
    bool IsCloseRequested() const { return m_closeRequest != 0; }
    zk_uint32 GetSeed() const { return m_seed; }
    // The tips page while it runs (null otherwise).
    FeGroupNowLoading* GetTipsPage() const;

private:
    // Mode 0 holds the list's icons, mode 1 lets them go.
    void SetTipIcons(zk_int32 mode);

    const FeLoadingTipSource* m_source;
    AppResourceManagerBase* m_resources;
    FeWarehouseBase m_warehouse;
    FrontendEx::FexLayoutBndResourceProxy m_binder;
    zk_uint32 m_seed;
    XorShiftRandom m_random;
    zk_uint8 m_closeRequest = 0;
    FeTipList m_tips;
    bool m_iconsHeld = false;
};
