/*
 * Folds the entry masks, in index order, into the draw groups of the character's model. The
 * setters change only the entries; the model sees the result at the next Update. Bind puts all
 * entries back to their defaults.
 */
#include "Title/Source/Game/Character/Model/ChrCullingGroupCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"

bool ChrCullingGroupCtrl::Bind(CharacterCtrlBase* character) {
    m_character = character;
    for (zk_int32 i = 0; i < kEntryCount; ++i) {
        m_entries[i].mask = 0;
        m_entries[i].mode = i >= 6 ? kModeRemove : kModeAdd;
    }
    m_entries[0].mask = 1;
    return true;
}

zk_uint64 ChrCullingGroupCtrl::Combine() const {
    zk_uint32 mask = 0;
    // Order matters: a remove entry strips only bits added before it. Masks 1 in entry 0, 6 in
    // entry 3 and 2 in entry 7 give 7, then 5.
    for (const Entry& entry : m_entries) {
        if (entry.mask == 0) continue;
        const zk_uint32 low = static_cast<zk_uint32>(entry.mask);
        if (entry.mode == kModeAdd)
            mask |= low;
        else if (entry.mode == kModeRemove)
            mask &= ~low;
    }
    return mask;
}

void ChrCullingGroupCtrl::Update() {
    CharacterModelCtrl* model = m_character ? m_character->GetCharacterModelCtrl() : nullptr;
    if (model) model->drawGroups = Combine();
}

void ChrCullingGroupCtrl::SetMask(zk_int32 index, zk_uint64 mask) {
    if (index >= 0 && index < kEntryCount) m_entries[index].mask = mask;
}

void ChrCullingGroupCtrl::SetMode(zk_int32 index, zk_uint8 mode) {
    if (index >= 0 && index < kEntryCount) m_entries[index].mode = mode;
}

zk_uint64 ChrCullingGroupCtrl::GetMask(zk_int32 index) const {
    return index >= 0 && index < kEntryCount ? m_entries[index].mask : 0;
}

// The 0 returned for a bad index can't be told from kModeAdd.
zk_uint8 ChrCullingGroupCtrl::GetMode(zk_int32 index) const {
    return index >= 0 && index < kEntryCount ? m_entries[index].mode : 0;
}
