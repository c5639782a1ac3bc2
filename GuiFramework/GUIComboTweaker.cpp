#include "GuiFramework/GUIComboTweaker.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIComboBox.h"
#include "GuiFramework/GUIComboTweakWidget.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/TGUIValueStringPairData.h"

namespace GuiFramework {

GUIComboTweaker::GUIComboTweaker(GUIWindowBase* parent, const GUIString& name, zk_int32 readOnly)
    : m_widget(GUINew<GUIComboTweakWidget>(name)) {
    if (!m_widget) return;
    m_widget->Create(parent, GUIWindowCreateInfo{{0, 0, 100, 100}, GUIWS_TRANSPARENT, 0});
    if (readOnly != 0) {
        m_widget->DisableClientInput();
        SetReadOnly();
    }
    GUISystem* system = parent != nullptr ? parent->GetSystem() : nullptr;
    if (system != nullptr && m_widget->GetComboBox() != nullptr)
        system->Connect(m_widget->GetComboBox(), &GUIComboBox::signalOnSelChanged, this, "OnComboSelChanged", 0, 0);
}

GUIComboTweaker::~GUIComboTweaker() {
    GUIComboTweaker::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIComboTweaker::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIComboTweaker>(); }

void GUIComboTweaker::OnDestroy() {
    if (m_widget) {
        TGUIObjectPtr<GUIComboTweakWidget> widget = m_widget;
        m_widget.Reset();
        widget->Close();
    }
    GUITweakerBase::OnDestroy();
}

void GUIComboTweaker::Detach() {
    if (m_widget) m_widget->Close();
}

void GUIComboTweaker::OnComboSelChanged(zk_int32) {}

GUIComboBox* GUIComboTweaker::GetComboBox() const {
    if (!m_widget.IsValid()) return nullptr;
    GUIComboBox* combo = m_widget->GetComboBox();
    return combo != nullptr && combo->IsAlive() ? combo : nullptr;
}

void GUIComboTweaker::SelectIndex(zk_int32 index) {
    if (GUIComboBox* combo = GetComboBox()) combo->SetSelection(index, false);
}

void GUIComboTweaker::AddEntry(const GUIString& label, zk_int32 data) {
    if (GUIComboBox* combo = GetComboBox()) combo->InsertItem(label, data, -1);
}

void GUIComboTweaker::ClearEntries() {
    if (GUIComboBox* combo = GetComboBox()) combo->ClearItems();
}

template <class T>
TGUIComboTweaker<T>::TGUIComboTweaker(GUIWindowBase* parent, const GUIString& name, T* variable,
                                      TGUIValueStringPairData<T>* pairData)
    : GUIComboTweaker(parent, name, 0),
      m_lastValue(variable != nullptr ? *variable : T(0)),
      m_boundValue(variable),
      m_pairData(pairData) {
    FillEntries();
}

template <class T>
TGUIComboTweaker<T>::~TGUIComboTweaker() {
    TGUIComboTweaker::OnDestroy();
    ClearAlive();
}

template <class T>
void TGUIComboTweaker<T>::OnDestroy() {
    m_pairData.Reset();
    m_boundValue = nullptr;
    GUIComboTweaker::OnDestroy();
}

template <class T>
void TGUIComboTweaker<T>::Detach() {
    m_boundValue = nullptr;
    GUIComboTweaker::Detach();
}

template <class T>
void TGUIComboTweaker<T>::FillEntries() {
    ClearEntries();
    if (!m_pairData) return;
    for (zk_int32 i = 0; i < m_pairData->GetCount(); ++i) AddEntry(m_pairData->GetLabel(i), i);
    SelectIndex(m_pairData->IndexOfValue(m_lastValue));
}

template <class T>
void TGUIComboTweaker<T>::Update(zk_float32) {
    if (m_boundValue == nullptr || *m_boundValue == m_lastValue) return;
    m_lastValue = *m_boundValue;
    SelectIndex(m_pairData ? m_pairData->IndexOfValue(m_lastValue) : -1);
}

template <class T>
void TGUIComboTweaker<T>::OnComboSelChanged(zk_int32 index) {
    // A read-only box keeps showing the user's choice until the variable changes.
    if (m_boundValue == nullptr || IsReadOnly() || !m_pairData) return;
    if (static_cast<zk_uint32>(index) >= static_cast<zk_uint32>(m_pairData->GetCount())) return;
    m_lastValue = m_pairData->GetValue(index);
    *m_boundValue = m_lastValue;
    NotifyChanged();
}

template class TGUIComboTweaker<zk_uint8>;

}  // namespace GuiFramework
