/*
 * Feeds property tables to ConfigureLoggingFromProperties and inspects the repository it leaves
 * behind. A key names a kind and an object, with a class as its value; a longer key names a setter
 * of that object, with the arguments as its value; Logger keys give a category its level,
 * appenders and termination. The run creates objects first, calls setters next and handles loggers
 * last, so a value can name an object whose key is listed later. The returned flag reflects the
 * first two steps. Log calls at the end of some tests show that the wiring really carries events.
 */
#include "ClassLibrary/Logging/ZKLoggingConfiguration.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKConditionalAppender.h"
#include "ClassLibrary/Logging/ZKConsoleAppender.h"
#include "ClassLibrary/Logging/ZKLogCondition.h"
#include "ClassLibrary/Logging/ZKPatternLayout.h"
#include "ClassLibrary/Logging/ZKStdOutAppender.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"
#include "Fixtures/LoggingCapture.h"
#include "Fixtures/WideText.h"

namespace ZKLoggingConfigurationTest {

using ZKLG::ZKLogLevel;
typedef std::vector<std::pair<std::u16string, std::u16string>> Properties;

// Logging on with a fresh repository, and a property table to configure it from.
struct Configured {
    ZKTest::LoggingSession session;
    ZKSY::SettingsTable table{GetSystemHeapAllocator()};
    bool result = false;

