// The system runtime: command-line options, start-up properties, core settings, exit phases and
// the process's own runtime. Start-ups run on a runtime the test owns, or in a child process.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntimeImpl.h"
#include "ClassLibrary/Core/System/ZKSystemLocale.h"
#include "ClassLibrary/Core/System/ZKThreadDebugger.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/WideText.h"

namespace ZKRuntimeTest {

using ZKSY::ZKRuntimeImpl;

using ZKTest::Text;
using ZKTest::Widen;

// An argument vector that owns its wide texts.
struct Arguments {
    explicit Arguments(std::vector<std::string> list) {
        for (const std::string& a : list) texts.push_back(Widen(a));
        for (std::u16string& t : texts) pointers.push_back(t.data());
    }
    zk_int32 Count() const { return static_cast<zk_int32>(pointers.size()); }
    zk_wchar** Vector() { return pointers.data(); }
    std::vector<std::u16string> texts;
    std::vector<zk_wchar*> pointers;
};

// Sets LANG, the defaults hook and the core switches for one test and puts them back after.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* lang = getenv("LANG");
        m_hadLang = lang != nullptr;
        if (m_hadLang) m_lang = lang;
        setenv("LANG", "en_US.UTF-8", 1);
        m_previousHook = ZKSY::SetApplicationDefaultsHook(nullptr);
    }
    void TearDown() override {
        if (runtime.IsStarted()) runtime.Finalize();
        ZKSY::SetApplicationDefaultsHook(m_previousHook);
        if (m_hadLang)
            setenv("LANG", m_lang.c_str(), 1);
        else
            unsetenv("LANG");
        ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
        ZKKR::TraceSetEnabled(false);
        ZKIO::SetPatchSystemEnabled(true);
    }

    void Start(std::vector<std::string> arguments) {
        Arguments args(std::move(arguments));
        runtime.Initialize(args.Count(), args.Vector());
    }
    ZKSY::SettingsTable& Properties() { return *runtime.GetSystemProperties(); }
    std::u16string Value(const char16_t* key) { return Text(Properties().Get(key, u"(absent)")); }
    std::vector<std::u16string> Keys() {
        std::vector<std::u16string> keys;
        Properties().ForEach([&keys](const ZKTX::ZKWString& key, const ZKTX::ZKWString&) { keys.push_back(Text(key)); });
        return keys;
    }

    ZKTest::DiskTestFolder folder;
    ZKRuntimeImpl runtime;

private:
    bool m_hadLang = false;
    std::string m_lang;
    ZKSY::ApplicationDefaultsHook m_previousHook = nullptr;
};

// ---- The command line ---------------------------------------------------------------------------

TEST(RuntimeCommandLineTest, OptionsAreScannedExactly) {
    struct Case {
        std::vector<std::string> arguments;
        std::string path;
        bool overwrite;
        std::string lines;
    };
    const Case cases[] = {
        {{"prog"}, "system:/system.properties", true, ""},
        {{"prog", "--ZKsysprop"}, "system:/system.properties", true, ""},
        {{"prog", "--ZKsysprop", "a.properties", "--ZKsysprop", "b.properties"}, "b.properties", true, ""},
        {{"prog", "--ZKsysprop_nooverwrite"}, "system:/system.properties", false, ""},
        {{"prog", "--ZKsysprop_add_entry", "a=1", "--ZKsysprop_add_entry", "b=2", "--ZKsysprop_add_entry"},
         "system:/system.properties", true, "a=1\nb=2\n"},
        {{"prog", "--zksysprop", "x", "--ZKsysprop_add_entry", "--ZKsysprop"}, "system:/system.properties", true,
         "--ZKsysprop\n"},
    };
    for (const Case& c : cases) {
        Arguments args(c.arguments);
        const ZKSY::SystemPropertyOptions options = ZKSY::ScanCommandLine(args.Count(), args.Vector());
        EXPECT_EQ(options.path, Widen(c.path));
        EXPECT_EQ(options.overwrite, c.overwrite);
        EXPECT_EQ(options.extraLines, c.lines);
    }
}

// ---- Language and region ------------------------------------------------------------------------

