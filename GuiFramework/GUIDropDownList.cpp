/*
 * Adds two ways of closing to the list box: picking an item, and losing activation. OnCreate
 * connects the window manager's activation signal to OnActiveWindowChanged and OnDestroy
 * disconnects it, while m_dropState remembers whether the list has been active yet.
 */
#include "GuiFramework/GUIDropDownList.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIInvoker1.h"
#include "GuiFramework/GUIListBoxItem.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowManager.h"

namespace GuiFramework {

GUISignal GUIDropDownList::signalOnItemSelected = {"signalOnItemSelected", 0};

GUIDropDownList::GUIDropDownList(const GUIString& name) : GUIListBox(name), m_dropState(0) {}

// Created here rather than through the list box's creating constructors, so that creation runs this
// class's OnCreate.
GUIDropDownList::GUIDropDownList(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info)
    : GUIDropDownList(name) {
    Create(parent, info);
}

GUIDropDownList::GUIDropDownList(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra)
    : GUIDropDownList(name) {
    // Without a parent that belongs to a system, the object is constructed but no window is
    // created.
    if (parent != nullptr && parent->GetSystem() != nullptr) Create(parent, SelfSizedInfo(parent, style, extra));
}

GUIDropDownList::~GUIDropDownList() {
    // Must run here, while the object is still of this class; in the base destructor this override
    // would no longer be reached.
    GUIDropDownList::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIDropDownList::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIDropDownList>(); }

void GUIDropDownList::OnDestroy() {
    // A dead receiver's connection would only be skipped; dropping it frees the list sooner.
    if (GUISystem* system = GetSystem())
        if (GUIWindowManager* manager = system->GetWindowManager())
            system->Disconnect(manager, &GUIWindowManager::signalOnChangeActiveWindow, this,
                               GetRuntimeClass()->FindMethod("OnActiveWindowChanged"));
    GUIListBox::OnDestroy();
}

// A failed base creation returns 0 before anything is connected. A missing system or window
// manager is no failure, but the list then gets no activation changes.
zk_int32 GUIDropDownList::OnCreate() {
    if (GUIListBox::OnCreate() == 0) return 0;
    // Before Create activates the new window, so the first change to arrive is the list's own.
    GUISystem* system = GetSystem();
    if (system != nullptr)
        if (GUIWindowManager* manager = system->GetWindowManager())
            system->Connect(manager, &GUIWindowManager::signalOnChangeActiveWindow, this, "OnActiveWindowChanged", 0, 0);
    return 1;
}

// Changes naming other windows are ignored until one names this list and sets the bit. After that,
// any other active window closes it, and so does a null one.
void GUIDropDownList::OnActiveWindowChanged(TGUIObjectWeakPtr<GUIWindowBase> newActive,
                                            TGUIObjectWeakPtr<GUIWindowBase>) {
    GUIWindowBase* active = newActive.Get();
    if ((m_dropState & kActivated) != 0) {
        if (active != this) Close();
    } else if (active == this) {
        m_dropState |= kActivated;
    }
}

void GUIDropDownList::OnItemChosen(zk_int32 index) {
    if (index < 0) return;
    TGUIObjectPtr<GUIListBoxItem> item(GetItem(index));
    if (!item) return;
    if (GUISystem* system = GetSystem())
        system->PostSignal(
            GUIPostedSignal::Make<GUIInvoker1<TGUIObjectPtr<GUIListBoxItem>>>(this, &signalOnItemSelected, item));
    // Reached even when there is no system to post through, so picking an existing item still
    // closes the list.
    Close();
}

}  // namespace GuiFramework
