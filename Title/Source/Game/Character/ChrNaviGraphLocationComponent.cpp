/*
 * Answers the navigation graph's location queries by asking the held character on every call, so
 * the position is never cached. Without a character both queries still give a defined answer.
 * Start only sets a flag and logs.
 */
#include "Title/Source/Game/Character/ChrNaviGraphLocationComponent.h"

#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"

ZKRF::ZKRuntimeClass* ChrNaviGraphLocationComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ChrNaviGraphLocationComponent>();
}

void ChrNaviGraphLocationComponent::GetLocationPosition(Vector4* out) const {
    if (!out) return;
    if (m_character)
        m_character->GetPosition(out);
    else
        *out = {0.0f, 0.0f, 0.0f, 1.0f};
}

zk_int32 ChrNaviGraphLocationComponent::GetLocationKey() const {
    // The handle word is reinterpreted as signed, so a key can be negative; 0 stands for no
    // character.
    return m_character ? static_cast<zk_int32>(m_character->GetHandleWord()) : 0;
}

void ChrNaviGraphLocationComponent::Start() {
    m_started = true;
    GameCallLog::Add("ChrNaviGraphLocationComponent", "Start");
}

zk_uint32 NvDeriveSearchFlags(zk_uint32 commonWord) { return commonWord; }
