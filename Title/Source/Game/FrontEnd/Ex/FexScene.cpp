/*
 * Clears and reads the borrowed reader once per update and passes the result to the menu window,
 * which still runs on an empty input when there is no reader.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"

namespace FrontendEx {

void FexScene::Update(zk_float32 elapsed) {
    FeMenuInput input;
    if (m_inputReader != nullptr) {
        m_inputReader->ClearInput();
        m_inputReader->ReadInput(elapsed, true);
        input = m_inputReader->GetMenuInput();
    }
    FexMenuWindow::Update(elapsed, input);
}

}  // namespace FrontendEx
