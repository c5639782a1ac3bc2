/*
 * Runs assert events through the manager and the dialog handler without a real message box or real
 * waiting. HandleAssert tells listeners of the raised event, then polls its input sockets,
 * sleeping on the clock and sending a waiting event per poll, until one answers; the answer
 * becomes an AssertResult or a panic. The dialog is such a socket too, and it gets its answer from
 * a provider callback that the tests script. Clock, provider and dialog instance are shared
 * between tests, so what a test changes in them has to be put back.
 */
#include "ClassLibrary/Core/System/ZKAssertEventManagerImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKWin32DialogAssertHandler.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/TraceCapture.h"

namespace ZKAssertEventManagerTest {

using ZKSY::AssertEvent;
using ZKSY::AssertInput;
using ZKSY::AssertResult;
using ZKSY::ZKAssertEventManagerImpl;
using ZKSY::ZKWin32DialogAssertHandler;
using ZKTest::PanicText;

// The scripted box: answers a fixed button and keeps every text it was shown.
struct ScriptedBox {
    zk_int32 button = ZKWin32DialogAssertHandler::kButtonAbort;
    std::vector<std::u16string> texts;
    std::u16string caption;

    // Static because the provider is a plain function pointer; the box itself travels through
    // context. The texts are copied into strings, so they stay readable after the call returns.
    static zk_int32 Answer(const zk_wchar* text, const zk_wchar* caption, void* context) {
        ScriptedBox* self = static_cast<ScriptedBox*>(context);
        self->texts.push_back(text);
        self->caption = caption;
        return self->button;
    }
};

// Records every event it is given.
struct RecordingListener : ZKSY::ZKAssertEventListener {
    // Both vectors grow together, one entry per event, so equal indexes belong to the same event.
    // Only plain values are kept, not the event's text pointers.
    std::vector<ZKSY::AssertEventKind> kinds;
    std::vector<zk_uintptr> userData;
    void HandleAssertEvent(const AssertEvent& event) override {
        kinds.push_back(event.kind);
        userData.push_back(event.userData);
    }
};

// Answers nothing for a number of polls, then its answer.
struct ScriptedSocket : ZKSY::ZKAssertInputEventSocket {
    int silentPolls = 0;
    AssertInput answer = ZKSY::kAssertInputRetry;
    int polls = 0, begins = 0, ends = 0;
    void Begin() override { ++begins; }
    void End() override { ++ends; }
    // The post-increment counts every poll, the answering one included. With silentPolls at 3,
    // polls one to three give kAssertInputNone, the fourth gives the answer, and polls ends at 4.
    AssertInput GetInput() override { return polls++ < silentPolls ? ZKSY::kAssertInputNone : answer; }
};

AssertEvent Raised(const zk_wchar* message, const zk_wchar* file, zk_int32 line) {
    // The last field is the user data word; the listener test expects to find it again in every
    // event, not just the raised one.
    return AssertEvent{ZKSY::kAssertEventRaised, message, file, line, 0x5A5A};
}

// Every test runs on the manual clock (the polls sleep on it) with its own scripted box.
class AssertTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKKR::SetClock(&m_clock);
        ZKWin32DialogAssertHandler::SetAnswerProvider(&ScriptedBox::Answer, &m_box);
    }
    // Clock and provider hold pointers to members of this fixture, so both are reset before the
    // fixture object is destroyed.
    void TearDown() override {
        ZKWin32DialogAssertHandler::SetAnswerProvider(nullptr, nullptr);
        ZKKR::SetClock(nullptr);
    }

    ZKKR::ZKManualClock m_clock;
    ScriptedBox m_box;
};

