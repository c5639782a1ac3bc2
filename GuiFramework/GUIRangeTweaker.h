// A bounded number of the program edited through a range tweak widget (name, slider, numeric
// edit box). The widget changes the shared range data; Update copies it into the variable, or a
// program change into the widget (the program wins when both changed). A program value outside
// the limits is shown as it is in the edit box, the slider clamped. Only instance: T = unsigned
// int. See GUITweakerItem.h for the variable's lifetime contract. Main thread only.
#pragma once

#include "GuiFramework/GUIString.h"
#include "GuiFramework/GUITweakerItem.h"

namespace GuiFramework {

class GUIRangeDataBase;
class GUIRangeTweakWidget;
class GUIWindowBase;
template <class T>
class TGUIRangeData;

class GUIRangeTweaker : public GUITweakerBase {
public:
    GUIRangeTweaker() = default;
    ~GUIRangeTweaker() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Closes and drops the widget, then the base's.
    void OnDestroy() override;
    // Closes the widget.
    void Detach() override;

    // Reached through the widget's "signalOnValueChanged"; the value travels by Update instead.
    virtual void OnValueChanged();
    virtual GUIRangeDataBase* GetRangeData() const = 0;

    // Creates the widget under the parent on GetRangeData() and connects it; a widget that cannot
    // be created is dropped.
    void CreateWidget(GUIWindowBase* parent, const GUIString& name);
    GUIRangeTweakWidget* GetWidget() const { return m_widget.Get(); }

private:
    TGUIObjectPtr<GUIRangeTweakWidget> m_widget;
};

template <class T>
class TGUIRangeTweaker : public GUIRangeTweaker {
public:
    TGUIRangeTweaker(GUIWindowBase* parent, const GUIString& name, T* variable, T minimum, T maximum, T step,
                     zk_float32 displayScale);
    ~TGUIRangeTweaker() override;
    void OnDestroy() override;
    void Update(zk_float32 elapsedSeconds) override;
    void Detach() override;
    GUIRangeDataBase* GetRangeData() const override;

    TGUIRangeData<T>* GetTypedRangeData() const { return m_rangeData.Get(); }
    T* GetBoundValue() const { return m_boundValue; }
    T GetLastValue() const { return m_lastValue; }

private:
    TGUIObjectPtr<TGUIRangeData<T>> m_rangeData;
    T* m_boundValue;
    T m_lastValue;
};

extern template class TGUIRangeTweaker<zk_uint32>;

}  // namespace GuiFramework
