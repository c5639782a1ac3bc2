#include "GuiFramework/GUITextureList.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIListView.h"
#include "GuiFramework/GUIListViewItem.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITextureBase.h"
#include "GuiFramework/GUITextureFormatName.h"
#include "GuiFramework/GUITextureViewer.h"

namespace GuiFramework {

namespace GUITextureListDetail {
constexpr zk_int32 kDefaultClientWidth = 200, kDefaultClientHeight = 160, kSmallestSide = 10;

zk_int16 ClampToInt16(zk_int64 v) { return static_cast<zk_int16>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

GUIWindowCreateInfo SizedInfo(GUIWindowBase* parent, zk_uint32 style, zk_uint32 extra) {
    GUIWindowCreateInfo info{{0, 0, 0, 0}, style, extra};
    GUISystem* system = parent != nullptr ? parent->GetSystem() : nullptr;
    if (system == nullptr || !system->HasTables()) return info;
    const TGUI_RECT<zk_int32> outer = GUIWidget::AdjustWindowRect(
        system, TGUI_RECT<zk_int32>{0, 0, system->ScaleSize(kDefaultClientWidth), system->ScaleSize(kDefaultClientHeight)},
        style);
    info.rect = TGUI_RECT<zk_int16>{0, 0, ClampToInt16(outer.right - outer.left), ClampToInt16(outer.bottom - outer.top)};
    return info;
}

// The row's reference, taken and given back as a strong pointer would.
void Hold(GUITextureBase* texture) {
    texture->AcquireStrong();
    texture->AcquireHolder();
}
void LetGo(GUIListViewItem* item) {
    auto* texture = reinterpret_cast<GUITextureBase*>(item->userData);
    item->userData = 0;
    if (texture == nullptr) return;
    texture->ReleaseStrong();
    texture->ReleaseHolder();
}

const zk_wchar* KindName(zk_uint32 kind) {
    switch (kind) {
    case GUITextureBase::kKind2D: return u"2D";
    case GUITextureBase::kKind3D: return u"3D";
    case GUITextureBase::kKindCube: return u"CUBE";
    default: return u"?";
    }
}
}  // namespace GUITextureListDetail

GUITextureList::GUITextureList(const GUIString& name) : GUIWidget(name) {}

GUITextureList::GUITextureList(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info)
    : GUITextureList(name) {
    Create(parent, info);
}

GUITextureList::GUITextureList(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra)
    : GUITextureList(name) {
    Create(parent, GUITextureListDetail::SizedInfo(parent, style, extra));
}

GUITextureList::~GUITextureList() {
    GUITextureList::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITextureList::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUITextureList>(); }

void GUITextureList::OnDestroy() {
    // A list destroyed without being closed still gives its rows' references back.
    Clear();
    m_preview.Reset();
    m_list.Reset();
    GUIWidget::OnDestroy();
}

GUITextureBase* GUITextureList::TextureOf(const GUIListViewItem* item) {
    return item != nullptr ? reinterpret_cast<GUITextureBase*>(item->userData) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Rows.

bool GUITextureList::AddTexture(const GUIString& name, GUITextureBase* texture, const GUIString& path) {
    using namespace GUITextureListDetail;
    if (texture == nullptr || !m_list) return false;
    GUIListViewItem* item = m_list->InsertItem(name, -1);
    if (item == nullptr) return false;
    Hold(texture);
    item->userData = reinterpret_cast<uintptr_t>(texture);
    const zk_uint32 format = texture->GetFormat();
    if (format == GUITextureBase::kFormatUnknown) return true;
    GUIString text;
    item->SetColumnText(kColumnType, GUIString::FromLiteral(KindName(texture->GetKind())));
    text.Format(u"%dx%d", static_cast<zk_int32>(texture->GetWidth(0)), static_cast<zk_int32>(texture->GetHeight(0)));
    item->SetColumnText(kColumnSize, text);
    item->SetColumnText(kColumnFormat, GUIString::FromLiteral(GetFormatName(format)));
    text.Format(u"%d", static_cast<zk_int32>(texture->GetMipCount()));
    item->SetColumnText(kColumnMip, text);
    if (!path.IsEmpty()) item->SetColumnText(kColumnPath, path);
    return true;
}

bool GUITextureList::RemoveTexture(GUITextureBase* texture) {
    if (texture == nullptr || !m_list) return false;
    GUIListViewItem* item = m_list->FindItemByData(reinterpret_cast<uintptr_t>(texture));
    if (item == nullptr) return false;
    GUITextureListDetail::LetGo(item);
    m_list->DeleteItem(item);
    return true;
}

void GUITextureList::Clear() {
    if (!m_list) return;
    for (zk_int32 i = 0; i < m_list->GetItemCount(); ++i)
        if (GUIListViewItem* item = m_list->GetItem(i)) GUITextureListDetail::LetGo(item);
    m_list->DeleteAllItems();
}

// ---------------------------------------------------------------------------------------------
// Window operations.

zk_int32 GUITextureList::OnCreate() {
    if (GUIWidget::OnCreate() == 0) return 0;
    m_list = GUINew<GUIListView>(this, GUIString(), kChildStyle, 0u);
    m_preview = GUINew<GUITextureViewer>(this, GUIString(), GUIWindowCreateInfo{{0, 0, 10, 10}, kChildStyle, 0});
    // A child that did not open counts as missing: rows and previews are then refused.
    if (m_list && !m_list->IsOpen()) m_list.Reset();
    if (m_preview && !m_preview->IsOpen()) m_preview.Reset();
    if (m_list) {
        m_list->SetColumnName(kColumnName, GUIString::FromLiteral(u"Name"));
        m_list->SetColumnWidth(kColumnName, 80);
        m_list->AddColumn(GUIString::FromLiteral(u"Type"), kColumnType, 30, -1);
        m_list->AddColumn(GUIString::FromLiteral(u"Size"), kColumnSize, 60, -1);
        m_list->AddColumn(GUIString::FromLiteral(u"Format"), kColumnFormat, 60, -1);
        m_list->AddColumn(GUIString::FromLiteral(u"Mip"), kColumnMip, 30, -1);
        m_list->AddColumn(GUIString::FromLiteral(u"Path"), kColumnPath, 120, -1);
        if (GUISystem* system = GetSystem()) {
            system->Connect(m_list.Get(), &GUIListView::signalOnChangeSelectItem, this, "OnSelect", 0, 0);
            system->Connect(m_list.Get(), &GUIListView::signalOnItemDblClk, this, "OnItemDblClk", 0, 0);
        }
    }
    LayoutChildren();
    return 1;
}

void GUITextureList::OnClose() {
    Clear();
    GUIWidget::OnClose();
}

zk_int32 GUITextureList::OnLayoutChanged() {
    LayoutChildren();
    return 1;
}

void GUITextureList::LayoutChildren() {
    using GUITextureListDetail::kSmallestSide;
    const zk_int32 w = GetLocalClientRect().Width(), h = GetLocalClientRect().Height();
    if (w < kSmallestSide || h < kSmallestSide) return;
    if (h < w) {
        if (m_preview) m_preview->SetWindowPos(0, 0, w / 3, h);
        if (m_list) m_list->SetWindowPos(w / 3, 0, w - w / 3, h);
    } else {
        if (m_preview) m_preview->SetWindowPos(0, 0, w, h / 3);
        if (m_list) m_list->SetWindowPos(0, h / 3, w, h - h / 3);
    }
}

// ---------------------------------------------------------------------------------------------
// Handlers.

void GUITextureList::OnSelect(TGUIObjectPtr<GUIListViewItem> item, zk_uint32 selected) {
    if (!m_preview) return;
    m_preview->SetTexture(selected != 0 ? TextureOf(item.Get()) : nullptr);
}

void GUITextureList::OnSelect(TGUIObjectPtr<GUIListViewItem> item, zk_int32 selected) {
    OnSelect(item, static_cast<zk_uint32>(selected));
}

void GUITextureList::OnItemDblClk(TGUIObjectPtr<GUIListViewItem> item) {
    using GUITextureListDetail::ClampToInt16;
    GUITextureBase* texture = TextureOf(item.Get());
    GUISystem* system = GetSystem();
    if (texture == nullptr || texture->GetFormat() == GUITextureBase::kFormatUnknown || system == nullptr) return;
    GUIWindowBase* root = system->GetRootWindow();
    if (root == nullptr) return;
    TGUIObjectPtr<GUITextureViewer> viewer(GUINew<GUITextureViewer>(item->GetColumnText(kColumnName)));
    if (!viewer) return;
    const TGUI_RECT<zk_int32> client{0, 0, static_cast<zk_int32>(texture->GetWidth(0) > 0x7FFF ? 0x7FFF : texture->GetWidth(0)),
                                     static_cast<zk_int32>(texture->GetHeight(0) > 0x7FFF ? 0x7FFF : texture->GetHeight(0))};
    const TGUI_RECT<zk_int32> outer = GUIWidget::AdjustWindowRect(system, client, GUITextureViewer::kCloneStyle);
    const GUIWindowCreateInfo info{{ClampToInt16(outer.left), ClampToInt16(outer.top), ClampToInt16(outer.right),
                                    ClampToInt16(outer.bottom)},
                                   GUITextureViewer::kCloneStyle,
                                   0};
    // The root's child list holds the viewer once created.
    if (viewer->Create(root, info) == 0) return;
    viewer->SetTexture(texture);
    viewer->SetOwner(IsTopLevel() ? this : GetTopLevel());
}

}  // namespace GuiFramework
