/*
 * Drives the fake keyboard request and edit box from one shared State. Tests write it through Get,
 * and the fakes read it back when called, while edit boxes and Dismiss record their activity in
 * it.
 */
#include "Title/Source/App/Input/InputStandIns.h"

namespace InputStandInControl {
State& Get() {
    static State state;
    return state;
}
// Replaces the whole state, live box count included. Call it with no box alive: a box destroyed
// afterwards would take the count from 0 to -1.
void Reset() { Get() = State(); }
}  // namespace InputStandInControl

bool SoftwareKeyboardRequest::Prepare(const TextInputRequest& request) {
    if (m_active) return false;
    m_request = request;
    return true;
}

bool SoftwareKeyboardRequest::Show() {
    if (m_active) return false;
    if (!InputStandInControl::Get().platformShows) return false;
    m_active = true;
    return true;
}

zk_int32 SoftwareKeyboardRequest::GetStatus() const { return InputStandInControl::Get().status; }

bool SoftwareKeyboardRequest::TakeText(std::u16string& text) {
    const zk_int32 status = GetStatus();
    if (!m_active || (status != 2 && status != 3)) return false;
    m_active = false;
    text = InputStandInControl::Get().enteredText;
    return true;
}

void SoftwareKeyboardRequest::Dismiss() {
    if (!m_active) return;
    m_active = false;
    ++InputStandInControl::Get().dismissCount;
}

GuiRootWindow* GetGuiRootWindow() {
    static GuiRootWindow root;
    return InputStandInControl::Get().hasGui ? &root : nullptr;
}

SimpleEditBox::SimpleEditBox(GuiRootWindow* parent, zk_int16 left, zk_int16 top, zk_int16 right, zk_int16 bottom,
                             zk_uint32 maxLengthIn, const std::u16string& initialText)
    : x(left), y(top), width(right - left), height(bottom - top), maxLength(maxLengthIn), m_text(initialText) {
    InputStandInControl::State& control = InputStandInControl::Get();
    // The flag is read once, at construction; changing boxesAlive later leaves this box as it is.
    if (parent != nullptr && control.boxesAlive) m_flags |= kAliveBit;
    ++control.liveBoxes;
    control.lastBox = this;
}

SimpleEditBox::~SimpleEditBox() {
    InputStandInControl::State& control = InputStandInControl::Get();
    --control.liveBoxes;
    // With boxes A then B made, destroying A keeps lastBox at B.
    if (control.lastBox == this) control.lastBox = nullptr;
}

void SimpleEditBox::SetRect(zk_int32 xIn, zk_int32 yIn, zk_int32 widthIn, zk_int32 heightIn) {
    x = xIn;
    y = yIn;
    width = widthIn;
    height = heightIn;
}

void SimpleEditBox::ScaleContents(zk_float32 sx, zk_float32 sy) {
    scaleX = sx;
    scaleY = sy;
}

void SimpleEditBox::Release() {
    // The destructor is private, so boxes end here; the caller must not touch the box after its
    // last reference.
    if (--m_references == 0) delete this;
}
