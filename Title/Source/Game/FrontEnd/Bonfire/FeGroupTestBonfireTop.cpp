#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireTop.h"

#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireWarehouse.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

namespace FeGroupTestBonfireTopDetail {

constexpr zk_int32 kBonfireCategory = 11;
constexpr zk_int32 kBonfireNameCategory = 18;
constexpr zk_int32 kHelpTitle = 19903;
constexpr zk_int32 kCursorSound = 1;

#ifndef NDEBUG
typedef FeFunctorJobCreator<JOB_CREATOR_MEMFUN_ARG0<FeGroupTestBonfireTop, void>> RequestCreator;
const zk_wchar kFirstOfferingText[] = u"１：再生の種火";
const zk_wchar kSecondOfferingText[] = u"２：人間の像";
const zk_wchar kThirdOfferingText[] = u"３：竜の脂粉";
#endif

}  // namespace FeGroupTestBonfireTopDetail

zk_int32 FeGroupTestBonfireTop::BuildTabs(FeTestBonfireTab (&tabs)[kTabCount]) const {
    using namespace FeGroupTestBonfireTopDetail;
    const struct {
        zk_uint32 button;
        zk_uint32 label;
        zk_int32 text;
        zk_int32 help;
    } rows[kTabCount] = {{3010006, 3010020, 10100, 19004},
                         {3010004, 3010018, 10102, 19000},
                         {3010003, 3010017, 10103, 19002},
                         {3010002, 3010016, 10104, 19003}};
    for (zk_int32 i = 0; i < kTabCount; ++i) {
        FeTestBonfireTab& tab = tabs[i];
        tab.buttonPart = rows[i].button;
        tab.labelPath = FrontendEx::ComponentPath{rows[i].label, 3010000, 99990002};
        tab.label = FeTextId{kBonfireCategory, rows[i].text};
        tab.help[0] = FeTextId{kBonfireCategory, kHelpTitle};
        tab.help[1] = FeTextId{kBonfireCategory, rows[i].help};
        tab.target = i == 0 ? m_target : nullptr;
        tab.makesJob = i == 3 && kHasTestOfferingList;
    }
    return kTabCount;
}

FeGroupTestBonfireTop::~FeGroupTestBonfireTop() { DestroyButtons(); }

FrontendEx::ComponentPath FeGroupTestBonfireTop::GetTitlePath() {
    return FrontendEx::ComponentPath{kWindowPart, 3010008, 99990001, FrontendEx::SceneObjProxy::kCaptionId};
}

FrontendEx::ComponentPath FeGroupTestBonfireTop::GetButtonPath(const FeTestBonfireTab& tab) {
    return FrontendEx::ComponentPath{kWindowPart, kTabContainer, tab.buttonPart};
}

FrontendEx::ComponentPath FeGroupTestBonfireTop::GetLabelPath(const FeTestBonfireTab& tab) {
    FrontendEx::ComponentPath path{kWindowPart, kTabContainer};
    for (zk_uint32 i = 0; i < tab.labelPath.GetCount(); ++i) path = FrontendEx::ComponentPath::Append(path, tab.labelPath.GetIds()[i]);
    return path;
}

void FeGroupTestBonfireTop::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    DestroyButtons();
    m_layout.SetScene(layout);
    if (layout == nullptr) return;
    FrontendEx::SceneObjProxy(&m_layout, FrontendEx::ComponentPath{kWindowPart})
        .Frame.PlayAnimation(FeSceneBase::kLabelRest, 0, 0.0f);
    FeTestBonfireTab tabs[kTabCount];
    const zk_int32 count = BuildTabs(tabs);
    for (zk_int32 n = 0; n < count; ++n) {
        const FrontendEx::SceneObjProxy label(&m_layout, GetLabelPath(tabs[n]));
        if (tabs[n].label.id != 0) label.Text.SetTextId(tabs[n].label);
        FeComponentBase* part = FrontendEx::SceneObjProxy(&m_layout, GetButtonPath(tabs[n])).Get();
        if (part == nullptr || allocator == nullptr) continue;
        m_buttons[n] = FeObjectBase::Create<FeObjectButtonEx>(allocator, n, 0u, static_cast<zk_uint32>(n), nullptr, part,
                                                              nullptr, nullptr, nullptr);
        if (m_buttons[n] == nullptr) continue;
        m_buttonHeap = allocator;
        m_buttons[n]->SetButtonFlags(kTabButtonFlags);
        m_buttons[n]->SetState(FeObjectBase::kStateHidden);
    }
}