TEST_F(AssertTest, DialogButtonsMapToResults) {
    // No socket is added here: a new manager already has the dialog as an input socket, which is
    // why the scripted button decides the result.
    ZKAssertEventManagerImpl manager(ZKKR::GetDefaultHeap());
    struct Case {
        zk_int32 button;
        bool ignore, abort;
    };
    const Case cases[] = {
        {ZKWin32DialogAssertHandler::kButtonAbort, false, true},
        {ZKWin32DialogAssertHandler::kButtonIgnore, true, false},
        {ZKWin32DialogAssertHandler::kButtonRetry, false, false},
    };
    for (const Case& test : cases) {
        m_box.button = test.button;
        // The clock keeps counting across the cases, so each one measures the difference. Even an
        // answer found at the first poll costs one sleep.
        const zk_uint32 sleepsBefore = m_clock.GetSleepCount();
        const AssertResult result = manager.HandleAssert(Raised(u"x != 0", u"Foo.cpp", 12));
        EXPECT_EQ(result.ignore, test.ignore) << test.button;
        EXPECT_EQ(result.abort, test.abort) << test.button;
        // The headless box answered at once: the first poll found the answer.
        EXPECT_EQ(m_clock.GetSleepCount() - sleepsBefore, 1u);
    }
    ASSERT_EQ(m_box.texts.size(), 3u);
    EXPECT_EQ(m_box.caption, u"Assertion Failed");
    EXPECT_EQ(m_box.texts[0],
              u"アサート式がfalseを返しました。\n\n位置:Foo.cpp : 12行\nメッセージ:x != 0\n\n"
              u"デバッガを起動するには[中止]、\nこのまま続行するには[再試行]、\n"
              u"このまま続行し、以後このアサートを表示しないには[無視]を選択してください。");
}

TEST_F(AssertTest, DialogWithoutAProviderAnswersAbortAndLogsItsText) {
    // Takes back the scripted box that SetUp installed, leaving the dialog without anyone to ask.
    ZKWin32DialogAssertHandler::SetAnswerProvider(nullptr, nullptr);
    ZKTest::TraceCapture trace;
    // Tracing is a global switch, so its earlier state is saved and restored right after the
    // assert.
    const bool wasEnabled = ZKKR::TraceIsEnabled();
    ZKKR::TraceSetEnabled(true);
    ZKAssertEventManagerImpl manager(ZKKR::GetDefaultHeap());
    const AssertResult result = manager.HandleAssert(Raised(u"ready", u"Boot.cpp", 3));
    ZKKR::TraceSetEnabled(wasEnabled);
    EXPECT_TRUE(result.abort);
    EXPECT_NE(trace.Text().find("Assertion Failed"), std::string::npos);
    EXPECT_NE(trace.Text().find("Boot.cpp : 3"), std::string::npos);
}

TEST_F(AssertTest, DialogIgnoresOtherKindsAndCutsLongText) {
    ZKWin32DialogAssertHandler dialog;
    m_box.button = ZKWin32DialogAssertHandler::kButtonIgnore;
    dialog.HandleAssertEvent(Raised(u"m", u"f", 1));
    ASSERT_EQ(dialog.GetInput(), ZKSY::kAssertInputIgnore);

    // The button changes before the other kinds are sent, so an event that wrongly opened the box
    // would show up both in the text count and as a Retry answer.
    m_box.button = ZKWin32DialogAssertHandler::kButtonRetry;
    for (ZKSY::AssertEventKind kind : {ZKSY::kAssertEventFinished, ZKSY::kAssertEventWaiting}) {
        AssertEvent event = Raised(u"m", u"f", 1);
        event.kind = kind;
        dialog.HandleAssertEvent(event);
    }
    EXPECT_EQ(m_box.texts.size(), 1u);
    EXPECT_EQ(dialog.GetInput(), ZKSY::kAssertInputIgnore);  // the answer is kept

    const std::u16string longMessage(2000, u'M');
    dialog.HandleAssertEvent(Raised(longMessage.c_str(), u"f", 1));
    ASSERT_EQ(m_box.texts.size(), 2u);
    // The shown text is limited to 1023 characters in total, heading included. A message of 2000
    // letters uses up the rest, so the text ends inside the message and the closing instructions
    // are lost.
    EXPECT_EQ(m_box.texts[1].size(), 1023u);
    EXPECT_EQ(m_box.texts[1].back(), u'M');
    EXPECT_EQ(dialog.GetInput(), ZKSY::kAssertInputRetry);

    m_box.button = 2;  // IDCANCEL: a box that could not offer the three buttons
    EXPECT_EQ(PanicText([&] { dialog.HandleAssertEvent(Raised(u"m", u"f", 1)); }),
              "ZKWin32DialogAssertHandler::HandleAssertEvent() can't reach here.");
}

