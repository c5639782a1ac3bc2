/*
 * Show starts a text and sets two limits, a time and a number of passes; Update counts both down
 * and hides the field when either runs out. Close has to run before Show, since it reads the box
 * width that decides between the two time limits.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneServerMessage.h"

#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

FeComponentBase* FeSceneServerMessage::TextField() const {
    const FeLayoutSceneLinked* layout = GetLayoutScene();
    return layout != nullptr ? layout->FindComponentByPath(kTextPath, 2) : nullptr;
}

void FeSceneServerMessage::Close() {
    FexScene::Close();
    FeComponentBase* field = TextField();
    if (field == nullptr) return;
    field->SetInheritedFlags(kMarqueeFlag);
    field->SetSpeed(kScrollSpeed);
    field->GetSize(m_boxWidth, m_boxHeight);
}

void FeSceneServerMessage::Show(const zk_wchar* text) {
    if (text == nullptr) return;
    if (m_active == 0) {
        PlayAnimation(kLabelAppear, 0);
        m_active = 1;
    }
    FeComponentBase* field = TextField();
    const zk_float32 width = FeHudElement::MeasureWidth(field, text);
    // In a box 600 wide, a text of 900 gets the 1000 second bound and one of 600 gets 10 seconds.
    m_timeLeft = width > m_boxWidth ? kScrollingSeconds : kFittingSeconds;
    m_passesLeft = kPasses;
    FeHudElement::SetHidden(field, false);
    FeHudElement::SetText(field, text);
}

void FeSceneServerMessage::Update(zk_float32 dt) {
    FexScene::Update(dt);
    if (m_active == 0) return;
    FeComponentBase* field = TextField();
    if (field != nullptr && field->IsScrollDone(dt)) --m_passesLeft;
    m_timeLeft -= dt;
    // The third finished pass takes m_passesLeft from 1 to 0 and ends the message, whatever time
    // is left.
    if (m_timeLeft >= 0.0f && m_passesLeft >= 1) return;
    m_active = 0;
    FeHudElement::SetHidden(field, true);
    FeHudElement::SetText(field, nullptr);
    PlayAnimation(kLabelDisappear, 0);
}