void FeGroupTestBonfireTop::DestroyButtons() {
    for (FeObjectButtonEx*& button : m_buttons) {
        if (button != nullptr && m_buttonHeap != nullptr) FeObjectBase::Destroy(m_buttonHeap, button);
        button = nullptr;
    }
    m_buttonHeap = nullptr;
}

void FeGroupTestBonfireTop::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    (void)allocator;
    DestroyButtons();
    m_layout.SetScene(nullptr);
}

void FeGroupTestBonfireTop::DrawTabs() {
    using namespace FeGroupTestBonfireTopDetail;
    if (m_layout.GetScene() == nullptr) return;
    FeTestBonfireTab tabs[kTabCount];
    BuildTabs(tabs);
    const FeTestBonfireTab& tab = tabs[m_current];
    if (tab.help[0].id != 0 || tab.help[1].id != 0) {
        FrontendEx::ComponentPath headers[2];
        FeTestBonfireWarehouse::BindHeaderParts(headers);
        for (zk_int32 i = 0; i < 2; ++i) FrontendEx::SceneObjProxy(&m_layout, headers[i]).Text.SetTextId(tab.help[i]);
    }
    const zk_int32 bonfire = m_warehouse != nullptr ? m_warehouse->GetBonfireId() : 0;
    FrontendEx::SceneObjProxy(&m_layout, GetTitlePath()).Text.SetTextId(FeTextId{kBonfireNameCategory, bonfire});
    const FeMenuInput none;
    for (zk_int32 n = 0; n < kTabCount; ++n) {
        if (m_buttons[n] == nullptr) continue;
        m_buttons[n]->SetState(n == m_current ? FeObjectBase::kStateFocused : FeObjectBase::kStateNormal);
        m_buttons[n]->Update(0.0f, none);
    }
}

zk_int32 FeGroupTestBonfireTop::HitTab(zk_float32 x, zk_float32 y) {
    if (m_layout.GetScene() == nullptr) return -1;
    FeTestBonfireTab tabs[kTabCount];
    const zk_int32 count = BuildTabs(tabs);
    for (zk_int32 n = 0; n < count; ++n)
        if (FrontendEx::SceneObjProxy(&m_layout, GetButtonPath(tabs[n])).HitTest(x, y)) return n;
    return -1;
}

void FeGroupTestBonfireTop::Update(zk_float32 frameTime, const FeMenuInput& input) {
    using namespace FeGroupTestBonfireTopDetail;
    const bool pointer =
        (input.pressed & FeInputBit::kPointerButton1) != 0 || (input.held & FeInputBit::kPointerMoved) != 0;
    const bool childOpen = m_window != nullptr && m_window->GetTopGroup() != this;
    // A page opened from a tab (the level-up page) lets the in-menu flag and the operators go
    // when it closes, while this menu is still open: back on top, it takes them again.
    if (m_lockedManager != nullptr && !childOpen && IsActiveNext() && !m_lockedManager->IsSoulDisplayForced()) {
        m_lockedManager->SuspendOperators();
        m_lockedManager->SetSoulDisplayForced(true);
    }
    FeMenuInput passed = input;
    if (pointer && IsActiveNext() && !childOpen) {
        // A click counts as a move: it never reaches the decide.
        passed.pressed &= ~FeInputBit::kPointerButton1;
        const zk_int32 tab = HitTab(input.pointerX, input.pointerY);
        if (tab >= 0 && tab != m_current) {
            m_current = tab;
            RequestCommandSound(FeCommandSE{kCursorSound, FeCommandSE::kTablePriority});
            DrawTabs();
        }
    }
    FeGroupBase::Update(frameTime, passed);
}

void FeGroupTestBonfireTop::OnDirection(const FeMenuInput& input) {
    const zk_int32 before = m_current;
    if ((input.repeat & FeInputBit::kLeft) && m_current > 0) --m_current;
    if ((input.repeat & FeInputBit::kRight) && m_current < kTabCount - 1) ++m_current;
    if (m_current != before) DrawTabs();
}

