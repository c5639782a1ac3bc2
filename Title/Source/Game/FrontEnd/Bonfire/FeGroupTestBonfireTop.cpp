/*
 * Supplies the tabs, paths and drawing that the tabbed group base works with, and ties a set of
 * front-end holds to the time the menu is open. Setup binds m_layout and makes the tab buttons,
 * and ReleaseItems undoes both. OnOpen stores the manager in m_lockedManager, and from then on a
 * non-null pointer means the holds are taken: Update uses it to take some of them again, OnClose
 * to let them go. Drawing is skipped while m_layout has no scene, but the holds and the save
 * request do not depend on it.
 */
#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireTop.h"

#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireWarehouse.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

namespace FeGroupTestBonfireTopDetail {

constexpr zk_int32 kBonfireCategory = 11;
constexpr zk_int32 kBonfireNameCategory = 18;
// One help title serves all four tabs; only the help text differs from tab to tab.
constexpr zk_int32 kHelpTitle = 19903;

#ifndef NDEBUG
typedef FeFunctorJobCreator<JOB_CREATOR_MEMFUN_ARG0<FeGroupTestBonfireTop, void>> RequestCreator;
// The leading digit of each text matches the action number its request sends.
const zk_wchar kFirstOfferingText[] = u"１：再生の種火";
const zk_wchar kSecondOfferingText[] = u"２：人間の像";
const zk_wchar kThirdOfferingText[] = u"３：竜の脂粉";
#endif

}  // namespace FeGroupTestBonfireTopDetail

FeGroupTestBonfireTop::FeGroupTestBonfireTop(FeGroupBase* target) : m_target(target) {
    // The cursor stops at the first and the last tab.
    SetFlags(GetFlags() | kFlagClamp);
    // The base gets the address of the holder, not a scene. Setup can therefore put another scene
    // into m_layout without telling the base again.
    SetTabScene(&m_layout);
}

// Done here because m_layout is destroyed before the base destructor runs, and the tab buttons
// should go while it still exists.
FeGroupTestBonfireTop::~FeGroupTestBonfireTop() { FexTabbedGroup::ReleaseItems(nullptr); }

void FeGroupTestBonfireTop::BuildTabs(TabList& tabs) {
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
    // The index decides what a tab leads to: 0 gets the target page, 3 gets the creator where the
    // test list exists, and 1 and 2 get neither. Reordering the rows therefore also changes which
    // entry opens what.
    for (zk_int32 i = 0; i < kTabCount; ++i) {
        ZKUT::ZKReferencePointer<FeJobCreator> creator;
        if (i == 3 && kHasTestOfferingList) {
            // Made once: the list is rebuilt on every help refresh.
            if (!m_offeringListCreator)
                m_offeringListCreator = MakeFunctorJobCreator(
                    JOB_CREATOR_MEMFUN_ARG0<FeGroupTestBonfireTop, ZKUT::ZKReferencePointer<FeJob>>{
                        &FeGroupTestBonfireTop::MakeTestOfferingListJob, this});
            creator = m_offeringListCreator;
        }
        // The label path is relative to the tab container; GetLabelPath puts the window and
        // container in front of it.
        tabs.push_back(FrontendEx::FexTextTab(
            FrontendEx::ComponentPath{rows[i].button}, FrontendEx::ComponentPath{rows[i].label, 3010000, 99990002},
            i == 0 ? m_target : nullptr, FeTextId{kBonfireCategory, rows[i].text},
            FeTextId{kBonfireCategory, kHelpTitle}, FeTextId{kBonfireCategory, rows[i].help}, creator));
    }
}

bool FeGroupTestBonfireTop::GetHeaderParts(FrontendEx::ComponentPath (&parts)[2]) const {
    FeTestBonfireWarehouse::BindHeaderParts(parts);
    return true;
}

