/*
 * Puts a line of text on the layout, counts its time down on each update and starts the leaving
 * animation in the step that uses the time up.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneEventMessage.h"

#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

void FeSceneEventMessage::Show(const zk_wchar* text, zk_float32 seconds) {
    const FeLayoutSceneLinked* layout = GetLayoutScene();
    FeComponentBase* field = layout != nullptr ? layout->FindComponentByPath(kTextPath, 4) : nullptr;
    FeHudElement::SetText(field, text);
    m_timeLeft = seconds;
    PlayAnimation(kLabelAppear, 0);
}

void FeSceneEventMessage::CloseMessage() {
    if (!IsClosed()) PlayAnimation(kLabelDisappear, 0);
}

bool FeSceneEventMessage::IsClosed() const {
    return GetLayoutScene() == nullptr || IsAtLabel(kLabelRest);
}

void FeSceneEventMessage::Reset() {
    m_timeLeft = 0.0f;
    if (GetLayoutScene() != nullptr && !IsAtLabel(kLabelRest)) PlayAnimation(kLabelRest, 0);
}

void FeSceneEventMessage::Update(zk_float32 dt) {
    FexScene::Update(dt);
    // Once the time has run out this returns early, so the countdown asks for closing a single
    // time: 0.02 left and a step of 0.03 give -0.01, which closes and is not counted further.
    if (m_timeLeft < kMinimumTime) return;
    m_timeLeft -= dt;
    if (m_timeLeft < kMinimumTime) CloseMessage();
}
