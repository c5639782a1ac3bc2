/*
 * Passes the equipment page's panel operations on to the information panel and keeps the icon help
 * in step, with either pointer allowed to be null.
 */
#include "Title/Source/Game/FrontEnd/InGame/IngameEquipMenuComponent.h"

#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuEquipInfomationStatus.h"

void IngameEquipMenuComponent::OpenStatus() {
    if (m_suppressed != 0 || m_panel == nullptr) return;
    m_panel->Show();
}

void IngameEquipMenuComponent::CloseStatus() {
    if (m_suppressed != 0 || m_panel == nullptr) return;
    m_panel->Hide();
}

// Not held back by suppression, unlike show and hide; the listener is told after the panel has
// changed view.
void IngameEquipMenuComponent::CycleView() {
    if (m_panel != nullptr) m_panel->CycleView();
    if (m_iconHelp != nullptr) m_iconHelp->NotifyListener();
}

zk_int32 IngameEquipMenuComponent::CollectIconHelpEntries(FeGroupInGameIconHelp::Entry* list, zk_int32 count) const {
    if (list == nullptr || m_iconHelp == nullptr) return count;
    const zk_int32 held = m_iconHelp->GetEntryCount();
    for (zk_int32 n = 0; n < held && n < kMaxIconHelpEntries && count < kMaxIconHelpEntries; ++n) {
        const FeGroupInGameIconHelp::Entry& entry = m_iconHelp->GetEntry(n);
        // Skipped entries leave no gaps. With 62 already held and three usable entries, two are
        // added and the loop stops at 64.
        if (entry.messageId != 0 && entry.component != nullptr) list[count++] = entry;
    }
    return count;
}

bool IngameEquipMenuComponent::CycleInfoView() {
    // False tells the caller that no view was changed.
    if (m_panel == nullptr || !m_panel->IsShown()) return false;
    CycleView();
    return true;
}

void IngameEquipMenuComponent::RefreshIconHelpEntries(zk_int32 keepCount) {
    if (m_panel != nullptr) m_panel->RefreshIconHelp(keepCount);
}
