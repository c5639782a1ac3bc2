// The game's only scene, as far as the application shell needs it: entering creates the game
// (the game manager, through AppSubsystems), each frame steps it, the close query answers whether
// the game is idle or ended, and leaving destroys it. The game's own scene code replaces the body.
#pragma once

#include "Title/Source/App/AppScene.h"

class ModelTestScene : public AppScene {
public:
    explicit ModelTestScene(zk_int32 startValue) : m_startValue(startValue) {}

    void Initialize() override;
    void Update(zk_float32 frameTime) override;
    void Draw(AppDrawContext* context) override { (void)context; }
    void PreDraw(AppDrawDevice* device) override { (void)device; }
    void Finalize() override;
    bool CanClose() override;
    void Prepare() override {}
    void OnMouseEvent(const AppMouseEvent& event) override { (void)event; }

    zk_int32 GetStartValue() const { return m_startValue; }

private:
    zk_int32 m_startValue;
    bool m_entered = false;
};