TEST(RuntimeLocaleTest, LangSettingMapsToWindowsIds) {
    struct Case {
        const char* lang;
        zk_uint32 id;
    };
    for (const Case& c : {Case{"ja_JP.UTF-8", 1041}, Case{"zh_TW.UTF-8", 1028}, Case{"zh_CN.GB2312", 2052},
                          Case{"de_DE@euro", 1031}, Case{"fr_CA", 3084}, Case{"fr_XX", 1036}, Case{"ko", 1042},
                          Case{"ar_SA.UTF-8", 1025}, Case{"C", 1033}, Case{"POSIX", 1033}, Case{"", 1033},
                          Case{nullptr, 1033}, Case{"xx_YY", 1033}})
        EXPECT_EQ(ZKSY::LocaleIdFromText(c.lang), c.id) << (c.lang ? c.lang : "(null)");
}

TEST(RuntimeLocaleTest, NameTables) {
    struct Language {
        zk_uint16 id;
        std::u16string name;
    };
    for (const Language& c : {Language{0x0411, u"Japanese"}, Language{0x0404, u"Chinese_T"},
                              Language{0x0804, u"Chinese_S"}, Language{0x0C04, u"English"},
                              Language{0x0407, u"German"}, Language{0x0816, u"Portuguese"},
                              Language{0x041D, u"Swedish"}, Language{0x0401, u"English"}})
        EXPECT_EQ(std::u16string(ZKSY::GetLanguageName(c.id)), c.name) << c.id;
    struct Region {
        zk_uint32 id;
        std::u16string name;
    };
    for (const Region& c : {Region{1041, u"Japan"}, Region{1042, u"Korea"}, Region{4100, u"China"},
                            Region{1031, u"Europe"}, Region{1025, u"Asia"}, Region{1056, u"Asia"},
                            Region{1033, u"America"}, Region{20490, u"America"}, Region{5129, u"Oceania"},
                            Region{6153, u"Europe"}, Region{1064, u"RestWorldAll"}, Region{3082, u"RestWorldAll"}})
        EXPECT_EQ(std::u16string(ZKSY::GetRegionName(c.id)), c.name) << c.id;
}

// ---- Start-up properties ------------------------------------------------------------------------

zk_int32 g_hookAnswer = 2;
int g_hookCalls = 0;
zk_int32 DefaultsHook(ZKSY::SettingsTable* properties, ZKKR::ZKAllocator* heap) {
    ++g_hookCalls;
    EXPECT_EQ(heap, ZKKR::GetDefaultHeap());
    properties->Set(u"Windows.Title.ID", u"Greyvault2");
    return g_hookAnswer;
}

TEST_F(RuntimeTest, HookAnsweringOneLeavesOnlyTheSystemAndHookValues) {
    setenv("LANG", "ja_JP.UTF-8", 1);
    folder.Write("system.properties", "from.file = 1\n");
    ZKSY::SetApplicationDefaultsHook(&DefaultsHook);
    g_hookAnswer = 1;
    g_hookCalls = 0;
    Start({"prog", "--ZKsysprop", folder.Native("system.properties"), "--ZKsysprop_add_entry", "from.line=1"});
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"Core.System.Language", u"Core.System.PlatformString",
                                                   u"Core.System.Region", u"Windows.Title.ID"}));
    EXPECT_EQ(Value(u"Core.System.Language"), u"Japanese");
    EXPECT_EQ(Value(u"Core.System.Region"), u"Japan");
    EXPECT_EQ(Value(u"Core.System.PlatformString"), u"Windows");
}

TEST_F(RuntimeTest, HookAnsweringZeroEmptiesTheSetBeforeLoading) {
    ZKSY::SetApplicationDefaultsHook(&DefaultsHook);
    g_hookAnswer = 0;
    Start({"prog", "--ZKsysprop_nooverwrite", "--ZKsysprop_add_entry", "k = v"});
    EXPECT_EQ(Keys(), std::vector<std::u16string>{u"k"});
}

