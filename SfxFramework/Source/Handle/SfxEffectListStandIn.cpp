/*
 * Looks up records by linear search, counts update calls and caps the number of colour
 * controllers, without touching any effect.
 */
#include "SfxFramework/Source/Handle/SfxEffectListStandIn.h"

bool SfxParamTableList::AddTable(const void* data, zk_uint32 size) {
    (void)data;
    (void)size;
    return false;
}

const SfxParamRecord* SfxParamTableList::Find(zk_int32 effectId) const {
    for (const SfxParamRecord& record : m_records)
        if (record.effectId == effectId) return &record;
    return nullptr;
}

void SfxTimedFadeList::Update(zk_float32 dt) {
    (void)dt;
    ++m_updates;
}

void SfxEffectColourControllers::Update(zk_float32 dt) {
    (void)dt;
    ++m_updates;
}

bool SfxEffectColourControllers::Add(const FFX::FXSfxCtrl* handle) {
    // The 51st Add fails until ReturnAll resets the count; a null handle uses up nothing.
    if (handle == nullptr || m_used >= kHandles) return false;
    ++m_used;
    return true;
}
