// A fixed number of floats of the program edited as one row of numeric fields (a
// GUIMultiNumericEditor). Update copies program changes into the fields and user edits back
// into the array, calling the change callback once per update in which the user changed any
// field; the program wins over a user edit made in the same update. Values the program writes
// reach the fields unclamped. Only instance: T = float. See GUITweakerItem.h for the array's
// lifetime contract. Main thread only.
#pragma once

#include "GuiFramework/GUIString.h"
#include "GuiFramework/GUITweakerItem.h"

namespace GuiFramework {

class GUIMultiNumericEditor;
class GUIWindowBase;

class GUIMultiTweaker : public GUITweakerBase {
public:
    // The editor is made at once, its window later (CreateEditor).
    GUIMultiTweaker(zk_uint8 count, const GUIString& name);
    ~GUIMultiTweaker() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Closes and drops the editor, then the base's.
    void OnDestroy() override;
    // Closes the editor (the pointer stays).
    void Detach() override;

    // True when the editor's window exists afterwards; a failed creation drops the editor. The
    // name is not used.
    bool CreateEditor(GUIWindowBase* parent, const GUIString& name);
    GUIMultiNumericEditor* GetEditor() const { return m_editor.Get(); }

private:
    TGUIObjectPtr<GUIMultiNumericEditor> m_editor;
};

template <class T>
class TGUIMultiTweaker : public GUIMultiTweaker {
public:
    TGUIMultiTweaker(GUIWindowBase* parent, const GUIString& name, zk_uint8 count, T* values, T minimum, T maximum,
                     T step, zk_float32 displayScale);
    ~TGUIMultiTweaker() override;
    void OnDestroy() override;
    void Update(zk_float32 elapsedSeconds) override;
    void Detach() override;

    zk_uint8 GetFieldCount() const { return m_fieldCount; }
    T* GetBoundValues() const { return m_boundValues; }
    const T* GetLastValues() const { return m_lastValues; }

private:
    zk_uint8 m_fieldCount;
    T* m_boundValues;
    T* m_lastValues;
};

extern template class TGUIMultiTweaker<zk_float32>;

}  // namespace GuiFramework
