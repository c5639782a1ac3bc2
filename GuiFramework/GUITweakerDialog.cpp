/*
 * Builds and runs a tree of tweakers inside a scrolling window. OnCreate connects the system's
 * update signal, makes a root group on the plate, lists its item in m_items and puts the group at
 * the bottom of m_groupStack. BeginGroup and EndGroup push and pop that stack, and new tweakers go
 * to the group on top, so OnCreate must have succeeded first. Updates, closing and destruction
 * start from m_items; the stack only says where additions go.
 */
#include "GuiFramework/GUITweakerDialog.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIGrowableArray.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITweakerItem.h"

namespace GuiFramework {

GUITweakerDialog::GUITweakerDialog(const GUIString& name)
    : GUIAutoVLayoutScroll(name), m_items(GUIContainerAllocator), m_groupStack(GUIContainerAllocator) {}

GUITweakerDialog::GUITweakerDialog(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo* info)
    : GUITweakerDialog(name) {
    if (info != nullptr) Create(parent, *info);
}

GUITweakerDialog::GUITweakerDialog(GUIWindowBase* parent, const GUIString& name, zk_uint32 style)
    : GUITweakerDialog(name) {
    GUISystem* system = parent != nullptr ? parent->GetSystem() : nullptr;
    const zk_int32 width = system != nullptr && system->HasTables() ? system->ScaleSize(300) : 300;
    const zk_int32 height = system != nullptr && system->HasTables() ? system->ScaleSize(400) : 400;
    // The create info takes 16-bit coordinates. Clamping keeps a large scale from wrapping to a
    // negative size: 40000 becomes 32767, not -25536.
    const auto narrow = [](zk_int32 v) { return static_cast<zk_int16>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
    // Create runs inside the constructor, so virtual calls it makes stop at this class's overrides
    // and do not reach those of a derived class.
    Create(parent, GUIWindowCreateInfo{{0, 0, narrow(width), narrow(height)}, style, 0});
}

GUITweakerDialog::~GUITweakerDialog() {
    GUITweakerDialog::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITweakerDialog::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUITweakerDialog>(); }

void GUITweakerDialog::OnDestroy() {
    GUITweakerGroup::DestroyItems(m_items);
    GroupStack gone(GUIContainerAllocator);
    gone.swap(m_groupStack);
    gone.clear();
    GUIAutoVLayoutScroll::OnDestroy();
}

zk_int32 GUITweakerDialog::OnMouseWheel(const GUIPointerState* pointer) {
    GUIAutoVLayoutScroll::OnMouseWheel(pointer);
    return 1;
}

void GUITweakerDialog::OnUpdate(zk_float32 elapsed) {
    if (HasState(GUISTATE_MINIMIZED)) return;
    GUITweakerGroup::UpdateItemList(m_items, elapsed);
}

zk_int32 GUITweakerDialog::OnCreate() {
    if (GUIAutoVLayoutScroll::OnCreate() == 0) return 0;
    GUISystem* system = GetSystem();
    if (system == nullptr || GetPlate() == nullptr) return 0;
    // The receiving method is named by a string the compiler does not check, so it has to be
    // changed together with OnUpdate.
    system->Connect(system, &GUISystem::signalOnUpdate, this, "OnUpdate", 0, 0);
    TGUIObjectPtr<GUITweakerGroup> root(GUINew<GUITweakerGroup>(GUIString()));
    if (!root) return 0;
    const TGUI_RECT<zk_int32> rect =
        GUIWidget::AdjustWindowRect(system, TGUI_RECT<zk_int32>{0, 0, 50, 50}, GUIWS_TRANSPARENT);
    const GUIWindowCreateInfo info{{static_cast<zk_int16>(rect.left), static_cast<zk_int16>(rect.top),
                                    static_cast<zk_int16>(rect.right), static_cast<zk_int16>(rect.bottom)},
                                   GUIWS_TRANSPARENT,
                                   0};
    if (root->Create(GetPlate(), info) == 0) return 0;
    TGUIObjectPtr<GUITweakerGroupItem> item(GUINew<GUITweakerGroupItem>(root.Get()));
    // The root needs both places: m_items carries its updates, detaching and destruction, while
    // m_groupStack makes it the current group. Room on the stack is made before the push, and
    // failing to get it ends creation with 0.
    if (!item || !GUITweakerGroup::AppendItem(m_items, item.Get()) || !GUIMakeRoomForOne(m_groupStack)) return 0;
    m_groupStack.push_back(root);
    return 1;
}

void GUITweakerDialog::OnClose() {
    // Detaching does not unlist the items; OnDestroy ends them. Emptying the stack makes later
    // BeginGroup and tweaker calls answer null.
    GUITweakerGroup::DetachItems(m_items);
    GroupStack gone(GUIContainerAllocator);
    gone.swap(m_groupStack);
    gone.clear();
    GUIAutoVLayoutScroll::OnClose();
}

GUITweakerGroup* GUITweakerDialog::GetCurrentGroup() const {
    return m_groupStack.empty() ? nullptr : m_groupStack.back().Get();
}

GUITweakerGroupItem* GUITweakerDialog::BeginGroup(const GUIString& name, zk_int32 open) {
    GUITweakerGroup* current = GetCurrentGroup();
    // Stack room is secured before the group is made, so no group is created that could not become
    // current. A null result leaves the stack unchanged, and the client must then skip the
    // matching EndGroup: with only the root on the stack, that call would pop the root.
    if (current == nullptr || !GUIMakeRoomForOne(m_groupStack)) return nullptr;
    GUITweakerGroupItem* item = current->AddGroup(name, open);
    if (item != nullptr) m_groupStack.push_back(TGUIObjectPtr<GUITweakerGroup>(item->GetGroup()));
    return item;
}

void GUITweakerDialog::EndGroup() {
    if (!m_groupStack.empty()) m_groupStack.pop_back();
}

void GUITweakerDialog::AddItem(GUITweakerItem* item) {
    // With no current group the item joins the root's item in m_items, so it is still updated,
    // detached and destroyed with the dialog.
    if (GUITweakerGroup* group = GetCurrentGroup())
        group->AddItem(item);
    else
        GUITweakerGroup::AppendItem(m_items, item);
}

// Expands to a declaration and a return, so it has to be the whole body of a function. The call
// counts as a single macro argument because its commas sit inside its own parentheses.
#define ZK_TWEAKER_DIALOG_FORWARD(call) \
    GUITweakerGroup* group = GetCurrentGroup(); \
    return group != nullptr ? group->call : nullptr

GUIColorTweaker* GUITweakerDialog::AddColorTweaker(const GUIString& name, ZKMT::ZK_COLOR_32* variable, zk_int32 options) {
    ZK_TWEAKER_DIALOG_FORWARD(AddColorTweaker(name, variable, options));
}
GUIColorTweaker* GUITweakerDialog::AddColorTweaker(const GUIString& name, ZKMT::ZK_VECTOR4* variable, zk_int32 options) {
    ZK_TWEAKER_DIALOG_FORWARD(AddColorTweaker(name, variable, options));
}
GUIColorTweaker* GUITweakerDialog::AddReadOnlyColorTweaker(const GUIString& name, ZKMT::ZK_COLOR_32* variable,
                                                           zk_int32 options) {
    ZK_TWEAKER_DIALOG_FORWARD(AddReadOnlyColorTweaker(name, variable, options));
}
GUIColorTweaker* GUITweakerDialog::AddReadOnlyColorTweaker(const GUIString& name, ZKMT::ZK_VECTOR4* variable,
                                                           zk_int32 options) {
    ZK_TWEAKER_DIALOG_FORWARD(AddReadOnlyColorTweaker(name, variable, options));
}
GUIYawPitchTweaker* GUITweakerDialog::AddYawPitchTweaker(const GUIString& name, zk_float32* angles, zk_uint16 options) {
    ZK_TWEAKER_DIALOG_FORWARD(AddYawPitchTweaker(name, angles, options));
}
GUIYawPitchTweaker* GUITweakerDialog::AddReadOnlyYawPitchTweaker(const GUIString& name, zk_float32* angles,
                                                                 zk_uint16 options) {
    ZK_TWEAKER_DIALOG_FORWARD(AddReadOnlyYawPitchTweaker(name, angles, options));
}
// The row starts without buttons; the client fills it through AddTrigger on the result.
GUITriggerTweaker* GUITweakerDialog::AddTriggerTweaker(const GUIString& name) {
    ZK_TWEAKER_DIALOG_FORWARD(AddTriggerTweaker(name));
}
TGUITweakerItem<GUITextureViewer>* GUITweakerDialog::AddTextureViewer(const GUIString& name, GUITextureBase* texture) {
    ZK_TWEAKER_DIALOG_FORWARD(AddTextureViewer(name, texture));
}
TGUITweakerItem<GUITextureList>* GUITweakerDialog::AddTextureList(const GUIString& name) {
    ZK_TWEAKER_DIALOG_FORWARD(AddTextureList(name));
}

#undef ZK_TWEAKER_DIALOG_FORWARD

}  // namespace GuiFramework
