/*
 * Holds a wind strength and direction for one effect and writes their product into a slot borrowed
 * from the control list. Update decays the strength and tracks the effect's position; ApplyWind
 * refreshes strength and direction, acquiring the slot when first needed. Stop must run before
 * destruction, because the destructor does not return the slot.
 */
#include "SfxFramework/Source/Wind/SfxWindControl.h"

#include <algorithm>
#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXSfxCtrl.h"
#include "SfxFramework/Source/Wind/SfxWindControlList.h"

SfxWindControl::SfxWindControl(SfxSystem* system, const FFX::FXSfxCtrl* handle, SfxWindControlList* list,
                               zk_int32 effectId, zk_float32 lingerSeconds)
    : m_system(system),
      m_handle(handle != nullptr ? FX4CG::FXCGSfxCtrl(system, handle->GetManager(), handle->GetInstance())
                                 : FX4CG::FXCGSfxCtrl()),
      m_list(list),
      m_effectId(effectId),
      m_linger(lingerSeconds) {}

SfxWindControl::~SfxWindControl() = default;

void SfxWindControl::Stop() {
    if (m_slot != nullptr && m_list != nullptr) m_list->ReleaseSlot(m_slot);
    m_slot = nullptr;
}

bool SfxWindControl::EffectRuns() {
    return m_handle.GetEntity() != nullptr;
}

Vector4 SfxWindControl::EffectTranslation() {
    const Matrix34& world = m_handle.GetWorldMatrix();
    return Vector4{world.row[0].w, world.row[1].w, world.row[2].w, 0.0f};
}

void SfxWindControl::Update(zk_float32 dt) {
    // At 100 per second a dt of 0.02 takes off 2, stopping at zero. The slot keeps its last
    // written vector until ApplyWind runs again.
    m_strength = std::max(m_strength - dt * kDecay, 0.0f);
    if (!EffectRuns()) {
        m_sinceEnd += dt;
    } else {
        m_lastPosition = EffectTranslation();
    }
}

bool SfxWindControl::IsActive() {
    return EffectRuns() || m_sinceEnd < m_linger;
}

Vector4 SfxWindControl::GetPosition() {
    return EffectRuns() ? EffectTranslation() : m_lastPosition;
}

void SfxWindControl::ApplyWind(const Vector4& wind) {
    if (m_list == nullptr) return;
    if (m_slot == nullptr && !m_list->AcquireSlot(&m_handle, &m_slot)) return;
    const zk_float32 m = std::sqrt(wind.x * wind.x + wind.y * wind.y + wind.z * wind.z);
    Vector4 direction = m_lastDirection;
    // Equal strength also turns: at strength 5, wind (0, 3, 4) has length 5 and gives direction
    // (0, 0.6, 0.8). The zero-length case avoids dividing by zero.
    if (!(m_strength > m)) {
        direction =
            m > 0.0f ? Vector4{wind.x / m, wind.y / m, wind.z / m, 0.0f} : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        m_strength = m;
    }
    m_list->SetWind(
        m_slot, Vector4{direction.x * m_strength, direction.y * m_strength, direction.z * m_strength, 0.0f});
    m_lastDirection = direction;
}
