// The default listener and input socket of the assertion manager: the "Assertion Failed" box.
#pragma once

#include "ClassLibrary/Core/System/ZKAssertEventManager.h"

namespace ZKSY {

// Shows each raised assertion in a message box (Abort, Retry, Ignore) and keeps the button as its
// answer: Abort 1, Ignore 2, Retry 3. Events of the other kinds are ignored. The answer is kept
// until the next raised assertion replaces it. A process-wide singleton, built on first use and
// never destroyed.
//
// There is no window system here, so the box is headless: it never blocks, its text is written to
// the trace output and its button comes from the answer provider (Abort when none is set). Any
// other button panics "ZKWin32DialogAssertHandler::HandleAssertEvent() can't reach here.".
class ZKWin32DialogAssertHandler : public ZKAssertEventListener, public ZKAssertInputEventSocket {
public:
    // The message-box buttons the box offers.
    enum Button : zk_int32 {
        kButtonAbort = 3,
        kButtonRetry = 4,
        kButtonIgnore = 5,
    };
    // The text is cut to this many characters, the terminator included.
    static constexpr zk_int32 kTextCapacity = 1024;
    static constexpr const zk_wchar* kCaption = u"Assertion Failed";

    // Answers the box: given its text and caption, the button pressed.
    typedef zk_int32 (*AnswerProvider)(const zk_wchar* text, const zk_wchar* caption, void* context);

    static ZKWin32DialogAssertHandler* GetInstance();

    // Null restores the default (Abort). The caller keeps the context alive while it is set.
    static void SetAnswerProvider(AnswerProvider provider, void* context);

    void HandleAssertEvent(const AssertEvent& event) override;
    void Begin() override {}
    void End() override {}
    AssertInput GetInput() override { return m_answer; }

    ZKWin32DialogAssertHandler() : m_answer(kAssertInputNone) {}

private:
    AssertInput m_answer;
};

}  // namespace ZKSY
