/*
 * Steps the title through loading, waiting for the other operators, fading in, running and showing
 * a connection message, one state per update. Loading ends in BuildFrom, which creates the shared
 * title context and the state flow; Unload takes them down again. While running, the flow is
 * stepped first and the connection is checked afterwards, with the context carrying the finish
 * request and the watch bits between them. A finish request puts the operator into the idle state,
 * which is what its owner sees as finished.
 */
#include "Title/Source/Game/FrontEnd/Title/FeOperatorTitle.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitle.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"

namespace FeOperatorTitleState {
bool g_titleActive = false;
}  // namespace FeOperatorTitleState

bool IsFeTitleActive() { return FeOperatorTitleState::g_titleActive; }
void SetFeTitleActive(bool active) { FeOperatorTitleState::g_titleActive = active; }

FeOperatorTitle::FeOperatorTitle(FeManager& manager, AppResourceManagerBase* resources, FeMainStateFactory mainStates)
    : m_manager(manager), m_resources(resources), m_mainStates(mainStates), m_movieText(0) {}

// Runs whether or not Unload was called before, so the pointers and the table reference are
// emptied there to keep a second pass from releasing them twice.
FeOperatorTitle::~FeOperatorTitle() {
    Unload();
}

ZKKR::ZKAllocator* FeOperatorTitle::FrontEndAllocator() const {
    return GetFeDynamicAllocator();
}

void FeOperatorTitle::Load() {
    m_titleBinder.SetAllocator(GetHeapAllocator(kTitleBinderHeap));
    if (m_resources != nullptr) {
        m_titleBinder.Load(m_resources);
        m_movieText.Assign(
            m_resources->GetParamFileResourceObject(kMovieTextPath, GetHeapAllocator(kMovieTextHeap), kMovieTextFlags));
    }
    // Entered without resources too; the table reference then stays empty and Update keeps waiting
    // in this state.
    m_state = kStateLoading;
}

void FeOperatorTitle::Setup() {
    BuildTitle();
}

void FeOperatorTitle::BuildTitle() {
    // The manager's set-up of every operator may reach a title that built itself already.
    if (m_titleBinder.GetBinderResource() == nullptr) return;
    BuildFrom(m_titleBinder.GetLayout(0u));
}

void FeOperatorTitle::BuildFrom(const FeLayoutFile* layout) {
    // A second pass would overwrite m_flow and lose the first flow, so only the first call after
    // construction or Unload builds anything.
    if (m_built) return;
    m_built = true;
    ZKKR::ZKAllocator* allocator = FrontEndAllocator();
    // A null layout gives a flow without a context, which is why the code here tests
    // FeTitleContext::Get() before using it.
    if (layout != nullptr) FeTitleContext::Create(layout, 0, 0, allocator);
    // The movie player takes the subtitle table once the game has one (no player exists here).
    if (GameWorld* world = GetGameWorld())
        if (SaveLoadSystem* saves = world->GetSaveLoadSystem())
            saves->SetSaveTitle(FeTextId{kTitleMenuCategory, kSaveTitleTextId}.GetText());
    m_flow = FeStateNew<FeStateFlow>(allocator, allocator, 0u, m_mainStates);
    // Kept because the flow has to be deleted through the allocator that made it.
    m_flowAllocator = allocator;
    if (GameApplication* application = GetGameApplication()) application->RefreshRenderFilters();
    SetFeTitleActive(true);
}

void FeOperatorTitle::Unload() {
    // The order reverses the build: the flow goes first, then the context, then the binder whose
    // layout the context was created over.
    if (m_flow != nullptr) FeStateDelete(m_flow, m_flowAllocator);
    m_flow = nullptr;
    m_flowAllocator = nullptr;
    FeTitleContext::Destroy(FrontEndAllocator());
    m_titleBinder.Release();
    if (ResourceObject* table = m_movieText.Get()) {
        if (m_resources != nullptr) m_resources->Unregister(table);
        m_movieText.Assign(nullptr);
    }
    SetFeTitleActive(false);
    // Lets a later load build the title again.
    m_built = false;
}

zk_int32 FeOperatorTitle::GetTopLayer(bool ignoreTopmost) const {
    const FeTitleContext* context = FeTitleContext::Get();
    return context != nullptr ? context->GetTopSceneLayer(ignoreTopmost) : 0;
}

void FeOperatorTitle::EnterRunning() {
    if (m_flow != nullptr) m_flow->Start(0);
    m_state = kStateRunning;
}

