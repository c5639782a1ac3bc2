#include "Title/Source/TextInput/SimpleEditBox.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITimer.h"
#include "Title/Source/TextInput/SimpleTextEditorUtil.h"

namespace SimpleEditBoxLook {
constexpr zk_uint32 kWhite = 0xFFFFFFFFu;
constexpr zk_int32 kSelectionColour = 3;
constexpr zk_int32 kLineGapMetric = 5, kLeftMetric = 8, kTopMetric = 9, kRightMetric = 10, kBottomMetric = 11;
constexpr zk_int32 kFontStyle = 2;
constexpr zk_wchar kEnter = 13;
}  // namespace SimpleEditBoxLook

SimpleEditBox::SimpleEditBox(GuiRootWindow* parent, const char* name, const SimpleEditBoxParams& params)
    : GuiStandInWidget(name), m_maximumLength(params.maximumLength) {
    Create(parent, params.left, params.top, params.right, params.bottom, params.style, params.exStyle);
}

bool SimpleEditBox::Setup() {
    if (!GuiStandInWidget::Setup()) return false;
    GuiFramework::GuiStandInSystem* system = GetGuiSystem();
    m_editorHeap = system != nullptr ? system->GetAllocator() : nullptr;
    if (m_editorHeap != nullptr) m_editor = new (m_editorHeap) SimpleTextEditorUtil(system);
    // Without an editor the box simply has no text model.
    if (m_editor != nullptr &&
        m_editor->Init((GetExStyle() & 1u) != 0, &m_font, static_cast<zk_uint32>(std::max(m_maximumLength, 0))) == 0) {
        ZKKR::DeleteObject(m_editor, m_editorHeap);
        m_editor = nullptr;
    }
    SetScale(1.0f, 1.0f);
    SetPointerShape(kTextPointer);
    return true;
}

void SimpleEditBox::OnDestroy() {
    if (m_editor != nullptr) {
        m_editor->OnDestroy();
        ZKKR::DeleteObject(m_editor, m_editorHeap);
        m_editor = nullptr;
    }
    DropBlinkTimer();
    GuiStandInWidget::OnDestroy();
}

void SimpleEditBox::SetScale(zk_float32 sx, zk_float32 sy) {
    using namespace SimpleEditBoxLook;
    m_scaleX = sx;
    m_scaleY = sy;
    m_font.scaleX = sx;
    m_font.scaleY = sy;
    m_font.height = m_font.defaultHeight = static_cast<zk_int32>(kFontHeight * sy);
    m_font.style = kFontStyle;
    const GuiFramework::GuiStandInSystem* system = GetGuiSystem();
    const auto metric = [system](zk_int32 number) { return system != nullptr ? system->GetMetric(number) : 0.0f; };
    m_leftMargin = metric(kLeftMetric) * sx;
    m_topMargin = metric(kTopMetric) * sy;
    m_rightMargin = metric(kRightMetric) * sx;
    m_bottomMargin = metric(kBottomMetric) * sy;
    m_lineGap = metric(kLineGapMetric) * sy;
    m_lineHeight = static_cast<zk_float32>(m_font.height);
    if (m_editor != nullptr) m_editor->UpdateCaretX();
}

void SimpleEditBox::GetText(std::u16string& text) const {
    text.clear();
    if (m_editor != nullptr) m_editor->GetText(&text, SimpleTextEditorUtil::kNewLine);
}

zk_int32 SimpleEditBox::Commit() {
    std::u16string text;
    GetText(text);
    if (!text.empty()) m_state |= kCommittedBit;
    return static_cast<zk_int32>(text.size());
}

// ---- Caret blink ---------------------------------------------------------------------------------

void SimpleEditBox::RestartBlink() {
    if (m_blinkTimer) {
        m_blinkTimer->SetElapsed(0.0f);
    } else if (GuiFramework::GUISystem* gui = GetTimerSystem()) {
        m_blinkCallback = GuiFramework::GUINew<BlinkCallback>(this);
        m_blinkTimer = GuiFramework::GUINew<GuiFramework::GUITimer>(gui, kBlinkPeriod, -1);
        if (m_blinkCallback && m_blinkTimer)
            gui->Connect(m_blinkTimer.Get(), &GuiFramework::GUITimer::signalOnElapsed, m_blinkCallback.Get(), "Invoke", 0,
                         0);
    }
    // Shown at once; the next change comes a whole period later.
    m_state |= kCaretShownBit;
}

void SimpleEditBox::DropBlinkTimer() {
    // Ending their lives stops the timer and cuts its connection even while a posting holds them.
    if (m_blinkTimer) m_blinkTimer->EndLife();
    if (m_blinkCallback) m_blinkCallback->EndLife();
    m_blinkTimer.Reset();
    m_blinkCallback.Reset();
}

