// Holds the application's current scene and forwards the frame's update, pre-draw, draw, close
// query and mouse events to it. A scene is left only after the file loading service has drained
// its queues, so no load completes into a finalised scene. Main thread only.
#pragma once

#include "Title/Source/Game/World/Manager/AppScene.h"

namespace ZKKR {
class ZKAllocator;
}

class SceneManager {
public:
    SceneManager() = default;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    // Ends the scene and forgets a pending one.
    virtual ~SceneManager();

    // The scene becomes current and owned (it is destroyed and freed to the heap that owns its
    // address when the manager ends it); Prepare, Initialize, then OnSceneEntered.
    void SetFirstScene(AppScene* scene);
    // The scene to switch to at the start of the next Update (the manager does not own it).
    void RequestScene(AppScene* scene) { m_pending = scene; }

    // The pending switch, then the current scene's Update.
    void Update(zk_float32 frameTime);
    void Draw(AppDrawContext* context);
    void PreDraw(AppDrawDevice* device);
    void OnMouseEvent(const AppMouseEvent& event);
    // The current scene's answer; true without a scene.
    bool CanClose();
    // Leaves the current scene (after the file loading service is idle) and destroys the owned one.
    void EndScene();

    AppScene* GetCurrentScene() const { return m_current; }
    AppScene* GetPendingScene() const { return m_pending; }

protected:
    virtual void OnSceneEntered(AppScene* scene) { (void)scene; }
    virtual void OnSceneLeaving(AppScene* scene) { (void)scene; }

private:
    void LeaveCurrent();

    AppScene* m_current = nullptr;
    AppScene* m_pending = nullptr;
    AppScene* m_owned = nullptr;
};
