/*
 * Drives the log calls through category handles and reads back what reached an appender. A handle
 * caches a category, its level and the configuration generation it was resolved under; a call
 * compares generations, resolves the handle again if they differ, and then filters by level. An
 * admitted call builds an event on the event heap and passes it to the log manager, from where it
 * travels to the root's capture appender and into the fixture's CaptureLog. Block counts of the
 * event heap, taken before and after, show whether a call left anything behind.
 */
#include "ClassLibrary/Logging/ZKLogCalls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "Fixtures/LoggingCapture.h"

namespace ZKLogCallsTest {

using ZKLG::ZKCategoryHandle;
using ZKLG::ZKLogLevel;

// A foreground session whose root writes to a capture appender only, on a manual clock whose
// local time (TZ pinned to UTC) is 2026/03/01 09:05:07.
struct Fixture {
    // The old value is copied into a string before setenv runs, because setenv may invalidate the
    // pointer that getenv returned.
    Fixture() : previousTz(std::getenv("TZ") != nullptr ? std::getenv("TZ") : "") {
        hadTz = std::getenv("TZ") != nullptr;
        setenv("TZ", "UTC0", 1);
        tzset();
        ZKUT::ZKDateTime when;
        when.SetFromFields(2026, 3, 1, 9, 5, 7, 0, false);
        clock.SetSystemFileTime(when.GetFileTime());
        // Moves the running time but not the calendar time: an event made now has creationTime
        // 4242 while its seconds field still reads 7.
        clock.Advance(4242);
        ZKKR::SetClock(&clock);
        root = session.Repository()->GetRootCategory();
        root->RemoveAllAppenders();
        appender = new (ZKLG::GetLogManager()->GetAllocator()) ZKTest::CaptureAppender(&log, u"capture");
        session.Repository()->AddAppender(appender);
        root->AddAppender(appender);
    }
    ~Fixture() {
        // The installed clock is a member of this fixture, so it has to be taken out before the
        // members are destroyed.
        ZKKR::SetClock(nullptr);
        if (hadTz)
            setenv("TZ", previousTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // The messages written since the last call, in order.
    std::vector<std::u16string> TakeMessages() {
        std::vector<std::u16string> messages;
        for (const auto& e : log.Take()) messages.push_back(e.message);
        return messages;
    }

    ZKTest::LoggingSession session;
    ZKKR::ZKManualClock clock;
    std::string previousTz;
    // Tells an unset TZ from one set to an empty string, which previousTz alone cannot do; the
    // destructor needs it to choose between unsetenv and setenv.
    bool hadTz = false;
    ZKTest::CaptureLog log;
    ZKTest::CaptureAppender* appender = nullptr;
    ZKLG::ZKCategory* root = nullptr;
};

TEST(ZKLogCalls, AFreshHandleResolvesOnItsFirstCallAndReresolvesAfterAChange) {
    Fixture f;
    // Generation 0 cannot match the configuration generation, which is odd, so the first call has
    // to resolve the handle. No category of this name exists yet, and the handle gets the nearest
    // existing ancestor, here the root.
    ZKCategoryHandle handle = {u"Belko.Client", nullptr, 0, 0};
    ZKLG::LogWarn(handle, u"first %d", 1);
    EXPECT_EQ(handle.generation, ZKLG::GetConfigurationGeneration());
    EXPECT_EQ(handle.category, f.root);
    EXPECT_EQ(handle.level.GetValue(), ZKLogLevel::DEBUG);
    auto events = f.log.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, u"first 1");
    EXPECT_EQ(events[0].level, ZKLogLevel::WARN);

    ZKLG::ZKCategory* client = f.session.Repository()->CreateCategory(u"Belko.Client");
    client->SetLevel(ZKLogLevel::ERROR);
    // A filtered call refreshes the handle too: WARN, 1300000001, is below ERROR, 1400000001, so
    // no event results, yet category and level are the new ones.
    ZKLG::LogWarn(handle, u"filtered");
    EXPECT_EQ(handle.category, client);
    EXPECT_EQ(handle.level.GetValue(), ZKLogLevel::ERROR);
    ZKLG::LogError(handle, u"kept");
    events = f.log.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, u"kept");
    // The capture appender hangs on the root, so the event was passed up to it, but the processor
    // stays the category that the handle resolved to.
    EXPECT_EQ(events[0].processor, u"Belko.Client");
}

TEST(ZKLogCalls, AtNeverNothingIsFormattedOrAllocated) {
    Fixture f;
    f.root->SetLevel(ZKLogLevel::NEVER);
    ZKCategoryHandle handle = {u"Quiet", nullptr, 0, 0};
    ZKKR::ZKAllocator* events = ZKLG::GetLogManager()->GetEventAllocator();
    const zk_uint32 blocks = events->GetAllocatedBlockCount();
    ZKLG::LogFatal(handle, u"%s", u"never formatted");
    ZKLG::LogAtLevel(handle, ZKLogLevel::FATAL, "%d", 1);
    // A filtered Make call returns null, so callers have to test the result before they use the
    // event.
    EXPECT_EQ(ZKLG::MakeFatalEvent(handle, u"x"), nullptr);
    EXPECT_FALSE(ZKLG::IsLogLevelAdmitted(handle, ZKLogLevel::FATAL));
    EXPECT_EQ(events->GetAllocatedBlockCount(), blocks);
    EXPECT_EQ(f.log.Count(), 0u);
}

// The comparison includes the level itself: 1300000001 passes a WARN category and 1300000000 does
// not.
TEST(ZKLogCalls, LogAtLevelLogsAtTheCategoryLevelAndNotOneBelow) {
    Fixture f;
    f.root->SetLevel(ZKLogLevel::WARN);
    ZKCategoryHandle handle = {u"Any", nullptr, 0, 0};
    ZKLG::LogAtLevel(handle, ZKLogLevel::WARN, u"at");
    ZKLG::LogAtLevel(handle, ZKLogLevel::WARN - 1, u"below");
    ZKLG::LogNotice(handle, u"notice is below warn");
    ZKLG::LogFatal(handle, u"fatal");
    EXPECT_EQ(f.TakeMessages(), (std::vector<std::u16string>{u"at", u"fatal"}));
}

TEST(ZKLogCalls, TheEventCarriesTheFullNameTheAncestorAndTheCallsTimeAndThread) {
    Fixture f;
    f.session.Repository()->CreateCategory(u"Belko");
    // Only "Belko" exists on this path. The event keeps the handle's full name, while the
    // processor is the ancestor that was found.
    ZKCategoryHandle handle = {u"Belko.Client.Sub", nullptr, 0, 0};
    ZKLG::ZKLoggingEvent* event = ZKLG::MakeInfoEvent(handle, u"made %hS", "here");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(f.log.Count(), 0u);  // built, not logged
    EXPECT_EQ(ZKTest::Utf8(std::u16string(event->eventCategoryName.data(), event->eventCategoryName.size())),
              "Belko.Client.Sub");
    EXPECT_EQ(event->creationTime, 4242);
    EXPECT_EQ(event->dateTime.GetYear(), 2026);
    EXPECT_EQ(event->dateTime.GetHour(), 9);
    EXPECT_EQ(event->dateTime.GetSecond(), 7);
    EXPECT_EQ(event->threadId, ZKKR::GetCurrentThreadId());
    EXPECT_EQ(event->fileLine, 0);
    EXPECT_EQ(event->filePath[0], 0);
    EXPECT_TRUE(event->nestedDiagnosticContext.empty());
    // Log takes over the event and releases it, so the test neither frees it nor reads it
    // afterwards.
    ZKLG::GetLogManager()->Log(event);
    const auto events = f.log.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, u"made here");
    EXPECT_EQ(events[0].category, u"Belko.Client.Sub");
    EXPECT_EQ(events[0].processor, u"Belko");
}