SimpleEditBox::BlinkCallback::~BlinkCallback() {
    BlinkCallback::OnDestroy();
    ClearAlive();
}

void SimpleEditBox::BlinkCallback::Invoke() {
    if (m_box != nullptr) m_box->BlinkCaret(m_box->kBlinkPeriod);
}

void SimpleEditBox::BlinkCaret(zk_float32 elapsed) {
    (void)elapsed;
    m_state ^= kCaretShownBit;
}

// ---- Messages ------------------------------------------------------------------------------------

void SimpleEditBox::PointToEditor(const GuiFramework::GUIPointerMsg& message, zk_int32& line, zk_float32& x) const {
    const zk_float32 pitch = LinePitch();
    const zk_float32 row = pitch > 0.0f ? (message.y - m_topMargin) / pitch : 0.0f;
    line = static_cast<zk_int32>(row) + GetScrollPos(1);
    x = message.x - m_leftMargin + static_cast<zk_float32>(GetScrollPos(0));
}

void SimpleEditBox::OnLButtonDown(const GuiFramework::GUIPointerMsg& message) {
    if ((m_state & kHoldingPointerBit) != 0 || m_editor == nullptr) return;
    zk_int32 line = 0;
    zk_float32 x = 0.0f;
    PointToEditor(message, line, x);
    m_editor->SetCaretFromPoint(line, x);
    RestartBlink();
    if (CaptureMouse()) m_state |= kHoldingPointerBit;
}

void SimpleEditBox::OnPointerMove(const GuiFramework::GUIPointerMsg& message) {
    GuiStandInWidget::OnPointerMove(message);
    if ((m_state & kHoldingPointerBit) == 0 || m_editor == nullptr) return;
    zk_int32 line = 0;
    zk_float32 x = 0.0f;
    PointToEditor(message, line, x);
    m_editor->DragCaretToPoint(line, x);
    RestartBlink();
    ScrollToCaret();
}

void SimpleEditBox::OnLButtonUp(const GuiFramework::GUIPointerMsg& message) {
    (void)message;
    if ((m_state & kHoldingPointerBit) != 0) ReleaseMouse();
    m_state &= ~kHoldingPointerBit;
}

void SimpleEditBox::OnMouseWheel(const GuiFramework::GUIWheelMsg& message) {
    SetScrollPos(1, GetScrollPos(1) + message.amount);
}

void SimpleEditBox::FollowEdit(zk_int32 flags) {
    if (flags != 0) ScrollToCaret();
    RestartBlink();
    if ((flags & SimpleTextEditorUtil::kTextChanges) != 0) OnTextChanged();
}

void SimpleEditBox::OnKeyDown(const GuiFramework::GUIKeyMsg& message) {
    if (m_editor == nullptr) return;
    FollowEdit(m_editor->OnKeyDown(message));
}

void SimpleEditBox::OnChar(const GuiFramework::GUICharMsg& message) {
    if (message.unit == SimpleEditBoxLook::kEnter) {
        Commit();
        return;
    }
    if (m_editor == nullptr) return;
    FollowEdit(m_editor->OnChar(message));
}

void SimpleEditBox::OnSetFocus() { RestartBlink(); }

void SimpleEditBox::OnKillFocus() {
    DropBlinkTimer();
    m_state &= ~kCaretShownBit;
    // Leaving the box commits it, even when it is empty.
    m_state |= kCommittedBit;
}

void SimpleEditBox::Refresh() {
    if (m_editor != nullptr) m_editor->Refresh();
}

void SimpleEditBox::OnLayoutChanged() { ScrollToCaret(); }

// ---- Scrolling and drawing -----------------------------------------------------------------------

void SimpleEditBox::ScrollToCaret() {
    if (m_editor == nullptr) return;
    const zk_float32 pitch = LinePitch();
    if (m_editor->IsMultiLine()) {
        const auto clientHeight = static_cast<zk_int32>(static_cast<zk_float32>(GetHeight()) - m_topMargin - m_bottomMargin);
        const zk_int32 page =
            pitch > 0.0f ? std::max(1, static_cast<zk_int32>((static_cast<zk_float32>(clientHeight) + m_lineGap) / pitch)) : 1;
        SetScrollRange(1, 0, static_cast<zk_int32>(m_editor->GetLineCount()) - 1, page);
        const zk_int32 first = GetScrollPos(1);
        const auto caretLine = static_cast<zk_int32>(m_editor->GetCaretLine());
        if (caretLine < first)
            SetScrollPos(1, caretLine);
        else if (caretLine >= first + page)
            SetScrollPos(1, caretLine - page + 1);
    }
    const zk_int32 page =
        std::max(1, static_cast<zk_int32>(static_cast<zk_float32>(GetWidth()) - m_leftMargin - m_rightMargin));
    SetScrollRange(0, 0, m_editor->GetMaxLineWidth(), page);
    const zk_int32 position = GetScrollPos(0);
    const auto caretX = static_cast<zk_int32>(m_editor->GetCaretX());
    if (caretX < position)
        SetScrollPos(0, caretX);
    else if (caretX >= position + page)
        SetScrollPos(0, caretX - page + 1);
}

