/*
 * Runs two loading screen groups: a page that cycles through tips and an icon that spins while a
 * load is in progress. The icon polls its host each frame, and once a load has lasted long enough
 * it asks the host to open the tips page, then to close it when the load ends. The page closes
 * itself when its close request byte is set. Both load a layout through a binder and must have it
 * before SetUp resets the scene.
 */
#include "Title/Source/Game/FrontEnd/NowLoading/FeGroupNowLoading.h"

#include <cmath>

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FeNowLoadingGroups {
constexpr zk_uint32 kCaption = FrontendEx::SceneObjProxy::kCaptionId;
constexpr zk_float32 kEpsilon = 1.1920929e-7f;
}  // namespace FeNowLoadingGroups

// ---- Tips page

FeGroupNowLoading::FeGroupNowLoading(const FeTipList& tips, const zk_uint8* closeRequest,
                                     AppResourceManagerBase* resources)
    : m_resources(resources),
      m_binder(kBinder, FrontendEx::FexLayoutBndResourceProxy::kModeFileBinder),
      m_scene(&m_binder, 0, 0, kPriority),
      m_tips(tips),
      m_closeRequest(closeRequest) {
    // The count is clamped to the array's capacity because ShowNextTip uses it to index the ids.
    if (m_tips.count < 0) m_tips.count = 0;
    if (m_tips.count > FeTipList::kCapacity) m_tips.count = FeTipList::kCapacity;
}

FeGroupNowLoading::~FeGroupNowLoading() {
    // The job goes first because it may still call SetUp on this object or load into the binder;
    // the scene goes before the binder it was built on.
    ClearModalJob();
    m_scene.ReleaseScene();
    m_binder.Release();
}

void FeGroupNowLoading::OnOpen() {
    ZKUT::ZKReferencePointer<FeJob> load = m_binder.MakeLoadJob(m_resources);
    ZKUT::ZKReferencePointer<FeJob> setUp =
        MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<FeGroupNowLoading>{&FeGroupNowLoading::SetUp, this});
    // The sequence runs SetUp only after the load. While it is the modal job, AfterInput leaves
    // the tip timer alone.
    SetModalJob(ZKUT::ZKReferencePointer<FeJob>(FeJobSequence::Sequence(load, setUp).Get()));
}

void FeGroupNowLoading::SetUp() {
    m_scene.ResetScene();
    m_scene.GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelAppear, 0, 0.0f);
    FrontendEx::SceneObjProxy(&m_scene, {kTipArea}).Visible.SetVisible(m_tips.count > 0);
    ShowNextTip();
}

void FeGroupNowLoading::AfterInput(zk_float32 frameTime) {
    // The close comes first: a page whose binder is still loading must not hold the end of the
    // load back.
    if (m_closeRequest != nullptr && *m_closeRequest != 0) {
        Close();
        return;
    }
    if (GetModalJob() != nullptr) return;
    m_tipTimer -= frameTime;
    if (m_tipTimer < 0.0f) ShowNextTip();
}

void FeGroupNowLoading::OnClose() {
    FexGroupList<FeGroupGrid>::OnClose();
    m_scene.GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelDisappear, 0, 0.0f);
}

void FeGroupNowLoading::ShowNextTip() {
    using FeNowLoadingGroups::kCaption;
    // With three tips the counter runs 0, 1, 2 and back to 0. An empty list gives item 0, and
    // SetUp has then hidden the tip area.
    const zk_int32 item = m_tips.count > 0 ? m_tips.ids[m_tipCounter % m_tips.count] : 0;
    m_shownItem = item;
    FrontendEx::SceneObjProxy(&m_scene, {kTipArea, kNameField, kCaption}).Text.SetTextId(FeTextId{kNameCategory, item});
    FrontendEx::SceneObjProxy(&m_scene, {kTipArea, kDescriptionField, kCaption})
        .Text.SetTextId(FeTextId{kDescriptionCategory, item});
    FrontendEx::SceneObjProxy(&m_scene, {kTipArea, kTipArea}).Image.SetIcon(FeIconKey{kIconKind, item}, 0, 0);
    // The counter only picks the next entry; it wraps instead of overflowing on a very long load.
    m_tipCounter = m_tips.count > 0 ? (m_tipCounter + 1) % m_tips.count : m_tipCounter + 1;
    m_tipTimer = kTipSeconds;
}

// ---- Icon

