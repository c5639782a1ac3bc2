/*
 * Ties an array of the caller's values to a multi-field editor and keeps both sides in step. The
 * base class owns the editor and its closing; the template adds the pointer to the values and a
 * private copy of what was last seen. Update compares value, copy and editor data to tell which
 * side changed. The caller's array must stay valid until Detach or OnDestroy drops the pointer.
 */
#include "GuiFramework/GUIMultiTweaker.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIMultiNumericEditor.h"
#include "GuiFramework/TGUIRangeData.h"

namespace GuiFramework {

GUIMultiTweaker::GUIMultiTweaker(zk_uint8 count, const GUIString& name)
    : m_editor(GUINew<GUIMultiNumericEditor>(count, name)) {}

GUIMultiTweaker::~GUIMultiTweaker() {
    GUIMultiTweaker::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIMultiTweaker::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIMultiTweaker>(); }

void GUIMultiTweaker::OnDestroy() {
    if (m_editor) {
        // The local strong pointer keeps the editor alive through Close, while the member is
        // already empty for any call that comes back here.
        TGUIObjectPtr<GUIMultiNumericEditor> editor = m_editor;
        m_editor.Reset();
        editor->Close();
    }
    GUITweakerBase::OnDestroy();
}

void GUIMultiTweaker::Detach() {
    if (m_editor) m_editor->Close();
}

bool GUIMultiTweaker::CreateEditor(GUIWindowBase* parent, const GUIString&) {
    if (!m_editor) return false;
    // On failure the editor is dropped, so a later call returns false at once.
    if (m_editor->Create(parent, GUIWindowCreateInfo{{0, 0, 100, 100}, GUIWS_TRANSPARENT, 0}) == 0) m_editor.Reset();
    return static_cast<bool>(m_editor);
}

template <class T>
TGUIMultiTweaker<T>::TGUIMultiTweaker(GUIWindowBase* parent, const GUIString& name, zk_uint8 count, T* values,
                                      T minimum, T maximum, T step, zk_float32 displayScale)
    : GUIMultiTweaker(count, name), m_fieldCount(count), m_boundValues(values), m_lastValues(nullptr) {
    if (values != nullptr && count != 0 && GUIObjectAllocator != nullptr)
        m_lastValues = static_cast<T*>(ZKKR::HeapNew(sizeof(T) * count, 4, GUIObjectAllocator));
    // Without its own copy the tweaker could not tell who changed what: it binds nothing.
    if (m_lastValues == nullptr) {
        m_boundValues = nullptr;
        m_fieldCount = 0;
    }
    // The range data must be in the slots before CreateEditor, because each box is built on the
    // data it finds there.
    for (zk_int32 i = 0; i < m_fieldCount; ++i) {
        if (GUIMultiNumericEditor* editor = GetEditor()) {
            TGUIObjectPtr<GUIRangeDataBase> data(
                GUINew<TGUIRangeData<T>>(maximum, minimum, values[i], step, values[i], displayScale));
            editor->SetRangeData(i, data.Get());
        }
        m_lastValues[i] = values[i];
    }
    CreateEditor(parent, name);
}

template <class T>
TGUIMultiTweaker<T>::~TGUIMultiTweaker() {
    TGUIMultiTweaker::OnDestroy();
    ClearAlive();
}

template <class T>
void TGUIMultiTweaker<T>::OnDestroy() {
    if (m_lastValues != nullptr) {
        ZKKR::HeapDelete(m_lastValues, GUIObjectAllocator);
        m_lastValues = nullptr;
    }
    m_boundValues = nullptr;
    GUIMultiTweaker::OnDestroy();
}

template <class T>
void TGUIMultiTweaker<T>::Detach() {
    // Unbinding comes before the editor closes, so from here on Update returns early and no longer
    // touches the caller's array.
    m_boundValues = nullptr;
    GUIMultiTweaker::Detach();
}

template <class T>
void TGUIMultiTweaker<T>::Update(zk_float32) {
    GUIMultiNumericEditor* editor = GetEditor();
    if (m_boundValues == nullptr || editor == nullptr) return;
    bool written = false;
    for (zk_int32 i = 0; i < m_fieldCount; ++i) {
        // Every slot holds this type's data: the constructor or the editor's default made it.
        auto* data = static_cast<TGUIRangeData<T>*>(editor->GetRangeData(i));
        // The editor has at most 127 fields; for bound values past that it answers null and they
        // are left alone.
        if (data == nullptr) continue;
        // A change in the bound value wins over an edit. With copy 2 and editor 3, a bound value
        // still at 2 becomes 3, but one that moved to 5 sets the editor to 5 and the edit is lost.
        if (m_boundValues[i] != m_lastValues[i]) {
            m_lastValues[i] = m_boundValues[i];
            data->value = m_lastValues[i];
            editor->RefreshField(i);
        } else if (m_lastValues[i] == data->value) {
            continue;
        } else if (IsReadOnly()) {
            // A read-only tweaker puts the last seen value back into the editor and leaves the
            // bound one unchanged.
            data->value = m_lastValues[i];
            editor->RefreshField(i);
        } else {
            m_lastValues[i] = data->value;
            m_boundValues[i] = m_lastValues[i];
            written = true;
        }
    }
    // One notification covers all fields written in this pass; changes coming from the bound
    // values do not raise it.
    if (written) NotifyChanged();
}

// The cast in Update relies on this type: the editor's default range data is zk_float32, so
// another T would not match a slot filled by default.
template class TGUIMultiTweaker<zk_float32>;

}  // namespace GuiFramework
