/*
 * Keeps a program flag and a check box in step. The base class owns the box, the template the link
 * to the variable, and Update compares both sides with m_lastValue: a program change goes to the
 * box, otherwise a user toggle goes to the variable and is reported.
 */
#include "GuiFramework/GUIOnOffTweaker.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUICheckBox.h"

namespace GuiFramework {

GUIOnOffTweaker::GUIOnOffTweaker(GUIWindowBase* parent, const GUIString& name)
    : m_widget(GUINew<GUICheckBox>(parent, name, static_cast<zk_uint32>(GUIWS_TRANSPARENT), 0u)) {}

GUIOnOffTweaker::~GUIOnOffTweaker() {
    GUIOnOffTweaker::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIOnOffTweaker::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIOnOffTweaker>(); }

void GUIOnOffTweaker::DropWidget() {
    if (!m_widget) return;
    // The local reference keeps the box allocated during Close, while the member is already null
    // for any nested call.
    TGUIObjectPtr<GUICheckBox> widget = m_widget;
    m_widget.Reset();
    widget->Close();
}

void GUIOnOffTweaker::OnDestroy() {
    DropWidget();
    GUITweakerBase::OnDestroy();
}

void GUIOnOffTweaker::Detach() { DropWidget(); }

bool GUIOnOffTweaker::GetCheck() const { return m_widget.IsValid() && m_widget->IsChecked(); }

void GUIOnOffTweaker::SetCheck(bool checked) {
    if (m_widget.IsValid()) m_widget->SetChecked(checked);
}

template <class T>
TGUIOnOffTweaker<T>::TGUIOnOffTweaker(GUIWindowBase* parent, const GUIString& name, T* variable)
    : GUIOnOffTweaker(parent, name), m_boundValue(variable), m_lastValue(variable != nullptr ? *variable : T(0)) {
    SetCheck(m_lastValue != 0);
}

template <class T>
TGUIOnOffTweaker<T>::~TGUIOnOffTweaker() {
    TGUIOnOffTweaker::OnDestroy();
    ClearAlive();
}

template <class T>
void TGUIOnOffTweaker<T>::OnDestroy() {
    m_boundValue = nullptr;
    GUIOnOffTweaker::OnDestroy();
}

template <class T>
void TGUIOnOffTweaker<T>::Detach() {
    m_boundValue = nullptr;
    GUIOnOffTweaker::Detach();
}

template <class T>
void TGUIOnOffTweaker<T>::Update(zk_float32) {
    if (m_boundValue == nullptr) return;
    if (*m_boundValue != m_lastValue) {
        // The program changed it: the program wins over the box.
        m_lastValue = *m_boundValue;
        SetCheck(m_lastValue != 0);
        return;
    }
    // Without a live box there is nothing the user could have changed.
    if (GetWidget() == nullptr || !GetWidget()->IsAlive()) return;
    const bool checked = GetCheck();
    // Compared as flags: a program value of 5 matches a set box, so it is not rewritten to 1.
    if ((m_lastValue != 0) == checked) return;
    if (IsReadOnly()) {
        SetCheck(m_lastValue != 0);
        return;
    }
    // Stored on both sides before the notification, so the next Update does not mistake this write
    // for a program change.
    m_lastValue = checked ? T(1) : T(0);
    *m_boundValue = m_lastValue;
    NotifyChanged();
}

template class TGUIOnOffTweaker<zk_uint8>;

}  // namespace GuiFramework
