#include "GuiFramework/GUIEditBox.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIInvoker0.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIPopupMenu.h"
#include "GuiFramework/GUIPopupMenuItem.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITextEditorUtil.h"
#include "GuiFramework/GUITimer.h"
#include "GuiFramework/GUIVertex.h"
#include "GuiFramework/GUIWindowPainter.h"

namespace GuiFramework {

GUISignal GUIEditBox::signalOnEditChanged = {"signalOnEditChanged", kGUISignalCoalesce};
GUISignal GUIEditBox::signalOnReturnPressed = {"signalOnReturnPressed", kGUISignalCoalesce};

namespace GUIEditBoxDetail {
constexpr zk_int32 kSpacingMetric = 5, kWidthScaleMetric = 6, kMarginLeft = 8, kMarginTop = 9, kMarginRight = 10,
                   kMarginBottom = 11;
constexpr zk_int32 kSelectColor = 3, kDisabledTextColor = 11;
constexpr zk_int32 kDefaultWidth = 200;
constexpr zk_uint16 kTextCursor = 6;

zk_uint16 MetricU16(const GUISystem* system, zk_int32 index) {
    const zk_int32 value = system->GetMetric(index);
    return static_cast<zk_uint16>(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value);
}

zk_int16 ClampS16(zk_int32 value) {
    return static_cast<zk_int16>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}
}  // namespace GUIEditBoxDetail

GUIEditBox::GUIEditBox(const GUIString& name)
    : GUIWidget(name),
      m_marginLeft(0),
      m_marginTop(0),
      m_marginRight(0),
      m_marginBottom(0),
      m_lineSpacing(0),
      m_lineHeight(0),
      m_editState(0) {}

GUIEditBox::GUIEditBox(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info)
    : GUIEditBox(name) {
    Create(parent, info);
}

GUIEditBox::GUIEditBox(GUIWindowBase* parent, const GUIString& name, zk_int32 lineCount, zk_uint32 style)
    : GUIEditBox(name) {
    Create(parent, DefaultCreateInfo(parent != nullptr ? parent->GetSystem() : nullptr, lineCount, style));
}

GUIEditBox::~GUIEditBox() {
    GUIEditBox::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIEditBox::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIEditBox>();
}

void GUIEditBox::OnDestroy() {
    if (m_editor) {
        TGUIObjectPtr<GUITextEditorUtil> editor = m_editor;
        m_editor.Reset();
        editor->EndLife();
    }
    StopCaretBlink();
    GUIWidget::OnDestroy();
}

GUIWindowCreateInfo GUIEditBox::DefaultCreateInfo(GUISystem* system, zk_int32 lineCount, zk_uint32 style) {
    using namespace GUIEditBoxDetail;
    GUIWindowCreateInfo info{{0, 0, 0, 0}, style, lineCount > 1 ? kMultiLine : 0u};
    if (system == nullptr || !system->HasTables()) return info;
    const GUIFont* font = system->GetFont(GUISystem::kFontEdit);
    const zk_int64 fontHeight = font != nullptr ? font->height : 0;
    const zk_int64 lines = lineCount < 1 ? 1 : lineCount;
    const zk_int64 width = static_cast<zk_int64>(kDefaultWidth) * system->GetMetric(kWidthScaleMetric);
    const zk_int64 height = static_cast<zk_int64>(system->GetMetric(kMarginTop)) + system->GetMetric(kMarginBottom) +
                            lines * fontHeight + (lines - 1) * system->GetMetric(kSpacingMetric);
    const TGUI_RECT<zk_int32> client{0, 0, ClampS16(static_cast<zk_int32>(width > 32767 ? 32767 : width)),
                                     ClampS16(static_cast<zk_int32>(height > 32767 ? 32767 : height))};
    const TGUI_RECT<zk_int32> outer = GUIWidget::AdjustWindowRect(system, client, style);
    info.rect = TGUI_RECT<zk_int16>{0, 0, ClampS16(outer.right - outer.left), ClampS16(outer.bottom - outer.top)};
    return info;
}

zk_int32 GUIEditBox::OnCreate() {
    using namespace GUIEditBoxDetail;
    if (GUIWidget::OnCreate() == 0) return 0;
    GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables()) return 0;
    GUIFont* font = system->GetFont(GUISystem::kFontEdit);
    // Without its editor the box could not hold text: creation fails.
    m_editor = GUINew<GUITextEditorUtil>(system);
    if (!m_editor || m_editor->Initialize(m_extra & kMultiLine, font) == 0) {
        if (m_editor) m_editor->EndLife();
        m_editor.Reset();
        return 0;
    }
    m_marginLeft = MetricU16(system, kMarginLeft);
    m_marginTop = MetricU16(system, kMarginTop);
    m_marginRight = MetricU16(system, kMarginRight);
    m_marginBottom = MetricU16(system, kMarginBottom);
    m_lineSpacing = MetricU16(system, kSpacingMetric);
    m_lineHeight = static_cast<zk_uint16>(font != nullptr ? (font->height > 0xFFFFu ? 0xFFFFu : font->height) : 0u);
    SetCursorId(kTextCursor);
    return 1;
}

