/*
 * Drives the tab page of character making from opening to finish. Deciding on a tab installs its
 * menu job as the modal job, while Update lets the player turn the preview or start the finish
 * job. m_timer gates both: it holds the delay set by BeginFinish and a hold-off after the front
 * end was busy. Once BeginFinish has set m_finishing, the tabs get no more input, and HandleInput
 * closes the page when the preview is ready and the timer has run out. OnOpen begins the menu-mode
 * scope; OnClose ends it and hands the preview and parameters to the player.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingTop.h"

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingCmdList.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingWarehouse.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeSceneTestCharaMaking.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingEquipDisplay.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuide.h"
#include "Title/Source/Game/FrontEnd/Ex/FexTextTab.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

using FrontendEx::ComponentPath;
using FrontendEx::SceneObjProxy;

namespace FeGroupCharaMakingTopDetail {

typedef ZKUT::ZKReferencePointer<FeJob> (FeCharaMakingCmdList::*TabMenu)();

// One row per tab; the current item's id indexes the table directly, so the rows must stay in tab
// order.
struct TabRow {
    zk_int32 label;
    zk_int32 help;
    TabMenu menu;
};

constexpr zk_int32 kCategory = 3;
constexpr zk_int32 kKeyGuide = 10030100;
constexpr TabRow kTabs[FeGroupCharaMakingTop::kTabCount] = {
    {10010100, 10020100, &FeCharaMakingCmdList::MakeBaseMenuJob},
    {10010110, 10020110, &FeCharaMakingCmdList::MakeBodyMenuJob},
    {10010120, 10020120, &FeCharaMakingCmdList::MakeAppearanceMenuJob},
    {10010130, 10020130, &FeCharaMakingCmdList::MakeFaceMenuJob},
};
constexpr zk_uint32 kFirstTabText = 99992608;
// Button and text parts both count up with the tab: tab 2 has text part 99992610 and button part
// 99992002.
constexpr zk_uint32 kFirstTabButton = 99992000;
constexpr zk_uint32 kKeyGuideLines[3] = {99992544, 9010003, 9010165};
constexpr zk_uint32 kFirstLine = 9010163;
constexpr zk_uint32 kSecondLine = 9010164;
constexpr zk_uint32 kFirstAnimatedPart = 99992544;
constexpr zk_uint32 kAnimatedPartCount = 32;
// Above this the finish delay still counts down.
constexpr zk_float32 kTimerEpsilon = -1.1920929e-7f;

}  // namespace FeGroupCharaMakingTopDetail


FeGroupCharaMakingTop::FeGroupCharaMakingTop(FeCharaMakingWarehouse* warehouse, FrontendEx::FexLayoutSceneProxy* layout)
    : m_warehouse(warehouse), m_layout(layout), m_leftList(warehouse, layout) {
    using namespace FeGroupCharaMakingTopDetail;
    m_leftList.SetParent(this);
}

FeGroupCharaMakingTop::~FeGroupCharaMakingTop() {
    // A page torn down while open (the operator stopped) still gives its menu mode back.
    if (m_scope.active != 0) m_scope.End(FrontEndManager());
    m_job.Reset();
}

SceneObjProxy FeGroupCharaMakingTop::At(const ComponentPath& path) const {
    using namespace FeGroupCharaMakingTopDetail;
    return SceneObjProxy(m_layout, path);
}

FeCharaMakingCmdList* FeGroupCharaMakingTop::CmdList() const {
    using namespace FeGroupCharaMakingTopDetail;
    return m_warehouse != nullptr ? &m_warehouse->GetCmdList() : nullptr;
}

FeManager* FeGroupCharaMakingTop::FrontEndManager() const {
    FeCharaMakingCmdList* list = CmdList();
    // The command list's manager is used whenever there is a list, even if it is null;
    // IsFrontEndBusy takes null as not busy.
    return list != nullptr ? list->GetFrontEndManager() : GetFeManager();
}

bool FeGroupCharaMakingTop::IsFrontEndBusy() const {
    const FeManager* manager = FrontEndManager();
    return manager != nullptr && manager->IsFrontendBusy();
}

zk_float32 FeGroupCharaMakingTop::GetTurnStep() {
    using namespace FeGroupCharaMakingTopDetail;
    return s_turnStep;
}

ZKUT::ZKReferencePointer<FeJob> FeGroupCharaMakingTop::MakeTabJob(zk_int32 tab) {
    using namespace FeGroupCharaMakingTopDetail;
    FeCharaMakingCmdList* list = CmdList();
    if (list == nullptr || tab < 0 || tab >= kTabCount) return ZKUT::ZKReferencePointer<FeJob>();
    // Wraps the table's member function and the list pointer in a creator instead of calling the
    // function here, so the list has to outlive the job.
    return MakeDynamicCreateJob(MakeFunctorJobCreator(
        JOB_CREATOR_MEMFUN_ARG0<FeCharaMakingCmdList, ZKUT::ZKReferencePointer<FeJob>>{kTabs[tab].menu, list}));
}

void FeGroupCharaMakingTop::BuildTabs() {
    using namespace FeGroupCharaMakingTopDetail;
    if (GetItemCount() > 0) return;
    m_allocator = m_warehouse != nullptr ? m_warehouse->GetAllocator() : nullptr;
    if (m_allocator == nullptr) return;
    const SceneObjProxy root(m_layout, ComponentPath{kTabRootPart});
    FeObjectBase* items[kTabCount] = {};
    zk_int32 made = 0;
    for (zk_int32 tab = 0; tab < kTabCount; ++tab) {
        const FrontendEx::FexTextTab tabText(ComponentPath{kFirstTabButton + static_cast<zk_uint32>(tab)},
                                          ComponentPath{kFirstTabText + static_cast<zk_uint32>(tab),
                                                        SceneObjProxy::kCaptionId},
                                          nullptr, FeTextId{kCategory, kTabs[tab].label},
                                          FeTextId{kCategory, kKeyGuide}, FeTextId{kCategory, kTabs[tab].help});
        FeObjectButtonEx* button = FrontendEx::FexTabButtonSource::CreateButton(m_allocator, root, tab, tabText);
        // A button that could not be made is skipped without renumbering the others: if tab 1
        // fails, the items left are tabs 0, 2 and 3.
        if (button != nullptr) items[made++] = button;
    }
    if (!BuildItems(m_allocator, items, made) && GetItemCount() == 0)
        for (zk_int32 i = 0; i < made; ++i) FeObjectBase::Destroy(m_allocator, items[i]);
}

void FeGroupCharaMakingTop::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    using namespace FeGroupCharaMakingTopDetail;
    FexGroupList::ReleaseItems(allocator != nullptr ? allocator : m_allocator);
}

void FeGroupCharaMakingTop::OnOpenBegin() {
    using namespace FeGroupCharaMakingTopDetail;
    // The tabs have to exist before SelectCurrentItem. The preview image starts hidden and
    // HandleInput shows it once there is a texture.
    BuildTabs();
    At({kPreviewImagePart}).Visible.SetVisible(false);
    At({kFramePart}).Frame.PlayAnimation(101, 1, 0.0f);
    SelectCurrentItem();
}

void FeGroupCharaMakingTop::OnFirstOpen() {
    using namespace FeGroupCharaMakingTopDetail;
    if (FeCharaMakingCmdList* list = CmdList()) list->SnapshotAndClearParams();
    // Covers the 32 consecutive parts 99992544 to 99992575.
    for (zk_uint32 i = 0; i < kAnimatedPartCount; ++i) At({kFirstAnimatedPart + i}).Frame.PlayAnimation(101, 1, 0.0f);
    At({kFramePart}).Frame.PlayAnimation(102, 0, 0.0f);
    m_finishing = 0;
}

void FeGroupCharaMakingTop::OnOpen() {
    using namespace FeGroupCharaMakingTopDetail;
    if (m_warehouse != nullptr) m_warehouse->GetPreview().Initialise();
    m_scope.Begin(FrontEndManager());
}

void FeGroupCharaMakingTop::OnDecide() {
    using namespace FeGroupCharaMakingTopDetail;
    // HandleInput calls this for a click and then passes the same input to the list; this check
    // keeps a second decide from replacing the job just set.
    if (GetModalJob() != nullptr) return;
    const zk_int32 tab = GetCurrentItemId();
    ZKUT::ZKReferencePointer<FeJob> job = MakeTabJob(tab);
    if (job) SetModalJob(job);
    PlaySoundNumber(kSoundDecide);
}

void FeGroupCharaMakingTop::OnClose() {
    using namespace FeGroupCharaMakingTopDetail;
    FexGroupList::OnClose();
    if (m_warehouse != nullptr && m_warehouse->GetScene() != nullptr) m_warehouse->GetScene()->Close();
    m_scope.End(FrontEndManager());
    if (m_warehouse != nullptr) {
        m_warehouse->GetPreview().CommitToPlayer();
        m_warehouse->GetCmdList().ApplyToPlayer();
        // The page's HandleInput is what updates this display, so it is closed along with the
        // page.
        if (FeGroupCharaMakingEquipDisplay* display = m_warehouse->GetGroupBlock().equipDisplay)
            if (display->IsActiveNext()) display->Close();
    }
}

void FeGroupCharaMakingTop::BeginFinish() {
    using namespace FeGroupCharaMakingTopDetail;
    if (m_warehouse != nullptr) m_warehouse->GetPreview().SetPreviewFlag(0, 0);
    m_finishing = 1;
    m_timer = kFinishDelay;
}

void FeGroupCharaMakingTop::ShowHelp(const FrontendEx::FexKeyGuide& help) {
    using namespace FeGroupCharaMakingTopDetail;
    const SceneObjProxy lines(m_layout, ComponentPath{kKeyGuideLines[0], kKeyGuideLines[1], kKeyGuideLines[2]});
    lines.Child({kFirstLine}).SetCaption(help.GetFirst().c_str());
    lines.Child({kSecondLine}).SetCaption(help.GetSecond().c_str());
}

void FeGroupCharaMakingTop::Turn(zk_float32 frameTime) {
    using namespace FeGroupCharaMakingTopDetail;
    // The first call fixes the step for later ones: with a first frame of 0.02 s it stays 0.02 x
    // kTurnRate, whatever later frames take.
    if (!s_turnStepKnown) {
        s_turnStep = frameTime * kTurnRate;
        s_turnStepKnown = true;
    }
    if (m_warehouse == nullptr) return;
    const zk_uint32 held = m_warehouse->GetMenuInput().held;
    if (held & kTurnLeftBit) m_yaw -= s_turnStep;
    if (held & kTurnRightBit) m_yaw += s_turnStep;
    m_warehouse->GetPreview().SetYaw(0, m_yaw);
}

void FeGroupCharaMakingTop::StepFinishJob(zk_float32 frameTime) {
    using namespace FeGroupCharaMakingTopDetail;
    if (!m_job) return;
    // The extra reference keeps the job alive if its update clears or replaces m_job; the
    // comparison below then avoids dropping a newer job.
    ZKUT::ZKReferencePointer<FeJob> job = m_job;
    FeJobUpdateContext context;
    job->Update(frameTime, context);
    if (IsJobFinished(job->GetResult()) && m_job.Get() == job.Get()) m_job.Reset();
}

void FeGroupCharaMakingTop::Update(zk_float32 frameTime, const FeMenuInput& input) {
    using namespace FeGroupCharaMakingTopDetail;
    // The bound lies just below zero, so a timer at exactly 0 is taken down once more and ends
    // negative, as the checks for m_timer < 0 need. From 0.01 a frame of 0.02 s leaves -0.01, and
    // the next frame turns the preview.
    if (m_timer > kTimerEpsilon)
        m_timer -= frameTime;
    else
        Turn(frameTime);
    if (m_finishing != 0) {
        FexGroupList::Update(frameTime, FeMenuInput());
        return;
    }
    FexGroupList::Update(frameTime, input);
    // Set again on every busy frame, so turning and the finish button stay blocked until kBusyHold
    // has run out after the last one.
    if (IsFrontEndBusy()) m_timer = kBusyHold;
    const zk_uint32 pressed = m_warehouse != nullptr ? m_warehouse->GetMenuInput().pressed : 0;
    // The check on m_job keeps another press from starting a second finish job while one is under
    // way.
    if (m_timer < 0.0f && !m_job && (pressed & kFinishButton) != 0) {
        if (FeCharaMakingCmdList* list = CmdList()) m_job = list->MakeFinishJob();
    }
    StepFinishJob(frameTime);
}

void FeGroupCharaMakingTop::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    using namespace FeGroupCharaMakingTopDetail;
    FeGroupCharaMakingEquipDisplay* display =
        m_warehouse != nullptr ? m_warehouse->GetGroupBlock().equipDisplay : nullptr;
    if (display != nullptr && display->IsActiveNext()) {
        // The open display gets one button bit and the pointer positions; the other bits are left
        // to the tabs.
        FeMenuInput reduced;
        reduced.pressed = input.pressed & FeInputBit::kButton4000;
        reduced.repeat = input.repeat & FeInputBit::kButton4000;
        reduced.held = input.held & FeInputBit::kButton4000;
        reduced.pointerX = input.pointerX;
        reduced.pointerY = input.pointerY;
        reduced.pointerX2 = input.pointerX2;
        reduced.pointerY2 = input.pointerY2;
        display->Update(frameTime, reduced);
    }
    const SceneObjProxy image = At({kPreviewImagePart});
    if (m_finishing != 0) {
        image.Image.SetImage(nullptr, 0, 0);
        image.Visible.SetVisible(false);
        // Waits for both the preview and the delay; until then this branch repeats with the image
        // kept hidden.
        if (m_warehouse != nullptr && m_warehouse->GetPreview().IsReadyToFinish() && m_timer < 0.0f) Close();
        return;
    }
    // A click counts as decide on the current tab wherever the pointer is, and is taken before the
    // list handles the frame.
    if (!suspended && (input.pressed & FeInputBit::kPointerButton1) != 0) OnDecide();
    FexGroupList::HandleInput(frameTime, suspended, input);
    // The list may have closed the page in the call above, so the image is refreshed just for a
    // page that stays open; a null texture hides it.
    if (IsActiveNext() && m_warehouse != nullptr) {
        void* texture = m_warehouse->GetPreview().GetPreviewTexture(0);
        image.Image.SetImage(static_cast<Texture*>(texture), 0, 0);
        image.Visible.SetVisible(texture != nullptr);
    }
}
