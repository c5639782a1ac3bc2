/*
 * Implements the base behaviour of tweaker entries: empty per-frame hooks, an item that passes
 * Update on to a nested group, and a value-tweaker base that reports changes to a callback. Each
 * OnDestroy drops what its own class holds and then calls the base's, and each destructor runs its
 * own class's version.
 */
#include "GuiFramework/GUITweakerItem.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUICallbackObjectBase.h"
#include "GuiFramework/GUITweakerGroup.h"

namespace GuiFramework {

GUITweakerItem::~GUITweakerItem() {
    GUITweakerItem::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITweakerItem::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUITweakerItem>(); }

void GUITweakerItem::Update(zk_float32) {}
void GUITweakerItem::Detach() {}

GUITweakerGroupItem::GUITweakerGroupItem(GUITweakerGroup* group) : m_group(group) {}

GUITweakerGroupItem::~GUITweakerGroupItem() {
    GUITweakerGroupItem::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITweakerGroupItem::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUITweakerGroupItem>();
}

void GUITweakerGroupItem::OnDestroy() {
    if (m_group) {
        // The local reference keeps the group alive through Close, while m_group is already empty
        // for any code that Close calls back into.
        TGUIObjectPtr<GUITweakerGroup> group = m_group;
        m_group.Reset();
        group->Close();
    }
    GUITweakerItem::OnDestroy();
}

void GUITweakerGroupItem::Update(zk_float32 elapsedSeconds) {
    if (m_group.IsValid()) m_group->UpdateItems(elapsedSeconds);
}

GUITweakerBase::~GUITweakerBase() {
    GUITweakerBase::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITweakerBase::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUITweakerBase>(); }

void GUITweakerBase::OnDestroy() {
    m_changeCallback.Reset();
    GUITweakerItem::OnDestroy();
}

void GUITweakerBase::NotifyChanged() {
    if (!m_changeCallback.IsValid()) return;
    // Held across the call: the callback may drop itself.
    TGUIObjectPtr<GUIMsgReceiver> callback = m_changeCallback;
    // A receiver of another type fails the cast and is skipped silently.
    if (auto* target = dynamic_cast<GUICallbackObjectBase*>(callback.Get())) target->Invoke();
}

}  // namespace GuiFramework
