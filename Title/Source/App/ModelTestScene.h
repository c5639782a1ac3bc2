// The game's only scene, as far as the application shell needs it. Its game part
// (ModelTestSceneImpl) creates the game manager when the scene is entered, steps it once per
// frame with the frame time, answers the close query with the game manager's idle-or-ended
// state and destroys it when the scene is left.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/App/AppScene.h"

struct GameManagerConfig;

// The game part of the scene: the configuration it hands the game manager and the frame loop.
class ModelTestSceneImpl {
public:
    static constexpr zk_uint32 kManagerFlags = 0xFFC01FF7;
    static constexpr zk_float32 kWorldExtent = 6000.0f;

    explicit ModelTestSceneImpl(zk_int32 startValue) : m_startValue(startValue) {}
    ~ModelTestSceneImpl() { Leave(); }
    ModelTestSceneImpl(const ModelTestSceneImpl&) = delete;
    ModelTestSceneImpl& operator=(const ModelTestSceneImpl&) = delete;

    // Creates the game manager on the global heap and initialises it; false when either fails
    // (a game manager that did not come up is destroyed at once, so the scene may close).
    bool Enter();
    // Steps the game manager; logs "Game manager: in game" the first time it is in game.
    void Step(zk_float32 frameTime);
    // True without a game manager.
    bool CanClose() const;
    // Destroys the game manager (nothing without one).
    void Leave();

    // The configuration Enter passes (its callbacks not set); the path lists are static.
    void FillConfig(GameManagerConfig& config);
    zk_int32 GetStartValue() const { return m_startValue; }
    bool IsEntered() const { return m_entered; }

    // The configuration's callbacks.
    void OnWorldBuilt() {}
    void OnPlayCreated() {}
    void OnWorldLeft() {}

private:
    zk_int32 m_startValue;
    bool m_entered = false;
    // Whether the first arrival in the in-game state has been logged.
    bool m_inGameLogged = false;
};

class ModelTestScene : public AppScene {
public:
    explicit ModelTestScene(zk_int32 startValue) : m_impl(startValue) {}

    void Initialize() override;
    void Update(zk_float32 frameTime) override;
    void Draw(AppDrawContext* context) override { (void)context; }
    void PreDraw(AppDrawDevice* device) override { (void)device; }
    void Finalize() override;
    bool CanClose() override;
    void Prepare() override {}
    void OnMouseEvent(const AppMouseEvent& event) override { (void)event; }

    zk_int32 GetStartValue() const { return m_impl.GetStartValue(); }
    ModelTestSceneImpl& GetImpl() { return m_impl; }

private:
    ModelTestSceneImpl m_impl;
};
