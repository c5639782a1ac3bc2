// A row of buttons, each invoking a target (a receiver whose class reflects "Invoke", normally a
// GUICallbackObjectBase) when its press signal is delivered. The tweaker holds its targets until
// Detach or OnDestroy. Main thread only.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUISignalInfo.h"
#include "GuiFramework/GUIString.h"
#include "GuiFramework/GUITweakerItem.h"

namespace GuiFramework {

class GUITriggerTweakWidget;
class GUIWindowBase;

class GUITriggerTweaker : public GUITweakerBase {
public:
    typedef ZKUT::ZKVector<TGUIObjectPtr<GUIMsgReceiver>> TargetArray;

    GUITriggerTweaker(GUIWindowBase* parent, const GUIString& name);
    ~GUITriggerTweaker() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Closes and drops the widget, empties the targets, then the base's.
    void OnDestroy() override;
    void Detach() override;

    // A button whose press runs the target's "Invoke"; nothing without a widget, a button or a target.
    void AddTrigger(const GUIString& label, GUIMsgReceiver* target);
    // For a client that connects buttons with pass-info and the button index as user value: runs
    // that target's Invoke; other indices are ignored.
    void OnButtonPressed(GUISignalInfo info);

    GUITriggerTweakWidget* GetWidget() const { return m_widget.Get(); }
    const TargetArray& GetTargets() const { return m_targets; }

private:
    TargetArray m_targets;
    TGUIObjectPtr<GUITriggerTweakWidget> m_widget;
};

}  // namespace GuiFramework
