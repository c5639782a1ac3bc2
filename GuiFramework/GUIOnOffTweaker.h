// A check box for a flag variable. Any non-zero program value shows the box set and stays as it is
// in the variable until the user toggles the box, which writes 0 or 1. Only instance: T = unsigned
// char. See GUITweakerItem.h for the variable's lifetime contract. Main thread only.
#pragma once

#include "GuiFramework/GUITweakerItem.h"
#include "GuiFramework/GUIString.h"

namespace GuiFramework {

class GUICheckBox;
class GUIWindowBase;

class GUIOnOffTweaker : public GUITweakerBase {
public:
    // The check box at its natural size under the parent, the name as its caption.
    GUIOnOffTweaker(GUIWindowBase* parent, const GUIString& name);
    ~GUIOnOffTweaker() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Closes and drops the check box, then the base's.
    void OnDestroy() override;
    void Detach() override;

    // False without a live check box.
    bool GetCheck() const;
    // Silent; nothing without a live check box.
    void SetCheck(bool checked);
    GUICheckBox* GetWidget() const { return m_widget.Get(); }

private:
    void DropWidget();

    TGUIObjectPtr<GUICheckBox> m_widget;
};

template <class T>
class TGUIOnOffTweaker : public GUIOnOffTweaker {
public:
    TGUIOnOffTweaker(GUIWindowBase* parent, const GUIString& name, T* variable);
    ~TGUIOnOffTweaker() override;
    void OnDestroy() override;
    void Update(zk_float32 elapsedSeconds) override;
    void Detach() override;

    T* GetBoundValue() const { return m_boundValue; }
    T GetLastValue() const { return m_lastValue; }

private:
    T* m_boundValue;
    T m_lastValue;
};

extern template class TGUIOnOffTweaker<zk_uint8>;

}  // namespace GuiFramework
