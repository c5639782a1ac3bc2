/*
 * Runs one NPC menu scene from opening to teardown. The open calls store what to show and meet in
 * StartScene, which makes the scene if none is up and gives its window a job. Update steps that
 * job until it has ended, then Unload destroys the scene; the request and choice stay in the
 * operator.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FeOperatorNpcMenu.h"

#include <new>

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

FeOperatorNpcMenu::FeOperatorNpcMenu(zk_int32* result, FeNpcMenuPageFactory* pages)
    : FeOperatorNpcMenuBase(result), m_pages(pages) {
    if (m_result != nullptr) *m_result = 0;
}

FeOperatorNpcMenu::~FeOperatorNpcMenu() { Unload(); }

void FeOperatorNpcMenu::Open(zk_int32 request, zk_int32 param) {
    (void)param;
    // The range is checked before the cast: 27 opens its entry, while -1 and 28 write 23 and leave
    // a scene that is already up untouched.
    if (request < 0 || request >= EventMenuContentTable::kCount) {
        if (m_result != nullptr) *m_result = FeWarehouseNpcMenu::kLeftWithoutChoice;
        return;
    }
    NpcMenuRequest menuRequest;
    NpcMenuRequest::Single(&menuRequest, static_cast<EventMenuContent>(request));
    OpenRequest(menuRequest);
}

void FeOperatorNpcMenu::OpenRequest(const NpcMenuRequest& menuRequest) {
    m_menuRequest = menuRequest;
    m_plural = tag_PLURSL_SELECT_MENU_PARAM();
    StartScene();
}

void FeOperatorNpcMenu::OpenPluralSelect(const tag_PLURSL_SELECT_MENU_PARAM& param) {
    // StartScene picks the paid choice when the request is empty, so an earlier request must not
    // stay here.
    m_menuRequest = NpcMenuRequest::GetDefault();
    m_plural = param;
    StartScene();
}

void FeOperatorNpcMenu::StartScene() {
    if (m_scene == nullptr) {
        ZKKR::ZKAllocator* heap = GetFeDynamicAllocator();
        void* block = heap != nullptr ? heap->Allocate(sizeof(FeSceneNpcMenu)) : nullptr;
        if (block == nullptr) return;
        m_sceneHeap = heap;
        m_scene = new (block) FeSceneNpcMenu(m_result, m_pages);
    }
    FeWarehouseNpcMenu& warehouse = m_scene->GetWarehouse();
    // The request goes in before the job is built, because BuildTalkJob may read its contents at
    // once.
    warehouse.SetRequest(m_menuRequest);
    m_scene->SetModalJob(m_menuRequest.IsEmpty() ? m_scene->BuildPluralSelectJob(m_plural) : warehouse.BuildTalkJob());
}

void FeOperatorNpcMenu::Update(zk_float32 dt) {
    if (m_scene == nullptr) return;
    // While a common window is up the menu waits for it: its jobs see it closed once it is.
    const FeManager* manager = m_scene->GetFrontEndManager();
    if (manager != nullptr && manager->IsFrontendBusy()) return;
    m_scene->Update(dt);
    // The window keeps a job that has ended: it is dropped here, and the scene with it.
    const FeJob* job = m_scene->GetModalJob();
    // An entry that only writes its result gives no job, so the scene goes on the next update that
    // gets this far.
    if (job == nullptr || IsJobFinished(job->GetResult())) Unload();
}

bool FeOperatorNpcMenu::IsOpen() const {
    if (m_scene == nullptr) return false;
    const FeJob* job = m_scene->GetModalJob();
    return job != nullptr && !IsJobFinished(job->GetResult());
}

void FeOperatorNpcMenu::Close() {
    if (m_result != nullptr) *m_result = FeWarehouseNpcMenu::kLeftWithoutChoice;
    if (m_scene != nullptr) SetCommonResponse(FePluralSelect::kResponseClosed);
    Unload();
}

void FeOperatorNpcMenu::Unload() {
    if (m_scene == nullptr) return;
    FeSceneNpcMenu* scene = m_scene;
    // Cleared before the teardown, so a nested Unload returns at once and IsOpen is already false.
    m_scene = nullptr;
    scene->ClearModalJob();
    scene->~FeSceneNpcMenu();
    // The scene was built in place, so its destructor is called by hand and the block returns to
    // the heap it came from.
    m_sceneHeap->Free(scene);
    if (m_pages != nullptr) m_pages->ReleaseLayouts();
}
