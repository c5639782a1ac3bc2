#include "Title/Source/Game/Input/GuiStandIn.h"

#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

namespace GuiStandIn {
GuiStandInAnswers*& Answers() {
    static GuiStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace GuiStandIn

void SetGuiStandInAnswers(GuiStandInAnswers* answers) { GuiStandIn::Answers() = answers; }

GuiRootWindow* GetGuiRootWindow() {
    static GuiRootWindow root;
    const GuiStandInAnswers* answers = GuiStandIn::Answers();
    return answers == nullptr || answers->HasGui() ? &root : nullptr;
}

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

}  // namespace GuiFramework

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