void GUIEditBox::NotifyEditChanged() {}
void GUIEditBox::NotifyReturnPressed() {}

void GUIEditBox::EmitEditChanged() {
    if (GUISystem* system = GetSystem()) system->PostSignal(GUIPostedSignal::Make<GUIInvoker0>(this, &signalOnEditChanged));
    NotifyEditChanged();
}

zk_int32 GUIEditBox::SetText(const zk_wchar* text, zk_int32 notify) {
    if (!m_editor) return 0;
    m_editor->Clear();
    const zk_int32 result = m_editor->InsertString(text);
    m_editor->MoveAnchorToCaret();
    if (text != nullptr && text[0] != 0 && notify != 0) EmitEditChanged();
    return result;
}

zk_uint32 GUIEditBox::GetText(ZKTX::ZKWString& out) const {
    if (!m_editor) {
        out.clear();
        return 0;
    }
    return m_editor->GetText(&out, GUITextEditorUtil::kSeparatorLF);
}

// --- Caret blink. ---

void GUIEditBox::BlinkCaret(zk_float32) { m_editState ^= kCaretShown; }

void GUIEditBox::RestartCaretBlink() {
    if (m_blinkTimer) {
        m_blinkTimer->SetElapsed(0.0f);
    } else if (GUISystem* system = GetSystem()) {
        m_blinkTimer = GUINew<GUITimer>(system, kBlinkPeriod, -1);
        if (m_blinkTimer) system->Connect(m_blinkTimer.Get(), &GUITimer::signalOnElapsed, this, "BlinkCaret", 0, 0);
    }
    m_editState |= kCaretShown;
}

void GUIEditBox::StopCaretBlink() {
    // Ending its life stops the timer and cuts its connection even while a posting still holds it.
    if (m_blinkTimer) {
        TGUIObjectPtr<GUITimer> timer = m_blinkTimer;
        m_blinkTimer.Reset();
        timer->EndLife();
    }
    m_editState &= ~kCaretShown;
}

zk_int32 GUIEditBox::OnSetFocus() {
    RestartCaretBlink();
    return 1;
}

zk_int32 GUIEditBox::OnKillFocus() {
    StopCaretBlink();
    return 1;
}

// --- Scrolling. ---

zk_int32 GUIEditBox::LinePitch() const {
    const zk_int32 pitch = static_cast<zk_int32>(m_lineHeight) + m_lineSpacing;
    return pitch > 0 ? pitch : 1;
}

zk_int32 GUIEditBox::ScrollPosition(zk_int32 axis) const { return GetScrollPosInfo(axis).position; }

