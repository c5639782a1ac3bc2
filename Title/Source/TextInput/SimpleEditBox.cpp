/*
 * A text box widget that leaves text, caret and selection to a SimpleTextEditorUtil it owns.
 * Pointer and key messages are turned into editor calls, after which the box scrolls to the caret,
 * restarts the blink and reports text changes. Draw reads the editor's state back and paints
 * selection, text and caret in that order. The bits in m_state record whether a drag holds the
 * pointer, whether the caret is in its shown phase and whether the text was committed. The editor
 * can be missing, so the methods that use it test for null first.
 */
#include "Title/Source/TextInput/SimpleEditBox.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITimer.h"
#include "Title/Source/TextInput/SimpleTextEditorUtil.h"

namespace SimpleEditBoxLook {
constexpr zk_uint32 kWhite = 0xFFFFFFFFu;
constexpr zk_int32 kSelectionColour = 3;
constexpr zk_int32 kLineGapMetric = 5, kLeftMetric = 8, kTopMetric = 9, kRightMetric = 10, kBottomMetric = 11;
// The face the box's text is drawn in.
constexpr zk_int32 kFontFace = 2;
constexpr zk_wchar kEnter = 13;

// The window name from a narrow (ASCII) name.
GuiFramework::GUIString NameOf(const char* name) {
    // Room for 63 characters and the terminator; longer names are cut, and a null name gives an
    // empty one.
    zk_wchar wide[64];
    zk_size_t n = 0;
    // The step through unsigned char keeps bytes above 127 from turning into large sign-extended
    // values.
    for (; name != nullptr && name[n] != 0 && n + 1 < sizeof wide / sizeof wide[0]; ++n)
        wide[n] = static_cast<zk_wchar>(static_cast<unsigned char>(name[n]));
    wide[n] = 0;
    return GuiFramework::GUIString(wide);
}
}  // namespace SimpleEditBoxLook

// The maximum length is set in the initializer list so that it is in place before Create runs;
// OnCreate reads it.
SimpleEditBox::SimpleEditBox(GuiFramework::GUIWindowBase* parent, const char* name, const SimpleEditBoxParams& params)
    : GUIWidget(SimpleEditBoxLook::NameOf(name)), m_maximumLength(params.maximumLength) {
    Create(parent, GuiFramework::GUIWindowCreateInfo{{params.left, params.top, params.right, params.bottom},
                                                      params.style,
                                                      params.exStyle});
}

// The call is qualified because a destructor can't reach a derived override anyway. If OnDestroy
// has run before, the null tests make this class's share of it harmless the second time.
SimpleEditBox::~SimpleEditBox() {
    SimpleEditBox::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* SimpleEditBox::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<SimpleEditBox>(); }

// Returns 0 only when the base fails, before anything is made here. A missing font or a failed
// editor Init still gives a working window, just one without text.
zk_int32 SimpleEditBox::OnCreate() {
    if (GUIWidget::OnCreate() == 0) return 0;
    m_font = GuiFramework::GUINew<GuiFramework::GUIFont>();
    m_editorHeap = GuiFramework::GUIStringAllocator;
    // The heap is remembered in m_editorHeap because the editor has to be deleted through the same
    // heap it was created in.
    if (m_editorHeap != nullptr) m_editor = new (m_editorHeap) SimpleTextEditorUtil(GetSystem(), m_editorHeap);
    // Without an editor the box simply has no text model.
    if (m_editor != nullptr &&
        (!m_font || m_editor->Init((GetExtra() & 1u) != 0, m_font.Get(), static_cast<zk_uint32>(std::max(m_maximumLength, 0))) == 0)) {
        ZKKR::DeleteObject(m_editor, m_editorHeap);
        m_editor = nullptr;
    }
    // Comes after the editor is made: it sets the font's size and margins and has the editor work
    // out its caret position from them.
    SetScale(1.0f, 1.0f);
    SetCursorId(kTextPointer);
    return 1;
}

