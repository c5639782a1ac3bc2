/*
 * Ties a program variable to a range tweak widget by polling rather than by signals. The widget
 * edits the range data, and each Update compares three values: the variable, the last value both
 * sides agreed on, and the range data. Whichever side departs from the last value is copied to the
 * other, with the variable checked first. Detach cuts the link to the variable, after which Update
 * does nothing.
 */
#include "GuiFramework/GUIRangeTweaker.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIRangeTweakWidget.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/TGUIRangeData.h"

namespace GuiFramework {

GUIRangeTweaker::~GUIRangeTweaker() {
    GUIRangeTweaker::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIRangeTweaker::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIRangeTweaker>(); }

void GUIRangeTweaker::OnDestroy() {
    if (m_widget) {
        // The local pointer keeps the widget alive through Close, while the member is already
        // empty for anything that closing calls back into.
        TGUIObjectPtr<GUIRangeTweakWidget> widget = m_widget;
        m_widget.Reset();
        widget->Close();
    }
    GUITweakerBase::OnDestroy();
}

void GUIRangeTweaker::Detach() {
    if (m_widget) m_widget->Close();
}

void GUIRangeTweaker::OnValueChanged() {}

void GUIRangeTweaker::CreateWidget(GUIWindowBase* parent, const GUIString& name) {
    // GetRangeData is virtual and pure in this class, so this must not be called from this class's
    // own constructor; the template's constructor calls it once its data exists.
    m_widget = GUINew<GUIRangeTweakWidget>(name, GetRangeData());
    if (!m_widget) return;
    if (m_widget->Create(parent, GUIWindowCreateInfo{{0, 0, 100, 100}, GUIWS_TRANSPARENT, 0}) == 0) {
        m_widget.Reset();
        return;
    }
    if (GUISystem* system = m_widget->GetSystem())
        system->Connect(m_widget.Get(), &GUIRangeTweakWidget::signalOnValueChanged, this, "OnValueChanged", 0, 0);
}

template <class T>
TGUIRangeTweaker<T>::TGUIRangeTweaker(GUIWindowBase* parent, const GUIString& name, T* variable, T minimum,
                                      T maximum, T step, zk_float32 displayScale)
    : m_boundValue(variable), m_lastValue(variable != nullptr ? *variable : T(0)) {
    // The variable's starting value serves as both the current value and the default that a reset
    // returns to.
    m_rangeData = GUINew<TGUIRangeData<T>>(maximum, minimum, m_lastValue, step, m_lastValue, displayScale);
    CreateWidget(parent, name);
}

template <class T>
TGUIRangeTweaker<T>::~TGUIRangeTweaker() {
    TGUIRangeTweaker::OnDestroy();
    ClearAlive();
}

template <class T>
void TGUIRangeTweaker<T>::OnDestroy() {
    m_rangeData.Reset();
    m_boundValue = nullptr;
    GUIRangeTweaker::OnDestroy();
}

template <class T>
void TGUIRangeTweaker<T>::Detach() {
    m_boundValue = nullptr;
    GUIRangeTweaker::Detach();
}

template <class T>
GUIRangeDataBase* TGUIRangeTweaker<T>::GetRangeData() const {
    return m_rangeData.Get();
}

template <class T>
void TGUIRangeTweaker<T>::Update(zk_float32) {
    if (m_boundValue == nullptr || !m_rangeData) return;
    GUIRangeTweakWidget* widget = GetWidget();
    const bool shown = widget != nullptr && widget->IsAlive();
    // With a last value of 5, a variable now at 8 and a user edit to 6, the 8 wins and the edit is
    // dropped.
    if (*m_boundValue != m_lastValue) {
        // The program changed it: shown unclamped, whatever the user did this frame.
        m_lastValue = *m_boundValue;
        m_rangeData->value = m_lastValue;
        if (shown) widget->RefreshControls();
        return;
    }
    // Without a live widget nothing the user did can be read: the variable is left alone.
    if (!shown || m_lastValue == m_rangeData->value) return;
    // A read-only item puts the agreed value back, so the user's edit disappears from the controls
    // at the next Update.
    if (IsReadOnly()) {
        m_rangeData->value = m_lastValue;
        widget->RefreshControls();
        return;
    }
    // The last value moves together with the variable; otherwise the next Update would take this
    // edit for a program change.
    m_lastValue = m_rangeData->value;
    *m_boundValue = m_lastValue;
    NotifyChanged();
}

// The template's members are defined in this source, so another value type needs its own
// instantiation here to link.
template class TGUIRangeTweaker<zk_uint32>;

}  // namespace GuiFramework