void GUIEditBox::ScrollToCaret() {
    if (!m_editor) return;
    const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
    if (IsMultiLine()) {
        zk_int32 page = (client.Height() - m_marginTop - m_marginBottom + m_lineSpacing) / LinePitch();
        if (page < 1) page = 1;
        const zk_int32 lastLine = static_cast<zk_int32>(m_editor->GetLineCount()) - 1;
        SetScrollInfo(kVertical, GUIScrollRangeInfo{0, lastLine < 0 ? 0 : lastLine, page});
        const zk_int32 caretLine = static_cast<zk_int32>(m_editor->GetCaretLine());
        const zk_int32 position = ScrollPosition(kVertical);
        if (caretLine < position)
            SetScrollPos(kVertical, caretLine);
        else if (caretLine >= position + page)
            SetScrollPos(kVertical, caretLine - page + 1);
    }
    zk_int32 width = client.Width() - m_marginLeft - m_marginRight;
    if (width < 1) width = 1;
    SetScrollInfo(kHorizontal, GUIScrollRangeInfo{0, m_editor->GetWidestLine(), width});
    const zk_int32 caretX = m_editor->GetCaretX();
    const zk_int32 position = ScrollPosition(kHorizontal);
    if (caretX < position)
        SetScrollPos(kHorizontal, caretX);
    else if (static_cast<zk_int64>(caretX) >= static_cast<zk_int64>(position) + width)
        SetScrollPos(kHorizontal, caretX - width + 1);
}

zk_int32 GUIEditBox::OnLayoutChanged() {
    ScrollToCaret();
    return 1;
}

// --- Keyboard. ---

void GUIEditBox::AfterInput(zk_uint32 flags) {
    if (flags != 0) ScrollToCaret();
    RestartCaretBlink();
    if ((flags & GUITextEditorUtil::kTextChanged) != 0) EmitEditChanged();
}

zk_int32 GUIEditBox::OnKeyDown(const GUIKeyEvent& event) {
    if (m_editor) AfterInput(m_editor->HandleKeyDown(event));
    return 1;
}

zk_int32 GUIEditBox::OnKeyUp(const GUIKeyEvent& event) {
    if (m_editor) m_editor->HandleKeyUp(event);
    return 1;
}

zk_int32 GUIEditBox::OnChar(const GUIKeyEvent& event) {
    if (!m_editor) return 1;
    if (!IsMultiLine() && event.character == 13) {
        if (GUISystem* system = GetSystem())
            system->PostSignal(GUIPostedSignal::Make<GUIInvoker0>(this, &signalOnReturnPressed));
        NotifyReturnPressed();
        return 1;
    }
    AfterInput(m_editor->HandleChar(event));
    return 1;
}

zk_int32 GUIEditBox::OnMenuCommand(zk_int32 itemId) {
    if (!m_editor) return 0;
    switch (itemId) {
    case kMenuCopy:
        m_editor->Copy();
        return 1;
    case kMenuCut:
        m_editor->Cut();
        return 1;
    case kMenuPaste:
        m_editor->Paste();
        return 1;
    default:
        return 0;
    }
}

// --- Pointer. ---

void GUIEditBox::PointToText(const GUIPointerState& pointer, zk_int32& line, zk_int32& x) const {
    const zk_int64 row = (static_cast<zk_int64>(pointer.y) - m_marginTop) / LinePitch() + ScrollPosition(kVertical);
    const zk_int64 column = static_cast<zk_int64>(pointer.x) + ScrollPosition(kHorizontal) - m_marginLeft;
    line = static_cast<zk_int32>(row < -2147483647 ? -2147483647 : row > 2147483647 ? 2147483647 : row);
    x = static_cast<zk_int32>(column < -2147483647 ? -2147483647 : column > 2147483647 ? 2147483647 : column);
}

zk_int32 GUIEditBox::OnLButtonDown(const GUIPointerState* pointer) {
    if ((m_editState & kDragSelecting) != 0 || !m_editor || pointer == nullptr) return 1;
    zk_int32 line = 0, x = 0;
    PointToText(*pointer, line, x);
    m_editor->SetCaretFromPoint(line, x);
    RestartCaretBlink();
    if (SetCapture(GUICAPTURE_CLIENT) != 0) m_editState |= kDragSelecting;
    return 1;
}

