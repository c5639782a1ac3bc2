// A toolkit scene: a front-end scene with a layout (it is its own layout scene proxy, answering
// the scene its scene part holds) and a menu window whose owner is nothing. Each update reads the
// frame's input through the scene's input reader (borrowed; none: an empty input) and steps the
// window with it. Main thread only; O(window) per update.
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexFrameCtrl.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

class FeWarehouseBase;

namespace FrontendEx {

class FexScene : public FeSceneBase, public FexLayoutSceneProxy, public FexMenuWindow {
public:
    explicit FexScene(FeWarehouseBase* inputReader = nullptr) : m_inputReader(inputReader) {}

    // The reader resets and reads this frame's input (with the stick's directions); then the
    // window runs with it.
    void Update(zk_float32 elapsed) override;
    FeLayoutSceneLinked* GetScene() override { return GetLayoutScene(); }
    // A scene has no group of its own.
    void UpdateOwner(zk_float32 elapsed, const FeMenuInput& input) override {
        (void)elapsed;
        (void)input;
    }

    FeWarehouseBase* GetInputReader() const { return m_inputReader; }
    void SetInputReader(FeWarehouseBase* inputReader) { m_inputReader = inputReader; }
    SceneFrameCtrl& GetSceneFrameCtrl() { return m_sceneFrame; }

private:
    SceneFrameCtrl m_sceneFrame{this};
    FeWarehouseBase* m_inputReader;
};

}  // namespace FrontendEx
