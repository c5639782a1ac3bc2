#include "GuiFramework/GUIListBox.h"

#include <algorithm>
#include <limits>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIGrowableArray.h"
#include "GuiFramework/GUIListBoxItem.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowPainter.h"

namespace GuiFramework {

namespace GUIListBoxDetail {
// Metrics: highlight frame thickness, margins left, top, right, bottom, and the scale.
constexpr zk_int32 kFrameMetric = 4, kMarginLeft = 8, kMarginTop = 9, kMarginRight = 10, kMarginBottom = 11;
constexpr zk_int32 kSelectColor = 3;
// The self-sizing constructors' width (before scaling) and line count.
constexpr zk_int32 kDefaultWidth = 200, kDefaultLines = 8;

zk_int32 MetricOf(const GUISystem* system, zk_int32 index) {
    return system != nullptr && system->HasTables() ? system->GetMetric(index) : 0;
}
zk_int16 Saturate16(zk_int64 v) {
    return static_cast<zk_int16>(std::clamp<zk_int64>(v, std::numeric_limits<zk_int16>::min(),
                                                      std::numeric_limits<zk_int16>::max()));
}
zk_int32 ClampToInt32(zk_int64 v) {
    return static_cast<zk_int32>(std::clamp<zk_int64>(v, std::numeric_limits<zk_int32>::min(),
                                                      std::numeric_limits<zk_int32>::max()));
}
zk_int32 BlendOf(zk_uint32 color) { return (color >> 24) < 0xFFu ? 1 : 0; }
}  // namespace GUIListBoxDetail

GUIListBox::GUIListBox(const GUIString& name)
    : GUIWidget(name),
      m_rows(GUIContainerAllocator),
      m_totalLines(0),
      m_topRow(0),
      m_selection(-1),
      m_hotIndex(-1),
      m_maxItemWidth(1),
      m_lineHeight(0),
      m_lineSpacing(0) {}

GUIListBox::GUIListBox(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info)
    : GUIListBox(name) {
    Create(parent, info);
}

GUIListBox::GUIListBox(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra)
    : GUIListBox(name) {
    if (parent != nullptr && parent->GetSystem() != nullptr) Create(parent, SelfSizedInfo(parent, style, extra));
}

GUIListBox::~GUIListBox() {
    GUIListBox::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIListBox::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIListBox>(); }

void GUIListBox::OnDestroy() {
    RowArray gone(GUIContainerAllocator);
    gone.swap(m_rows);
    for (ListBoxRow& row : gone)
        if (row.item) row.item->owner.Reset();
    gone.clear();
    m_totalLines = 0;
    GUIWidget::OnDestroy();
}

GUIWindowCreateInfo GUIListBox::SelfSizedInfo(GUIWindowBase* parent, zk_uint32 style, zk_uint32 extra) {
    using namespace GUIListBoxDetail;
    GUISystem* system = parent->GetSystem();
    const zk_int32 width = system->HasTables() ? system->ScaleSize(kDefaultWidth) : 0;
    const TGUI_SIZE<zk_int32> client = GetSizeForLines(system, width, kDefaultLines);
    const TGUI_RECT<zk_int32> r =
        GUIWidget::AdjustWindowRect(system, TGUI_RECT<zk_int32>{0, 0, client.width, client.height}, style);
    return GUIWindowCreateInfo{
        TGUI_RECT<zk_int16>{0, 0, Saturate16(static_cast<zk_int64>(r.right) - r.left),
                            Saturate16(static_cast<zk_int64>(r.bottom) - r.top)},
        style, extra};
}

void GUIListBox::OnItemChosen(zk_int32) {}

// ---------------------------------------------------------------------------------------------
// Rows.

GUIListBoxItem* GUIListBox::ItemAt(zk_int32 index) const {
    if (index < 0 || index >= GetRowCount()) return nullptr;
    return m_rows[static_cast<zk_size_t>(index)].item.Get();
}

GUIListBoxItem* GUIListBox::AddItem(const GUIString& text, zk_int32 index, zk_float32 textScale) {
    TGUIObjectPtr<GUIListBoxItem> item(GUINew<GUIListBoxItem>(text, textScale));
    if (!item || !InsertItem(item.Get(), index)) return nullptr;
    // The row holds it now.
    return item.Get();
}

bool GUIListBox::InsertItem(GUIListBoxItem* item, zk_int32 index) {
    // Every line computation divides by the pitch: nothing goes in before OnCreate has set it.
    const zk_int32 P = Pitch();
    if (item == nullptr || P <= 0) return false;
    TGUIObjectPtr<GUIListBoxItem> held(item);
    item->owner = this;
    const TGUI_SIZE<zk_int32> size = item->GetSize();
    const zk_int32 S = m_lineSpacing, H = m_lineHeight;
    const zk_int64 n = std::max<zk_int64>((static_cast<zk_int64>(S) + size.height + P - 1) / P, 1);
    if (size.height <= 0 || n > std::numeric_limits<zk_int32>::max() - static_cast<zk_int64>(m_totalLines) ||
        !GUIMakeRoomForOne(m_rows)) {
        // Not in the list after all: it must not measure or draw as if it were.
        item->owner.Reset();
        return false;
    }
    const zk_int32 lines = static_cast<zk_int32>(n);
    ListBoxRow row{GUIListBoxDetail::Saturate16(size.width),
                   GUIListBoxDetail::Saturate16(static_cast<zk_int64>(H) * n + static_cast<zk_int64>(S) * (n - 1)),
                   held, lines, 0};
    const zk_int32 count = GetRowCount();
    if (index >= 0 && index < count) {
        if (index > 0) {
            const ListBoxRow& previous = m_rows[static_cast<zk_size_t>(index - 1)];
            row.firstLine = previous.firstLine + previous.lineCount;
        }
        if (m_selection >= index) ++m_selection;
        if (m_hotIndex >= index) ++m_hotIndex;
        m_rows.insert(m_rows.begin() + index, row);
        for (zk_size_t i = static_cast<zk_size_t>(index) + 1; i < m_rows.size(); ++i) m_rows[i].firstLine += lines;
    } else {
        row.firstLine = m_totalLines;
        m_rows.push_back(row);
    }
    m_totalLines += lines;
    m_maxItemWidth = std::max(m_maxItemWidth, size.width);
    UpdateScrollRanges();
    return true;
}

bool GUIListBox::DeleteItem(GUIListBoxItem* item) {
    if (item == nullptr) return false;
    zk_int32 widest = 1;
    const zk_int32 count = GetRowCount();
    zk_int32 found = -1;
    for (zk_int32 i = 0; i < count; ++i) {
        const ListBoxRow& row = m_rows[static_cast<zk_size_t>(i)];
        if (row.item.Get() == item) {
            found = i;
            break;
        }
        widest = std::max<zk_int32>(widest, row.width);
    }
    if (found < 0) return false;

    // Kept until the bookkeeping is done: the last release may run the item's OnDestroy.
    TGUIObjectPtr<GUIListBoxItem> removed = m_rows[static_cast<zk_size_t>(found)].item;
    const zk_int32 lines = m_rows[static_cast<zk_size_t>(found)].lineCount;
    m_rows.erase(m_rows.begin() + found);
    for (zk_size_t i = static_cast<zk_size_t>(found); i < m_rows.size(); ++i) {
        m_rows[i].firstLine -= lines;
        widest = std::max<zk_int32>(widest, m_rows[i].width);
    }
    m_maxItemWidth = widest;
    m_totalLines -= lines;

    if (found < m_topRow) --m_topRow;
    if (m_selection == found)
        m_selection = -1;
    else if (m_selection > found)
        --m_selection;
    if (m_hotIndex == found)
        m_hotIndex = -1;
    else if (m_hotIndex > found)
        --m_hotIndex;
    const zk_int32 left = GetRowCount();
    m_topRow = left == 0 ? 0 : std::clamp(m_topRow, 0, left - 1);

    UpdateScrollRanges();
    UpdateTopRow();
    removed->owner.Reset();
    return true;
}

bool GUIListBox::DeleteItemAt(zk_int32 index) {
    GUIListBoxItem* item = ItemAt(index);
    return item != nullptr && DeleteItem(item);
}

bool GUIListBox::SetSelection(zk_int32 index, bool notify) {
    if (index < -1 || index >= GetRowCount()) return false;
    if (index == -1) {
        m_selection = -1;
    } else {
        m_selection = index;
        m_topRow = index;
        UpdateTopRow();
    }
    if (notify) OnItemChosen(index);
    return true;
}

void GUIListBox::CenterItem(zk_int32 index) {
    // The row index stands in for its line number: exact while every row is one line high.
    SetScrollPos(kVertical, index - (GetVisibleLineCount(false) - 1) / 2);
    UpdateTopRow();
}

zk_int32 GUIListBox::MoveSelection(bool down, bool notify) {
    const zk_int32 count = GetRowCount();
    if (count == 0) return -1;
    if (m_selection < 0 || m_selection >= count) {
        m_selection = down ? 0 : count - 1;
        if (notify) OnItemChosen(m_selection);
    } else if (down && m_selection < count - 1) {
        ++m_selection;
        if (notify) OnItemChosen(m_selection);
    } else if (!down && m_selection > 0) {
        --m_selection;
        if (notify) OnItemChosen(m_selection);
    }
    return m_selection;
}

// ---------------------------------------------------------------------------------------------
// Geometry.

zk_int32 GUIListBox::VerticalPosition() const { return GetScrollPosInfo(kVertical).position; }

zk_int32 GUIListBox::GetVisibleLineCount(bool whole) const {
    using namespace GUIListBoxDetail;
    const GUISystem* system = GetSystem();
    const zk_int32 A = ClientHeight() - MetricOf(system, kMarginTop) - MetricOf(system, kMarginBottom);
    if (A <= 0) return 0;
    const zk_int32 P = Pitch();
    if (P <= 0) return 1;
    const zk_int32 S = m_lineSpacing;
    const zk_int32 lines = whole ? (A + S) / P : (A + P - 1) / P;
    return std::max(lines, 1);
}

zk_int32 GUIListBox::ItemFromPoint(const TGUI_POINT<zk_int32>& point) const {
    const zk_int32 count = GetRowCount();
    if (count == 0) return 0;
    const zk_int32 V = VerticalPosition();
    const zk_int32 L = GetVisibleLineCount(false);
    const zk_int32 P = Pitch();
    const zk_int32 top0 = GUIListBoxDetail::MetricOf(GetSystem(), GUIListBoxDetail::kMarginTop);
    const zk_int32 width = ClientWidth();
    zk_int32 i = std::clamp(m_topRow, 0, count - 1);
    while (i < count && m_rows[static_cast<zk_size_t>(i)].firstLine + m_rows[static_cast<zk_size_t>(i)].lineCount <= V)
        ++i;
    for (; i < count; ++i) {
        const ListBoxRow& row = m_rows[static_cast<zk_size_t>(i)];
        if (row.firstLine >= static_cast<zk_int64>(V) + L) break;
        const zk_int64 top = static_cast<zk_int64>(P) * (static_cast<zk_int64>(row.firstLine) - V) + top0;
        const zk_int64 bottom = top + row.height;
        if (point.x >= 0 && point.x < width && point.y >= top && point.y < bottom) return i;
    }
    return -1;
}

void GUIListBox::UpdateScrollRanges() {
    using namespace GUIListBoxDetail;
    const GUISystem* system = GetSystem();
    SetScrollInfo(kVertical, GUIScrollRangeInfo{0, std::max(m_totalLines - 1, 0), GetVisibleLineCount(true)});
    const zk_int32 page =
        std::max(ClientWidth() - MetricOf(system, kMarginLeft) - MetricOf(system, kMarginRight), 1);
    SetScrollInfo(kHorizontal, GUIScrollRangeInfo{0, m_maxItemWidth - 1, page});
}

void GUIListBox::UpdateTopRow() {
    const zk_int32 count = GetRowCount();
    if (count == 0) return;
    const zk_int32 V = VerticalPosition();
    zk_int32 i = std::clamp(m_topRow, 0, count - 1);
    while (i < count - 1 &&
           V >= m_rows[static_cast<zk_size_t>(i)].firstLine + m_rows[static_cast<zk_size_t>(i)].lineCount)
        ++i;
    while (i > 0 && V < m_rows[static_cast<zk_size_t>(i)].firstLine) --i;
    m_topRow = i;
}

GUIFont* GUIListBox::GetListFont() const {
    const GUISystem* system = GetSystem();
    return system != nullptr && system->HasTables() ? system->GetFont(GUISystem::kFontDefault) : nullptr;
}

TGUI_SIZE<zk_int32> GUIListBox::GetSizeForLines(const GUISystem* system, zk_int32 width, zk_int32 n) {
    using namespace GUIListBoxDetail;
    const GUIFont* font = system != nullptr && system->HasTables() ? system->GetFont(GUISystem::kFontDefault) : nullptr;
    const zk_int32 height = font != nullptr ? static_cast<zk_int32>(font->height) : 0;
    return TGUI_SIZE<zk_int32>{width + MetricOf(system, kMarginLeft) + MetricOf(system, kMarginRight),
                               MetricOf(system, kMarginTop) + n * height + MetricOf(system, kMarginBottom)};
}

// ---------------------------------------------------------------------------------------------
// Window operations.

zk_int32 GUIListBox::OnCreate() {
    if (GUIWidget::OnCreate() == 0) return 0;
    const GUIFont* font = GetListFont();
    m_lineHeight = font != nullptr ? static_cast<zk_uint16>(std::min<zk_uint32>(font->height, 0xFFFFu)) : 0;
    m_lineSpacing = 0;
    return 1;
}

zk_int32 GUIListBox::OnLayoutChanged() {
    UpdateScrollRanges();
    UpdateTopRow();
    return 1;
}

zk_int32 GUIListBox::OnVScroll(zk_int32, const GUIScrollPosInfo&) {
    UpdateTopRow();
    return 1;
}

zk_int32 GUIListBox::OnMouseMove(const GUIPointerState* pointer) {
    const zk_int32 answer = GUIWidget::OnMouseMove(pointer);
    m_hotIndex = pointer != nullptr ? ItemFromPoint(TGUI_POINT<zk_int32>{pointer->x, pointer->y}) : -1;
    return answer;
}

zk_int32 GUIListBox::OnMouseLeave(const GUIPointerState* pointer) {
    const zk_int32 answer = GUIWidget::OnMouseLeave(pointer);
    m_hotIndex = -1;
    return answer;
}

zk_int32 GUIListBox::OnLButtonDown(const GUIPointerState* pointer) {
    if (pointer == nullptr) return 0;
    TGUIObjectPtr<GUIListBox> self(this);
    m_selection = ItemFromPoint(TGUI_POINT<zk_int32>{pointer->x, pointer->y});
    OnItemChosen(m_selection);
    return 1;
}

zk_int32 GUIListBox::OnMouseWheel(const GUIPointerState* pointer) {
    if (pointer == nullptr) return 0;
    const zk_int32 before = VerticalPosition();
    SetScrollPos(kVertical, before + pointer->wheel);
    UpdateTopRow();
    return VerticalPosition() != before ? 1 : 0;
}

zk_int32 GUIListBox::OnCommand(const GUICommand& command) {
    if ((command.code == GUICMD_INCREASE || command.code == GUICMD_DECREASE) && !m_rows.empty()) {
        TGUIObjectPtr<GUIListBox> self(this);
        const zk_int32 before = m_selection;
        const zk_int32 now = MoveSelection(command.code == GUICMD_INCREASE, true);
        if (now != before) {
            if (now != -1) CenterItem(now);
            return 1;
        }
    }
    return GUIWidget::OnCommand(command);
}

void GUIListBox::Draw(GUIDrawContext& context) {
    using namespace GUIListBoxDetail;
    const zk_int32 width = ClientWidth();
    const zk_int32 state = GetState();
    if (GUIWindowPainter* painter = GetPainter())
        painter->DrawControlBackground(context, TGUI_RECT<zk_int32>{0, 0, width, ClientHeight()}, &state);
    const zk_int32 count = GetRowCount();
    GUISystem* system = GetSystem();
    if (count == 0 || system == nullptr || !system->HasTables()) return;

    const zk_uint32 hot = system->GetColor(kSelectColor);
    const zk_uint32 selected = ((hot >> 25) << 24) | (hot & 0x00FFFFFFu);
    const zk_int32 V = VerticalPosition();
    const zk_int32 X = GetScrollPosInfo(kHorizontal).position;
    const zk_int32 L = GetVisibleLineCount(false);
    const zk_int32 P = Pitch();
    const zk_int32 left = system->GetMetric(kMarginLeft) - X;
    const zk_int32 top0 = system->GetMetric(kMarginTop);
    const zk_int32 frame = system->GetMetric(kFrameMetric);

    zk_int32 i = std::clamp(m_topRow, 0, count - 1);
    while (i < count && m_rows[static_cast<zk_size_t>(i)].firstLine + m_rows[static_cast<zk_size_t>(i)].lineCount <= V)
        ++i;
    for (; i < count; ++i) {
        // A copy: an item's drawing must not pull the row from under the loop.
        const ListBoxRow row = m_rows[static_cast<zk_size_t>(i)];
        if (row.firstLine >= static_cast<zk_int64>(V) + L) break;
        // A row far taller than the view may start far above it: kept inside the 32-bit range.
        const zk_int32 top = ClampToInt32(static_cast<zk_int64>(P) * (static_cast<zk_int64>(row.firstLine) - V) + top0);
        const zk_int32 bottom = ClampToInt32(static_cast<zk_int64>(top) + row.height);
        const TGUI_RECT<zk_int32> band{0, top, width, bottom};
        if (i == m_hotIndex) context.DrawFrame(band, frame, hot, BlendOf(hot), GUIDrawContext::kFrameFlat);
        if (i == m_selection) context.FillRect(band, selected, BlendOf(selected));
        if (row.item) row.item->Draw(context, TGUI_RECT<zk_int32>{left, top, left + row.width, bottom});
        if (GetRowCount() != count) break;
    }
}

}  // namespace GuiFramework
