/*
 * Runs the top select as a modal job: RunTopSelect chains the two binder loads and the group's run
 * into one sequence. That job decides whether the menu counts as open, so closing the group and
 * dropping the job are separate steps.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeSceneInGame.h"

#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSceneInGameMenu.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FeSceneInGameRules {
constexpr zk_int32 kTextureBinder = 40;
constexpr zk_int32 kMenuBinder = 2;
}  // namespace FeSceneInGameRules

FeSceneInGame::FeSceneInGame(FeInGameMenuWarehouse* warehouse)
    : FrontendEx::FexScene(warehouse), m_warehouse(warehouse), m_topSelect(warehouse) {}

void FeSceneInGame::OnDetach(ZKKR::ZKAllocator* allocator) { m_topSelect.Teardown(allocator); }

bool FeSceneInGame::RunTopSelect() {
    using FeJobSequence::JobPointer;
    JobPointer textures;
    JobPointer menu;
    if (m_binderJobs != nullptr) {
        textures = m_binderJobs->MakeLoadJob(FeSceneInGameRules::kTextureBinder);
        menu = m_binderJobs->MakeLoadJob(FeSceneInGameRules::kMenuBinder);
    }
    JobPointer run = FeNewDynamic<FrontendEx::FexGroupExecJob>(this, &m_topSelect);
    if (run.Get() == nullptr) return false;
    ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence = FeJobSequence::Sequence(textures, menu, run);
    // Up to here the scene is unchanged, so a failure leaves any job it already had in place.
    if (sequence.Get() == nullptr) return false;
    SetModalJob(sequence);
    // The pages that step only while the menu is open step again from here.
    if (m_menu != nullptr) m_menu->SetMenuOpenFlag(true);
    return true;
}

void FeSceneInGame::CloseTopSelect() {
    // The check keeps a top select that never opened, or is already closing, from being closed
    // again.
    if (m_topSelect.IsActiveNext()) m_topSelect.Close();
}

void FeSceneInGame::EndTopSelectJob() {
    // Clearing the job alone would leave the group on the window.
    ClearModalJob();
    RemoveGroup(&m_topSelect);
}