FrontendEx::ComponentPath FeGroupTestBonfireTop::GetTitlePath() {
    return FrontendEx::ComponentPath{kWindowPart, 3010008, 99990001, FrontendEx::SceneObjProxy::kCaptionId};
}

FrontendEx::ComponentPath FeGroupTestBonfireTop::GetLabelPath(const FrontendEx::FexTextTab& tab) {
    FrontendEx::ComponentPath path{kWindowPart, kTabContainer};
    const FrontendEx::ComponentPath& label = tab.GetSecondPath();
    // Appends the tab's own ids one at a time. For the first tab the result is 3010009, 3010007,
    // 3010020, 3010000, 99990002.
    for (zk_uint32 i = 0; i < label.GetCount(); ++i) path = FrontendEx::ComponentPath::Append(path, label.GetIds()[i]);
    return path;
}

void FeGroupTestBonfireTop::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    // Buttons from an earlier set-up are released before the scene changes, so calling Setup again
    // does not leave them on the old one.
    FexTabbedGroup::ReleaseItems(nullptr);
    m_layout.SetScene(layout);
    // A null layout leaves the menu unbound and without buttons; the old scene has already been
    // dropped by then.
    if (layout == nullptr) return;
    FrontendEx::SceneObjProxy(&m_layout, FrontendEx::ComponentPath{kWindowPart})
        .Frame.PlayAnimation(FeSceneBase::kLabelRest, 0, 0.0f);
    CreateTabButtons(allocator, FrontendEx::SceneObjProxy(&m_layout, FrontendEx::ComponentPath{kWindowPart, kTabContainer}));
}

void FeGroupTestBonfireTop::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    // The buttons go first, while m_layout still holds the scene they were made on.
    FexTabbedGroup::ReleaseItems(allocator);
    m_layout.SetScene(nullptr);
}

void FeGroupTestBonfireTop::DrawTitle() {
    using namespace FeGroupTestBonfireTopDetail;
    if (m_layout.GetScene() == nullptr) return;
    const zk_int32 bonfire = m_warehouse != nullptr ? m_warehouse->GetBonfireId() : 0;
    FrontendEx::SceneObjProxy(&m_layout, GetTitlePath()).Text.SetTextId(FeTextId{kBonfireNameCategory, bonfire});
}

void FeGroupTestBonfireTop::Update(zk_float32 frameTime, const FeMenuInput& input) {
    FrontendEx::FexMenuWindow* window = GetMenuWindow();
    // True when the window is a different group from this one and has something other than this
    // menu on top.
    const bool childOpen = window != this && window->GetTopGroup() != this;
    // A page opened from a tab (the level-up page) lets the in-menu flag and the operators go
    // when it closes, while this menu is still open: back on top, it takes them again.
    if (m_lockedManager != nullptr && !childOpen && IsActiveNext() && !m_lockedManager->IsSoulDisplayForced()) {
        // The cleared flag is the sign that a page let things go. Setting it again makes the test
        // fail on the next frame, so the operators are suspended once per return and not once per
        // frame. The control hold and the menu-open lock are not touched here.
        m_lockedManager->SuspendOperators();
        m_lockedManager->SetSoulDisplayForced(true);
    }
    FexTabbedGroup::Update(frameTime, input);
}

// What the menu holds is taken once per opening and let go by the close that ends it, so
// reopening the menu never leaves a hold or a lock behind.
void FeGroupTestBonfireTop::OnOpen() {
    if (m_layout.GetScene() != nullptr)
        FrontendEx::SceneObjProxy(&m_layout, FrontendEx::ComponentPath{kWindowPart})
            .Frame.PlayAnimation(FeSceneBase::kLabelAppear, 0, 0.0f);
    RefreshHelp();
    DrawTitle();
    // The animation, help and title above are repeated on every call, but the holds below are
    // taken only if none are recorded. A second lock here would have no matching release, since
    // OnClose releases one.
    if (m_lockedManager != nullptr) return;
    m_lockedManager = GetMenuWindow()->GetFrontEndManager();
    // Without a manager the pointer stays null, so OnClose has nothing to give back.
    if (m_lockedManager == nullptr) return;
    m_controlHold.Set(m_lockedManager, kControlHold, true);
    m_lockedManager->AddMenuOpenLock();
    m_lockedManager->SuspendOperators();
    m_lockedManager->SetSoulDisplayForced(true);
}

