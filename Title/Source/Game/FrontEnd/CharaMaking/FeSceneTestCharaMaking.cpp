/*
 * Puts either the top page or the name entry on the scene as its modal job, using pages the
 * warehouse owns. The pages' layout holder is refilled from the current layout scene on each
 * opening and update and emptied on close and detach, so it does not keep a layout scene that is
 * going away.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeSceneTestCharaMaking.h"

#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"

// m_block points into m_warehouse, so m_warehouse has to stay declared before it.
FeSceneTestCharaMaking::FeSceneTestCharaMaking(ZKKR::ZKAllocator* allocator, FeManager* manager)
    : m_warehouse(this, allocator, manager), m_block(&m_warehouse.GetGroupBlock()) {
    SetInputReader(&m_warehouse);
    // The dialogs run on the top page's window: it answers to the same manager.
    if (manager != nullptr) {
        SetFrontEndManager(manager);
        if (FrontendEx::FexMenuWindow* window = m_warehouse.GetTopPageWindow()) window->SetFrontEndManager(manager);
    }
}

FeSceneTestCharaMaking::~FeSceneTestCharaMaking() {
    // The page's job refers to the pages: it goes before the warehouse does.
    ClearModalJob();
    ClearParallelJob();
}

void FeSceneTestCharaMaking::Close() {
    FeSceneBase::Close();
    m_block->holder.SetScene(nullptr);
}

void FeSceneTestCharaMaking::OnDetach(ZKKR::ZKAllocator* allocator) {
    m_block->holder.SetScene(nullptr);
    FeSceneBase::OnDetach(allocator);
}

// The holder is refreshed ahead of the base update, so whatever the base steps finds this frame's
// layout scene.
void FeSceneTestCharaMaking::Update(zk_float32 dt) {
    m_block->holder.SetScene(GetLayoutScene());
    FrontendEx::FexScene::Update(dt);
}

void FeSceneTestCharaMaking::OpenTopPage() {
    m_block->holder.SetScene(GetLayoutScene());
    SetModalJob(FeNewDynamic<FrontendEx::FexGroupExecJob>(this, m_warehouse.GetTopPage()));
    ResetScene();
}

void FeSceneTestCharaMaking::OpenNameEntry() {
    m_block->holder.SetScene(GetLayoutScene());
    SetModalJob(FeNewDynamic<FrontendEx::FexGroupExecJob>(this, m_warehouse.GetNameEntryPage()));
}

bool FeSceneTestCharaMaking::IsBusy() const { return GetModalJob() != nullptr || m_warehouse.IsTopPageActive(); }
