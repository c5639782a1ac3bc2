/*
 * Makes tweakers, keeps them in a list and walks that list for updates, detaching and destruction.
 * The typed add operations build a tweaker or widget with this group as parent and pass it to
 * Added or AddWidgetItem, which list it through AppendItem or undo it and answer null. The static
 * list functions also serve the dialog; those that call into items hold the item or move the list
 * aside first, because such a call may change the list. A collapsed group is not updated, and a
 * stored restore callback can fill it when it opens.
 */
#include "GuiFramework/GUITweakerGroup.h"

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIColorTweaker.h"
#include "GuiFramework/GUIGrowableArray.h"
#include "GuiFramework/GUIComboTweaker.h"
#include "GuiFramework/GUIMultiTweaker.h"
#include "GuiFramework/GUIOnOffTweaker.h"
#include "GuiFramework/GUIRangeTweaker.h"
#include "GuiFramework/GUITextureList.h"
#include "GuiFramework/GUITextureViewer.h"
#include "GuiFramework/GUITriggerTweaker.h"
#include "GuiFramework/GUITweakerItem.h"
#include "GuiFramework/GUIYawPitchTweaker.h"
#include "GuiFramework/TGUITweakerItem.h"
#include "GuiFramework/TGUIValueStringPairData.h"

namespace GuiFramework {

GUITweakerGroup::GUITweakerGroup(const GUIString& name)
    : GUIAutoVLayout(name),
      m_items(GUIContainerAllocator),
      m_restoreCallback(nullptr),
      m_restoreArg0(0),
      m_restoreArg1(0) {}

GUITweakerGroup::~GUITweakerGroup() {
    GUITweakerGroup::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITweakerGroup::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUITweakerGroup>(); }

// --- Item lists. ---

void GUITweakerGroup::UpdateItemList(GUITweakerItemArray& items, zk_float32 elapsed) {
    bool metDead = false;
    // By index, each item held across its call: an update may add items or end lives.
    for (zk_size_t i = 0; i < items.size(); ++i) {
        // The size is read again on each turn, so items appended by an update are visited in the
        // same pass.
        TGUIObjectPtr<GUITweakerItem> item = items[i];
        if (item.IsValid())
            item->Update(elapsed);
        else
            metDead = true;
    }
    if (!metDead) return;
    // Live items slide down over dead ones in order: [A, dead, C, dead, E] becomes [A, C, E, dead,
    // E], kept is 3 and two pops drop the tail. The write index never passes the read index, so no
    // unread entry is overwritten.
    zk_size_t kept = 0;
    for (zk_size_t i = 0; i < items.size(); ++i)
        if (items[i].IsValid()) items[kept++] = items[i];
    while (items.size() > kept) items.pop_back();
}

bool GUITweakerGroup::AppendItem(GUITweakerItemArray& items, GUITweakerItem* item) {
    if (item == nullptr) return false;
    // Purging a full list may free a place and spare the growth. This matters for a collapsed
    // group, whose dead items UpdateItems does not reach. Lists with a capacity of 20 or less just
    // grow.
    if (items.size() == items.capacity() && items.capacity() > 20) {
        zk_size_t kept = 0;
        for (zk_size_t i = 0; i < items.size(); ++i)
            if (items[i].IsValid()) items[kept++] = items[i];
        while (items.size() > kept) items.pop_back();
    }
    if (!GUIMakeRoomForOne(items)) return false;
    items.push_back(TGUIObjectPtr<GUITweakerItem>(item));
    return true;
}

void GUITweakerGroup::DetachItems(GUITweakerItemArray& items) {
    for (zk_size_t i = 0; i < items.size(); ++i) {
        // The local pointer holds the item through Detach. Items stay in the list, so DestroyItems
        // can still end them later.
        TGUIObjectPtr<GUITweakerItem> item = items[i];
        if (item.IsValid()) item->Detach();
    }
}

void GUITweakerGroup::DestroyItems(GUITweakerItemArray& items) {
    GUITweakerItemArray gone(GUIContainerAllocator);
    // The list is moved aside first, so anything EndLife sets off sees an empty list and cannot
    // disturb the loop below; a repeated call finds nothing to end.
    gone.swap(items);
    for (auto& item : gone)
        if (item) item->EndLife();
    gone.clear();
}

// --- Window operations. ---

void GUITweakerGroup::OnDestroy() {
    DestroyItems(m_items);
    // Clearing the callback keeps a later OnRestored from filling a destroyed group.
    m_restoreCallback = nullptr;
    m_restoreArg0 = m_restoreArg1 = 0;
    GUIAutoVLayout::OnDestroy();
}

void GUITweakerGroup::OnClose() {
    DetachItems(m_items);
    GUIAutoVLayout::OnClose();
}

void GUITweakerGroup::OnRestored() {
    if (m_restoreCallback != nullptr) {
        // Copied and cleared before the call, so a restore set off from inside the callback does
        // not run it again, and a callback newly set during the call is not wiped afterwards.
        const GUITweakerRestoreCallback callback = m_restoreCallback;
        const zk_uint32 arg0 = m_restoreArg0, arg1 = m_restoreArg1;
        m_restoreCallback = nullptr;
        m_restoreArg0 = m_restoreArg1 = 0;
        callback(this, arg0, arg1);
    }
    // Fits the group to its content, the callback's tweakers included.
    GUIAutoVLayout::OnRestored();
}

void GUITweakerGroup::AddItem(GUITweakerItem* item) { AppendItem(m_items, item); }

void GUITweakerGroup::UpdateItems(zk_float32 elapsed) {
    // Nested groups are items of this list, so returning here pauses the whole subtree.
    if (HasState(GUISTATE_MINIMIZED)) return;
    UpdateItemList(m_items, elapsed);
}

GUITweakerGroupItem* GUITweakerGroup::AddGroup(const GUIString& name, zk_int32 open) {
    TGUIObjectPtr<GUITweakerGroup> group(GUINew<GUITweakerGroup>(name));
    if (!group) return nullptr;
    const TGUI_RECT<zk_int32> rect =
        GUIWidget::AdjustWindowRect(GetSystem(), TGUI_RECT<zk_int32>{0, 0, 50, 50}, kNestedStyle);
    const GUIWindowCreateInfo info{{static_cast<zk_int16>(rect.left), static_cast<zk_int16>(rect.top),
                                    static_cast<zk_int16>(rect.right), static_cast<zk_int16>(rect.bottom)},
                                   kNestedStyle,
                                   0};
    if (group->Create(this, info) == 0) return nullptr;
    TGUIObjectPtr<GUITweakerGroupItem> item(GUINew<GUITweakerGroupItem>(group.Get()));
    // The new group's window already exists under this one, so a failure here has to close it, or
    // a box without an item would stay behind in the layout.
    if (!item || !AppendItem(m_items, item.Get())) {
        group->Close();
        return nullptr;
    }
    if (open == 0) group->Minimize(0);
    return item.Get();
}

template <class Tweaker>
Tweaker* GUITweakerGroup::Added(Tweaker* tweaker) {
    // Held until listed: a tweaker the list cannot take goes again.
    TGUIObjectPtr<GUITweakerItem> held(tweaker);
    // Callers hand over the result of GUINew unchecked, and null ends here. A tweaker that cannot
    // be listed was already built with this group as parent, so it is ended explicitly and not
    // merely released.
    if (tweaker == nullptr || !AppendItem(m_items, tweaker)) {
        if (tweaker != nullptr) tweaker->EndLife();
        return nullptr;
    }
    return tweaker;
}

GUIColorTweaker* GUITweakerGroup::AddColorTweaker(const GUIString& name, ZKMT::ZK_COLOR_32* variable,
                                                  zk_int32 options) {
    // The variable's type picks the template instance; callers see only the common base
    // GUIColorTweaker.
    return Added(GUINew<TGUIColorTweaker<ZKMT::ZK_COLOR_32>>(this, name, variable, options));
}
GUIColorTweaker* GUITweakerGroup::AddColorTweaker(const GUIString& name, ZKMT::ZK_VECTOR4* variable, zk_int32 options) {
    return Added(GUINew<TGUIColorTweaker<ZKMT::ZK_VECTOR4>>(this, name, variable, options));
}
GUIColorTweaker* GUITweakerGroup::AddReadOnlyColorTweaker(const GUIString& name, ZKMT::ZK_COLOR_32* variable,
                                                          zk_int32 options) {
    // The extra ReadOnly argument is what sets this form apart; the tweaker class is the same as
    // for the writable one.
    return Added(GUINew<TGUIColorTweaker<ZKMT::ZK_COLOR_32>>(this, name, variable, options, GUIColorTweaker::ReadOnly{}));
}
GUIColorTweaker* GUITweakerGroup::AddReadOnlyColorTweaker(const GUIString& name, ZKMT::ZK_VECTOR4* variable,
                                                          zk_int32 options) {
    return Added(GUINew<TGUIColorTweaker<ZKMT::ZK_VECTOR4>>(this, name, variable, options, GUIColorTweaker::ReadOnly{}));
}

GUIYawPitchTweaker* GUITweakerGroup::AddYawPitchTweaker(const GUIString& name, zk_float32* angles,
                                                        zk_uint16 options) {
    return Added(GUINew<GUIYawPitchTweaker>(this, name, angles, options));
}
GUIYawPitchTweaker* GUITweakerGroup::AddReadOnlyYawPitchTweaker(const GUIString& name, zk_float32* angles,
                                                                zk_uint16 options) {
    return Added(GUINew<GUIYawPitchTweaker>(this, name, angles, options, GUIYawPitchTweaker::ReadOnlyForm{}));
}

template <class W>
TGUITweakerItem<W>* GUITweakerGroup::AddWidgetItem(W* widget) {
    // Held here until listed; a widget whose window did not open is not wrapped.
    TGUIObjectPtr<W> held(widget);
    // Stricter than Added, which also lists a tweaker whose widget failed: here a widget without
    // an open window is refused.
    if (!held || !held->IsOpen()) return nullptr;
    TGUIObjectPtr<TGUITweakerItem<W>> item(GUINew<TGUITweakerItem<W>>(widget));
    if (!item || !AppendItem(m_items, item.Get())) {
        // The item is ended first, then the widget it wrapped is closed; the held pointer keeps
        // the widget usable until then.
        if (item) item->EndLife();
        widget->Close();
        return nullptr;
    }
    return item.Get();
}

TGUITweakerItem<GUITextureViewer>* GUITweakerGroup::AddTextureViewer(const GUIString& name, GUITextureBase* texture) {
    TGUIObjectPtr<GUITextureViewer> viewer(GUINew<GUITextureViewer>(this, name, kTextureViewerStyle, 0u));
    // Checked here as well as in AddWidgetItem because SetTexture is called in between.
    if (!viewer || !viewer->IsOpen()) return nullptr;
    viewer->SetTexture(texture);
    return AddWidgetItem(viewer.Get());
}

TGUITweakerItem<GUITextureList>* GUITweakerGroup::AddTextureList(const GUIString& name) {
    return AddWidgetItem(GUINew<GUITextureList>(this, name, kTextureListStyle, 0u));
}

GUITriggerTweaker* GUITweakerGroup::AddTriggerTweaker(const GUIString& name) {
    return Added(GUINew<GUITriggerTweaker>(this, name));
}

template <class T>
TGUIRangeTweaker<T>* GUITweakerGroup::AddRangeTweaker(const GUIString& name, T* variable, T minimum, T maximum,
                                                      T step, zk_float32 displayScale) {
    return Added(GUINew<TGUIRangeTweaker<T>>(this, name, variable, minimum, maximum, step, displayScale));
}

template <class T>
TGUIMultiTweaker<T>* GUITweakerGroup::AddMultiTweaker(const GUIString& name, zk_uint8 count, T* values, T minimum,
                                                      T maximum, T step, zk_float32 displayScale) {
    return Added(GUINew<TGUIMultiTweaker<T>>(this, name, count, values, minimum, maximum, step, displayScale));
}

template <class T>
TGUIOnOffTweaker<T>* GUITweakerGroup::AddOnOffTweaker(const GUIString& name, T* variable) {
    return Added(GUINew<TGUIOnOffTweaker<T>>(this, name, variable));
}

template <class T>
TGUIComboTweaker<T>* GUITweakerGroup::AddComboTweaker(const GUIString& name, T* variable, zk_int32 count,
                                                      const GUIValueStringPair* pairs) {
    // A negative count becomes 0; a plain cast would turn -1 into 4294967295 pairs. The table is
    // held locally until the tweaker has been constructed with it.
    TGUIObjectPtr<TGUIValueStringPairData<T>> table(
        GUINew<TGUIValueStringPairData<T>>(pairs, count < 0 ? 0u : static_cast<zk_uint32>(count)));
    if (!table) return nullptr;
    return Added(GUINew<TGUIComboTweaker<T>>(this, name, variable, table.Get()));
}

// The member templates are defined in this source file, so a further type needs its own line here.
// The dialog's header forwards to them, and a client using, say, a range tweaker of another type
// would compile but fail to link.
template TGUIRangeTweaker<zk_uint32>* GUITweakerGroup::AddRangeTweaker<zk_uint32>(const GUIString&, zk_uint32*,
                                                                                 zk_uint32, zk_uint32, zk_uint32,
                                                                                 zk_float32);
template TGUIMultiTweaker<zk_float32>* GUITweakerGroup::AddMultiTweaker<zk_float32>(const GUIString&, zk_uint8,
                                                                                   zk_float32*, zk_float32,
                                                                                   zk_float32, zk_float32,
                                                                                   zk_float32);
template TGUIOnOffTweaker<zk_uint8>* GUITweakerGroup::AddOnOffTweaker<zk_uint8>(const GUIString&, zk_uint8*);
template TGUIComboTweaker<zk_uint8>* GUITweakerGroup::AddComboTweaker<zk_uint8>(const GUIString&, zk_uint8*,
                                                                               zk_int32, const GUIValueStringPair*);

}  // namespace GuiFramework
