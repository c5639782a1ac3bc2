/*
 * Close hides and counts the icon slots the layout has; each Update then collects the active ids
 * afresh and matches the slots to them by position. m_shown remembers the id of each slot, so an
 * unchanged icon is not set again.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneSpEffectIcon.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeMenuQueries.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"

void FeSceneSpecialEffectIcon::Close() {
    FexScene::Close();
    // The count later bounds the loop in Update, which relies on the slots being numbered from
    // kFirstIcon without gaps.
    m_slotCount = 0;
    for (zk_int32 k = 0; k < kSlotCount; ++k) {
        m_shown[k] = 0;
        FeComponentBase* icon = FeHudElement::Find(*this, kHolder, kFirstIcon + static_cast<zk_uint32>(k));
        if (icon == nullptr) continue;
        icon->SetHidden(true);
        ++m_slotCount;
    }
}

void FeSceneSpecialEffectIcon::Update(zk_float32 dt) {
    FexScene::Update(dt);
    // Starts at zero, so an entry the collection leaves unwritten hides its slot.
    zk_int32 ids[kSlotCount] = {};
    if (m_source != nullptr) {
        CollectActiveEffectIconIds(*m_source, ids, kSlotCount);
    } else {
        CollectActiveEffectIconIds(ids, kSlotCount);
    }
    for (zk_int32 k = 0; k < m_slotCount; ++k) {
        FeComponentBase* icon = FeHudElement::Find(*this, kHolder, kFirstIcon + static_cast<zk_uint32>(k));
        if (icon == nullptr) continue;
        icon->SetHidden(ids[k] == 0);
        if (ids[k] == 0 || ids[k] == m_shown[k]) {
            // Storing 0 for a hidden slot makes the same id set its icon again when it returns.
            m_shown[k] = ids[k];
            continue;
        }
        FrontendEx::ComponentHolder(icon).Image.SetIcon(FeIconKey{kIconKind, ids[k]}, 0, 0);
        m_shown[k] = ids[k];
    }
}
