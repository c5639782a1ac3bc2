#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireTop.h"

#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace FeGroupTestBonfireTopDetail {

constexpr zk_int32 kBonfireCategory = 11;
constexpr zk_int32 kHelpTitle = 19903;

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

void FeGroupTestBonfireTop::OnDirection(const FeMenuInput& input) {
    if ((input.repeat & FeInputBit::kLeft) && m_current > 0) --m_current;
    if ((input.repeat & FeInputBit::kRight) && m_current < kTabCount - 1) ++m_current;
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

// The lock is taken once per opening and let go by the close that ends it, so reopening the
// menu never leaves a lock behind.
void FeGroupTestBonfireTop::OnOpen() {
    if (m_lockedManager != nullptr || m_window == nullptr) return;
    m_lockedManager = m_window->GetFrontEndManager();
    if (m_lockedManager != nullptr) m_lockedManager->AddMenuOpenLock();
}

void FeGroupTestBonfireTop::OnClose() {
    if (m_lockedManager != nullptr) m_lockedManager->ReleaseMenuOpenLock();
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