void FeGroupTestBonfireTop::OnClose() {
    FexTabbedGroup::OnClose();
    if (m_layout.GetScene() != nullptr)
        FrontendEx::SceneObjProxy(&m_layout, FrontendEx::ComponentPath{kWindowPart})
            .Frame.PlayAnimation(FeSceneBase::kLabelDisappear, 0, 0.0f);
    // Gives back to the stored manager, the one the holds came from, and does not ask the window
    // for its present one.
    if (m_lockedManager != nullptr) {
        m_controlHold.Set(m_lockedManager, kControlHold, false);
        m_lockedManager->ReleaseMenuOpenLock();
        m_lockedManager->SetSoulDisplayForced(false);
        m_lockedManager->ResumeOperators();
    }
    // Clearing the pointer lets the next OnOpen take the holds again and keeps a second OnClose
    // from releasing them twice.
    m_lockedManager = nullptr;
    // Requested on every close, even when no manager was held.
    GetFeBonfireMenuWorld()->RequestSave(kMenuSaveCode);
}

#ifndef NDEBUG
// Test builds only: each command sets its request at once, without an item or a check.
ZKUT::ZKReferencePointer<FeJob> FeGroupTestBonfireTop::MakeTestOfferingListJob() {
    using namespace FeGroupTestBonfireTopDetail;
    // Asked once per build of the list, so all three commands agree on whether they can run.
    const bool bonfires = GetFeBonfireMenuWorld()->HasBonfireManager();
    const struct {
        const zk_wchar* text;
        void (FeGroupTestBonfireTop::*request)();
    } commands[3] = {{kFirstOfferingText, &FeGroupTestBonfireTop::RequestFirstOffering},
                     {kSecondOfferingText, &FeGroupTestBonfireTop::RequestSecondOffering},
                     {kThirdOfferingText, &FeGroupTestBonfireTop::RequestThirdOffering}};
    FrontendEx::FexCommandSelectSetup setup(GetMenuWindow(), FrontendEx::FexMenuMode());
    setup.GetSettings().initialCursor = -1;
    for (const auto& command : commands) {
        // Without a bonfire manager a command has nothing to run.
        ZKUT::ZKReferencePointer<FeJobCreator> creator;
        if (bonfires)
            creator = FeNewDynamic<RequestCreator>(JOB_CREATOR_MEMFUN_ARG0<FeGroupTestBonfireTop, void>{command.request, this});
        // The command is added even with an empty creator, so the list has three entries either
        // way. A filled creator carries this menu's plain pointer, so the menu must still exist
        // when the command is run.
        setup.AddCommand(command.text, creator);
    }
    // The result of Build lives until the end of the statement, so the pointer from Get is still
    // valid when the FeJob reference is made from it.
    return ZKUT::ZKReferencePointer<FeJob>(setup.Build().Get());
}

void FeGroupTestBonfireTop::RequestFirstOffering() { GetFeBonfireMenuWorld()->RequestAction(1, 0); }
void FeGroupTestBonfireTop::RequestSecondOffering() { GetFeBonfireMenuWorld()->RequestAction(2, 0); }
void FeGroupTestBonfireTop::RequestThirdOffering() { GetFeBonfireMenuWorld()->RequestAction(3, 0); }
#else
// Must exist in this build too: BuildTabs still names its address inside a plain if, which has to
// compile although kHasTestOfferingList is false and the branch is not taken.
ZKUT::ZKReferencePointer<FeJob> FeGroupTestBonfireTop::MakeTestOfferingListJob() {
    return ZKUT::ZKReferencePointer<FeJob>();
}
#endif