// The editor was handed the font as a bare pointer, so it is deleted before the font is released.
void SimpleEditBox::OnDestroy() {
    if (m_editor != nullptr) {
        m_editor->OnDestroy();
        ZKKR::DeleteObject(m_editor, m_editorHeap);
        m_editor = nullptr;
    }
    DropBlinkTimer();
    m_font.Reset();
    GUIWidget::OnDestroy();
}

// Recomputes everything that depends on scale: font, margins, line gap and line height. Horizontal
// values use sx and vertical ones sy.
void SimpleEditBox::SetScale(zk_float32 sx, zk_float32 sy) {
    using namespace SimpleEditBoxLook;
    m_scaleX = sx;
    m_scaleY = sy;
    if (m_font) {
        m_font->style.scaleX = sx;
        m_font->style.scaleY = sy;
        // The height is cut to a whole number: a base height of 18 at sy 1.25 gives 22.5, stored
        // as 22. m_lineHeight is read back from it below, so rows match the font really used.
        m_font->height = m_font->defaultHeight = static_cast<zk_uint32>(kFontHeight * sy);
        m_font->faceId = kFontFace;
    }
    const GuiFramework::GUISystem* system = GetSystem();
    // Without a system or its tables each metric counts as 0, so the box has no margins or gap.
    const auto metric = [system](zk_int32 number) {
        return system != nullptr && system->HasTables() ? static_cast<zk_float32>(system->GetMetric(number)) : 0.0f;
    };
    m_leftMargin = metric(kLeftMetric) * sx;
    m_topMargin = metric(kTopMetric) * sy;
    m_rightMargin = metric(kRightMetric) * sx;
    m_bottomMargin = metric(kBottomMetric) * sy;
    m_lineGap = metric(kLineGapMetric) * sy;
    m_lineHeight = m_font ? static_cast<zk_float32>(m_font->height) : 0.0f;
    // Last, because the caret's x depends on the font scale set above.
    if (m_editor != nullptr) m_editor->UpdateCaretX();
}

void SimpleEditBox::GetText(std::u16string& text) const {
    // Cleared first, so a box without an editor yields an empty string and not the caller's old
    // content.
    text.clear();
    if (m_editor != nullptr) m_editor->GetText(&text, SimpleTextEditorUtil::kNewLine);
}

// Returns the length in UTF-16 units, so a character outside the basic plane counts as two. Empty
// text doesn't set the committed bit here, unlike losing focus.
zk_int32 SimpleEditBox::Commit() {
    std::u16string text;
    GetText(text);
    if (!text.empty()) m_state |= kCommittedBit;
    return static_cast<zk_int32>(text.size());
}

// ---- Caret blink ---------------------------------------------------------------------------------

void SimpleEditBox::RestartBlink() {
    // The timer is made on first use; later calls just start its period over, so the caret doesn't
    // vanish while the user is typing. With no system there is no timer and the caret stays lit.
    if (m_blinkTimer) {
        m_blinkTimer->SetElapsed(0.0f);
    } else if (GuiFramework::GUISystem* gui = GetSystem()) {
        m_blinkTimer = GuiFramework::GUINew<GuiFramework::GUITimer>(gui, kBlinkPeriod, -1);
        // The slot is named by a string, so renaming BlinkCaret means changing this text too.
        if (m_blinkTimer) gui->Connect(m_blinkTimer.Get(), &GuiFramework::GUITimer::signalOnElapsed, this, "BlinkCaret", 0, 0);
    }
    // Shown at once; the next change comes a whole period later.
    m_state |= kCaretShownBit;
}

void SimpleEditBox::DropBlinkTimer() {
    // Ending its life stops the timer and cuts its connection even while a posting holds it.
    if (m_blinkTimer) m_blinkTimer->EndLife();
    m_blinkTimer.Reset();
}

void SimpleEditBox::BlinkCaret(zk_float32 elapsed) {
    (void)elapsed;
    // Flips the shown bit once per timer period; the elapsed time isn't needed.
    m_state ^= kCaretShownBit;
}

