/*
 * Pairs the buttons of a trigger widget with receivers to invoke. The constructor creates the
 * widget, AddTrigger connects a button straight to its target's Invoke, and OnButtonPressed is a
 * second route that picks the target from m_targets by index. OnDestroy and Detach both close the
 * widget and drop the targets, but only OnDestroy lets go of the widget pointer.
 */
#include "GuiFramework/GUITriggerTweaker.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIGrowableArray.h"
#include "GuiFramework/GUIButton.h"
#include "GuiFramework/GUICallbackObjectBase.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITriggerTweakWidget.h"

namespace GuiFramework {

GUITriggerTweaker::GUITriggerTweaker(GUIWindowBase* parent, const GUIString& name)
    : m_targets(GUIContainerAllocator), m_widget(GUINew<GUITriggerTweakWidget>(name)) {
    if (m_widget) m_widget->Create(parent, GUIWindowCreateInfo{{0, 0, 100, 100}, GUIWS_TRANSPARENT, 0});
}

GUITriggerTweaker::~GUITriggerTweaker() {
    GUITriggerTweaker::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITriggerTweaker::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUITriggerTweaker>();
}

void GUITriggerTweaker::OnDestroy() {
    if (m_widget) {
        TGUIObjectPtr<GUITriggerTweakWidget> widget = m_widget;
        // The member is emptied before Close, so code run by the close finds no widget here; the
        // local pointer holds it until Close returns.
        m_widget.Reset();
        widget->Close();
    }
    TargetArray gone(GUIContainerAllocator);
    gone.swap(m_targets);
    gone.clear();
    GUITweakerBase::OnDestroy();
}

void GUITriggerTweaker::Detach() {
    if (m_widget) m_widget->Close();
    TargetArray gone(GUIContainerAllocator);
    gone.swap(m_targets);
    gone.clear();
}

void GUITriggerTweaker::AddTrigger(const GUIString& label, GUIMsgReceiver* target) {
    if (!m_widget.IsValid()) return;
    GUIButton* button = m_widget->AddButton(label);
    // The button is already in the row at this point, so a null target leaves it there
    // unconnected.
    if (button == nullptr || target == nullptr) return;
    if (GUISystem* system = m_widget->GetSystem())
        system->Connect(button, &GUIButtonBase::signalOnButtonPressed, target,
                        target->GetRuntimeClass()->FindMethod("Invoke"), 0, 0);
    if (GUIMakeRoomForOne(m_targets)) m_targets.push_back(TGUIObjectPtr<GUIMsgReceiver>(target));
}

void GUITriggerTweaker::OnButtonPressed(GUISignalInfo info) {
    if (static_cast<zk_uint32>(info.userValue) >= m_targets.size()) return;
    // The local pointer holds the target through Invoke, even if the callback empties m_targets by
    // calling Detach.
    TGUIObjectPtr<GUIMsgReceiver> target = m_targets[static_cast<zk_uint32>(info.userValue)];
    if (auto* callback = dynamic_cast<GUICallbackObjectBase*>(target.Get())) callback->Invoke();
}

}  // namespace GuiFramework
