#include "Title/Source/Game/Input/GuiStandIn.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

namespace GuiStandIn {
GuiStandInAnswers*& Answers() {
    static GuiStandInAnswers* answers = nullptr;
    return answers;
}
void Record(const GuiFramework::GuiDrawRecord& record) {
    if (GuiStandInAnswers* answers = Answers()) answers->RecordDraw(record);
}
}  // namespace GuiStandIn

void SetGuiStandInAnswers(GuiStandInAnswers* answers) { GuiStandIn::Answers() = answers; }

GuiRootWindow* GetGuiRootWindow() {
    static GuiFramework::GUISystem system;
    static GuiRootWindow root{&system, nullptr, nullptr};
    const GuiStandInAnswers* answers = GuiStandIn::Answers();
    return answers == nullptr || answers->HasGui() ? &root : nullptr;
}

namespace GuiFramework {

GUITimer::GUITimer(zk_float32 interval, zk_int32 repeatCount) : m_interval(interval), m_repeatCount(repeatCount) {}

void GUITimer::Release() {
    if (--m_references == 0) delete this;
}

void GUITimer::Connect(ZKRF::ZKInstancePair target, ZKRF::MethodOverloadSet* method) {
    m_target = target;
    m_method = method;
}

void GUITimer::Advance(zk_float32 seconds) {
    if (m_repeatCount == 0) return;
    m_elapsed += seconds;
    if (!(m_elapsed >= m_interval)) return;
    if (m_method != nullptr) {
        ZKRF::ZKMethodInvokeContext context(m_target, m_method);
        context.SetArgument(0, static_cast<zk_float64>(m_elapsed));
        m_method->Invoke(&context);
    }
    m_elapsed = 0.0f;
    if (m_repeatCount > 0) --m_repeatCount;
}

ZKKR::ZKAllocator* GUISystem::GetAllocator() const {
    const GuiStandInAnswers* answers = GuiStandIn::Answers();
    ZKKR::ZKAllocator* heap = answers != nullptr ? answers->GuiAllocator() : nullptr;
    return heap != nullptr ? heap : GetSystemHeapAllocator();
}

bool GUISystem::BeginText(const GUIFont& font) {
    const GuiStandInAnswers* answers = GuiStandIn::Answers();
    if (answers != nullptr && !answers->FontUsable()) return false;
    m_textFont = &font;
    return true;
}

void GUISystem::MeasureText(const zk_wchar* text, zk_int32 count, zk_float32& width, zk_float32& height) const {
    width = 0.0f;
    height = m_textFont != nullptr ? static_cast<zk_float32>(m_textFont->height) : 0.0f;
    if (m_textFont == nullptr || text == nullptr) return;
    const GuiStandInAnswers* answers = GuiStandIn::Answers();
    for (zk_int32 i = 0; i < count; ++i) width += answers != nullptr ? answers->GlyphWidth(text[i]) : 10.0f;
    width *= m_textFont->scaleX;
}

void GUISystem::DrawChar(zk_float32 x, zk_float32 y, zk_wchar unit, zk_uint32 colour) {
    GuiStandIn::Record({GuiDrawRecord::kChar, x, y, 0.0f, 0.0f, colour, false, unit});
}

void GUISystem::SetClipRect(zk_float32 left, zk_float32 top, zk_float32 right, zk_float32 bottom) {
    GuiStandIn::Record({GuiDrawRecord::kClip, left, top, right, bottom, 0u, false, 0});
}

void GUISystem::FillRect(zk_float32 left, zk_float32 top, zk_float32 right, zk_float32 bottom, zk_uint32 colour,
                         bool blend) {
    GuiStandIn::Record({GuiDrawRecord::kFill, left, top, right, bottom, colour, blend, 0});
}

void GUISystem::DrawLine(zk_float32 x0, zk_float32 y0, zk_float32 x1, zk_float32 y1, zk_uint32 colour) {
    GuiStandIn::Record({GuiDrawRecord::kLine, x0, y0, x1, y1, colour, false, 0});
}

zk_uint32 GUISystem::GetColour(zk_int32 number) const { return number == 3 ? kSelectionColour : 0xFFFFFFFFu; }

zk_float32 GUISystem::GetMetric(zk_int32 number) const {
    switch (number) {
        case 5: return kLineGap;
        case 8:
        case 10: return kMarginX;
        case 9:
        case 11: return kMarginY;
        default: return 0.0f;
    }
}

}  // namespace GuiFramework

SimpleEditBox::SimpleEditBox(GuiRootWindow* parent, zk_int16 left, zk_int16 top, zk_int16 right,
                             zk_int16 bottom, zk_uint32 maxLengthIn, const std::u16string& initialText)
    : m_x(left),
      m_y(top),
      m_width(right - left),
      m_height(bottom - top),
      m_maxLength(maxLengthIn),
      m_text(initialText) {
    GuiStandInAnswers* answers = GuiStandIn::Answers();
    if (parent != nullptr && (answers == nullptr || answers->BoxesBornAlive())) m_flags |= kAliveBit;
    if (answers != nullptr) answers->RecordBoxCreated(this);
}

SimpleEditBox::~SimpleEditBox() {
    if (m_blinkTimer != nullptr) m_blinkTimer->Release();
    if (GuiStandInAnswers* answers = GuiStandIn::Answers()) answers->RecordBoxDestroyed(this);
}

void SimpleEditBox::SetRect(zk_int32 xIn, zk_int32 yIn, zk_int32 widthIn, zk_int32 heightIn) {
    m_x = xIn;
    m_y = yIn;
    m_width = widthIn;
    m_height = heightIn;
}

void SimpleEditBox::ScaleContents(zk_float32 sx, zk_float32 sy) {
    m_scaleX = sx;
    m_scaleY = sy;
}

void SimpleEditBox::SetFocus() {
    m_focused = true;
    RestartBlink();
}

void SimpleEditBox::KillFocus() {
    m_focused = false;
    if (m_blinkTimer != nullptr) m_blinkTimer->Release();
    m_blinkTimer = nullptr;
    m_flags = (m_flags & ~kCaretShownBit) | kFocusLostBit;
}

void SimpleEditBox::HandleKey(zk_int32 key) {
    if (key != kEnterKey) RestartBlink();
}

void SimpleEditBox::HandleChar(zk_wchar character) {
    if (character != static_cast<zk_wchar>(kEnterKey)) RestartBlink();
}

void SimpleEditBox::BlinkCaret(zk_float32) { m_flags ^= kCaretShownBit; }

void SimpleEditBox::RestartBlink() {
    if (m_blinkTimer == nullptr) {
        m_blinkTimer = new GuiFramework::GUITimer(kBlinkInterval, -1);
        ZKRF::ZKRuntimeClass* cls = ZKRF::GetRuntimeClassOf<SimpleEditBox>();
        m_blinkTimer->Connect(ZKRF::ZKInstancePair{cls, this}, cls->FindMethod("BlinkCaret"));
    } else {
        m_blinkTimer->SetElapsed(0.0f);
    }
    // Shown at once; the next change comes a whole interval later.
    m_flags |= kCaretShownBit;
}

void RegisterGuiStandInReflection() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    ZKRF::NameClass<SimpleEditBox>(ZKRF_NAMES("SimpleEditBox"));
    static const auto blinkCaret = ZKRF::MakeMethodInvoker(&SimpleEditBox::BlinkCaret);
    ZKRF::RegisterMethodOf<SimpleEditBox>(&blinkCaret, ZKRF_NAMES("BlinkCaret"));
}

void SimpleEditBox::Release() {
    if (--m_references == 0) delete this;
}