TEST_F(AssertTest, PollsUntilASocketAnswersAndTellsListenersEachStep) {
    ZKAssertEventManagerImpl manager(ZKKR::GetDefaultHeap());
    ZKWin32DialogAssertHandler* dialog = ZKWin32DialogAssertHandler::GetInstance();
    // Left in place, the dialog could answer Abort on the first poll, and the scripted socket's
    // silent polls would not be seen.
    manager.RemoveInputSocket(dialog);
    RecordingListener listener;
    ScriptedSocket socket;
    socket.silentPolls = 3;
    socket.answer = ZKSY::kAssertInputRetry;
    manager.AddListener(&listener);
    // If the second registration counted, each kind would appear twice in the recorded list.
    manager.AddListener(&listener);  // held once
    manager.AddInputSocket(&socket);
    manager.RemoveListener(nullptr);  // absent: nothing changes

    const zk_uint64 before = m_clock.GetTotalSleepMilliseconds();
    const AssertResult result = manager.HandleAssert(Raised(u"m", u"f", 1));
    EXPECT_FALSE(result.ignore);
    EXPECT_FALSE(result.abort);
    // Three silent polls and one that answers. Each poll comes with one waiting event and one
    // millisecond of sleep, hence the four milliseconds and the four waiting events between raised
    // and finished.
    EXPECT_EQ(socket.polls, 4);
    EXPECT_EQ(socket.begins, 1);
    EXPECT_EQ(socket.ends, 1);
    EXPECT_EQ(m_clock.GetTotalSleepMilliseconds() - before, 4u);
    const std::vector<ZKSY::AssertEventKind> expected = {
        ZKSY::kAssertEventRaised,  ZKSY::kAssertEventWaiting, ZKSY::kAssertEventWaiting,
        ZKSY::kAssertEventWaiting, ZKSY::kAssertEventWaiting, ZKSY::kAssertEventFinished};
    EXPECT_EQ(listener.kinds, expected);
    for (zk_uintptr word : listener.userData) EXPECT_EQ(word, 0x5A5Au);

    // Listener and socket are locals declared after the manager and are destroyed before it, so
    // they are taken out first. The dialog goes back in as it was found.
    manager.RemoveListener(&listener);
    manager.RemoveInputSocket(&socket);
    manager.AddInputSocket(dialog);
}

TEST_F(AssertTest, TerminateAnswerPanicsAfterTheFinishedEvent) {
    ZKAssertEventManagerImpl manager(ZKKR::GetDefaultHeap());
    manager.RemoveInputSocket(ZKWin32DialogAssertHandler::GetInstance());
    RecordingListener listener;
    ScriptedSocket socket;
    socket.answer = ZKSY::kAssertInputTerminate;
    manager.AddListener(&listener);
    manager.AddInputSocket(&socket);
    EXPECT_EQ(PanicText([&] { manager.HandleAssert(Raised(u"m", u"f", 1)); }),
              "Registered AssertInputEventSocket insisted to terminate program.");
    ASSERT_FALSE(listener.kinds.empty());
    // Listeners learn that the assert is over even when the answer ends in a panic, so the
    // finished event has to go out before it.
    EXPECT_EQ(listener.kinds.back(), ZKSY::kAssertEventFinished);
    // The mutex was released on the way out: the manager still works.
    socket.answer = ZKSY::kAssertInputIgnore;
    socket.polls = 0;
    EXPECT_TRUE(manager.HandleAssert(Raised(u"m", u"f", 1)).ignore);
    manager.RemoveListener(&listener);
    manager.RemoveInputSocket(&socket);
}

TEST_F(AssertTest, RuntimeBuildsTheManagerWithTheDialog) {
    ZKSY::ZKAssertEventManager* manager = ZKSYD::CreateAssertEventManager(ZKKR::GetDefaultHeap());
    ASSERT_NE(manager, nullptr);
    m_box.button = ZKWin32DialogAssertHandler::kButtonIgnore;
    // The dialog answers although the test adds no socket, and the single recorded text shows that
    // it was asked once.
    EXPECT_TRUE(manager->HandleAssert(Raised(u"m", u"f", 1)).ignore);
    EXPECT_EQ(m_box.texts.size(), 1u);
    // The manager is released to the same heap it was created on, through the interface pointer.
    ZKKR::DeleteObject(manager, ZKKR::GetDefaultHeap());
}

}  // namespace ZKAssertEventManagerTest