void SimpleEditBox::Draw() {
    using namespace SimpleEditBoxLook;
    GuiFramework::GuiStandInSystem* system = GetGuiSystem();
    if (system == nullptr || m_editor == nullptr) return;
    const zk_int32 width = GetWidth(), height = GetHeight();
    const auto left = static_cast<zk_int32>(m_leftMargin);
    const auto top = static_cast<zk_int32>(m_topMargin);
    const auto right = static_cast<zk_int32>(static_cast<zk_float32>(width) - m_rightMargin);
    const auto bottom = static_cast<zk_int32>(static_cast<zk_float32>(height) - m_bottomMargin);
    if (right <= left || bottom <= top) return;
    if (left != 0 || top != 0 || right != width || bottom != height)
        system->SetClipRect(static_cast<zk_float32>(left), static_cast<zk_float32>(top), static_cast<zk_float32>(right),
                            static_cast<zk_float32>(bottom));

    const zk_float32 pitch = LinePitch();
    const zk_float32 clientHeight = static_cast<zk_float32>(bottom - top);
    // The lines that show at least partly.
    const zk_int32 visible =
        pitch > 0.0f ? static_cast<zk_int32>((clientHeight + m_lineGap + m_lineHeight + m_lineGap - 1.0f) / pitch) : 1;
    const zk_int32 first = GetScrollPos(1);
    const zk_float32 shiftX = m_leftMargin - static_cast<zk_float32>(GetScrollPos(0));
    const auto rowTop = [&](zk_int32 line) { return m_topMargin + static_cast<zk_float32>(line - first) * pitch; };

    SimpleTextEditorUtil& editor = *m_editor;
    zk_uint32 startLine = editor.GetAnchorLine(), startColumn = editor.GetAnchorColumn();
    zk_uint32 endLine = editor.GetCaretLine(), endColumn = editor.GetCaretColumn();
    if (startLine != endLine || startColumn != endColumn) {
        if (endLine < startLine || (endLine == startLine && endColumn < startColumn)) {
            std::swap(startLine, endLine);
            std::swap(startColumn, endColumn);
        }
        zk_uint32 colour = system->GetColour(kSelectionColour);
        if (!HasFocus()) colour = ((colour >> 24) / 2u) << 24 | (colour & 0x00FFFFFFu);
        const bool blend = (colour >> 24) < 255u;
        const auto from = static_cast<zk_uint32>(std::max<zk_int32>(first, static_cast<zk_int32>(startLine)));
        for (zk_uint32 line = from; line <= endLine && static_cast<zk_int32>(line) < first + visible; ++line) {
            const zk_int32 x0 = line == startLine ? editor.MeasureUnits(line, startColumn) : 0;
            const zk_int32 x1 = line == endLine ? editor.MeasureUnits(line, endColumn) : editor.GetLine(line).width;
            const zk_float32 y = rowTop(static_cast<zk_int32>(line));
            system->FillRect(shiftX + static_cast<zk_float32>(x0), y, shiftX + static_cast<zk_float32>(x1),
                             y + m_lineHeight + m_lineGap, colour, blend);
        }
    }

    // Only the first line's text is drawn: the box the game makes holds one line.
    const SimpleTextEditorUtil::Line& line0 = editor.GetLine(0);
    if (line0.length != 0 && system->BeginText(m_font)) {
        zk_float32 x = shiftX;
        for (zk_uint32 i = 0; i < line0.length; ++i) {
            system->DrawChar(x, m_topMargin, line0.text[i], kWhite);
            zk_float32 advance = 0.0f, unused = 0.0f;
            system->MeasureText(&line0.text[i], 1, advance, unused);
            x += advance;
        }
        system->EndText();
    }

    const auto caretLine = static_cast<zk_int32>(editor.GetCaretLine());
    if (HasFocus() && IsCaretShown() && caretLine >= first && caretLine < first + visible) {
        const zk_float32 x = shiftX + (editor.GetCaretColumn() != 0 ? editor.GetCaretX() : 0.0f);
        const zk_float32 y = rowTop(caretLine);
        system->DrawLine(x, y, x, y + m_lineHeight, kWhite);
    }
}