// ---- Messages ------------------------------------------------------------------------------------

void SimpleEditBox::PointToEditor(const GuiFramework::GUIPointerState& pointer, zk_int32& line, zk_float32& x) const {
    const zk_float32 pitch = LinePitch();
    const zk_float32 row = pitch > 0.0f ? (static_cast<zk_float32>(pointer.y) - m_topMargin) / pitch : 0.0f;
    line = static_cast<zk_int32>(row) + GetScrollPosition(1);
    x = static_cast<zk_float32>(pointer.x) - m_leftMargin + static_cast<zk_float32>(GetScrollPosition(0));
}

// Places the caret and tries to start a drag. The holding bit is set only if capture is granted;
// without it, later moves don't select.
zk_int32 SimpleEditBox::OnLButtonDown(const GuiFramework::GUIPointerState* pointer) {
    if ((m_state & kHoldingPointerBit) != 0 || m_editor == nullptr || pointer == nullptr) return 1;
    zk_int32 line = 0;
    zk_float32 x = 0.0f;
    PointToEditor(*pointer, line, x);
    m_editor->SetCaretFromPoint(line, x);
    RestartBlink();
    if (SetCapture(GuiFramework::GUICAPTURE_CLIENT) != 0) m_state |= kHoldingPointerBit;
    return 1;
}

// The base class sees each move, dragging or not. During a drag, scrolling to the caret lets a
// selection grow past the visible edge.
zk_int32 SimpleEditBox::OnMouseMove(const GuiFramework::GUIPointerState* pointer) {
    GUIWidget::OnMouseMove(pointer);
    if ((m_state & kHoldingPointerBit) == 0 || m_editor == nullptr || pointer == nullptr) return 1;
    zk_int32 line = 0;
    zk_float32 x = 0.0f;
    PointToEditor(*pointer, line, x);
    m_editor->DragCaretToPoint(line, x);
    RestartBlink();
    ScrollToCaret();
    return 1;
}

// Capture is released only if this box took it in OnLButtonDown.
zk_int32 SimpleEditBox::OnLButtonUp(const GuiFramework::GUIPointerState*) {
    if ((m_state & kHoldingPointerBit) != 0) ReleaseCapture();
    m_state &= ~kHoldingPointerBit;
    return 1;
}

// Moves the view but not the caret, so the next edit that reports a change scrolls back to it.
zk_int32 SimpleEditBox::OnMouseWheel(const GuiFramework::GUIPointerState* pointer) {
    if (pointer != nullptr) SetScrollPos(kVertical, GetScrollPosition(kVertical) + pointer->wheel);
    return 1;
}

// Common end of key handling. Any nonzero flag scrolls, while only the text bit calls
// OnTextChanged, which comes last so that its handler finds the view already scrolled. The blink
// restarts even when nothing changed.
void SimpleEditBox::FollowEdit(zk_int32 flags) {
    if (flags != 0) ScrollToCaret();
    RestartBlink();
    if ((flags & SimpleTextEditorUtil::kTextChanges) != 0) OnTextChanged();
}

zk_int32 SimpleEditBox::OnKeyDown(const GuiFramework::GUIKeyEvent& event) {
    if (m_editor == nullptr) return 0;
    FollowEdit(m_editor->OnKeyDown(event));
    return 1;
}

zk_int32 SimpleEditBox::OnChar(const GuiFramework::GUIKeyEvent& event) {
    // Tested before the editor, so Enter commits even without one and never reaches the editor's
    // OnChar.
    if (event.character == SimpleEditBoxLook::kEnter) {
        Commit();
        return 1;
    }
    if (m_editor == nullptr) return 0;
    FollowEdit(m_editor->OnChar(event));
    return 1;
}

zk_int32 SimpleEditBox::OnSetFocus() {
    RestartBlink();
    return 1;
}

zk_int32 SimpleEditBox::OnKillFocus() {
    // The timer goes first, so no late tick can turn the caret back on after its bit is cleared.
    DropBlinkTimer();
    m_state &= ~kCaretShownBit;
    // Leaving the box commits it, even when it is empty.
    m_state |= kCommittedBit;
    return 1;
}