void FeGroupTestBonfireTop::OnDecide() {
    FeTestBonfireTab tabs[kTabCount];
    BuildTabs(tabs);
    const FeTestBonfireTab& tab = tabs[m_current];
    if (tab.makesJob && m_window != nullptr && m_window->GetModalJob() == nullptr) {
        m_window->SetModalJob(MakeTestOfferingListJob());
        return;
    }
    if (tab.target != nullptr && m_window != nullptr) m_window->PushGroup(tab.target);
}

// What the menu holds is taken once per opening and let go by the close that ends it, so
// reopening the menu never leaves a hold or a lock behind.
void FeGroupTestBonfireTop::OnOpen() {
    if (m_layout.GetScene() != nullptr)
        FrontendEx::SceneObjProxy(&m_layout, FrontendEx::ComponentPath{kWindowPart})
            .Frame.PlayAnimation(FeSceneBase::kLabelAppear, 0, 0.0f);
    DrawTabs();
    if (m_lockedManager != nullptr || m_window == nullptr) return;
    m_lockedManager = m_window->GetFrontEndManager();
    if (m_lockedManager == nullptr) return;
    m_controlHold.Set(m_lockedManager, kControlHold, true);
    m_lockedManager->AddMenuOpenLock();
    m_lockedManager->SuspendOperators();
    m_lockedManager->SetSoulDisplayForced(true);
}

void FeGroupTestBonfireTop::OnClose() {
    if (m_layout.GetScene() != nullptr)
        FrontendEx::SceneObjProxy(&m_layout, FrontendEx::ComponentPath{kWindowPart})
            .Frame.PlayAnimation(FeSceneBase::kLabelDisappear, 0, 0.0f);
    if (m_lockedManager != nullptr) {
        m_controlHold.Set(m_lockedManager, kControlHold, false);
        m_lockedManager->ReleaseMenuOpenLock();
        m_lockedManager->SetSoulDisplayForced(false);
        m_lockedManager->ResumeOperators();
    }
    m_lockedManager = nullptr;
    GetFeBonfireMenuWorld()->RequestSave(kMenuSaveCode);
}

#ifndef NDEBUG
// Test builds only: each command sets its request at once, without an item or a check.
ZKUT::ZKReferencePointer<FeJob> FeGroupTestBonfireTop::MakeTestOfferingListJob() {
    using namespace FeGroupTestBonfireTopDetail;
    if (m_window == nullptr) return ZKUT::ZKReferencePointer<FeJob>();
    const bool bonfires = GetFeBonfireMenuWorld()->HasBonfireManager();
    const struct {
        const zk_wchar* text;
        void (FeGroupTestBonfireTop::*request)();
    } commands[3] = {{kFirstOfferingText, &FeGroupTestBonfireTop::RequestFirstOffering},
                     {kSecondOfferingText, &FeGroupTestBonfireTop::RequestSecondOffering},
                     {kThirdOfferingText, &FeGroupTestBonfireTop::RequestThirdOffering}};
    FrontendEx::FexCommandSelectSetup setup(m_window, FrontendEx::FexMenuMode());
    setup.GetSettings().initialCursor = -1;
    for (const auto& command : commands) {
        // Without a bonfire manager a command has nothing to run.
        ZKUT::ZKReferencePointer<FeJobCreator> creator;
        if (bonfires)
            creator = FeNewDynamic<RequestCreator>(JOB_CREATOR_MEMFUN_ARG0<FeGroupTestBonfireTop, void>{command.request, this});
        setup.AddCommand(command.text, creator);
    }
    return ZKUT::ZKReferencePointer<FeJob>(setup.Build().Get());
}

void FeGroupTestBonfireTop::RequestFirstOffering() { GetFeBonfireMenuWorld()->RequestAction(1, 0); }
void FeGroupTestBonfireTop::RequestSecondOffering() { GetFeBonfireMenuWorld()->RequestAction(2, 0); }
void FeGroupTestBonfireTop::RequestThirdOffering() { GetFeBonfireMenuWorld()->RequestAction(3, 0); }
#else
ZKUT::ZKReferencePointer<FeJob> FeGroupTestBonfireTop::MakeTestOfferingListJob() {
    return ZKUT::ZKReferencePointer<FeJob>();
}
#endif
