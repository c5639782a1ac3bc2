/*
 * Keeps a private stack of tweaker groups and sends each item added through it to the group on
 * top. A constructor seeds the stack with at most one group; BeginGroup then adds a nested group
 * to the top one and pushes it, and EndGroup pops back out. The add operations forward to the top
 * group and return its result. With an empty stack they do nothing or return null, so filling code
 * can run without checking for a group first.
 */
#include "GuiFramework/GUITweakerGroupBuilder.h"

#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIGrowableArray.h"
#include "GuiFramework/GUITweakerDialog.h"
#include "GuiFramework/GUITweakerItem.h"

namespace GuiFramework {

GUITweakerGroupBuilder::GUITweakerGroupBuilder(GUITweakerDialog* dialog) : m_groupStack(GUIContainerAllocator) {
    Push(dialog != nullptr ? dialog->GetCurrentGroup() : nullptr);
}

GUITweakerGroupBuilder::GUITweakerGroupBuilder(GUITweakerGroup* group) : m_groupStack(GUIContainerAllocator) {
    Push(group);
}

// Takes over only the other builder's top group, not its stack, so BeginGroup and EndGroup here
// leave that builder's position unchanged.
GUITweakerGroupBuilder::GUITweakerGroupBuilder(const GUITweakerGroupBuilder* builder)
    : m_groupStack(GUIContainerAllocator) {
    Push(builder != nullptr ? builder->GetCurrentGroup() : nullptr);
}

// Pops from the top, so references to inner groups are dropped before those to the groups around
// them.
GUITweakerGroupBuilder::~GUITweakerGroupBuilder() {
    while (!m_groupStack.empty()) m_groupStack.pop_back();
}

// A null group or a stack that cannot grow leaves the stack as it was, without telling the caller.
void GUITweakerGroupBuilder::Push(GUITweakerGroup* group) {
    if (group != nullptr && GUIMakeRoomForOne(m_groupStack)) m_groupStack.push_back(TGUIObjectPtr<GUITweakerGroup>(group));
}

GUITweakerGroup* GUITweakerGroupBuilder::GetCurrentGroup() const {
    return m_groupStack.empty() ? nullptr : m_groupStack.back().Get();
}

GUITweakerGroupItem* GUITweakerGroupBuilder::BeginGroup(const GUIString& name, zk_int32 open) {
    GUITweakerGroup* current = GetCurrentGroup();
    // Room on the stack is secured before the group is created. Otherwise a failed Push would
    // leave the new group in the tree while later items went to its parent.
    if (current == nullptr || !GUIMakeRoomForOne(m_groupStack)) return nullptr;
    GUITweakerGroupItem* item = current->AddGroup(name, open);
    if (item != nullptr) Push(item->GetGroup());
    return item;
}

// Pops whatever is on top, the starting group included, so pair it only with a BeginGroup that
// returned an item.
void GUITweakerGroupBuilder::EndGroup() {
    if (!m_groupStack.empty()) m_groupStack.pop_back();
}

void GUITweakerGroupBuilder::AddItem(GUITweakerItem* item) {
    if (GUITweakerGroup* group = GetCurrentGroup()) group->AddItem(item);
}

// Replaces the callback and both arguments together; without a current group the request is
// dropped.
void GUITweakerGroupBuilder::SetRestoreCallback(GUITweakerRestoreCallback callback, zk_uint32 arg0, zk_uint32 arg1) {
    GUITweakerGroup* group = GetCurrentGroup();
    if (group == nullptr) return;
    group->m_restoreCallback = callback;
    group->m_restoreArg0 = arg0;
    group->m_restoreArg1 = arg1;
}

// Forms a whole function body: it declares a local and returns, so it can stand only once per
// function and nothing after it would run.
#define ZK_TWEAKER_BUILDER_FORWARD(call) \
    GUITweakerGroup* group = GetCurrentGroup(); \
    return group != nullptr ? group->call : nullptr

GUIColorTweaker* GUITweakerGroupBuilder::AddColorTweaker(const GUIString& name, ZKMT::ZK_COLOR_32* variable,
                                                         zk_int32 options) {
    ZK_TWEAKER_BUILDER_FORWARD(AddColorTweaker(name, variable, options));
}
GUIColorTweaker* GUITweakerGroupBuilder::AddColorTweaker(const GUIString& name, ZKMT::ZK_VECTOR4* variable,
                                                         zk_int32 options) {
    ZK_TWEAKER_BUILDER_FORWARD(AddColorTweaker(name, variable, options));
}
GUIColorTweaker* GUITweakerGroupBuilder::AddReadOnlyColorTweaker(const GUIString& name, ZKMT::ZK_COLOR_32* variable,
                                                                 zk_int32 options) {
    ZK_TWEAKER_BUILDER_FORWARD(AddReadOnlyColorTweaker(name, variable, options));
}
GUIColorTweaker* GUITweakerGroupBuilder::AddReadOnlyColorTweaker(const GUIString& name, ZKMT::ZK_VECTOR4* variable,
                                                                 zk_int32 options) {
    ZK_TWEAKER_BUILDER_FORWARD(AddReadOnlyColorTweaker(name, variable, options));
}
GUIYawPitchTweaker* GUITweakerGroupBuilder::AddYawPitchTweaker(const GUIString& name, zk_float32* angles,
                                                               zk_uint16 options) {
    ZK_TWEAKER_BUILDER_FORWARD(AddYawPitchTweaker(name, angles, options));
}
GUIYawPitchTweaker* GUITweakerGroupBuilder::AddReadOnlyYawPitchTweaker(const GUIString& name, zk_float32* angles,
                                                                       zk_uint16 options) {
    ZK_TWEAKER_BUILDER_FORWARD(AddReadOnlyYawPitchTweaker(name, angles, options));
}
GUITriggerTweaker* GUITweakerGroupBuilder::AddTriggerTweaker(const GUIString& name) {
    ZK_TWEAKER_BUILDER_FORWARD(AddTriggerTweaker(name));
}
TGUITweakerItem<GUITextureViewer>* GUITweakerGroupBuilder::AddTextureViewer(const GUIString& name,
                                                                           GUITextureBase* texture) {
    ZK_TWEAKER_BUILDER_FORWARD(AddTextureViewer(name, texture));
}
TGUITweakerItem<GUITextureList>* GUITweakerGroupBuilder::AddTextureList(const GUIString& name) {
    ZK_TWEAKER_BUILDER_FORWARD(AddTextureList(name));
}

#undef ZK_TWEAKER_BUILDER_FORWARD

}  // namespace GuiFramework
