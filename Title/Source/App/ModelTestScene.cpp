#include "Title/Source/App/ModelTestScene.h"

#include "Title/Source/App/AppSubsystems.h"

void ModelTestScene::Initialize() {
    GetAppSubsystems()->EnterGame(m_startValue);
    m_entered = true;
}

void ModelTestScene::Update(zk_float32 frameTime) {
    if (m_entered) GetAppSubsystems()->StepGame(frameTime);
}

void ModelTestScene::Finalize() {
    if (!m_entered) return;
    m_entered = false;
    GetAppSubsystems()->LeaveGame();
}

bool ModelTestScene::CanClose() { return !m_entered || GetAppSubsystems()->IsGameIdleOrEnded(); }
