/*
 * Runs one scene at a time and carries out switches between them. A requested scene waits in
 * m_pending until Update leaves the current one, initialises the new one and updates it in the
 * same frame. Update and EndScene both leave through LeaveCurrent, which needs a non-null
 * m_current. m_owned remembers just the first scene, which outlives a switch and is deleted in
 * EndScene.
 */
#include "Title/Source/App/SceneManager.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/FileLoadingService.h"

SceneManager::~SceneManager() {
    EndScene();
    m_pending = nullptr;
}

void SceneManager::SetFirstScene(AppScene* scene) {
    m_current = scene;
    m_owned = scene;
    if (scene == nullptr) return;
    scene->Prepare();
    scene->Initialize();
    OnSceneEntered(scene);
}

void SceneManager::LeaveCurrent() {
    if (FileLoadingService* service = GetFileLoadingService()) service->WaitUntilIdle();
    OnSceneLeaving(m_current);
    m_current->Finalize();
}

void SceneManager::Update(zk_float32 frameTime) {
    if (m_pending != nullptr) {
        if (m_current != nullptr) LeaveCurrent();
        m_current = m_pending;
        // Cleared before Initialize, so a scene requested from inside Initialize or OnSceneEntered
        // stays pending for the next Update.
        m_pending = nullptr;
        m_current->Initialize();
        OnSceneEntered(m_current);
    }
    if (m_current != nullptr) m_current->Update(frameTime);
}

void SceneManager::Draw(AppDrawContext* context) {
    if (m_current != nullptr) m_current->Draw(context);
}

void SceneManager::PreDraw(AppDrawDevice* device) {
    if (m_current != nullptr) m_current->PreDraw(device);
}

void SceneManager::OnMouseEvent(const AppMouseEvent& event) {
    if (m_current != nullptr) m_current->OnMouseEvent(event);
}

bool SceneManager::CanClose() { return m_current == nullptr || m_current->CanClose(); }

void SceneManager::EndScene() {
    if (m_current != nullptr) {
        LeaveCurrent();
        m_current = nullptr;
    }
    if (m_owned != nullptr) {
        AppScene* owned = m_owned;
        // Cleared before the delete, so a later EndScene, such as the destructor's, finds nothing
        // to free.
        m_owned = nullptr;
        ZKKR::DeleteObject(owned, ZKKR::GetAllocatorOf(owned));
    }
}
