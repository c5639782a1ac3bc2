// A scrolling window of tweakers: its content is one root group (no caption, not collapsible) on
// the scroll layout's plate, and it keeps a stack of current groups so that a client builds a tree
// with BeginGroup, add operations and EndGroup. Once per frame the system's "signalOnUpdate"
// reaches "OnUpdate", which runs every item (nothing while the dialog is minimised). Close
// detaches every tweaker of every group, so none touches its variable afterwards; see
// GUITweakerItem.h for the variables' lifetime contract. With an empty stack (one EndGroup too
// many, or after Close) BeginGroup and the add operations answer none and add nothing, and AddItem
// goes to the dialog's own items. Main thread only.
#pragma once

#include "GuiFramework/GUIAutoVLayoutScroll.h"
#include "GuiFramework/GUITweakerGroup.h"

namespace GuiFramework {

class GUITweakerDialog : public GUIAutoVLayoutScroll {
public:
    typedef ZKUT::ZKVector<TGUIObjectPtr<GUITweakerGroup>> GroupStack;

    // Constructs only; the client creates the window.
    explicit GUITweakerDialog(const GUIString& name);
    GUITweakerDialog(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo* info);
    // 300 x 400 scaled by the parent's system (metric 7 percent), at (0, 0).
    GUITweakerDialog(GUIWindowBase* parent, const GUIString& name, zk_uint32 style);
    ~GUITweakerDialog() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void OnDestroy() override;
    // Scrolls, and always answers handled.
    zk_int32 OnMouseWheel(const GUIPointerState* pointer) override;
    void OnUpdate(zk_float32 elapsed) override;
    // The plate, the update connection and the root group; 0 when one cannot be made.
    zk_int32 OnCreate() override;
    void OnClose() override;

    GUITweakerGroup* GetCurrentGroup() const;
    GUITweakerGroupItem* BeginGroup(const GUIString& name, zk_int32 open);
    void EndGroup();
    void AddItem(GUITweakerItem* item);

    GUIColorTweaker* AddColorTweaker(const GUIString& name, ZKMT::ZK_COLOR_32* variable, zk_int32 options);
    GUIColorTweaker* AddColorTweaker(const GUIString& name, ZKMT::ZK_VECTOR4* variable, zk_int32 options);
    GUIColorTweaker* AddReadOnlyColorTweaker(const GUIString& name, ZKMT::ZK_COLOR_32* variable, zk_int32 options);
    GUIColorTweaker* AddReadOnlyColorTweaker(const GUIString& name, ZKMT::ZK_VECTOR4* variable, zk_int32 options);
    GUIYawPitchTweaker* AddYawPitchTweaker(const GUIString& name, zk_float32* angles, zk_uint16 options);
    GUIYawPitchTweaker* AddReadOnlyYawPitchTweaker(const GUIString& name, zk_float32* angles, zk_uint16 options);
    GUITriggerTweaker* AddTriggerTweaker(const GUIString& name);
    TGUITweakerItem<GUITextureViewer>* AddTextureViewer(const GUIString& name, GUITextureBase* texture);
    TGUITweakerItem<GUITextureList>* AddTextureList(const GUIString& name);
    template <class T>
    TGUIRangeTweaker<T>* AddRangeTweaker(const GUIString& name, T* variable, T minimum, T maximum, T step,
                                         zk_float32 displayScale) {
        GUITweakerGroup* group = GetCurrentGroup();
        return group != nullptr ? group->AddRangeTweaker<T>(name, variable, minimum, maximum, step, displayScale)
                                : nullptr;
    }
    template <class T>
    TGUIMultiTweaker<T>* AddMultiTweaker(const GUIString& name, zk_uint8 count, T* values, T minimum, T maximum,
                                         T step, zk_float32 displayScale) {
        GUITweakerGroup* group = GetCurrentGroup();
        return group != nullptr
                   ? group->AddMultiTweaker<T>(name, count, values, minimum, maximum, step, displayScale)
                   : nullptr;
    }
    template <class T>
    TGUIOnOffTweaker<T>* AddOnOffTweaker(const GUIString& name, T* variable) {
        GUITweakerGroup* group = GetCurrentGroup();
        return group != nullptr ? group->AddOnOffTweaker<T>(name, variable) : nullptr;
    }
    template <class T>
    TGUIComboTweaker<T>* AddComboTweaker(const GUIString& name, T* variable, zk_int32 count,
                                         const GUIValueStringPair* pairs) {
        GUITweakerGroup* group = GetCurrentGroup();
        return group != nullptr ? group->AddComboTweaker<T>(name, variable, count, pairs) : nullptr;
    }

    const GUITweakerItemArray& GetItems() const { return m_items; }
    const GroupStack& GetGroupStack() const { return m_groupStack; }

private:
    GUITweakerItemArray m_items;
    GroupStack m_groupStack;
};

}  // namespace GuiFramework