TEST_F(RuntimeTest, FilesThenAdditionalFilesThenCommandLineEntries) {
    folder.Write("main.properties",
                 "k = main\n"
                 "Core.System.AdditionalProperty.10 = " + folder.Native("ten.properties") + "\n"
                 "Core.System.AdditionalProperty.2 = " + folder.Native("two.properties") + "\n"
                 "Core.System.AdditionalProperty.3.x = nooverwrite, " + folder.Native("three.properties") + "\n"
                 "Core.System.AdditionalProperty..4 = " + folder.Native("missing.properties") + " " +
                 folder.Native("four.properties") + "\n");
    folder.Write("two.properties", "order = two\nk = two\n");
    folder.Write("three.properties", "order = three\nonly.three = 3\n");
    folder.Write("four.properties", "order = four\n");
    folder.Write("ten.properties", "order = ten\n");
    Start({"prog", "--ZKsysprop", folder.Native("main.properties"), "--ZKsysprop_add_entry", "k = line1",
           "--ZKsysprop_add_entry", "k = line2"});
    // Numeric order 2, 3, 4, 10 (not the key order 10, 2, 3, 4); 3 does not overwrite.
    EXPECT_EQ(Value(u"order"), u"ten");
    EXPECT_EQ(Value(u"only.three"), u"3");
    EXPECT_EQ(Value(u"k"), u"line2");
}

TEST_F(RuntimeTest, NoOverwriteKeepsTheFirstValueOfEveryStep) {
    folder.Write("main.properties", "k = main\n");
    Start({"prog", "--ZKsysprop_nooverwrite", "--ZKsysprop", folder.Native("main.properties"),
           "--ZKsysprop_add_entry", "k = line", "--ZKsysprop_add_entry", "new = line"});
    EXPECT_EQ(Value(u"k"), u"main");
    EXPECT_EQ(Value(u"new"), u"line");
}

TEST_F(RuntimeTest, MissingFileIsSkippedAndStartUpRunsOnce) {
    ZKSY::SetApplicationDefaultsHook(&DefaultsHook);
    g_hookAnswer = 2;
    g_hookCalls = 0;
    Start({"prog", "--ZKsysprop", folder.Native("none.properties")});
    EXPECT_TRUE(runtime.IsStarted());
    Start({"prog", "--ZKsysprop_add_entry", "second = 1"});
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_FALSE(Properties().Contains(u"second"));
}

TEST_F(RuntimeTest, EmptyCommandLineStillSetsTheSystemProperties) {
    runtime.Initialize(0, static_cast<zk_wchar**>(nullptr));
    EXPECT_EQ(Value(u"Core.System.Language"), u"English");
    EXPECT_EQ(Value(u"Core.System.Region"), u"America");
    EXPECT_EQ(Value(u"Core.System.PlatformString"), u"Windows");
}

TEST_F(RuntimeTest, ProgramFolderBecomesTheSystemAlias) {
    Start({folder.Native("bin/prog")});
    ZKTX::ZKWString path(u"system:/x.properties");
    ZKIO::ResolvePathAlias(path, false);
    EXPECT_EQ(Text(path), folder.WideNative("bin/x.properties"));
}

// ---- Core settings ------------------------------------------------------------------------------

// Stands in for the logging module's hooks while it lives: records the switch and counts the
// configuration requests.
class LoggingHookRecorder {
public:
    LoggingHookRecorder() : m_previous(ZKSY::SetLoggingHooks({&SetEnabled, &Configure})) {
        Enabled() = false;
        Requests() = 0;
    }
    ~LoggingHookRecorder() { ZKSY::SetLoggingHooks(m_previous); }
    static bool& Enabled() {
        static bool enabled = false;
        return enabled;
    }
    static int& Requests() {
        static int requests = 0;
        return requests;
    }

private:
    static void SetEnabled(bool enabled) { Enabled() = enabled; }
    static bool Configure(ZKSY::SettingsTable*, ZKKR::ZKAllocator*) {
        ++Requests();
        return false;
    }
    ZKSY::ZKLoggingHooks m_previous;
};