zk_int32 GUIEditBox::OnMouseMove(const GUIPointerState* pointer) {
    const zk_int32 result = GUIWidget::OnMouseMove(pointer);
    if ((m_editState & kDragSelecting) != 0 && m_editor && pointer != nullptr) {
        zk_int32 line = 0, x = 0;
        PointToText(*pointer, line, x);
        m_editor->ExtendSelectionToPoint(line, x);
        RestartCaretBlink();
        ScrollToCaret();
    }
    return result;
}

zk_int32 GUIEditBox::OnLButtonUp(const GUIPointerState*) {
    if ((m_editState & kDragSelecting) != 0) ReleaseCapture();
    m_editState &= ~kDragSelecting;
    return 1;
}

zk_int32 GUIEditBox::OnMouseWheel(const GUIPointerState* pointer) {
    if (pointer == nullptr) return 1;
    SetScrollPos(kVertical, ScrollPosition(kVertical) + pointer->wheel);
    return 1;
}

zk_int32 GUIEditBox::OnRButtonDown(const GUIPointerState* pointer) {
    if ((m_editState & kDragSelecting) != 0 || !m_editor || pointer == nullptr) return 1;
    OpenContextMenu(*pointer);
    return 1;
}

void GUIEditBox::OpenContextMenu(const GUIPointerState& pointer) {
    GUISystem* system = GetSystem();
    if (system == nullptr) return;
    TGUIObjectPtr<GUIPopupMenuNode> node(GUINew<GUIPopupMenuNode>(system, GUIString::FromLiteral(u"Edit"), kMenuRoot));
    if (!node) return;
    node->AddString(GUIString::FromLiteral(u"Cut"), kMenuCut, -1);
    node->AddString(GUIString::FromLiteral(u"Copy"), kMenuCopy, -1);
    node->AddString(GUIString::FromLiteral(u"Paste"), kMenuPaste, -1);
    node->AddSeparator(-1, -1);
    node->AddString(GUIString::FromLiteral(u"Undo"), kMenuUndo, -1);
    node->AddString(GUIString::FromLiteral(u"Redo"), kMenuRedo, -1);
    if (!m_editor->HasSelection()) {
        node->DisableItem(kMenuCut);
        node->DisableItem(kMenuCopy);
    }
    // There is no undo history: both stay disabled.
    node->DisableItem(kMenuUndo);
    node->DisableItem(kMenuRedo);
    TGUIObjectPtr<GUIPopupMenu> menu(GUINew<GUIPopupMenu>(node.Get()));
    if (!menu) return;
    // The 1 x 1 rectangle at the click, in screen coordinates.
    TGUI_POINT<zk_int32> offset{0, 0};
    ScreenToClientOffset(offset);
    const zk_int32 x = pointer.x - offset.x, y = pointer.y - offset.y;
    // The menu, a child of this box, holds itself through the child list once shown.
    menu->Popup(this, this, TGUI_RECT<zk_int32>{x, y, x + 1, y + 1});
}

// --- Drawing. ---

