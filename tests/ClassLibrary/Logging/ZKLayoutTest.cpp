/*
 * Checks what the simple and pattern layouts write for an event, byte by byte, and when Format
 * reports failure. FormatWith runs a layout against a capture writer and returns the result beside
 * the output, because a failed Format still leaves the pieces that were written. TestEvent owns
 * one hand-made event for the length of a scope. A LoggingSession is the first local of each test,
 * so it exists before the layouts, appenders and events and is torn down after them. The first
 * tests cover how appenders and layouts refer to each other and how the character set selects the
 * header.
 */
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKLoggingObjects.h"
#include "ClassLibrary/Logging/ZKPatternLayout.h"
#include "ClassLibrary/Logging/ZKSimpleLayout.h"
#include "Fixtures/LoggingCapture.h"
#include "Fixtures/WideText.h"

namespace ZKLayoutTest {

using ZKLG::ZKLogLevel;
using ZKTest::CaptureWriter;

// An event and what a layout wrote of it.
struct Formatted {
    bool result;
    std::string text;  // UTF-8 (UTF-16 output decoded) or the raw narrow bytes
    // The output exactly as the writer received it, for checks where the encoding itself matters.
    std::string bytes;
};

// Pass a writer to make writes fail on purpose; without one, a fresh writer takes the output.
Formatted FormatWith(ZKLG::ZKLayout& layout, ZKLG::ZKLoggingEvent* event, CaptureWriter* given = nullptr) {
    CaptureWriter local;
    CaptureWriter& writer = given != nullptr ? *given : local;
    Formatted out;
    out.result = layout.Format(event, &writer);
    // Read after Format whatever its result, so that tests can check what a failed call still
    // wrote.
    out.bytes = writer.bytes;
    // Only UTF-16 output is converted. With Shift-JIS or another narrow set, text holds the same
    // raw bytes as the bytes field.
    out.text = layout.GetCharacterSet() == ZKLG::kCharacterSetUtf16 ? ZKTest::Utf8(writer.Wide()) : writer.bytes;
    return out;
}

// Owns one hand-made event.
struct TestEvent {
    // With these defaults the simple layout writes "[INFO]  Net [thread:0x10] hello \n", the line
    // that several tests below compare against.
    explicit TestEvent(zk_int32 level = ZKLogLevel::INFO, const zk_wchar* category = u"Net",
                       const zk_wchar* message = u"hello", ZKLG::ZKCategory* processor = nullptr,
                       zk_uint32 thread = 0x10)
        : event(ZKTest::MakeTestEvent(level, category, message, processor, thread)) {}
    ~TestEvent() { ZKLG::DestroyLoggingEvent(event); }
    ZKLG::ZKLoggingEvent* operator->() { return event; }
    ZKLG::ZKLoggingEvent* event;
};

// ---- Bases --------------------------------------------------------------------------------------

TEST(ZKAppender, ANewAppenderHasNoNameAndTheSharedDefaultLayout) {
    ZKTest::LoggingSession session;
    ZKTest::CaptureLog log;
    // These two are locals and are not registered, so the repository has no part in their
    // lifetime.
    ZKTest::CaptureAppender first(&log);
    ZKTest::CaptureAppender second(&log);
    EXPECT_TRUE(first.GetName().empty());
    ZKLG::ZKLayout* simple = session.Repository()->GetLayout(nullptr);
    // Comparing pointers shows that the default layout is one shared object and not a copy for
    // each appender.
    EXPECT_EQ(first.GetLayout(), simple);
    EXPECT_EQ(simple->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<ZKLG::ZKSimpleLayout>());

    // An unknown layout name gives the default layout and does not leave the appender without one.
    first.SetLayout(u"no such layout");
    EXPECT_EQ(first.GetLayout(), simple);
    ZKLG::ZKLayout* pattern = session.Repository()->CreateLayout("ZKPatternLayout", u"pat");
    first.SetLayout(pattern);
    // Setting by name and setting by pointer lead to the same registered object, so two appenders
    // can share one layout.
    second.SetLayout(u"pat");
    EXPECT_EQ(first.GetLayout(), pattern);
    EXPECT_EQ(second.GetLayout(), pattern);
    first.SetName(u"named");
    EXPECT_EQ(ZKTest::Text(first.GetName()), u"named");
}

TEST(ZKAppender, DestroyingAnAppenderLeavesItsLayoutAliveAndRegistered) {
    ZKTest::LoggingSession session;
    ZKTest::CaptureLog log;
    ZKLG::ZKLayout* layout = session.Repository()->CreateLayout("ZKSimpleLayout", u"kept");
    auto* appender = new (ZKLG::GetLogManager()->GetAllocator()) ZKTest::CaptureAppender(&log);
    appender->SetLayout(u"kept");
    ZKLG::DeleteLoggingObject(appender);
    EXPECT_EQ(session.Repository()->GetLayout(u"kept"), layout);
    TestEvent event;
    // Formatting after the appender is gone would touch freed memory if the appender had deleted
    // its layout. The appender only refers to it; the repository keeps it.
    EXPECT_TRUE(FormatWith(*layout, event.event).result);
}

TEST(ZKLayout, CharacterSetNamesAreMatchedInAnyCaseAndUnknownOnesIgnored) {
    ZKTest::LoggingSession session;
    ZKLG::ZKSimpleLayout layout;
    ASSERT_EQ(layout.GetCharacterSet(), 1);
    ASSERT_NE(layout.GetHeader(), nullptr);
    // The header is a zero-terminated text that holds just the byte order mark.
    EXPECT_EQ(layout.GetHeader()[0], 0xFEFF);
    EXPECT_EQ(layout.GetHeader()[1], 0);
    EXPECT_EQ(layout.GetFooter(), nullptr);
    const struct {
        const zk_wchar* name;
        int set;  // after starting from set 1
    } cases[] = {
        {u"utf8", 0}, {u"UTF8", 0}, {u"uTf8", 0}, {u"sjis", 3}, {u"SJIS", 3}, {u"utf16", 1},
        {u"CS_UTF8", 1}, {u"utf-8", 1}, {u"", 1}, {u"utf8 ", 1},
    };
    for (const auto& c : cases) {
        // Each name starts from set 1, so an ignored name is seen as 1 and not as the result of
        // the case before it. For example "utf8 " with its trailing blank does not match and
        // leaves 1.
        layout.SetCharacterSetCode(1);
        layout.SetCharacterSet(c.name);
        EXPECT_EQ(layout.GetCharacterSet(), c.set) << ZKTest::Utf8(c.name);
        // The header follows the set: switching to UTF-8 or Shift-JIS removes it, and going back
        // to UTF-16 restores it.
        EXPECT_EQ(layout.GetHeader() != nullptr, c.set == 1);
    }
}

// ---- Simple layout ------------------------------------------------------------------------------

TEST(ZKSimpleLayout, TheDefaultLineIsUtf16WithoutAByteOrderMark) {
    ZKTest::LoggingSession session;
    ZKLG::ZKSimpleLayout layout;
    TestEvent event;
    const Formatted out = FormatWith(layout, event.event);
    EXPECT_TRUE(out.result);
    EXPECT_EQ(out.text, "[INFO]  Net [thread:0x10] hello \n");
    const std::u16string wide = u"[INFO]  Net [thread:0x10] hello \n";
    // Compares the raw memory of the characters, two bytes each in the machine's own byte order.
    // The mark is absent because Format does not write the header.
    EXPECT_EQ(out.bytes, std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
}

TEST(ZKSimpleLayout, EachSwitchWritesItsPartInTheFixedOrder) {
    ZKTest::LoggingSession session;
    ZKLG::ZKCategory* root = session.Repository()->GetRootCategory();
    ZKLG::ZKCategory* belko = session.Repository()->CreateCategory(u"Belko");
    ZKLG::ZKSimpleLayout layout;
    // The line end is written even with no switch set. The root has an empty name, so its piece
    // reads "(ROOT)". 0x7FF sets bits 0 to 10 together; its text shows the fixed order of the
    // pieces and that bit 6 adds nothing, not even a blank.
    const struct {
        const char* what;
        zk_uint16 switches;
        ZKLG::ZKCategory* processor;
        const char* text;
    } cases[] = {
        {"all off", 0, nullptr, "\n"},
        {"processor at the root", 1u << 5, root, "(ROOT) \n"},
        {"processor named", 1u << 5, belko, "(Belko) \n"},
        {"nested context writes nothing", 1u << 6, nullptr, "\n"},
        {"everything", 0x7FF, belko,
         "[ERROR]  (1400000001)  Belko.Client (Belko) [thread:0x1a2c] 2026/03/01 09:05:07 Connection lost "
         "[C:\\x.cpp] (12) \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The event's category text and its processor differ on purpose, so the last case can show
        // "Belko.Client" and "(Belko)" as separate pieces.
        TestEvent event(ZKLogLevel::ERROR, u"Belko.Client", u"Connection lost", c.processor, 0x1a2c);
        event->filePath = u"C:\\x.cpp";
        event->fileLine = 12;
        layout.SetSwitches(c.switches);
        const Formatted out = FormatWith(layout, event.event);
        EXPECT_TRUE(out.result);
        EXPECT_EQ(out.text, c.text);
    }
    // The setters and getters are the switch bits.
    layout.SetSwitches(0);
    layout.SetMessageEnabled(true);
    layout.SetFileLineEnabled(true);
    EXPECT_EQ(layout.GetSwitches(), (1u << 3) | (1u << 10));
    EXPECT_TRUE(layout.IsFileLineEnabled());
    EXPECT_FALSE(layout.IsDateEnabled());
    // 29 is 1 + 4 + 8 + 16, that is bits 0, 2, 3 and 4, the four pieces of the default line.
    EXPECT_EQ(ZKLG::ZKSimpleLayout().GetSwitches(), 29);
}

TEST(ZKSimpleLayout, AShortWriteFailsFormatButTheLaterPiecesAreStillWritten) {
    ZKTest::LoggingSession session;
    ZKLG::ZKSimpleLayout layout;
    // The default line takes these writes: "[INFO] ", blank, "Net", blank, "[thread:0x10]", blank,
    // "hello", blank, "\n".
    for (int refused = 1; refused <= 9; ++refused) {
        SCOPED_TRACE(refused);
        TestEvent event;
        CaptureWriter writer;
        // Write calls are counted from 1, and only the call with this number is refused.
        writer.refuseCall = refused;
        const Formatted out = FormatWith(layout, event.event, &writer);
        EXPECT_FALSE(out.result);
        // Call 9 is the line end and call 7 is the message, so each is missing only in its own
        // run. In the other runs they are still there, which shows that Format goes on after a
        // refusal and remembers the failure.
        EXPECT_EQ(out.text.back() == '\n', refused != 9);
        EXPECT_EQ(out.text.find("hello") != std::string::npos, refused != 7);
    }
}

TEST(ZKSimpleLayout, NarrowCharacterSetsConvertTheTextAndWriteOneByteBlanks) {
    ZKTest::LoggingSession session;
    ZKLG::ZKSimpleLayout layout;
    layout.SetCharacterSet(u"utf8");
    {
        TestEvent event(ZKLogLevel::INFO, u"Net", u"\u3053\u3093\u306b\u3061\u306f");
        const Formatted out = FormatWith(layout, event.event);
        EXPECT_TRUE(out.result);
        // Each of the five characters takes three bytes in UTF-8, while the blanks between the
        // pieces take one byte instead of two.
        EXPECT_EQ(out.bytes, "[INFO]  Net [thread:0x10] \xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF \n");
    }
    {
        // 300 characters need more than the 255-byte room: cut there, and Format fails.
        const std::u16string longText(300, u'a');
        TestEvent event(ZKLogLevel::INFO, u"Net", longText.c_str());
        const Formatted out = FormatWith(layout, event.event);
        EXPECT_FALSE(out.result);
        // The cut affects the message alone; the blank and the line end after it are separate
        // writes and still arrive.
        EXPECT_EQ(out.bytes, "[INFO]  Net [thread:0x10] " + std::string(255, 'a') + " \n");
    }
    {
        // Shift-JIS has no code for U+0100: the piece stops there and Format fails.
        layout.SetCharacterSet(u"sjis");
        TestEvent event(ZKLogLevel::INFO, u"Net", u"ab\u0100cd");
        const Formatted out = FormatWith(layout, event.event);
        EXPECT_FALSE(out.result);
        // The part before the character without a code is kept, and "cd" after it is lost, because
        // the conversion does not resume.
        EXPECT_EQ(out.bytes, "[INFO]  Net [thread:0x10] ab \n");
    }
    {
        // Character set 4 has no converter: every converted piece is empty.
        layout.SetCharacterSetCode(ZKLG::kCharacterSetEucJp);
        TestEvent event;
        const Formatted out = FormatWith(layout, event.event);
        EXPECT_FALSE(out.result);
        EXPECT_EQ(out.bytes, "    \n");  // the four blanks and the line end
    }
}

TEST(ZKSimpleLayout, FormattedPiecesAreCutTo127Characters) {
    ZKTest::LoggingSession session;
    ZKLG::ZKSimpleLayout layout;
    layout.SetSwitches(0);
    layout.SetFilePathEnabled(true);
    const std::u16string path(300, u'p');
    TestEvent event;
    event->filePath = path.c_str();
    const Formatted out = FormatWith(layout, event.event);
    // Unlike a cut during conversion, this one is not a failure: the result stays true although
    // text is lost.
    EXPECT_TRUE(out.result);
    // The opening bracket counts towards the 127 characters, which leaves room for 126 of the path
    // and none for the closing bracket. The blank and the line end are written separately, so they
    // survive.
    EXPECT_EQ(out.text, "[" + std::string(126, 'p') + " \n");
}

// ---- Pattern layout -----------------------------------------------------------------------------

TEST(ZKPatternLayout, PatternsWriteTheirConversions) {
    ZKTest::LoggingSession session;
    // A width pads and does not cut: "%8m" puts three blanks before "hello", "%-8m" puts them
    // after it, and "%-6p" leaves its ten characters whole. A precision keeps the end of the text,
    // so "%.3m" gives "llo". With both, as in "%2.3m", the cut comes first, and the three
    // characters left already exceed the width.
    const struct {
        const zk_wchar* pattern;
        const zk_wchar* message;
        const char* text;
    } cases[] = {
        {u"", u"hello", "1400000001 \n"},
        {u"%p %n", u"hello", "1400000001 \n"},
        {u"%-8m|", u"hello", "hello   |"},
        {u"%8m|", u"hello", "   hello|"},
        {u"%-6p|", u"hello", "1400000001|"},
        {u"%.3m", u"hello", "llo"},
        {u"%2.3m", u"hello", "llo"},
        {u"%5m", u"", "     "},
        {u"%-5m|", u"", "     |"},
        {u"%m", u"", ""},
        {u"%%", u"hello", "%"},
        {u"%z", u"hello", "%z"},
        {u"%-4z", u"hello", "%-4z"},
        {u"ab%-4", u"hello", "ab%-4"},
        {u"%", u"hello", "%"},
        {u"100%", u"hello", "100%"},
        {u"[%n]", u"hello", "[\n]"},
        {u"%c", u"hello", "Net.Link.Peer"},
        {u"%c{1}", u"hello", "Peer"},
        {u"%c{2}", u"hello", "Link.Peer"},
        {u"%c{5}", u"hello", "Net.Link.Peer"},
        {u"%c{x}", u"hello", "Net.Link.Peer"},
        {u"%c{0}", u"hello", "Net.Link.Peer"},
        {u"%c{2", u"hello", "Net.Link.Peer{2"},
        {u"%c{1}!", u"hello", "Peer!"},
        {u"%.4c", u"hello", "Peer"},
        {u"%d", u"hello", "2026/03/01 09:05:07 "},
        {u"%t", u"hello", "0x1a"},
        {u"%P", u"hello", "ERROR"},
        {u"<%x>", u"hello", "<>"},
        {u"%f:%l", u"hello", "a.cpp:42"},
        {u"%.x", u"hello", "%.x"},
        {u"%7.x%m", u"hello", "%7.x  hello"},
        {u"%-%m", u"hello", "%-%m"},
        {u"x%m%m", u"ab", "xabab"},
    };
    // Sequences that cannot be read as a conversion are written as plain text, such as "%z" or a
    // percent sign at the end. A width read before the fault is not forgotten: "%7.x%m" writes
    // "%7.x", then pads "hello" to seven characters with two blanks.
    for (const auto& c : cases) {
        SCOPED_TRACE(ZKTest::Utf8(c.pattern));
        ZKLG::ZKPatternLayout layout(c.pattern);
        // The category has three parts for the sake of "%c{n}", which keeps the last n: "%c{2}"
        // gives "Link.Peer". Zero, a count above three or a value that is no number gives the
        // whole name. Without the closing brace the name is whole and "{2" follows as text.
        TestEvent event(ZKLogLevel::ERROR, u"Net.Link.Peer", c.message, nullptr, 0x1a);
        event->filePath = u"a.cpp";
        event->fileLine = 42;
        const Formatted out = FormatWith(layout, event.event);
        // A malformed pattern is not a Format failure. The result depends on converting and
        // writing, so it is true for the whole table.
        EXPECT_TRUE(out.result);
        EXPECT_EQ(out.text, c.text);
    }
}

TEST(ZKPatternLayout, SetPatternRecompilesAndAnEmptyPatternIsTheDefault) {
    ZKTest::LoggingSession session;
    ZKLG::ZKPatternLayout layout;
    EXPECT_EQ(ZKTest::Text(layout.GetPattern()), u"%p %n");
    layout.SetPattern(u"%m");
    EXPECT_EQ(ZKTest::Text(layout.GetPattern()), u"%m");
    TestEvent event;
    // The output is the bare message, so the converters of the earlier pattern were replaced and
    // not added to.
    EXPECT_EQ(FormatWith(layout, event.event).text, "hello");
    layout.SetPattern(nullptr);
    // Null brings back the default pattern, as an empty text does. The number follows the level:
    // this event is INFO, while the ERROR events of the table give 1400000001.
    EXPECT_EQ(FormatWith(layout, event.event).text, "1000000001 \n");
}

TEST(ZKPatternLayout, PiecesAreCutAndFailuresReported) {
    ZKTest::LoggingSession session;
    {
        ZKLG::ZKPatternLayout layout(u"%f");
        const std::u16string path(300, u'p');
        TestEvent event;
        event->filePath = path.c_str();
        // There is no bracket here to take up room, so the full 127 characters belong to the path.
        EXPECT_EQ(FormatWith(layout, event.event).text, std::string(127, 'p'));
    }
    {
        // The message is written once without and once with a width, because the limit on
        // converted text has to hold for both. The bars show that output continues after each cut.
        ZKLG::ZKPatternLayout layout(u"%m|%5m|");
        layout.SetCharacterSet(u"utf8");
        const std::u16string longText(300, u'a');
        TestEvent event(ZKLogLevel::INFO, u"Net", longText.c_str());
        const Formatted out = FormatWith(layout, event.event);
        EXPECT_FALSE(out.result);
        EXPECT_EQ(out.bytes, std::string(255, 'a') + "|" + std::string(255, 'a') + "|");
    }
    {
        ZKLG::ZKPatternLayout layout(u"%m %m");
        layout.SetCharacterSet(u"sjis");
        TestEvent event(ZKLogLevel::INFO, u"Net", u"\u3042\u0100");
        const Formatted out = FormatWith(layout, event.event);
        EXPECT_FALSE(out.result);
        // The first character becomes the two bytes 82 A0 and the second has no Shift-JIS code, so
        // each "%m" writes those two bytes and then stops.
        EXPECT_EQ(out.bytes, "\x82\xA0 \x82\xA0");  // later converters still write
    }
    {
        // A writer that takes nothing fails every converter; blanks stop at the first refusal.
        ZKLG::ZKPatternLayout layout(u"%2000000000m|");
        TestEvent event(ZKLogLevel::INFO, u"Net", u"");
        CaptureWriter writer;
        // The writer accepts ten bytes in total, which the blanks use up, so the bar is refused as
        // well.
        writer.budget = 10;
        const Formatted out = FormatWith(layout, event.event, &writer);
        EXPECT_FALSE(out.result);
        EXPECT_EQ(out.bytes.size(), 10u);
    }
}

}  // namespace ZKLayoutTest