TEST_F(RuntimeTest, CoreSettingsReachTheirModules) {
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    LoggingHookRecorder logging;
    Start({"prog", "--ZKsysprop_add_entry", "root = " + folder.root + "data",
           "--ZKsysprop_add_entry", "Core.IO.Alias.rtdata.ignored = ${root}",
           "--ZKsysprop_add_entry", "Core.IO.Patch.rtdata = " + folder.root + "patch",
           "--ZKsysprop_add_entry", "Core.System.ZKTrace.Enabled = true",
           "--ZKsysprop_add_entry", "Core.Logging.Enabled = true",
           "--ZKsysprop_add_entry", "Core.System.ZKPanic.Mode = NoSuchMode"});
    EXPECT_EQ(ZKKR::GetPanicMode(), ZKKR::kPanicThrowException);  // an unknown text changes nothing
    EXPECT_TRUE(ZKKR::TraceIsEnabled());
    EXPECT_TRUE(LoggingHookRecorder::Enabled());
    EXPECT_EQ(LoggingHookRecorder::Requests(), 1);  // defaults to the switch
    EXPECT_TRUE(ZKIO::IsPatchSystemEnabled());
    ZKTX::ZKWString path(u"rtdata:/f");
    ZKIO::ResolvePathAlias(path, false);
    EXPECT_EQ(Text(path), Widen(folder.root + "data/f"));
    EXPECT_TRUE(ZKIO::IsPatchedPath(u"rtdata:/f"));
    runtime.Finalize();
    EXPECT_FALSE(LoggingHookRecorder::Enabled());  // shutdown switches logging off
    ZKIO::SetPathAlias(u"rtdata", u"rtdata:/");
    ZKIO::SetPatchPathAlias(u"rtdata", u"rtdata:/");
}

TEST_F(RuntimeTest, LoggingConfigurationFollowsItsOwnSwitchWhenSet) {
    LoggingHookRecorder logging;
    Start({"prog", "--ZKsysprop_add_entry", "Core.Logging.Enabled = true", "--ZKsysprop_add_entry",
           "Core.Logging.ConfigureBySystemProperty = false", "--ZKsysprop_add_entry",
           "Core.IO.PatchSystem.Enabled = no"});
    EXPECT_TRUE(LoggingHookRecorder::Enabled());
    EXPECT_EQ(LoggingHookRecorder::Requests(), 0);
    EXPECT_FALSE(ZKIO::IsPatchSystemEnabled());
}

TEST(RuntimeDeathTest, PanicModeTextSelectsTheMode) {
    EXPECT_EXIT(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            ZKRuntimeImpl runtime;
            Arguments args({"prog", "--ZKsysprop_add_entry", "Core.System.ZKPanic.Mode = ThrowException"});
            runtime.Initialize(args.Count(), args.Vector());
            std::exit(ZKKR::GetPanicMode());
        },
        ::testing::ExitedWithCode(2), "");
}

// ---- Exit work ----------------------------------------------------------------------------------

std::vector<std::string> g_ran;
ZKRuntimeImpl* g_runtimeForLateRegistration = nullptr;
void RanA() { g_ran.push_back("a"); }
void RanB() { g_ran.push_back("b"); }
void RanC() { g_ran.push_back("c"); }
void RanOne() { g_ran.push_back("one"); }
void RanNever() { g_ran.push_back("never"); }
void RanLate() { g_ran.push_back("late"); }
void RegistersLate() {
    g_ran.push_back("registers");
    g_runtimeForLateRegistration->AddExitFunction(&RanLate, 0);
}

struct Listener : ZKSY::ZKExitEventListener {
    void OnExit() override { g_ran.push_back("listener"); }
};

TEST_F(RuntimeTest, ExitWorkRunsPhaseZeroThenOneLatestFirst) {
    g_ran.clear();
    g_runtimeForLateRegistration = &runtime;
    Listener listener;
    runtime.AddExitFunction(&RanOne, 1);
    runtime.AddExitFunction(&RanA, 0);
    runtime.AddExitFunction(&RanNever, 2);
    runtime.AddExitFunction(&RegistersLate, 0);
    runtime.AddExitEventListener(&listener, 1);
    Start({"prog"});
    runtime.AddExitFunction(&RanB, 0);
    runtime.AddExitFunction(&RanC, 0);
    runtime.Finalize();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"c", "b", "registers", "late", "a", "listener", "one"}));
    g_ran.clear();
    runtime.Finalize();  // a second shutdown does nothing
    EXPECT_TRUE(g_ran.empty());
}

TEST_F(RuntimeTest, ShutdownWithoutStartUpDoesNothing) {
    g_ran.clear();
    runtime.AddExitFunction(&RanA, 0);
    runtime.Finalize();
    EXPECT_TRUE(g_ran.empty());
    EXPECT_FALSE(runtime.IsStarted());
}

