// The front-end manager's requests of the HUD: each finds the HUD operator, forwards to it and
// answers its default when it does not exist.
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

FeHudOperator* FeManager::GetHudOperator() const {
    return dynamic_cast<FeHudOperator*>(GetOperator(FeOperatorSlot::kFrontend));
}

void FeManager::ShowDirectionMessage(zk_int32 type) {
    if (FeHudOperator* hud = GetHudOperator()) hud->ShowDirectionMessage(type);
}

bool FeManager::IsDirectionMessageShown() const {
    const FeHudOperator* hud = GetHudOperator();
    return hud != nullptr && hud->IsDirectionMessageShown();
}

void FeManager::CloseDirectionMessage() {
    if (FeHudOperator* hud = GetHudOperator()) hud->CloseDirectionMessage();
}

void FeManager::ShowMapName(zk_int32 id) {
    if (FeHudOperator* hud = GetHudOperator()) {
        hud->ShowMapName(id);
    } else if (m_factory == nullptr) {
        // A manager without operators still answers as the stand-in it grew from.
        FeManagerStandIn::ShowMapName(id);
    }
}

void FeManager::SuspendOperators() {
    for (FeOperatorBase* op : m_slots) {
        if (op != nullptr) op->SetSuspended(true);
    }
}

void FeManager::ResumeOperators() {
    for (FeOperatorBase* op : m_slots) {
        if (op != nullptr) op->SetSuspended(false);
    }
}

bool FeManager::IsAnyOperatorBusy() const {
    for (const FeOperatorBase* op : m_slots) {
        if (op != nullptr && op->IsBusy()) return true;
    }
    return false;
}