void GUIEditBox::Draw(GUIDrawContext& context) {
    using namespace GUIEditBoxDetail;
    GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables()) return;
    const TGUI_RECT<zk_int16>& local = GetLocalClientRect();
    const TGUI_RECT<zk_int32> client{0, 0, local.Width(), local.Height()};
    if (GUIWindowPainter* painter = GetPainter()) {
        const zk_int32 state = GetState();
        painter->DrawControlBackground(context, client, &state);
    }
    if (!m_editor) return;
    const TGUI_RECT<zk_int32> inner{m_marginLeft, m_marginTop, client.right - m_marginRight,
                                    client.bottom - m_marginBottom};
    if (inner.IsEmpty()) return;
    if (!(inner == client)) context.SetClip(&inner);

    GUITextEditorUtil& editor = *m_editor;
    GUIFont* font = system->GetFont(GUISystem::kFontEdit);
    const bool focused = IsFocused();
    const zk_int32 pitch = LinePitch();
    const zk_int32 firstLine = ScrollPosition(kVertical) < 0 ? 0 : ScrollPosition(kVertical);
    const zk_int32 scrollX = ScrollPosition(kHorizontal);
    const zk_int32 visible = (inner.Height() + m_lineSpacing + pitch - 1) / pitch;
    const zk_int32 lineCount = static_cast<zk_int32>(editor.GetLineCount());
    const zk_int32 lastVisible = firstLine + visible - 1;
    const zk_int32 left = m_marginLeft - scrollX;

    if (editor.HasSelection()) {
        zk_uint32 color = system->GetColor(kSelectColor);
        if (!focused) color = (color & 0x00FFFFFFu) | (((color >> 24) >> 1) << 24);
        zk_uint32 line1, column1, line2, column2;
        editor.GetSelection(line1, column1, line2, column2);
        if (system->BeginTextMeasure(font, font != nullptr ? &font->style : nullptr)) {
            const zk_int32 from = static_cast<zk_int32>(line1) > firstLine ? static_cast<zk_int32>(line1) : firstLine;
            const zk_int32 to = static_cast<zk_int32>(line2) < lastVisible ? static_cast<zk_int32>(line2) : lastVisible;
            for (zk_int32 line = from; line <= to; ++line) {
                const zk_uint32 row = static_cast<zk_uint32>(line);
                const zk_uint32 s = row == line1 ? column1 : 0;
                const zk_uint32 e = row == line2 ? column2 : editor.GetLineLength(row);
                const zk_int32 x1 = editor.MeasurePrefixInOpenMeasure(row, s);
                const zk_int32 x2 = editor.MeasurePrefixInOpenMeasure(row, e);
                const zk_int32 y = m_marginTop + pitch * (line - firstLine);
                context.FillRect(TGUI_RECT<zk_int32>{left + x1, y, left + x2, y + pitch}, color,
                                 (color >> 24) < 0xFFu ? 1 : 0);
            }
            system->EndTextMeasure();
        }
    }

    if (context.SetFont(font)) {
        if (editor.IsEmpty() != 0 && !focused && !m_placeholder.IsEmpty()) {
            context.SetTextColor(system->GetColor(kDisabledTextColor));
            context.DrawText(left, m_marginTop, m_placeholder.GetCStr());
        } else {
            const zk_int32 end = lineCount < firstLine + visible ? lineCount : firstLine + visible;
            for (zk_int32 line = firstLine; line < end; ++line)
                context.DrawText(left, m_marginTop + pitch * (line - firstLine),
                                 editor.GetLineText(static_cast<zk_uint32>(line)));
        }
        context.EndText();
    }

    const zk_int32 caretLine = static_cast<zk_int32>(editor.GetCaretLine());
    if (focused && (m_editState & kCaretShown) != 0 && caretLine >= firstLine && caretLine <= lastVisible) {
        const zk_float32 x = static_cast<zk_float32>(left + (editor.GetCaretColumn() > 0 ? editor.GetCaretX() : 0));
        const zk_float32 y = static_cast<zk_float32>(m_marginTop + pitch * (caretLine - firstLine));
        const zk_float32 depth = context.GetDepth();
        const GUIVertex strip[2] = {{x, y, depth, kCaretColor, 0.0f, 0.0f, 0.0f},
                                    {x, y + static_cast<zk_float32>(m_lineHeight), depth, kCaretColor, 0.0f, 0.0f, 0.0f}};
        context.DrawPrimitives(GUIRenderImplBase::kLineStrip, strip, 2, GUIRenderImplBase::kBlendReverseSubtract, nullptr);
    }
}

}  // namespace GuiFramework
