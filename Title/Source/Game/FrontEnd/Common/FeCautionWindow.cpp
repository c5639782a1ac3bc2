/*
 * Shows a notice and steps it from waiting through confirmed to finished. Open starts the wait and
 * takes the menu-state category, Update reads the input and follows the confirmation's animation,
 * and Release drops the layer and the category together. CloseWindow ends a waiting notice without
 * any input.
 */
#include "Title/Source/Game/FrontEnd/Common/FeCautionWindow.h"

#include "Title/Source/Game/FrontEnd/Common/FeCommonWindowInput.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

FeCautionWindow::~FeCautionWindow() {
    if (m_category.Holds()) m_category.Set(FeCommonWindowInput::ManagerOr(m_manager), kMenuStateCategory, false);
}

void FeCautionWindow::Release() {
    SetLayer(0);
    m_category.Set(FeCommonWindowInput::ManagerOr(m_manager), kMenuStateCategory, false);
}

void FeCautionWindow::Open(const zk_wchar* message, const zk_wchar* buttonText) {
    PlayAnimation(kLabelAppear, 0);
    FeHudElement::SetText(FeCommonWindowInput::FindPath(*this, {kMessageText}), message);
    FeHudElement::SetText(FeCommonWindowInput::FindPath(*this, {kButtonText}), buttonText);
    m_state = kWaiting;
    m_framesOpen = 0;
    m_category.Set(FeCommonWindowInput::ManagerOr(m_manager), kMenuStateCategory, true);
}

// Only a waiting notice plays 133 and finishes here; one already confirmed keeps its state, and
// Update finishes it.
void FeCautionWindow::CloseWindow() {
    if (m_state == kWaiting) {
        PlayAnimation(kLabelClosedByCode, 0);
        m_state = kFinished;
    }
    Release();
}

void FeCautionWindow::Close() {
    FeSceneBase::Close();
    PlayAnimation(kLabelHeld, 1);
}

void FeCautionWindow::Update(zk_float32 dt) {
    (void)dt;
    FeLayoutSceneLinked* layout = GetLayoutScene();
    if (layout == nullptr) {
        if (m_state == kConfirmed) m_category.Set(FeCommonWindowInput::ManagerOr(m_manager), kMenuStateCategory, false);
        m_state = kFinished;
        return;
    }
    const FeCommonWindowInput::Frame frame = FeCommonWindowInput::Read(m_manager);
    const bool returning = frame.phase == kReturnPhase;
    // During the return phase the window is hidden and the update ends here, so no input is taken
    // and m_framesOpen stands still.
    FeHudElement::SetHidden(FeHudElement::Root(*this), returning);
    if (returning) return;
    if (m_state == kWaiting) {
        const bool decided = (frame.pressed & FeCommonWindowInput::kDecide) != 0 || frame.pointerPressed != 0;
        // m_framesOpen is 0 on the first update after Open, so the press that opened the notice
        // cannot also confirm it; the next update sees 1 and accepts.
        if (m_framesOpen >= 1 && decided) {
            PlayAnimation(kLabelDecided, 0);
            m_state = kConfirmed;
            RequestCommandSound({kDecideSound});
        }
        ++m_framesOpen;
    } else if (m_state == kConfirmed) {
        // The layer and category are kept until 108 has played out.
        if (!layout->IsPlayingLabel(kLabelDecided)) {
            m_state = kFinished;
            Release();
        }
    }
}