FeGroupNowLoadingIcon::FeGroupNowLoadingIcon(FeNowLoadingIconHost* host, AppResourceManagerBase* resources)
    : m_host(host),
      m_resources(resources),
      m_binder(kBinder, FrontendEx::FexLayoutBndResourceProxy::kModeFileBinder),
      m_scene(&m_binder, 0, 0, kPriority) {}

FeGroupNowLoadingIcon::~FeGroupNowLoadingIcon() {
    ClearModalJob();
    m_scene.ReleaseScene();
    m_binder.Release();
}

// The icon does not run this job itself: the caller does, and must call SetUp after it has
// finished.
ZKUT::ZKReferencePointer<FeJob> FeGroupNowLoadingIcon::MakeLoadJob() {
    return m_binder.MakeLoadJob(m_resources);
}

void FeGroupNowLoadingIcon::SetUp() {
    m_scene.ResetScene();
    m_scene.GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelRest, 0, 0.0f);
    Open();
}

void FeGroupNowLoadingIcon::Hide() {
    const zk_uint32 current = m_scene.GetFrameCtrl().GetCurrentAnimation();
    // Hide is called every frame outside a load, so an icon already disappearing or at rest is
    // left alone; otherwise the animation would restart each time.
    if (current != FeSceneBase::kLabelDisappear && current != FeSceneBase::kLabelRest)
        m_scene.GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelDisappear, 0, 0.0f);
}

void FeGroupNowLoadingIcon::AfterInput(zk_float32 frameTime) {
    if (GetModalJob() != nullptr) return;
    if (m_host != nullptr && m_host->IsLoadingInProgress()) {
        const zk_uint32 current = m_scene.GetFrameCtrl().GetCurrentAnimation();
        // The same guard for appearing: the animation starts once per load, not on every frame.
        if (current != FeSceneBase::kLabelAppear && current != FeSceneBase::kLabelShown)
            m_scene.GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelAppear, 0, 0.0f);
        m_loadingTime += frameTime;
        // Time adds up only during one unbroken load, so short loads never bring up the tips. The
        // running check avoids opening the page again on each later frame.
        if (m_loadingTime > kTipsAfterSeconds && !m_host->IsTipsPageRunning()) {
            m_tipsOpened = 1;
            m_host->OpenTipsPage();
        }
    } else {
        Hide();
        // The flag limits the close to a page this icon opened, and clearing it below makes the
        // request once per load.
        if (m_tipsOpened != 0 && m_host != nullptr) m_host->CloseTipsPage();
        m_tipsOpened = 0;
        m_loadingTime = 0.0f;
    }
    // Outside a load the icon draws only while its disappearing plays, and no longer than that
    // section lasts (a layout whose section never stops would leave it shown).
    const bool loading = m_host != nullptr && m_host->IsLoadingInProgress();
    // Negative frame times count as zero, so the hidden time never runs backwards.
    m_hiddenSeconds = loading ? 0.0f : m_hiddenSeconds + (frameTime > 0.0f ? frameTime : 0.0f);
    if (FeLayoutSceneLinked* scene = m_scene.HasScene() ? m_scene.GetScene() : nullptr) {
        // The label length is in layout frames, so it is converted to seconds to compare with the
        // hidden time.
        const zk_float32 section =
            FrontendEx::SceneObjProxy(&m_scene).Frame.GetLabelLength(FeSceneBase::kLabelDisappear) * kLayoutFrameSeconds;
        const bool disappearing = scene->IsCurrentLabel(FeSceneBase::kLabelDisappear) &&
                                  scene->IsPlayingLabel(FeSceneBase::kLabelDisappear) && m_hiddenSeconds < section;
        scene->SetDrawSuppression(loading || disappearing ? 0 : 1);
    }
    FrontendEx::SceneObjProxy spinner(&m_scene, {kSpinner});
    const zk_float32 length = spinner.Frame.GetLabelLength(spinner.Frame.GetCurrentAnimation());
    // A missing or empty animation has no length to wrap by; fmod with zero would give NaN, so the
    // spinner is left as it is.
    if (length > FeNowLoadingGroups::kEpsilon) {
        // A frame time of several lengths still lands inside one turn.
        zk_float32 time = std::fmod(m_spinTime + frameTime, length);
        if (!std::isfinite(time)) time = 0.0f;
        // The remainder keeps the sign of its input: with length 2, a spin time of 0.5 and a frame
        // time of -1 give -0.5, which becomes 1.5.
        if (time < 0.0f) time += length;
        m_spinTime = time;
        spinner.Frame.SetFrame(m_spinTime, 0);
    }
}