void SimpleEditBox::Refresh() {
    if (m_editor != nullptr) m_editor->Refresh();
}

zk_int32 SimpleEditBox::OnLayoutChanged() {
    // A new size changes how much fits on a page, which can leave the caret out of view.
    ScrollToCaret();
    return 1;
}

// ---- Scrolling and drawing -----------------------------------------------------------------------

void SimpleEditBox::SetScrollRange(zk_int32 axis, zk_int32 minimum, zk_int32 maximum, zk_int32 page) {
    SetScrollInfo(axis, GuiFramework::GUIScrollRangeInfo{minimum, maximum, page});
}

// Sets the scroll ranges from the text, then moves the view by the least amount that shows the
// caret. The vertical part is for multi-line editors only.
void SimpleEditBox::ScrollToCaret() {
    if (m_editor == nullptr) return;
    const zk_float32 pitch = LinePitch();
    if (m_editor->IsMultiLine()) {
        const auto clientHeight = static_cast<zk_int32>(static_cast<zk_float32>(GetHeight()) - m_topMargin - m_bottomMargin);
        // Counts whole lines; the last one needs no gap below it. A height of 40 with gap 2 and
        // pitch 18 gives 42 / 18, so 2. At least 1 keeps the caret line reachable in a tiny box.
        const zk_int32 page =
            pitch > 0.0f ? std::max(1, static_cast<zk_int32>((static_cast<zk_float32>(clientHeight) + m_lineGap) / pitch)) : 1;
        SetScrollRange(kVertical, 0, static_cast<zk_int32>(m_editor->GetLineCount()) - 1, page);
        const zk_int32 first = GetScrollPosition(kVertical);
        const auto caretLine = static_cast<zk_int32>(m_editor->GetCaretLine());
        if (caretLine < first)
            SetScrollPos(kVertical, caretLine);
        else if (caretLine >= first + page)
            SetScrollPos(kVertical, caretLine - page + 1);
    }
    // The same rule in pixels: at position 100 with page 120, a caret at 250 moves the view to
    // 131.
    const zk_int32 page =
        std::max(1, static_cast<zk_int32>(static_cast<zk_float32>(GetWidth()) - m_leftMargin - m_rightMargin));
    SetScrollRange(kHorizontal, 0, m_editor->GetMaxLineWidth(), page);
    const zk_int32 position = GetScrollPosition(kHorizontal);
    const auto caretX = static_cast<zk_int32>(m_editor->GetCaretX());
    if (caretX < position)
        SetScrollPos(kHorizontal, caretX);
    else if (caretX >= position + page)
        SetScrollPos(kHorizontal, caretX - page + 1);
}

