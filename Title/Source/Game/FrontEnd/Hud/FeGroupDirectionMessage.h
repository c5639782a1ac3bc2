// One banner over the game (a large layout such as an area's or a victory's announcement): made
// for a banner request, it loads its layout binder (its own one of binders 50-55, or the shared
// binder 12), starts the banner layout and the shared layout 15 together, and closes itself once
// the banner layout has played back to rest (101), or once its binder has failed to load.
//
// Contract: main thread only; made on the front end's dynamic allocator by the banner scene, which
// runs it and disposes of it once closed. The shared binder proxy is borrowed (its owner outlives
// the group); the group's own binder and its two layout scenes are released with it. A frame is
// O(1) besides its job.
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeGroupCell.h"

class AppResourceManagerBase;

class FeGroupDirectionMessage : public FrontendEx::FexGroupList<FeGroupGrid> {
public:
    // Kind 1 a layout of the shared binder, kind 2 binder 50 + the sub-number's layout 0; kind 0
    // asks for nothing.
    struct Request {
        zk_int32 kind = 0;
        zk_int32 subNumber = 0;
        zk_int32 layoutNumber = 0;
    };
    static constexpr zk_int32 kSharedBinder = 12;
    static constexpr zk_int32 kOwnBinderBase = 50;
    static constexpr zk_int32 kSecondLayout = 15;

    // The request of a banner type (kind 0 for a type that shows nothing).
    static Request RequestOf(zk_int32 type);

    FeGroupDirectionMessage(FrontendEx::FexLayoutBndResourceProxy* shared, const Request& request,
                            AppResourceManagerBase* resources);
    ~FeGroupDirectionMessage() override;

    // Builds the job: the binder's load, then both layouts start.
    void OnActivate() override;
    // After the group's input: closes once the job is done and the banner at rest (or the job
    // failed before starting it).
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;

    const Request& GetRequest() const { return m_request; }
    bool IsStarted() const { return m_started != 0; }
    // The banner layout scene and the shared layout 15's (null until started).
    FeLayoutSceneLinked* GetBannerScene() const;
    FeLayoutSceneLinked* GetSecondScene() const;

private:
    void StartLayouts();

    FrontendEx::FexLayoutBndResourceProxy* m_shared;
    AppResourceManagerBase* m_resources;
    FrontendEx::FexLayoutBndResourceProxy m_own;
    FrontendEx::FexLayoutBndResourceProxy m_bannerSource;
    FrontendEx::FexLayoutBndResourceProxy m_secondSource;
    FrontendEx::FexDynamicLayoutScene m_banner{&m_bannerSource, 0};
    FrontendEx::FexDynamicLayoutScene m_second{&m_secondSource, 0};
    Request m_request;
    zk_uint8 m_started = 0;
};