    // Does one complete run during construction, so a test can look at result and repository at
    // once. The table remains a member, which lets a test refill it and configure the same
    // repository a second time.
    explicit Configured(const Properties& properties) {
        for (const auto& p : properties) table.Set(p.first.c_str(), p.second.c_str());
        result = ZKLG::ConfigureLoggingFromProperties(&table, GetSystemHeapAllocator());
    }
    ZKLG::ZKCategoryRepository* Repository() { return session.Repository(); }
    ZKLG::ZKAppender* Appender(const zk_wchar* name) {
        // HasAppender is asked first so that an unknown name gives null here, whatever GetAppender
        // would answer for it.
        return Repository()->HasAppender(name) ? Repository()->GetAppender(name) : nullptr;
    }
    ZKLG::ZKConsoleAppender* Console(const zk_wchar* name) {
        // Null stands for a missing appender as well as for one of another class, since
        // dynamic_cast passes null through.
        return dynamic_cast<ZKLG::ZKConsoleAppender*>(Appender(name));
    }
};

// The logger's value is a list: "ERROR" sets the level, "Out" attaches the appender of that name,
// and "TERMINATE" stops events from going on to the parent category.
TEST(ConfigureLoggingFromProperties, BuildsAppendersAndGivesCategoriesLevelAppendersAndTermination) {
    Configured c({{u"Core_Logging.Appender.Out", u"ZKStdOutAppender"},
                  {u"Core_Logging.Logger.Belko.Client", u"ERROR, Out, TERMINATE"}});
    EXPECT_TRUE(c.result);
    ZKLG::ZKAppender* out = c.Appender(u"Out");
    ASSERT_NE(dynamic_cast<ZKLG::ZKStdOutAppender*>(out), nullptr);
    EXPECT_EQ(ZKTest::Text(out->GetName()), u"Out");
    // Has to come before CreateCategory, which would create a missing category and so hide that
    // the run had not done it.
    ASSERT_TRUE(c.Repository()->HasCategory(u"Belko.Client"));
    ZKLG::ZKCategory* category = c.Repository()->CreateCategory(u"Belko.Client");
    EXPECT_EQ(category->GetLevel().GetValue(), 1400000001);
    EXPECT_TRUE(category->IsTerminating());
    EXPECT_TRUE(category->HasAppender(out));
}

// Items may be separated by commas, spaces or tabs. "LogLevel(300)" gives level 300, while
// "LogLevel" without a number gives 0, which admits nothing. A THROUGH after TERMINATE leaves the
// category passing events on. In the last row the key starting in lower case is ignored, so the
// level stays DEBUG instead of FATAL and just the termination is taken over.
TEST(ConfigureLoggingFromProperties, LoggerItemsSetLevelAppendersAndTermination) {
    const struct {
        const char* what;
        Properties properties;
        const zk_wchar* category;  // null: the root
        zk_int32 level;
        bool console;  // the default console appender is attached
        bool terminating;
    } cases[] = {
        {"ROOT names the root", {{u"Core_Logging.Logger.ROOT", u"WARN"}}, nullptr, ZKLogLevel::WARN, true, false},
        {"RootLogger names the root", {{u"Core_Logging.RootLogger", u"WARN"}}, nullptr, ZKLogLevel::WARN, true, false},
        {"LogLevel(n)", {{u"Core_Logging.Logger.Net", u"LogLevel(300)"}}, u"Net", 300, false, false},
        {"LogLevel alone silences", {{u"Core_Logging.Logger.Net", u"LogLevel"}}, u"Net", 0, false, false},
        {"an unknown appender name is the console",
         {{u"Core_Logging.Logger.Net", u"INFO\tnobody TERMINATE THROUGH"}}, u"Net", ZKLogLevel::INFO, true, false},
        {"the first token's case matters", {{u"core_logging.Logger.Net", u"FATAL"}, {u"Core_Logging.Logger.Net", u"TERMINATE"}},
         u"Net", ZKLogLevel::DEBUG, false, true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        Configured c(t.properties);
        EXPECT_TRUE(c.result);
        ZKLG::ZKCategory* category =
            t.category != nullptr ? c.Repository()->CreateCategory(t.category) : c.Repository()->GetRootCategory();
        EXPECT_EQ(category->GetLevel().GetValue(), t.level);
        // GetAppender(nullptr) yields the default console appender. The root rows expect it
        // although their values name no appender, because the root has it from the start; "Net"
        // gets it through the unknown name "nobody".
        EXPECT_EQ(category->HasAppender(c.Repository()->GetAppender(nullptr)), t.console);
        EXPECT_EQ(category->IsTerminating(), t.terminating);
    }
}

// A value is split into arguments, their kinds are determined, and a setter that takes them is
// looked up under the key's last word, with or without "Set". Where no call can be made the run
// reports false and the channel keeps the 5 it was given beforehand.
TEST(ConfigureLoggingFromProperties, SetterArgumentsByKind) {
    const struct {
        const char* what;
        const zk_wchar* key;  // below Core_Logging.Appender.C
        const zk_wchar* value;
        bool result;
        zk_uint32 channel;
    } cases[] = {
        {"a number", u"SetChannel", u"4096", true, 4096},
        {"the word without Set", u"Channel", u"4096", true, 4096},
        {"0 is the integer 0", u"Channel", u"0", true, 0},
        {"0.0 is text, which no overload takes", u"Channel", u"0.0", false, 5},
        {"an empty value calls nothing", u"Channel", u"", false, 5},
        {"too many arguments", u"Channel", u"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", false, 5},
        {"a getter is no setter", u"GetChannel", u"1", false, 5},
        {"no such method", u"Volume", u"1", false, 5},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        // The first run sets the channel to 5, a value that no row passes, so a 5 at the end
        // proves that the second run called nothing.
        Configured c({{u"Core_Logging.Appender.C", u"ZKConsoleAppender"},
                      {u"Core_Logging.Appender.C.SetChannel", u"5"}});
        ASSERT_NE(c.Console(u"C"), nullptr);
        c.table.Clear();
        // The class key is needed again, because setters reach objects named in the same run. The
        // name is taken already, so the existing appender is reused together with its channel of
        // 5.
        c.table.Set(u"Core_Logging.Appender.C", u"ZKConsoleAppender");
        c.table.Set((std::u16string(u"Core_Logging.Appender.C.") + t.key).c_str(), t.value);
        EXPECT_EQ(ZKLG::ConfigureLoggingFromProperties(&c.table, GetSystemHeapAllocator()), t.result);
        EXPECT_EQ(c.Console(u"C")->GetChannel(), t.channel);
    }

    // Text that is no other kind passes the whole value as one text; the word finds "SetPattern".
    Configured c({{u"Core_Logging.Layout.P", u"ZKPatternLayout"}, {u"Core_Logging.Layout.P.Pattern", u"%p %n"}});
    EXPECT_TRUE(c.result);
    auto* layout = dynamic_cast<ZKLG::ZKPatternLayout*>(c.Repository()->GetLayout(u"P"));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(ZKTest::Text(layout->GetPattern()), u"%p %n");
}

// Setter arguments can be names of objects from the same run. "A, B" passes two appenders: the
// first receives events the condition accepts, here those with ERROR's number 1400000001, the
// second receives the others.
TEST(ConfigureLoggingFromProperties, ObjectsOfTheFirstPassWireAConditionalAppender) {
    Configured c({{u"Core_Logging.Appender.A", u"ZKConsoleAppender"},
                  {u"Core_Logging.Appender.B", u"ZKConsoleAppender"},
                  {u"Core_Logging.Filter.F", u"FilterByID"},
                  {u"Core_Logging.Filter.F.AddId", u"1400000001"},
                  {u"Core_Logging.Appender.R", u"ZKConditionalAppender"},
                  {u"Core_Logging.Appender.R.Filter", u"F"},
                  {u"Core_Logging.Appender.R.Appender", u"A, B"},
                  {u"Core_Logging.Appender.R.DefaultAllow", u"no"}});
    EXPECT_TRUE(c.result);
    auto* router = dynamic_cast<ZKLG::ZKConditionalAppender*>(c.Appender(u"R"));
    ASSERT_NE(router, nullptr);
    EXPECT_NE(dynamic_cast<ZKLG::Condition::FilterByID*>(router->GetFilter()), nullptr);
    EXPECT_EQ(router->GetAppender(true), c.Appender(u"A"));
    EXPECT_EQ(router->GetAppender(false), c.Appender(u"B"));
    EXPECT_FALSE(c.Repository()->HasAppender(u"F"));  // a condition is known only to the run
}

TEST(ConfigureLoggingFromProperties, AConditionReplacedByAnotherIsNoLongerAnObjectOfTheRun) {
    // "Filter" and "SetFilter" both call SetFilter: the second deletes the condition the first
    // gave, so later keys that name it find no object.
    Configured c({{u"Core_Logging.Appender.R", u"ZKConditionalAppender"}, {u"Core_Logging.Appender.R.Filter", u"F"},
                  {u"Core_Logging.Appender.R.SetFilter", u"G"}, {u"Core_Logging.Appender.S", u"ZKConditionalAppender"},
                  {u"Core_Logging.Appender.S.Filter", u"F"}, {u"Core_Logging.Filter.F", u"FilterByID"},
                  {u"Core_Logging.Filter.F.AddId", u"1400000001"}, {u"Core_Logging.Filter.G", u"FilterByID"}});
    // Two keys name F after it was deleted, S.Filter and F.AddId, and each finds no object.
    // Without dropping F from the run's objects they would work on a deleted condition.
    EXPECT_FALSE(c.result);
    std::vector<bool> filtered;
    for (const zk_wchar* name : {u"R", u"S"}) {
        auto* router = dynamic_cast<ZKLG::ZKConditionalAppender*>(c.Appender(name));
        ASSERT_NE(router, nullptr);
        filtered.push_back(router->GetFilter() != nullptr);
    }
    // R holds G, the condition set last; S was left without one.
    EXPECT_EQ(filtered, (std::vector<bool>{true, false}));
}

// An appender that the repository deletes at activation.
class RefusingAppender : public ZKTest::CaptureAppender {
public:
    using ZKTest::CaptureAppender::CaptureAppender;
    // Everything else is inherited, so an event that did reach this appender would show up in the
    // capture log.
    bool Activate(ZKKR::ZKAllocator*) override { return false; }
};

TEST(ConfigureLoggingFromProperties, AConditionalAppenderForgetsATargetThatRefusedActivation) {
    ZKTest::LoggingSession session;
    ZKLG::ZKCategoryRepository* repository = session.Repository();
    ZKTest::CaptureLog log;
    // Allocated from the repository's own allocator because the repository takes the appender over
    // and deletes it itself.
    ASSERT_TRUE(repository->AddAppender(new (repository->GetAllocator()) RefusingAppender(&log, u"N")));
    ASSERT_TRUE(repository->AddAppender(new (repository->GetAllocator()) ZKTest::CaptureAppender(&log, u"K")));
    ZKSY::SettingsTable table(GetSystemHeapAllocator());
    // N and K name the repository's appenders; the router sends ERROR to N, the rest to K.
    for (const auto& p : Properties{{u"Core_Logging.Appender.N", u"-"}, {u"Core_Logging.Appender.K", u"-"},
                                    {u"Core_Logging.Appender.R", u"ZKConditionalAppender"},
                                    {u"Core_Logging.Appender.R.Filter", u"F"}, {u"Core_Logging.Appender.R.Appender", u"N K"},
                                    {u"Core_Logging.Filter.F", u"FilterByID"}, {u"Core_Logging.Filter.F.AddId", u"1400000001"},
                                    {u"Core_Logging.Logger.Net", u"R TERMINATE"}})
        table.Set(p.first.c_str(), p.second.c_str());
    // The value "-" is no class, yet the run succeeds: both names are taken, so the existing
    // appenders are reused. N refuses its activation within this run, which does not count as a
    // failure either.
    EXPECT_TRUE(ZKLG::ConfigureLoggingFromProperties(&table, GetSystemHeapAllocator()));
    EXPECT_FALSE(repository->HasAppender(u"N"));
    auto* router = dynamic_cast<ZKLG::ZKConditionalAppender*>(repository->GetAppender(u"R"));
    ASSERT_NE(router, nullptr);
    // The router was given N before N was deleted. It has to clear that target, or the ERROR event
    // below would be sent to a deleted appender.
    EXPECT_EQ(router->GetAppender(true), nullptr);
    EXPECT_EQ(router->GetAppender(false), repository->GetAppender(u"K"));
    ZKLG::ZKCategoryHandle handle = {u"Net", nullptr, 0, 0};
    // ERROR matches the condition and goes to the cleared target, so it is lost rather than
    // rerouted to K. INFO does not match and arrives at K.
    ZKLG::LogError(handle, u"dropped");
    ZKLG::LogInfo(handle, u"kept");
    const std::vector<ZKTest::CapturedEvent> events = log.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, u"kept");
}

TEST(ConfigureLoggingFromProperties, AConfiguredFileAppenderWritesTheCategorysEvents) {
    // Declared before the configuration, so the session with its open file appender is gone by the
    // time the folder is destroyed.
    ZKTest::DiskTestFolder folder;
    const std::u16string path = folder.WideNative("game.log");
    Configured c({{u"Core_Logging.Appender.F", u"ZKFileAppender"},
                  {u"Core_Logging.Appender.F.FilePath", path},
                  {u"Core_Logging.Appender.F.Layout", u"P"},
                  {u"Core_Logging.Layout.P", u"ZKPatternLayout"},
                  {u"Core_Logging.Layout.P.Pattern", u"%P %c %m%n"},
                  {u"Core_Logging.Layout.P.CharacterSet", u"utf8"},
                  {u"Core_Logging.Logger.Belko", u"INFO F TERMINATE"}});
    EXPECT_TRUE(c.result);
    // "Belko.Client" does not exist as a category, so the handle resolves to "Belko" and uses its
    // level and file. The pattern's %c still prints the full name from the handle.
    ZKLG::ZKCategoryHandle handle = {u"Belko.Client", nullptr, 0, 0};
    ZKLG::LogInfo(handle, u"connected %d", 3);
    ZKLG::LogDebug(handle, u"filtered");
    // Read while the session is still open, so the line must be in the file when LogInfo returns.
    // DEBUG, 200000001, is below the category's INFO, 1000000001, and leaves no second line.
    EXPECT_EQ(folder.Read("game.log"), "INFO Belko.Client connected 3\n");
}

// An object that cannot be created or a setter without an object makes the run report false. A
// name already in use does not, and neither do malformed logger values or keys of an unknown kind,
// which are passed over.
TEST(ConfigureLoggingFromProperties, OnlyTheFirstTwoPassesDecideTheResult) {
    const struct {
        const char* what;
        Properties properties;
        bool result;
    } cases[] = {
        {"an unknown class", {{u"Core_Logging.Appender.X", u"NoSuchAppender"}}, false},
        {"a reflected class outside the logging vocabulary", {{u"Core_Logging.Appender.X", u"ZKForegroundStrategy"}}, false},
        {"a setter of an object never created", {{u"Core_Logging.Appender.Y.Channel", u"1"}}, false},
        {"a taken appender name is reused",
         {{u"Core_Logging.Appender.X", u"ZKConsoleAppender"}, {u"Core_Logging.Layout.X", u"ZKSimpleLayout"}}, true},
        {"logger problems never count",
         {{u"Core_Logging.Logger", u"ERROR"}, {u"Core_Logging.Logger.Net", u"(( , nobody"}, {u"Core_Logging.Other", u"x"}},
         true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        Configured c(t.properties);
        EXPECT_EQ(c.result, t.result);
    }
    Configured c(Properties{{u"Core_Logging.Appender.X", u"ZKForegroundStrategy"}});
    // The class exists and could be instantiated by name elsewhere, so besides the false result it
    // matters that nothing was registered under X.
    EXPECT_FALSE(c.Repository()->HasAppender(u"X"));
}

TEST(ConfigureLoggingFromProperties, DisabledLoggingConfiguresNothing) {
    ZKTest::LoggingSession session;
    ZKSY::SettingsTable table(GetSystemHeapAllocator());
    table.Set(u"Core_Logging.Appender.Out", u"ZKStdOutAppender");
    // Logging is off just for the run itself. The session's repository stays in place and can be
    // asked afterwards whether the otherwise valid key had an effect.
    ZKLG::SetLogManagerEnabled(false);
    EXPECT_FALSE(ZKLG::ConfigureLoggingFromProperties(&table, GetSystemHeapAllocator()));
    ZKLG::SetLogManagerEnabled(true);
    EXPECT_FALSE(session.Repository()->HasAppender(u"Out"));
}

// Being known to reflection is not enough to be configurable: a class or setter must also belong
// to the vocabulary. That keeps a property table from creating arbitrary classes or calling
// arbitrary methods.
TEST(ConfigureLoggingFromProperties, TheVocabularyIsThatOfTheLoggingClasses) {
    ZKTest::LoggingSession session;
    const struct {
        const char* name;
        const char* base;
    } classes[] = {
        {"ZKWriterAppender", "ZKAppender"},      {"ZKStdOutAppender", "ZKAppender"},
        {"ZKFileAppender", "ZKAppender"},        {"ZKConditionalAppender", "ZKAppender"},
        {"ZKConsoleAppender", "ZKAppender"},     {"ZKSimpleLayout", "ZKLayout"},
        {"ZKPatternLayout", "ZKLayout"},         {"FilterByID", "ZKLogCondition"},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ZKLG::IsConfigurableClass(c.name));
        // The vocabulary goes by name, so a listed class must also be found in the registry, or a
        // table naming it could not create it. The base decides whether the object can serve as
        // appender, layout or condition.
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(c.name);
        ASSERT_NE(cls, nullptr);
        ASSERT_NE(cls->GetBaseClass(), nullptr);
        EXPECT_STREQ(cls->GetBaseClass()->GetName(), c.base);
    }
    EXPECT_FALSE(ZKLG::IsConfigurableClass("ZKHierarchy"));
    EXPECT_TRUE(ZKLG::IsConfigurableSetter("ZKNetworkAppender", "SetServerAddr"));
    // SetLevel and GetChannel are real methods, so these refusals come from the vocabulary and not
    // from a missing method.
    EXPECT_FALSE(ZKLG::IsConfigurableSetter("ZKCategory", "SetLevel"));
    EXPECT_FALSE(ZKLG::IsConfigurableSetter("ZKConsoleAppender", "GetChannel"));
}

}  // namespace ZKLoggingConfigurationTest