// The ids do not follow the reasons upwards: 1 gives 910003 and 3 gives 910001. Unlisted values
// share 910004; 0 would too, but WatchConnection returns before asking for it.
zk_int32 FeOperatorTitle::MessageForReason(zk_int32 reason) {
    switch (reason) {
        case 1: return 910003;
        case 2: return 910002;
        case 3: return 910001;
        case 4: return 910005;
        case 5: return 900005;
        default: return 910004;
    }
}

void FeOperatorTitle::Update(zk_float32 dt) {
    switch (m_state) {
        case kStateLoading: {
            const bool binderReady = m_titleBinder.IsReady();
            const ResourceObject* table = m_movieText.Get();
            const bool tableReady = table != nullptr && table->GetLoadState() == kResourceLoadLoaded;
            // A missing table counts as not ready, so the title is built only when both resources
            // have loaded.
            if (!binderReady || !tableReady) return;
            BuildTitle();
            m_state = kStateWaitOperators;
            return;
        }
        case kStateWaitOperators:
            if (m_manager.IsAnyOperatorBusy()) return;
            StartFadeToZero(kFadeInSeconds, kFadeMode);
            m_state = kStateFadingIn;
            return;
        case kStateFadingIn:
            if (IsFading()) return;
            EnterRunning();
            return;
        case kStateRunning:
            if (m_flow == nullptr) return;
            // Stepping the flow before the check means a finish flag raised during this step is
            // handled in the same frame.
            m_flow->Update(dt);
            WatchConnection();
            return;
        case kStateMessage:
            // The flow is not stepped while the message is open. Once the window has closed, the
            // flow is sent to its return sub-state and the context is marked before the next
            // running update.
            if (!m_manager.IsSystemMessageWindowClosed()) return;
            if (m_flow != nullptr) {
                m_flow->SetForcedSubState(kReturnSubState);
                if (FeTitleContext* context = FeTitleContext::Get()) {
                    context->returned = 1;
                    if (context->titleScene != nullptr) context->titleScene->StopMusic();
                }
            }
            m_state = kStateRunning;
            return;
        default:
            return;
    }
}

void FeOperatorTitle::WatchConnection() {
    FeTitleContext* context = FeTitleContext::Get();
    if (context == nullptr) return;
    // Tested before the watch, so finishing wins over a connection loss in the same frame. The
    // flag is consumed here, and the idle state also ends HoldsTitle.
    if (context->finish != 0) {
        context->finish = 0;
        m_state = kStateIdle;
        return;
    }
    // Arming takes a call of its own: the connection is first examined on the update after the
    // bits were seen.
    if (m_watchArmed == 0) {
        if ((context->networkErrorBits & FeTitleContext::kNetworkWatchBits) != 0) m_watchArmed = 1;
        return;
    }
    const NetTitleConnection& connection = NetGetTitleConnection();
    zk_int32 reason = 0;
    // Logged out with matchmaking offline gives 2. Logged out with matchmaking online but no
    // network gives 1. Everything else, including being logged in, takes the reason the connection
    // itself reports.
    if (!connection.IsGameServerLoggedIn() && !connection.IsMatchmakingOnline()) {
        reason = 2;
    } else if (!connection.IsGameServerLoggedIn() && !connection.IsNetworkAvailable()) {
        reason = 1;
    } else {
        reason = connection.GetDisconnectReason();
    }
    // A message already pending keeps its id and count through frames without a reason.
    if (reason == 0) return;
    // -1 means nothing is pending. The first reason seen fixes the message; a different reason
    // during the delay does not change it.
    if (m_pendingMessage < 0) {
        m_pendingMessage = MessageForReason(reason);
        m_frameCounter = 0;
        return;
    }
    // The frame that picked the message left the counter at 0. The next 14 frames with a reason
    // return here with 1 to 14, and the 15th goes on to open the window.
    if (++m_frameCounter < kMessageDelayFrames) return;
    if (!m_manager.IsSystemMessageWindowClosed()) m_manager.CloseSystemMessageWindow();
    StartFadeToZero(0.0f, kFadeMode);
    // Without a common operator no window opens, but the state still changes, so the next update
    // can go straight to the recovery step if no other window is open.
    if (FeOperatorCommonBase* common = m_manager.GetCommonOperator()) {
        FeCommonSelectRequest request;
        request.message = {kTitleFlowCategory, m_pendingMessage};
        request.option1 = {0, kButtonTextId};
        request.secondFlag = 0;
        request.frameVariant = 1;
        request.layer = FeManager::kTopmostLayer;
        common->OpenSystemMessageWindow(request);
    }
    // Bits and arming are cleared together; leaving the bits set would arm the watch again as soon
    // as the flow runs. The next watch needs them raised anew.
    context->networkErrorBits = 0;
    m_pendingMessage = -1;
    m_frameCounter = 0;
    m_watchArmed = 0;
    m_state = kStateMessage;
}
