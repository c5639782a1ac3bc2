/*
 * Checks the library's settings, its log callback and the rules for changing its allocator.
 * Settings combine compiled-in values with system properties read when a LibrarySettings object is
 * constructed, so property tests build new objects while other tests use the shared instance. The
 * property table and that instance outlive a single test, which is why tests that change them put
 * usable values back at the end. The allocator may be swapped only while neither player data nor a
 * library thread depends on it.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"

#include <gtest/gtest.h>

#include "ApplicationLibrary/Tessaline2/JTRefusingAllocator.h"
#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

namespace JTLibraryTest {

using JTTestSupport::SessionLibraryTest;

class JTLibraryTest : public SessionLibraryTest {};

TEST_F(JTLibraryTest, SettingsHoldTheCompiledInValues) {
    const ZKJTD::LibrarySettings& settings = *ZKJTD::LibrarySettings::GetInstance();
    EXPECT_EQ(settings.allocator, GetHeapAllocator(kAppHeapNetwork));
    EXPECT_EQ(settings.communicationVersion, 100);
    EXPECT_FLOAT_EQ(settings.sessionTaskTime, 30.0f);
    EXPECT_FLOAT_EQ(settings.memberMismatchTime, 15.0f);
    EXPECT_FLOAT_EQ(settings.memberSyncInterval, 4.0f);
    EXPECT_FLOAT_EQ(settings.hostAbsenceTime, 10.0f);
    EXPECT_FLOAT_EQ(settings.hostAbsenceTime2, 5.0f);
    EXPECT_EQ(settings.eventThreadStackSize, 8192);
    EXPECT_EQ(settings.threadPriority, 0);
    EXPECT_TRUE(settings.rankingEnabled);
    EXPECT_TRUE(settings.titleVoiceChatEnabled);
    EXPECT_TRUE(settings.memberVoiceEnabled);
    // Whole-number division: any fraction of a tick per millisecond is dropped.
    EXPECT_EQ(settings.ticksPerMillisecond, ZKKR::GetPerformanceFrequency() / 1000);
    clock.AdvanceMilliseconds(1234);
    const zk_uint64 now = settings.NowMilliseconds();
    clock.AdvanceMilliseconds(66);
    // Only the difference of two readings is compared, so the clock's starting point does not
    // matter.
    EXPECT_EQ(settings.NowMilliseconds() - now, 66u);
}

TEST_F(JTLibraryTest, SettingsReadTheSystemProperties) {
    ZKSY::SettingsTable* properties = ZKSY::GetSystemProperties();
    // The defaults can be seen only while the properties are absent. One key stands for all three,
    // and since this test leaves them set, a repeat in the same process skips this block.
    if (!properties->Contains(u"Tessaline2.Surveillance.EnableBlockList")) {
        const ZKJTD::LibrarySettings missing;
        EXPECT_TRUE(missing.blockListEnabled);
        EXPECT_EQ(missing.signOutWaitTime, 1000);
        EXPECT_EQ(missing.eventThreadTempHeapSize, 0);
    }
    struct Case {
        const zk_wchar* value;
        bool enabled;
    };
    // "YES" and "true" enable the block list; "1" does not, although it might be expected to.
    for (const Case& c : {Case{u"YES", true}, Case{u"true", true}, Case{u"1", false}, Case{u"no", false}}) {
        properties->Set(u"Tessaline2.Surveillance.EnableBlockList", c.value);
        EXPECT_EQ(ZKJTD::LibrarySettings().blockListEnabled, c.enabled);
    }
    properties->Set(u"Tessaline2.Surveillance.SignoutWaitTime", u"2500");
    properties->Set(u"Tessaline2.EventThread.TempHeapSize", u"65536");
    const ZKJTD::LibrarySettings read;
    EXPECT_EQ(read.signOutWaitTime, 2500);
    EXPECT_EQ(read.eventThreadTempHeapSize, 65536);
    // Leaves values equal to the defaults checked above (enabled, 1000, 0), so settings built
    // later behave as if the properties were missing.
    properties->Set(u"Tessaline2.Surveillance.EnableBlockList", u"YES");
    properties->Set(u"Tessaline2.Surveillance.SignoutWaitTime", u"1000");
    properties->Set(u"Tessaline2.EventThread.TempHeapSize", u"0");
}

TEST_F(JTLibraryTest, CommunicationVersionZeroIsReportedAsAnError) {
    ZKJTD::LibrarySettings settings;
    EXPECT_EQ(settings.GetCommunicationVersion(), 100);
    EXPECT_EQ(log.Size(), 0u);
    // Changes a local object, so the shared settings keep their version. Zero is still returned to
    // the caller; the error line is the only difference.
    settings.communicationVersion = 0;
    EXPECT_EQ(settings.GetCommunicationVersion(), 0);
    EXPECT_TRUE(log.Has(u"タイトル側でJT2の通信バージョンが未定義です【ネットワーク担当PGに要連絡】", ZKJT::LOG_LEVEL_ERROR));
}

// Counts the format calls that reach the formatter: "%s" with a null text would print "<NULL>".
int g_received = 0;
void CountLine(zk_int32, const zk_wchar*, void*) { ++g_received; }

TEST_F(JTLibraryTest, LogCallbackIsSetAndClearedWithItsContext) {
    struct Seen {
        zk_int32 level = 0;
        std::u16string text;
        void* context = nullptr;
    };
    // Static storage lets the lambda use seen without capturing it; a capturing lambda would not
    // convert to a plain function pointer.
    static Seen seen;
    ZKJT::SetLogCallback(
        [](zk_int32 level, const zk_wchar* message, void* context) {
            seen.level = level;
            seen.text = message;
            seen.context = context;
        },
        &seen);
    ZKJTD::Log(ZKJT::LOG_LEVEL_WARNING, u"%s=%d", u"count", 7);
    // The literal pins the numeric value of LOG_LEVEL_WARNING as callbacks receive it.
    EXPECT_EQ(seen.level, 1300000001);
    EXPECT_EQ(seen.text, u"count=7");
    EXPECT_EQ(seen.context, &seen);
    g_received = 0;
    ZKJT::SetLogCallback(&CountLine, nullptr);
    ZKJTD::Log(ZKJT::LOG_LEVEL_DEBUG, u"a");
    // A null callback switches logging off even when a context is given with it.
    ZKJT::SetLogCallback(nullptr, &seen);
    ZKJTD::Log(ZKJT::LOG_LEVEL_DEBUG, u"b");  // no callback: nothing formatted, nothing called
    // Only "a" was counted. The text in seen is still "count=7" because its callback had been
    // replaced before "a" was logged.
    EXPECT_EQ(g_received, 1);
    EXPECT_EQ(seen.text, u"count=7");
    EXPECT_TRUE(ZKJT::JTSurveillance::PreInitialize());
}

}  // namespace JTLibraryTest

namespace JTLibraryTest {

TEST_F(JTLibraryTest, TheAllocatorIsReboundToTheCurrentNetworkHeapOnlyWhileTheLibraryIsStopped) {
    ZKJTD::LibrarySettings& settings = *ZKJTD::LibrarySettings::GetInstance();
    ZKKR::ZKAllocator* const current = GetHeapAllocator(kAppHeapNetwork);
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(settings.allocator, current);
    // Another allocator stands for a heap the application has since replaced; it forwards, so
    // what the library makes meanwhile still has a home.
    JTTestSupport::RefusingLibraryAllocator previous;
    // Read after previous is constructed, so this is the allocator that a refused rebind must
    // leave in place.
    ZKKR::ZKAllocator* const stale = settings.allocator;
    ZKJTD::PlayerDataManager::Start();
    EXPECT_FALSE(settings.RebindAllocator());  // player data lives on the previous heap
    EXPECT_EQ(settings.allocator, stale);
    ZKJTD::PlayerDataManager::Stop();
    // Player data is stopped before the event thread starts, so each refusal has a single cause.
    ASSERT_TRUE(ZKJT::JTEventManager::Initialize());
    EXPECT_FALSE(settings.RebindAllocator());  // a library thread runs
    // Detaching is bound by the same rule as rebinding: a running thread blocks both.
    EXPECT_FALSE(settings.DetachAllocator());
    ZKJT::JTEventManager::Finalize();
    EXPECT_TRUE(settings.RebindAllocator());
    EXPECT_EQ(settings.allocator, current);
    // A stopped library lets go of the network heap for one that outlives it.
    EXPECT_TRUE(settings.DetachAllocator());
    EXPECT_EQ(settings.allocator, GetSystemHeapAllocator());
    // Returns the shared settings to the network heap, which the settings test above expects to
    // find there.
    EXPECT_TRUE(settings.RebindAllocator());
}

}  // namespace JTLibraryTest
