#include "GuiFramework/GUILayouter.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowBase.h"

namespace GuiFramework {

namespace GUILayouterDetail {
zk_int16 Narrow(zk_int32 value) { return static_cast<zk_int16>(value); }
zk_int16 MetricOf(const GUISystem* system, zk_int32 index) {
    return system != nullptr && system->HasTables() ? Narrow(system->GetMetric(index)) : 0;
}
}  // namespace GUILayouterDetail

GUILayouter::GUILayouter(GUIWindowBase* owner)
    : m_rect{0, 0, 0, 0}, m_topMargin(0), m_leftMargin(0), m_rightMargin(0), m_bottomMargin(0), m_spacing(0) {
    using namespace GUILayouterDetail;
    if (owner == nullptr) return;
    m_owner = owner;
    m_system = owner->GetSystem();
    const GUISystem* system = m_system.Get();
    m_topMargin = MetricOf(system, kTopMarginMetric);
    m_leftMargin = MetricOf(system, kLeftMarginMetric);
    m_rightMargin = MetricOf(system, kRightMarginMetric);
    m_bottomMargin = MetricOf(system, kBottomMarginMetric);
    m_spacing = MetricOf(system, kSpacingMetric);
    const TGUI_RECT<zk_int16>& client = owner->GetLocalClientRect();
    m_rect = TGUI_RECT<zk_int16>{0, 0, Narrow(client.Width()), Narrow(client.Height())};
    if (m_system) m_system->Connect(owner, &GUIWindowBase::signalOnAddChild, this, "OnOwnerAddChild", 0, 0);
}

GUILayouter::~GUILayouter() {
    GUILayouter::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUILayouter::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUILayouter>(); }

void GUILayouter::OnDestroy() {
    m_owner.Reset();
    m_parent.Reset();
    m_system.Reset();
}

GUIWindowBase* GUILayouter::GetOwner() const { return m_owner.IsValid() ? m_owner.Get() : nullptr; }

TGUI_RECT<zk_int32> GUILayouter::GetRect() const {
    return TGUI_RECT<zk_int32>{m_rect.left, m_rect.top, m_rect.right, m_rect.bottom};
}

void GUILayouter::SetRect(const TGUI_RECT<zk_int32>& rect) {
    using GUILayouterDetail::Narrow;
    const TGUI_SIZE<zk_int32> before = RectSize();
    const GUIWindowBase* owner = GetOwner();
    // A minimised owner is only its title bar: its children keep the layout they had.
    if (owner != nullptr && owner->HasState(GUISTATE_MINIMIZED)) return;
    m_rect = TGUI_RECT<zk_int16>{Narrow(rect.left), Narrow(rect.top), Narrow(rect.right), Narrow(rect.bottom)};
    const TGUI_SIZE<zk_int32> now = RectSize();
    if (!(now == before)) OnResize(now);
}

void GUILayouter::OnResize(const TGUI_SIZE<zk_int32>&) {}
zk_int32 GUILayouter::AddWindow(GUIWindowBase*) { return 0; }
void GUILayouter::RemoveItem(const GUIObject*) {}

void GUILayouter::OnOwnerAddChild(TGUIObjectWeakPtr<GUIWindowBase> child) {
    GUIWindowBase* window = child.IsValid() ? child.Get() : nullptr;
    if (window == nullptr || window->HasStyle(GUIWS_TOPLEVEL | GUIWS_UNMANAGED)) return;
    if (AddWindow(window) == 0) return;
    if (m_system) m_system->Connect(window, &GUIWindowBase::signalPreClose, this, "OnChildClose", 1, 0);
}

void GUILayouter::OnOwnerMoved(TGUI_RECT<zk_int32>, TGUI_RECT<zk_int32>) {}

void GUILayouter::OnChildClose(GUISignalInfo info) {
    if (info.sender == nullptr) return;
    if (const GUIWindowBase* window = dynamic_cast<const GUIWindowBase*>(info.sender)) RemoveItem(window);
}

}  // namespace GuiFramework
