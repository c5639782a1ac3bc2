/*
 * Checks how a panic ends in each mode and how trace lines are formatted and filtered. In throw
 * mode ZK_PANIC raises an exception that carries the formatted message; the other two modes print
 * a banner and end the process, so they run as death tests. The panic mode, the trace switch and
 * the suppressed categories are state shared across calls, so tests restore or clear what they
 * change.
 */
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Fixtures/TraceCapture.h"

namespace ZKPanicTest {

// Restores the panic mode the test executable runs with.
struct PanicModeScope {
    // The old mode is read in the initializer, before the body replaces it, so the destructor can
    // put it back.
    explicit PanicModeScope(zk_int32 mode) : saved(ZKKR::GetPanicMode()) { ZKKR::SetPanicMode(mode); }
    ~PanicModeScope() { ZKKR::SetPanicMode(saved); }
    zk_int32 saved;
};

// Leaves the mode changed. As a death test statement it runs in a child process, so the parent
// keeps its own mode.
void PanicIn(zk_int32 mode) {
    ZKKR::SetPanicMode(mode);
    ZK_PANIC("broken %s %d", "invariant", 7);
}

TEST(ZKPanic, ThrowModeCarriesTheFormattedMessageAndPrintsNothing) {
    ZKTest::TraceCapture capture;
    try {
        ZK_PANIC("value %d of %s", 42, "answer");
        FAIL() << "no exception";
    } catch (const corvale2::ZKPanicException& e) {
        EXPECT_STREQ(e.what(), "value 42 of answer");
        // A copy keeps its own text and outlives the original.
        corvale2::ZKPanicException copy(e);
        EXPECT_STREQ(copy.what(), "value 42 of answer");
    }
    EXPECT_EQ(ZKTest::TraceCapture::Text(), "");
}

TEST(ZKPanic, TransferMovesOwnership) {
    corvale2::ZKPanicException source("plain", false);
    corvale2::ZKPanicException moved(std::move(source));
    EXPECT_STREQ(moved.what(), "plain");
    std::runtime_error other("from elsewhere");
    corvale2::ZKPanicException wrapped(other);
    EXPECT_STREQ(wrapped.what(), "from elsewhere");
}

TEST(ZKPanic, ModeTextsMapToModes) {
    PanicModeScope scope(ZKKR::kPanicThrowException);
    struct Case {
        const char* text;
        bool applied;
        zk_int32 mode;
    } cases[] = {{"CoreDump", true, 0},         {"InvokeDebugger", true, 1}, {"ThrowException", true, 2},
                 {"throwexception", false, 2},  {"", false, 2},              {nullptr, false, 2}};
    for (const Case& c : cases) {
        // Starting again from throw mode shows that a refused text changes nothing: after
        // "throwexception" the mode is still 2, not a leftover from an earlier case.
        ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
        EXPECT_EQ(ZKKR::SetPanicModeFromText(c.text), c.applied) << (c.text ? c.text : "null");
        EXPECT_EQ(ZKKR::GetPanicMode(), c.mode);
    }
}

TEST(ZKPanicDeathTest, OtherModesPrintTheBannerAndEndTheProcess) {
    // EXPECT_DEATH matches a regular expression, so the literal brackets and parentheses are
    // escaped, while the directory and line number are left open.
    const std::string banner =
        "---------------------------------\n\\[Corvale2 Panic\\] \n.*ZKPanicTest.cpp\\([0-9]+\\)\nbroken invariant 7\n"
        "---------------------------------\n";
    EXPECT_DEATH(PanicIn(ZKKR::kPanicInvokeDebugger), banner + "ZK_PANIC is invoking Debugger");
    EXPECT_DEATH(PanicIn(ZKKR::kPanicCoreDump), banner + "ZK_PANIC is firing core dump");
    // The banner is forced: it appears with tracing disabled too.
    EXPECT_DEATH(
        {
            ZKKR::TraceSetEnabled(false);
            PanicIn(ZKKR::kPanicCoreDump);
        },
        "Corvale2 Panic");
}

TEST(ZKTrace, LinesCategoriesAndSuppression) {
    ZKTest::TraceCapture capture;
    std::string& text = ZKTest::TraceCapture::Text();
    ZKKR::TraceSetEnabled(false);
    ZKKR::Trace("hidden %d", 1);
    ZKKR::TraceWithCategory("Net", "hidden");
    // With false the print obeys the trace switch; with true it ignores it. Neither a prefix nor a
    // newline is added.
    ZKKR::TracePrint(false, "hidden");
    EXPECT_EQ(text, "");
    ZKKR::TracePrint(true, "forced %d", 2);
    EXPECT_EQ(text, "forced 2");
    text.clear();

    ZKKR::TraceSetEnabled(true);
    ZKKR::Trace("plain %s", "line");
    ZKKR::TraceWithCategory("Net", "sent %d", 3);
    ZKKR::TraceWithCategory(nullptr, "no category");
    EXPECT_EQ(text, "[TRACE] plain line\n[TRACE] <Net> sent 3\n[TRACE] no category\n");
    text.clear();

    // A separate array from the "Net" literals below, so a match shows that names are compared by
    // text and not by address.
    static const char kNet[] = "Net";
    ZKKR::TraceSuppressCategory(kNet);
    ZKKR::TraceSuppressCategory("Net");  // an equal name is listed once
    ZKKR::TraceWithCategory("Net", "suppressed");
    ZKKR::TraceWithCategory("Gfx", "shown");
    EXPECT_EQ(text, "[TRACE] <Gfx> shown\n");
    text.clear();
    ZKKR::TraceUnsuppressCategory("Net");  // one removal is enough
    ZKKR::TraceWithCategory("Net", "back");
    EXPECT_EQ(text, "[TRACE] <Net> back\n");
    text.clear();
    ZKKR::TraceSuppressCategory(kNet);
    ZKKR::TraceClearSuppressed();
    ZKKR::TraceWithCategory("Net", "cleared");
    EXPECT_EQ(text, "[TRACE] <Net> cleared\n");
    text.clear();

    // Long messages are cut at the buffer and the line still ends.
    const std::string longText(5000, 'x');
    ZKKR::Trace("%s", longText.c_str());
    // The limit covers the whole line: 8 characters of prefix, 2038 of the message and the newline
    // make 2047.
    EXPECT_EQ(text.size(), 2047u);
    EXPECT_EQ(text.back(), '\n');
    // Tracing is switched off again so that later tests in the same process do not print.
    ZKKR::TraceSetEnabled(false);
}

}  // namespace ZKPanicTest
