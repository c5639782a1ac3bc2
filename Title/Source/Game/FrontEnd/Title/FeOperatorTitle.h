// The title screen's front-end operator. Load asks for the title binder and the movie subtitle
// table; once both have loaded it builds the title context and the title state flow, waits for
// the other operators, fades the picture in and runs the flow. While the flow runs it watches the
// online connection: a loss seen (after the title armed the watch) shows one message 15 frames
// later and, once the player closed it, forces the flow onto sub-state 21.
//
// Contract: made by the front-end manager's factory on the title slot's heap; main thread only.
// Update is O(1) plus the flow's own step.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"
#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManagerBase;
class FeLayoutFile;
class FeManager;

class FeOperatorTitle : public FeOperatorTitleBase {
public:
    static constexpr zk_int32 kTitleBinderNumber = 17;
    static constexpr zk_uint32 kTitleBinderFlags = 65;
    static constexpr zk_uint32 kMovieTextFlags = 0;
    static constexpr zk_int32 kTitleBinderHeap = 2;
    static constexpr zk_int32 kMovieTextHeap = 28;
    static constexpr const zk_wchar* kMovieTextPath = u"param:/MovieTextParam.param";
    static constexpr zk_float32 kFadeInSeconds = 2.0f;
    static constexpr zk_uint8 kFadeMode = 1;
    static constexpr zk_int32 kMessageDelayFrames = 15;
    static constexpr zk_int32 kReturnSubState = 21;
    static constexpr zk_int32 kTitleFlowCategory = 24;
    static constexpr zk_int32 kTitleMenuCategory = 23;
    static constexpr zk_int32 kSaveTitleTextId = 1000;
    static constexpr zk_int32 kButtonTextId = 204;
    static constexpr zk_size_t kSaveTitleLength = 127;

    enum State : zk_int32 {
        kStateIdle = 0,
        kStateLoading = 1,
        kStateWaitOperators = 2,
        kStateFadingIn = 3,
        kStateRunning = 4,
        kStateMessage = 5,
    };

    // manager: the front end that steps the operator (its message window and allocator);
    // resources: where the binder and the table come from (null: nothing loads); mainStates: the
    // title flow's main-state factory (the game passes MakeFeStateTitle).
    FeOperatorTitle(FeManager& manager, AppResourceManagerBase* resources, FeMainStateFactory mainStates);
    ~FeOperatorTitle() override;

    void Load() override;
    // Builds the title once the binder exists (context, subtitle table, save title, flow).
    void Setup() override;
    void Unload() override;
    void Update(zk_float32 dt) override;
    bool IsBusy() const override { return false; }
    // The title holds the manager's title mode (its scenes read input only in it; the menu buttons
    // and system messages wait) from its load until it has finished.
    bool HoldsTitle() const override { return m_state != kStateIdle; }
    zk_int32 GetTopLayer(bool ignoreTopmost) const override;

    // What a loaded binder leads to: the title context over the layout (none for null), the save
    // title, the flow and the title-active byte. Once only.
    void BuildFrom(const FeLayoutFile* layout);
    // Starts the flow and enters state 4, as the end of the fade-in does.
    void EnterRunning();

    bool IsFinished() const { return m_state == kStateIdle; }
    zk_int32 GetState() const { return m_state; }
    FeStateFlow* GetFlow() const { return m_flow; }
    zk_int32 GetPendingMessage() const { return m_pendingMessage; }
    bool IsWatchArmed() const { return m_watchArmed != 0; }
    ResourceObject* GetTitleBinder() const { return m_titleBinder.GetBinderResource(); }
    ResourceObject* GetMovieText() const { return m_movieText.Get(); }

    // The TitleFlow message a connection-loss reason shows.
    static zk_int32 MessageForReason(zk_int32 reason);

private:
    void BuildTitle();
    bool m_built = false;
    void WatchConnection();
    ZKKR::ZKAllocator* FrontEndAllocator() const;

    FeManager& m_manager;
    AppResourceManagerBase* m_resources;
    FeMainStateFactory m_mainStates;
    FrontendEx::FexLayoutBndResourceProxy m_titleBinder{kTitleBinderNumber};
    ResourceObjectRef m_movieText;
    zk_int32 m_state = kStateIdle;
    FeStateFlow* m_flow = nullptr;
    ZKKR::ZKAllocator* m_flowAllocator = nullptr;
    zk_int32 m_pendingMessage = -1;
    zk_uint8 m_frameCounter = 0;
    zk_uint8 m_watchArmed = 0;
};

// The process-wide byte that tells character assembly the title is up.
bool IsFeTitleActive();
void SetFeTitleActive(bool active);
