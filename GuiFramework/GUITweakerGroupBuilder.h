// A group stack of its own over an existing dialog, group or builder, so that code filling one
// branch of a tree need not know where it sits. It can also install a group's restore callback.
// Plain object (no runtime class); AddItem and the add operations go to its current group only and
// answer none without one. Main thread only.
#pragma once

#include "GuiFramework/GUITweakerGroup.h"

namespace GuiFramework {

class GUITweakerDialog;

class GUITweakerGroupBuilder {
public:
    typedef ZKUT::ZKVector<TGUIObjectPtr<GUITweakerGroup>> GroupStack;

    // The stack starts with the dialog's, the builder's current group, or the group (none: empty).
    explicit GUITweakerGroupBuilder(GUITweakerDialog* dialog);
    explicit GUITweakerGroupBuilder(GUITweakerGroup* group);
    explicit GUITweakerGroupBuilder(const GUITweakerGroupBuilder* builder);
    ~GUITweakerGroupBuilder();
    GUITweakerGroupBuilder(const GUITweakerGroupBuilder&) = delete;
    GUITweakerGroupBuilder& operator=(const GUITweakerGroupBuilder&) = delete;

    GUITweakerGroup* GetCurrentGroup() const;
    GUITweakerGroupItem* BeginGroup(const GUIString& name, zk_int32 open);
    void EndGroup();
    void AddItem(GUITweakerItem* item);
    // Runs once, when the current group is first expanded.
    void SetRestoreCallback(GUITweakerRestoreCallback callback, zk_uint32 arg0, zk_uint32 arg1);

    GUIColorTweaker* AddColorTweaker(const GUIString& name, ZKMT::ZK_COLOR_32* variable, zk_int32 options);
    GUIColorTweaker* AddColorTweaker(const GUIString& name, ZKMT::ZK_VECTOR4* variable, zk_int32 options);
    GUIColorTweaker* AddReadOnlyColorTweaker(const GUIString& name, ZKMT::ZK_COLOR_32* variable, zk_int32 options);
    GUIColorTweaker* AddReadOnlyColorTweaker(const GUIString& name, ZKMT::ZK_VECTOR4* variable, zk_int32 options);
    GUIYawPitchTweaker* AddYawPitchTweaker(const GUIString& name, zk_float32* angles, zk_uint16 options);
    GUIYawPitchTweaker* AddReadOnlyYawPitchTweaker(const GUIString& name, zk_float32* angles, zk_uint16 options);
    GUITriggerTweaker* AddTriggerTweaker(const GUIString& name);
    TGUITweakerItem<GUITextureViewer>* AddTextureViewer(const GUIString& name, GUITextureBase* texture);
    TGUITweakerItem<GUITextureList>* AddTextureList(const GUIString& name);

    const GroupStack& GetGroupStack() const { return m_groupStack; }

private:
    void Push(GUITweakerGroup* group);

    GroupStack m_groupStack;
};

}  // namespace GuiFramework
