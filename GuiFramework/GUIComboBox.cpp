#include "GuiFramework/GUIComboBox.h"

#include <algorithm>
#include <limits>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIDropDownList.h"
#include "GuiFramework/GUIEditBox.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIGrowableArray.h"
#include "GuiFramework/GUIInvoker1.h"
#include "GuiFramework/GUIListBoxItem.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowPainter.h"

namespace GuiFramework {

GUISignal GUIComboBox::signalOnSelChanged = {"signalOnSelChanged", 0};

namespace GUIComboBoxDetail {
constexpr zk_int32 kMarginLeft = 8, kMarginTop = 9, kMarginRight = 10, kMarginBottom = 11;
constexpr zk_int32 kDefaultWidth = 200;

zk_int32 MetricOf(const GUISystem* system, zk_int32 index) {
    return system != nullptr && system->HasTables() ? system->GetMetric(index) : 0;
}
zk_int16 Saturate16(zk_int64 v) {
    return static_cast<zk_int16>(std::clamp<zk_int64>(v, std::numeric_limits<zk_int16>::min(),
                                                      std::numeric_limits<zk_int16>::max()));
}
}  // namespace GUIComboBoxDetail

GUIComboBox::GUIComboBox(const GUIString& name)
    : GUIWidget(name), m_items(GUIContainerAllocator), m_selection(-1) {}

GUIComboBox::GUIComboBox(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info)
    : GUIComboBox(name) {
    Create(parent, info);
}

GUIComboBox::GUIComboBox(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra)
    : GUIComboBox(name) {
    using namespace GUIComboBoxDetail;
    GUISystem* system = parent != nullptr ? parent->GetSystem() : nullptr;
    if (system == nullptr) return;
    const TGUI_SIZE<zk_int32> client =
        GetSizeForWidth(system, system->HasTables() ? system->ScaleSize(kDefaultWidth) : 0);
    const TGUI_RECT<zk_int32> r =
        GUIWidget::AdjustWindowRect(system, TGUI_RECT<zk_int32>{0, 0, client.width, client.height}, style);
    Create(parent, GUIWindowCreateInfo{TGUI_RECT<zk_int16>{0, 0, Saturate16(static_cast<zk_int64>(r.right) - r.left),
                                                           Saturate16(static_cast<zk_int64>(r.bottom) - r.top)},
                                       style, extra});
}

GUIComboBox::~GUIComboBox() {
    GUIComboBox::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIComboBox::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIComboBox>(); }

void GUIComboBox::OnDestroy() {
    m_editBox.Reset();
    m_dropDown.Reset();
    GUIWidget::OnDestroy();
}

TGUI_SIZE<zk_int32> GUIComboBox::GetSizeForWidth(const GUISystem* system, zk_int32 width) {
    using namespace GUIComboBoxDetail;
    const GUIFont* font = system != nullptr && system->HasTables() ? system->GetFont(GUISystem::kFontDefault) : nullptr;
    const zk_int32 height = font != nullptr ? static_cast<zk_int32>(font->height) : 0;
    return TGUI_SIZE<zk_int32>{width + MetricOf(system, kMarginLeft) + MetricOf(system, kMarginRight),
                               height + MetricOf(system, kMarginTop) + MetricOf(system, kMarginBottom)};
}

// ---------------------------------------------------------------------------------------------
// Items.

bool GUIComboBox::InsertItem(const GUIString& text, zk_int32 data, zk_int32 index) {
    CloseDropDown();
    if (!GUIMakeRoomForOne(m_items)) return false;
    const zk_int32 count = GetItemCount();
    if (index >= 0 && index < count) {
        m_items.insert(m_items.begin() + index, ComboItem{text, data});
        if (m_selection >= index) ++m_selection;
    } else {
        m_items.push_back(ComboItem{text, data});
    }
    return true;
}

bool GUIComboBox::DeleteItem(zk_int32 index) {
    if (index < 0 || index >= GetItemCount()) return false;
    CloseDropDown();
    m_items.erase(m_items.begin() + index);
    if (m_selection == index)
        m_selection = -1;
    else if (m_selection > index)
        --m_selection;
    return true;
}

void GUIComboBox::ClearItems() {
    CloseDropDown();
    m_selection = -1;
    m_items.clear();
}

bool GUIComboBox::GetItem(zk_int32 index, GUIString& text, zk_int32& data) const {
    if (index < 0 || index >= GetItemCount()) return false;
    const ComboItem& item = m_items[static_cast<zk_size_t>(index)];
    text = item.text;
    data = item.data;
    return true;
}

void GUIComboBox::GetText(ZKTX::ZKWString& out) const {
    out.clear();
    if (IsEditable()) {
        if (m_editBox) m_editBox->GetText(out);
        return;
    }
    if (m_selection < 0 || m_selection >= GetItemCount()) return;
    const zk_wchar* text = m_items[static_cast<zk_size_t>(m_selection)].text.GetCStr();
    if (text != nullptr) out = text;
}

bool GUIComboBox::SetSelection(zk_int32 index, bool notify) {
    if (index < -1 || index >= GetItemCount()) return false;
    const zk_int32 old = m_selection;
    m_selection = index;
    if (IsEditable() && m_editBox) {
        const zk_wchar* text = index >= 0 ? m_items[static_cast<zk_size_t>(index)].text.GetCStr() : nullptr;
        m_editBox->SetText(text != nullptr ? text : u"", 0);
    }
    if (notify && index != old)
        if (GUISystem* system = GetSystem())
            system->PostSignal(GUIPostedSignal::Make<GUIInvoker1<zk_int32>>(this, &signalOnSelChanged, index));
    return true;
}

void GUIComboBox::CloseDropDown() {
    if (!m_dropDown || !m_dropDown->IsOpen()) return;
    TGUIObjectPtr<GUIDropDownList> list = m_dropDown;
    m_dropDown.Reset();
    list->Close();
}

void GUIComboBox::GetAreas(TGUI_RECT<zk_int32>& textArea, TGUI_RECT<zk_int32>& buttonArea) const {
    const zk_int32 width = m_clientRect.right - m_clientRect.left;
    const zk_int32 height = m_clientRect.bottom - m_clientRect.top;
    const zk_int32 x = std::max(width - height * 3 / 4, 0);
    textArea = TGUI_RECT<zk_int32>{0, 0, x, height};
    buttonArea = TGUI_RECT<zk_int32>{x, 0, width, height};
}

void GUIComboBox::OnDropDownItemSelected(TGUIObjectPtr<GUIListBoxItem> item) {
    if (item) SetSelection(item->userData, true);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing.

zk_int32 GUIComboBox::OnLButtonDown(const GUIPointerState*) {
    if (m_dropDown && m_dropDown->IsOpen()) {
        TGUIObjectPtr<GUIDropDownList> list = m_dropDown;
        m_dropDown.Reset();
        list->Close();
        return 1;
    }
    OpenDropDown();
    return 1;
}

void GUIComboBox::OpenDropDown() {
    m_dropDown = GUINew<GUIDropDownList>(this, GUIString(), kDropDownStyle, 0u);
    // A list whose creation failed is fit only for destruction: it is neither filled nor
    // connected, and not kept.
    if (!m_dropDown || !m_dropDown->IsAlive() || !m_dropDown->IsOpen()) {
        m_dropDown.Reset();
        return;
    }
    TGUIObjectPtr<GUIDropDownList> list = m_dropDown;
    TGUI_POINT<zk_int32> offset{0, 0};
    ScreenToRectSpaceOffset(offset);
    const TGUI_RECT<zk_int32>& r = GetRect();
    list->SetWindowPos(r.left - offset.x, r.bottom - offset.y, -1, -1);

    for (zk_int32 i = 0; i < GetItemCount(); ++i)
        if (GUIListBoxItem* item = list->AddItem(m_items[static_cast<zk_size_t>(i)].text, -1, 1.0f))
            item->userData = i;

    if (GUISystem* system = GetSystem())
        system->Connect(list.Get(), &GUIDropDownList::signalOnItemSelected, this,
                        GetRuntimeClass()->FindMethod("OnDropDownItemSelected"), 0, 0);
    if (m_selection >= 0) {
        list->SetSelection(m_selection, false);
        list->CenterItem(m_selection);
    }
}

// ---------------------------------------------------------------------------------------------
// Creation, layout and drawing.

zk_int32 GUIComboBox::OnCreate() {
    if (GUIWidget::OnCreate() == 0) return 0;
    if (IsEditable()) {
        TGUI_RECT<zk_int32> text{0, 0, 0, 0}, button{0, 0, 0, 0};
        GetAreas(text, button);
        TGUIObjectPtr<GUIEditBox> edit(GUINew<GUIEditBox>(GUIString()));
        const GUIWindowCreateInfo info{
            TGUI_RECT<zk_int16>{GUIComboBoxDetail::Saturate16(text.left), GUIComboBoxDetail::Saturate16(text.top),
                                GUIComboBoxDetail::Saturate16(text.right), GUIComboBoxDetail::Saturate16(text.bottom)},
            GUIWS_TRANSPARENT, 0u};
        // Without its edit box the combo box still works; it only shows no text.
        if (edit && edit->Create(this, info) == 1) m_editBox = edit;
    }
    return 1;
}

zk_int32 GUIComboBox::OnLayoutChanged() {
    if (IsEditable() && m_editBox) {
        TGUI_RECT<zk_int32> text{0, 0, 0, 0}, button{0, 0, 0, 0};
        GetAreas(text, button);
        m_editBox->SetWindowPos(text.left, text.top, text.right - text.left, text.bottom - text.top);
    }
    return 1;
}

void GUIComboBox::Draw(GUIDrawContext& context) {
    using namespace GUIComboBoxDetail;
    TGUI_RECT<zk_int32> text{0, 0, 0, 0}, button{0, 0, 0, 0};
    GetAreas(text, button);
    const zk_int32 state = GetState();
    if (GUIWindowPainter* painter = GetPainter()) {
        painter->DrawControlBackground(
            context, TGUI_RECT<zk_int32>{0, 0, m_clientRect.right - m_clientRect.left, m_clientRect.bottom - m_clientRect.top},
            &state);
        painter->DrawDropButton(context, button, &state);
    }
    if (IsEditable()) return;
    if (m_selection < 0 || m_selection >= GetItemCount()) return;
    const GUIString& shown = m_items[static_cast<zk_size_t>(m_selection)].text;
    GUISystem* system = GetSystem();
    if (shown.IsEmpty() || system == nullptr || !system->HasTables()) return;
    if (!context.SetFont(system->GetFont(GUISystem::kFontDefault))) return;
    // Not clipped to the text area: a long text runs under the button.
    context.DrawText(system->GetMetric(kMarginLeft), system->GetMetric(kMarginTop), shown.GetCStr());
    context.EndText();
}

}  // namespace GuiFramework
