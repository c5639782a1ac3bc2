/*
 * Covers the appenders that write text out themselves: to the trace output, to the wide standard
 * output and to files, plus the plain writer appender, which cannot open anything. Append gives an
 * event directly to DoAppend, so category levels and the walk through ancestors take part only
 * where a test logs through a handle. ChunkCapture replaces the trace writer to see how text is
 * split into calls. File tests use a fresh folder, and dated names are made predictable by a fixed
 * local time. A failed open is itself logged as an event, which the tests pick up from the trace
 * or from a capture appender.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKConsoleAppender.h"
#include "ClassLibrary/Logging/ZKFileAppender.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"
#include "ClassLibrary/Logging/ZKPatternLayout.h"
#include "ClassLibrary/Logging/ZKStdOutAppender.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/Logging/LoggingTestClock.h"
#include "Fixtures/LoggingCapture.h"
#include "Fixtures/WideText.h"

namespace ZKLocalAppendersTest {

using ZKLG::ZKLogLevel;

// Each call of the trace writer, kept apart: one call is one text handed to the debug output.
std::vector<std::string>& Chunks() {
    // The trace writer is a plain function without a context argument, so the chunks need a place
    // that the function can reach by itself.
    static std::vector<std::string> chunks;
    return chunks;
}
void CollectChunk(const char* text) { Chunks().push_back(text); }

struct ChunkCapture {
    // Clearing here keeps chunks of an earlier test out of this one. The destructor puts the
    // earlier writer back, even when an assertion ends the test early.
    ChunkCapture() : previous(ZKKR::SetTraceWriter(&CollectChunk)) { Chunks().clear(); }
    ~ChunkCapture() { ZKKR::SetTraceWriter(previous); }
    ZKKR::TraceWriter previous;
};

// Hands one hand-made event to the appender and releases it.
void Append(ZKLG::ZKAppender& appender, zk_int32 level = ZKLogLevel::INFO, const zk_wchar* message = u"hello") {
    ZKLG::ZKLoggingEvent* event = ZKTest::MakeTestEvent(level, u"Net", message);
    appender.DoAppend(event);
    // DoAppend does not take the event over, so it is released here.
    ZKLG::DestroyLoggingEvent(event);
}

const char kInfoLine[] = "[INFO]  Net [thread:0x10] hello \n";

TEST(ZKConsoleAppender, EachEventArrivesAsOneTextWithoutTheByteOrderMark) {
    ZKTest::LoggingSession session;
    ChunkCapture capture;
    ZKLG::ZKConsoleAppender appender;  // the default simple layout, UTF-16: its header is the mark
    appender.SetChannel(7);
    Append(appender);
    Append(appender);
    // Two events give two texts, so the appender flushes after each event and does not wait for
    // its buffer to fill.
    EXPECT_EQ(Chunks(), (std::vector<std::string>{kInfoLine, kInfoLine}));
    EXPECT_EQ(appender.GetChannel(), 7u);
}

TEST(ZKConsoleAppender, LongTextArrivesInChunksOfTheBuffer) {
    ZKTest::LoggingSession session;
    ChunkCapture capture;
    ZKLG::ZKConsoleAppender appender;
    // Writing to the appender's own writer leaves the layout out and puts the buffer alone to the
    // test.
    ZKIO::ZKWriter* writer = appender.OpenWriter();
    // 1500 bytes of UTF-16: 1022 bytes (511 characters) as the buffer fills, 478 at the flush.
    const std::u16string text(750, u'a');
    // The count passed in is in characters, while the value returned is in bytes: 750 characters
    // are 1500 bytes.
    EXPECT_EQ(writer->Write(text.data(), 750), 1500u);
    writer->Flush();
    // Two bytes make one character, so 1022 bytes arrive as 511 characters and the remaining 478
    // as 239.
    EXPECT_EQ(Chunks(), (std::vector<std::string>{std::string(511, 'a'), std::string(239, 'a')}));
}

TEST(ZKConsoleAppender, NarrowLayoutsArriveAsTheirCharacters) {
    ZKTest::LoggingSession session;
    ChunkCapture capture;
    // Declared before the appender so that it outlives it; the appender just refers to its layout.
    ZKLG::ZKPatternLayout layout(u"%m%n");
    ZKLG::ZKConsoleAppender appender;
    appender.SetLayout(&layout);
    // The layout produces different bytes for the two sets, yet the same text arrives, because the
    // appender converts from whichever set its layout uses.
    for (const zk_wchar* set : {u"utf8", u"sjis"}) {
        layout.SetCharacterSet(set);
        Append(appender, ZKLogLevel::INFO, u"\u30ed\u30b0 ok");
    }
    EXPECT_EQ(Chunks(), (std::vector<std::string>{"\u30ed\u30b0 ok\n", "\u30ed\u30b0 ok\n"}));

    // A character cut by the full buffer arrives whole in the next chunk.
    Chunks().clear();
    layout.SetCharacterSet(u"utf8");
    ZKIO::ZKWriter* writer = appender.OpenWriter();
    // 1021 bytes plus a character of three bytes make 1024, so the buffer fills up in the middle
    // of that character. Its first bytes are held back until the rest arrives; sending them at
    // once would break the character in two.
    const std::string text = std::string(1021, 'a') + "\u3042";
    writer->Write(text.data(), static_cast<zk_uint32>(text.size()));
    writer->Flush();
    EXPECT_EQ(Chunks(), (std::vector<std::string>{std::string(1021, 'a'), "\u3042"}));
}

TEST(ZKStdOutAppender, WritesEachEventToTheWideStandardOutputWithoutTheMark) {
    ZKTest::LoggingSession session;
    std::wstringbuf captured;
    std::wstreambuf* previous = std::wcout.rdbuf(&captured);
    {
        // The inner scope destroys the appender while the output is still redirected, so text
        // written on its way out would be captured too.
        ZKLG::ZKStdOutAppender appender;
        Append(appender);
        Append(appender, ZKLogLevel::ERROR);
    }
    // Must happen before captured goes out of scope, or the standard stream would keep a pointer
    // to a dead buffer.
    std::wcout.rdbuf(previous);
    EXPECT_EQ(captured.str(), L"[INFO]  Net [thread:0x10] hello \n[ERROR]  Net [thread:0x10] hello \n");
}

// A file appender over a fresh folder, with logging on.
struct FileFixture {
    ZKTest::LoggingSession session;
    ZKTest::DiskTestFolder folder;

    std::u16string Path(const std::string& name) const { return folder.WideNative(name); }
    // The name the appender chose, relative to the folder.
    std::string Chosen(const ZKLG::ZKFileAppender& appender) const {
        const std::u16string name = ZKTest::Text(appender.GetFileName());
        // Narrows one code unit at a time, which leaves ASCII names unchanged.
        const std::string narrow(name.begin(), name.end());
        // A name that does not begin with the folder's root is returned whole, so a wrong location
        // shows up in the comparison.
        return narrow.compare(0, folder.root.size(), folder.root) == 0 ? narrow.substr(folder.root.size()) : narrow;
    }
};

TEST(ZKFileAppender, DatedNamesCarryTheLocalTimeBeforeTheExtensionAndACounterWhenTaken) {
    FileFixture f;
    ZKTest::FixedLocalTime time(2025, 12, 31, 23, 59, 58);
    f.folder.MakeFolder("out");
    // The dot in the folder's name must not be taken for the start of an extension. For "a.b/run"
    // the date goes to the end of the name, with a slash and with a backslash alike.
    f.folder.MakeFolder("a.b");
    ZKLG::ZKFileAppender appender;
    appender.SetCreateDate(true);
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"out/run.txt", "out/run_20251231_235958.txt"},
        {"out/run", "out/run_20251231_235958"},
        {"a.b/run", "a.b/run_20251231_235958"},
        {"a.b\\run", "a.b\\run_20251231_235958"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The name is chosen when the path is set, not at the first event, so the date flag has to
        // be set beforehand.
        appender.SetFilePath(f.Path(c.path).c_str());
        EXPECT_EQ(f.Chosen(appender), c.name);
    }
    // Occupies the dated name, so the next choice adds a counter. It starts at 0 and stands
    // between the time and the extension.
    f.folder.Write("out/run_20251231_235958.txt", "x");
    appender.SetFilePath(f.Path("out/run.txt").c_str());
    EXPECT_EQ(f.Chosen(appender), "out/run_20251231_235958_0.txt");
    f.folder.Write("out/run_20251231_235958_0.txt", "x");
    appender.SetFilePath(f.Path("out/run.txt").c_str());
    EXPECT_EQ(f.Chosen(appender), "out/run_20251231_235958_1.txt");

    // Without the flag the name is the text itself.
    appender.SetCreateDate(false);
    appender.SetFilePath(f.Path("out/run.txt").c_str());
    EXPECT_EQ(f.Chosen(appender), "out/run.txt");
}

TEST(ZKFileAppender, AUtf16FileStartsWithTheMarkOnceAndIsPrivate) {
    FileFixture f;
    {
        // The scope closes the appender before the file is read, so that both lines are on disk by
        // then.
        ZKLG::ZKFileAppender appender;
        appender.SetFilePath(f.Path("log.txt").c_str());
        EXPECT_FALSE(f.folder.Exists("log.txt"));  // opened at the first event
        Append(appender);
        Append(appender);
    }
    const std::string bytes = f.folder.Read("log.txt");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    ZKTest::CaptureWriter decoded;
    decoded.bytes = bytes.substr(2);
    // The mark was cut off once, at the start. A second one written with the second event would
    // appear between the lines and fail this comparison.
    EXPECT_EQ(ZKTest::Utf8(decoded.Wide()), std::string(kInfoLine) + kInfoLine);
    struct stat info;
    ASSERT_EQ(stat(f.folder.Native("log.txt").c_str(), &info), 0);
    // The owner may read and write; group and others get no access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(ZKFileAppender, AFileThatCannotBeOpenedReportsOnEveryEventWithoutReenteringItself) {
    FileFixture f;
    ZKLG::ZKCategoryRepository* repository = f.session.Repository();
    auto* appender = new (repository->GetAllocator()) ZKLG::ZKFileAppender();
    appender->SetName(u"Broken");
    // The folder "missing" does not exist, and the appender does not create it, so every attempt
    // to open the file fails.
    appender->SetFilePath(f.Path("missing/x.txt").c_str());
    ASSERT_TRUE(repository->AddAppender(appender));
    ZKTest::CaptureLog log;
    auto* capture = new (repository->GetAllocator()) ZKTest::CaptureAppender(&log, u"capture");
    ASSERT_TRUE(repository->AddAppender(capture));
    // The failing appender hears its own category, so a report that came back would loop.
    ZKLG::ZKCategory* category = repository->CreateCategory(u"Broken");
    category->AddAppender(appender);
    category->AddAppender(capture);
    // Keeps the events and reports in this category, so the root's console appender does not print
    // them.
    category->SetTerminating(true);

    ZKLG::ZKCategoryHandle handle = {u"Broken", nullptr, 0, 0};
    ZKLG::LogWarn(handle, u"first");
    ZKLG::LogWarn(handle, u"second");
    // The capture appender hears each event and one report per event (the set's order decides
    // which comes first).
    std::vector<std::u16string> messages;
    for (const ZKTest::CapturedEvent& event : log.Take()) {
        messages.push_back(event.message);
        EXPECT_EQ(event.category, u"Broken");
        // A report carries the appender's name as its category, which leads it back to the very
        // category the failing appender is attached to.
        if (event.message == u"Failed to Open.") {
            EXPECT_EQ(event.level, ZKLogLevel::ERROR);
        }
    }
    // Two events and one report for each make four. The second report shows that the open is tried
    // again after a failure.
    ASSERT_EQ(messages.size(), 4u);
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (std::vector<std::u16string>{u"Failed to Open.", u"Failed to Open.", u"first", u"second"}));
    EXPECT_FALSE(f.folder.Exists("missing"));
}

TEST(ZKFileAppender, RefusesParentComponentsAndLinksAndNeverOverwritesAnotherDatedFile) {
    FileFixture f;
    f.folder.MakeFolder("sub");
    f.folder.Write("target.txt", "keep");
    ASSERT_EQ(symlink(f.folder.Native("target.txt").c_str(), f.folder.Native("link.txt").c_str()), 0);
    ChunkCapture quiet;  // the open failures go to the default console appender
    // Both separators are tried, since a parent step written with backslashes has to be refused
    // just like one with slashes.
    for (const char* path : {"sub/../escaped.txt", "sub\\..\\escaped.txt", "link.txt"}) {
        SCOPED_TRACE(path);
        ZKLG::ZKFileAppender appender;
        appender.SetFilePath(f.Path(path).c_str());
        Append(appender);
        EXPECT_FALSE(appender.IsWriterOpen());
    }
    // From "sub", one step up is the test folder itself, so this is where a path that had been
    // followed would have left its file.
    EXPECT_FALSE(f.folder.Exists("escaped.txt"));
    // Opening through the link would have changed its target, so unchanged content shows that the
    // link was not followed.
    EXPECT_EQ(f.folder.Read("target.txt"), "keep");

    // A dated name that appears between its choice and the open: the next counter is taken.
    ZKTest::FixedLocalTime time(2025, 12, 31, 23, 59, 58);
    ZKLG::ZKFileAppender appender;
    appender.SetCreateDate(true);
    appender.SetFilePath(f.Path("race.txt").c_str());
    // The appender chose this name one line earlier, while it was still free. The open has to
    // notice that the file now exists and move on to the name with counter 0 instead of writing
    // into it.
    f.folder.Write("race_20251231_235958.txt", "theirs");
    Append(appender);
    EXPECT_TRUE(appender.IsWriterOpen());
    // The appender's file name is updated by the retry, so it names the file really in use.
    EXPECT_EQ(f.Chosen(appender), "race_20251231_235958_0.txt");
    EXPECT_EQ(f.folder.Read("race_20251231_235958.txt"), "theirs");
}

TEST(ZKWriterAppender, APlainWriterAppenderFailsEveryEvent) {
    ZKTest::LoggingSession session;
    ChunkCapture capture;
    ZKLG::ZKWriterAppender appender;
    // The report is logged under this name. No category called "Plain" exists, so it resolves to
    // the root.
    appender.SetName(u"Plain");
    Append(appender);
    EXPECT_FALSE(appender.IsWriterOpen());
    // The report reached the root's console appender.
    ASSERT_EQ(Chunks().size(), 1u);
    EXPECT_NE(Chunks()[0].find("Failed to Open."), std::string::npos);
}

}  // namespace ZKLocalAppendersTest