TEST_F(RuntimeTest, RealtimeServiceManagerLivesFromStartUpToShutdown) {
    EXPECT_EQ(ZKTest::PanicText([&] { runtime.GetRealtimeServiceManager(); }), "Logical error. m_pRSMgr is NULL");
    Start({"prog"});
    EXPECT_NE(runtime.GetRealtimeServiceManager(), nullptr);
    runtime.Finalize();
    EXPECT_EQ(ZKTest::PanicText([&] { runtime.GetRealtimeServiceManager(); }), "Logical error. m_pRSMgr is NULL");
}

int g_threadDebuggerHeapsReleased = 0;
void CountThreadDebuggerHeapRelease(ZKKR::ZKAllocator*) { ++g_threadDebuggerHeapsReleased; }

TEST_F(RuntimeTest, ShutdownDestroysTheInstalledThreadDebuggerLast) {
    ZKTest::BufferHeap heap(1 << 16);
    g_threadDebuggerHeapsReleased = 0;
    Start({"prog"});
    ZKThreadDebugger* debugger = new (heap.get()) ZKThreadDebugger(heap.get(), nullptr, nullptr);
    ASSERT_TRUE(ZKSY::InstallThreadDebugger(debugger, heap.get(), &CountThreadDebuggerHeapRelease));
    runtime.Finalize();
    EXPECT_EQ(g_threadDebuggerHeapsReleased, 1);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    EXPECT_FALSE(ZKSY::IsThreadDebuggerEnabled());
}

TEST_F(RuntimeTest, MountSwitchesAndFixedAnswers) {
    EXPECT_FALSE(runtime.IsCacheMounted());
    Start({"prog", "--ZKsysprop_add_entry", "Core.IO.Cache.AutoMount = true"});
    EXPECT_TRUE(runtime.IsCacheMounted());
    EXPECT_FALSE(runtime.IsShuttingDown());
    EXPECT_EQ(std::u16string(runtime.GetVersionString()), u"corvale2 v10.0.33#0 (build:Mon Nov 19 16:38:35 2012)");
    EXPECT_NE(runtime.GetAssertEventManager(), nullptr);
    EXPECT_NE(runtime.GetStdOut(), runtime.GetStdErr());
}

TEST(RuntimeDeathTest, ExitEndsWithTheLowByte) {
    EXPECT_EXIT(ZKRuntimeImpl().Exit(300), ::testing::ExitedWithCode(44), "");
    EXPECT_EXIT(ZKRuntimeImpl().Exit(-1), ::testing::ExitedWithCode(255), "");
}

// The process's runtime: start-up through the free functions, shutdown at process exit.
void ProcessExitWork() { std::fputs("phase0 ran\n", stderr); }

TEST(RuntimeDeathTest, ProcessRuntimeShutsDownAtExit) {
    EXPECT_EXIT(
        {
            ZKSY::AddExitFunction(&ProcessExitWork, 0);
            Arguments args({"prog", "--ZKsysprop_add_entry", "Core.System.ZKPanic.Mode = ThrowException"});
            ZKSY::InitializeRuntime(args.Count(), args.Vector());
            if (ZKSY::GetSystemProperties()->GetCount() < 4) std::exit(3);
            if (ZKSY::GetRealtimeServiceManager() == nullptr) std::exit(4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "phase0 ran");
    EXPECT_EXIT(
        {
            ZKSY::InitializeRuntime();
            ZKSY::FinalizeRuntime();
            ZKSY::FinalizeRuntime();
            std::fputs("finalized twice\n", stderr);
            std::exit(ZKTest::PanicText([] { ZKSY::GetRealtimeServiceManager(); }) ==
                              "Logical error. m_pRSMgr is NULL"
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "finalized twice");
}

// The game's entry hands its arguments over as they came: UTF-8, whatever the class library's
// narrow encoding is.
int StartFromUtf8Arguments() {
    char program[] = "prog";
    char option[] = "--ZKsysprop_add_entry";
    char entry[] = "Test.Place = caf\xC3\xA9 \xE6\x9D\xB1";
    char* argv[] = {program, option, entry};
    ZKSY::InitializeRuntimeUtf8(3, argv);
    return Text(ZKSY::GetSystemProperties()->Get(u"Test.Place", u"")) == u"caf\u00E9 \u6771" ? 0 : 1;
}

TEST(RuntimeDeathTest, TheEntrysArgumentsAreReadAsUtf8) {
    EXPECT_EXIT(std::exit(StartFromUtf8Arguments()), ::testing::ExitedWithCode(0), "");
}

}  // namespace ZKRuntimeTest
