// An enumeration of the program edited through a combo tweak widget whose items are the pairs of a
// value/label table (the item data is the pair index). A user's choice is written into the
// variable at once, when the combo box's signal is delivered; a program change selects its pair at
// the next Update (no selection for a value missing from the table). Only instance: T = unsigned
// char. See GUITweakerItem.h for the variable's lifetime contract. Main thread only.
#pragma once

#include "GuiFramework/GUIString.h"
#include "GuiFramework/GUITweakerItem.h"

namespace GuiFramework {

class GUIComboBox;
class GUIComboTweakWidget;
class GUIWindowBase;
template <class T>
class TGUIValueStringPairData;

class GUIComboTweaker : public GUITweakerBase {
public:
    // readOnly non-zero: the widget takes no input and the tweaker never writes.
    GUIComboTweaker(GUIWindowBase* parent, const GUIString& name, zk_int32 readOnly);
    ~GUIComboTweaker() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void OnDestroy() override;
    void Detach() override;

    // Reflected handler of the combo box's "signalOnSelChanged"; nothing here.
    virtual void OnComboSelChanged(zk_int32 index);

    // Without notification.
    void SelectIndex(zk_int32 index);
    void AddEntry(const GUIString& label, zk_int32 data);
    void ClearEntries();

    GUIComboTweakWidget* GetWidget() const { return m_widget.Get(); }
    // The live combo box, or null.
    GUIComboBox* GetComboBox() const;

private:
    TGUIObjectPtr<GUIComboTweakWidget> m_widget;
};

template <class T>
class TGUIComboTweaker : public GUIComboTweaker {
public:
    // The table is held; the entries are filled once.
    TGUIComboTweaker(GUIWindowBase* parent, const GUIString& name, T* variable, TGUIValueStringPairData<T>* pairData);
    ~TGUIComboTweaker() override;
    void OnDestroy() override;
    void Update(zk_float32 elapsedSeconds) override;
    void Detach() override;
    void OnComboSelChanged(zk_int32 index) override;

    void FillEntries();
    T* GetBoundValue() const { return m_boundValue; }
    T GetLastValue() const { return m_lastValue; }

private:
    T m_lastValue;
    T* m_boundValue;
    TGUIObjectPtr<TGUIValueStringPairData<T>> m_pairData;
};

extern template class TGUIComboTweaker<zk_uint8>;

}  // namespace GuiFramework