// Format and narrow arguments are converted with the same character set, the default one or the
// one passed before the format. An empty format still makes an event, with an empty message.
TEST(ZKLogCalls, NarrowFormatsAreConvertedFromTheirCharacterSet) {
    Fixture f;
    ZKCategoryHandle handle = {u"Narrow", nullptr, 0, 0};
    ZKLG::LogInfo(handle, "n=%d", 5);
    ZKLG::LogInfo(handle, "\x82\xa0%s", "\x82\xa2");  // Shift-JIS by default
    ZKLG::LogInfo(handle, ZKTX::CS_UTF8, "%s!", "\xE3\x81\x82");
    ZKLG::LogDebug(handle, "");
    EXPECT_EQ(f.TakeMessages(), (std::vector<std::u16string>{u"n=5", u"\u3042\u3044", u"\u3042!", u""}));
}

TEST(ZKLogCalls, AMessageTheEventHeapCannotHoldLogsNothing) {
    Fixture f;
    ZKCategoryHandle handle = {u"Big", nullptr, 0, 0};
    const std::u16string huge(70000, u'x');  // more than the 66560-byte event heap
    ZKKR::ZKAllocator* events = ZKLG::GetLogManager()->GetEventAllocator();
    const zk_uint32 blocks = events->GetAllocatedBlockCount();
    ZKLG::LogError(handle, u"%s", huge.c_str());
    EXPECT_EQ(f.log.Count(), 0u);
    // The event itself must be given back when its message does not fit; otherwise the small
    // message below would find less room.
    EXPECT_EQ(events->GetAllocatedBlockCount(), blocks);
    ZKLG::LogError(handle, u"small");
    EXPECT_EQ(f.log.Count(), 1u);
}

}  // namespace ZKLogCallsTest
