/*
 * Keeps two floats of the program and a yaw-pitch control in step. Program changes are noticed in
 * Update by comparing with m_lastValue and go out through ShowValues; user changes come back
 * through OnValueChanged and ReadValues. Both paths refresh m_lastValue, so a value written by one
 * side is not taken for a change by the other.
 */
#include "GuiFramework/GUIYawPitchTweaker.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIYawPitchControl.h"

namespace GuiFramework {

GUIYawPitchTweaker::GUIYawPitchTweaker(GUIWindowBase* parent, const GUIString& name, zk_float32* angles,
                                       zk_uint16 options)
    : m_boundValue(angles), m_lastValue{0.0f, 0.0f}, m_optionFlags(options) {
    // Starting from the current values lets CreateControl show them and keeps the first Update
    // from seeing a change.
    if (angles != nullptr) {
        m_lastValue[0] = angles[0];
        m_lastValue[1] = angles[1];
    }
    CreateControl(parent, name);
}

GUIYawPitchTweaker::GUIYawPitchTweaker(GUIWindowBase* parent, const GUIString& name, zk_float32* angles,
                                       zk_uint16 options, ReadOnlyForm)
    : GUIYawPitchTweaker(parent, name, angles, options) {
    if (!m_control) return;
    m_control->DisableClientInput();
    SetReadOnly();
}

GUIYawPitchTweaker::~GUIYawPitchTweaker() {
    GUIYawPitchTweaker::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIYawPitchTweaker::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIYawPitchTweaker>();
}

void GUIYawPitchTweaker::OnDestroy() {
    if (m_control) {
        // The local reference keeps the control alive through Close, while the emptied member
        // makes calls arriving meanwhile find no control.
        TGUIObjectPtr<GUIYawPitchControl> control = m_control;
        m_control.Reset();
        control->Close();
    }
    m_boundValue = nullptr;
    GUITweakerBase::OnDestroy();
}

void GUIYawPitchTweaker::Detach() {
    if (m_control) m_control->Close();
    m_boundValue = nullptr;
}

bool GUIYawPitchTweaker::CreateControl(GUIWindowBase* parent, const GUIString& name) {
    m_control = GUINew<GUIYawPitchControl>(parent, name, kControlStyle, 0u);
    // A control whose creation failed is not kept: every later operation finds none.
    if (m_control && !m_control->IsOpen()) m_control.Reset();
    if (!m_control) return false;
    // Shown before connecting, so the signal is hooked up to a control that already holds the
    // program's values.
    ShowValues(m_lastValue);
    if (GUISystem* system = parent != nullptr ? parent->GetSystem() : nullptr)
        system->Connect(m_control.Get(), &GUIYawPitchControl::signalOnValueChanged, this, "OnValueChanged", 0, 0);
    return true;
}

void GUIYawPitchTweaker::ShowValues(const zk_float32 values[2]) {
    if (!m_control) return;
    zk_float32 first = values[0], second = values[1];
    // From here first is the pitch and second the yaw. With kYawFirst and kNegatePitch, {30, 10}
    // shows pitch -10 and yaw 30.
    if ((m_optionFlags & kYawFirst) != 0) {
        first = values[1];
        second = values[0];
    }
    if ((m_optionFlags & kNegatePitch) != 0) first = -first;
    if ((m_optionFlags & kNegateYaw) != 0) second = -second;
    if ((m_optionFlags & kDegrees) != 0)
        m_control->SetAnglesDegrees(first, second);
    else
        m_control->SetAnglesRadians(first, second);
}

void GUIYawPitchTweaker::ReadValues(zk_float32 values[2]) const {
    zk_float32 pitch = 0.0f, yaw = 0.0f;
    if (m_control) {
        if ((m_optionFlags & kDegrees) != 0)
            m_control->GetAnglesDegrees(pitch, yaw);
        else
            m_control->GetAnglesRadians(pitch, yaw);
    }
    // Undoes ShowValues in reverse, signs before order: pitch -10 and yaw 30 become {30, 10}
    // again.
    if ((m_optionFlags & kNegatePitch) != 0) pitch = -pitch;
    if ((m_optionFlags & kNegateYaw) != 0) yaw = -yaw;
    if ((m_optionFlags & kYawFirst) != 0) {
        values[0] = yaw;
        values[1] = pitch;
    } else {
        values[0] = pitch;
        values[1] = yaw;
    }
}

void GUIYawPitchTweaker::Update(zk_float32) {
    if (m_boundValue == nullptr) return;
    if (m_boundValue[0] == m_lastValue[0] && m_boundValue[1] == m_lastValue[1]) return;
    // Stores the program's own value, not the clamped one shown, so an out-of-range angle is not
    // reshown on each Update.
    m_lastValue[0] = m_boundValue[0];
    m_lastValue[1] = m_boundValue[1];
    ShowValues(m_lastValue);
}

void GUIYawPitchTweaker::OnValueChanged() {
    if (IsReadOnly() || m_boundValue == nullptr || !m_control) return;
    // Both floats are rewritten even if one angle changed, in the control's clamped and converted
    // form.
    ReadValues(m_lastValue);
    m_boundValue[0] = m_lastValue[0];
    m_boundValue[1] = m_lastValue[1];
    NotifyChanged();
}

}  // namespace GuiFramework