void SimpleEditBox::Draw(GuiFramework::GUIDrawContext& context) {
    using namespace SimpleEditBoxLook;
    typedef GuiFramework::TGUI_RECT<zk_int32> Rect;
    GuiFramework::GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables() || m_editor == nullptr) return;
    const zk_int32 width = GetWidth(), height = GetHeight();
    const auto left = static_cast<zk_int32>(m_leftMargin);
    const auto top = static_cast<zk_int32>(m_topMargin);
    const auto right = static_cast<zk_int32>(static_cast<zk_float32>(width) - m_rightMargin);
    const auto bottom = static_cast<zk_int32>(static_cast<zk_float32>(height) - m_bottomMargin);
    // Margins can use up a small box completely; then there is nothing to draw.
    if (right <= left || bottom <= top) return;
    if (left != 0 || top != 0 || right != width || bottom != height) {
        const Rect clip{left, top, right, bottom};
        context.SetClip(&clip);
    }

    const zk_float32 pitch = LinePitch();
    // The count below rounds up so that a cut-off last row is included: height 40, line height 16,
    // gap 2 and pitch 18 give 59 / 18, so 3 rows, starting at 0, 18 and 36.
    const zk_float32 clientHeight = static_cast<zk_float32>(bottom - top);
    // The lines that show at least partly.
    const zk_int32 visible =
        pitch > 0.0f ? static_cast<zk_int32>((clientHeight + m_lineGap + m_lineHeight + m_lineGap - 1.0f) / pitch) : 1;
    const zk_int32 first = GetScrollPosition(kVertical);
    // Where text column 0 falls in the window: a left margin of 6 scrolled by 100 gives -94.
    const zk_float32 shiftX = m_leftMargin - static_cast<zk_float32>(GetScrollPosition(kHorizontal));
    const auto rowTop = [&](zk_int32 line) { return m_topMargin + static_cast<zk_float32>(line - first) * pitch; };
    const auto px = [](zk_float32 v) { return static_cast<zk_int32>(v); };

    SimpleTextEditorUtil& editor = *m_editor;
    zk_uint32 startLine = editor.GetAnchorLine(), startColumn = editor.GetAnchorColumn();
    zk_uint32 endLine = editor.GetCaretLine(), endColumn = editor.GetCaretColumn();
    // Equal anchor and caret mean no selection. After a backward drag the caret lies before the
    // anchor, so the ends are swapped, in local copies only; the editor keeps its own order.
    if (startLine != endLine || startColumn != endColumn) {
        if (endLine < startLine || (endLine == startLine && endColumn < startColumn)) {
            std::swap(startLine, endLine);
            std::swap(startColumn, endColumn);
        }
        zk_uint32 colour = system->GetColor(kSelectionColour);
        // Without focus the highlight's alpha is halved and its colour kept: 0x80112233 becomes
        // 0x40112233.
        if (!HasFocus()) colour = ((colour >> 24) / 2u) << 24 | (colour & 0x00FFFFFFu);
        const zk_int32 blend = (colour >> 24) < 255u ? 1 : 0;
        // Starts at the first visible line, so a long selection scrolled off above costs nothing.
        const auto from = static_cast<zk_uint32>(std::max<zk_int32>(first, static_cast<zk_int32>(startLine)));
        for (zk_uint32 line = from; line <= endLine && static_cast<zk_int32>(line) < first + visible; ++line) {
            const zk_int32 x0 = line == startLine ? editor.MeasureUnits(line, startColumn) : 0;
            const zk_int32 x1 = line == endLine ? editor.MeasureUnits(line, endColumn) : editor.GetLine(line).width;
            const zk_float32 y = rowTop(static_cast<zk_int32>(line));
            // The gap is part of the height, so highlights on neighbouring lines meet without a
            // stripe between them.
            context.FillRect(Rect{px(shiftX) + x0, px(y), px(shiftX) + x1, px(y + m_lineHeight + m_lineGap)}, colour,
                             blend);
        }
    }

    // Only the first line's text is drawn: the box the game makes holds one line.
    const SimpleTextEditorUtil::Line& line0 = editor.GetLine(0);
    // EndText closes what SetFont opened, so both are skipped when the font can't be set.
    if (line0.length != 0 && line0.text != nullptr && context.SetFont(m_font.Get())) {
        context.ApplyFontStyle(&m_font->style);
        context.SetTextColor(kWhite);
        context.DrawText(px(shiftX), px(m_topMargin), line0.text);
        context.EndText();
    }

    const auto caretLine = static_cast<zk_int32>(editor.GetCaretLine());
    // Drawn last, over text and selection, and only with focus, in the shown blink phase and on a
    // visible line.
    if (HasFocus() && IsCaretShown() && caretLine >= first && caretLine < first + visible) {
        const zk_float32 x = shiftX + (editor.GetCaretColumn() != 0 ? editor.GetCaretX() : 0.0f);
        const zk_float32 y = rowTop(caretLine);
        // One pixel wide: adding 1 after the cut to whole pixels keeps the width from rounding to
        // nothing.
        context.FillRect(Rect{px(x), px(y), px(x) + 1, px(y + m_lineHeight)}, kWhite, 0);
    }
}
