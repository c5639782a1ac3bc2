/*
 * Exercises the category tree behind a repository: how dotted names resolve, how cached lookups
 * are dropped, when the configuration generation moves, and how an event climbs from a category
 * through its ancestors' appenders. Fixture opens a logging session, takes its repository and
 * attaches capture appenders that record into one shared log, so a test counts records to learn
 * which categories wrote. Events are made by hand and go straight into CallAppenders, starting at
 * the category given as processor. Appenders built here come from the log manager's allocator, and
 * one that the repository refuses stays with the test, which deletes it.
 */
#include "ClassLibrary/Logging/ZKHierarchy.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Logging/ZKCategory.h"
#include "ClassLibrary/Logging/ZKConsoleAppender.h"
#include "ClassLibrary/Logging/ZKLoggingObjects.h"
#include "ClassLibrary/Logging/ZKSimpleLayout.h"
#include "Fixtures/LoggingCapture.h"
#include "Fixtures/TraceCapture.h"
#include "Fixtures/WideText.h"

namespace ZKHierarchyTest {

using ZKLG::ZKCategory;
using ZKLG::ZKLogLevel;
using ZKTest::Text;

// Null turns into the text <null>, so a failed lookup shows up as a readable mismatch instead of a
// crash.
std::u16string NameOf(ZKCategory* category) { return category != nullptr ? Text(category->GetName()) : u"<null>"; }

// A hierarchy of the session's manager with capture appenders attached by the test.
struct Fixture {
    // Has to stay ahead of repository, which is initialised from it in declaration order.
    ZKTest::LoggingSession session;
    ZKLG::ZKCategoryRepository* repository = session.Repository();
    ZKTest::CaptureLog log;

    // A capture appender registered under the name and attached to the category.
    ZKTest::CaptureAppender* Attach(ZKCategory* category, const zk_wchar* name) {
        // Allocated from the manager because the repository may delete a registered appender
        // itself, as the activation test shows.
        auto* appender = new (ZKLG::GetLogManager()->GetAllocator()) ZKTest::CaptureAppender(&log, name);
        // A refused name is recorded as a failure, but the appender is still attached and
        // returned. ASSERT_TRUE would not compile here, since the function returns a value.
        EXPECT_TRUE(repository->AddAppender(appender));
        category->AddAppender(appender);
        return appender;
    }
    // Dispatches one hand-made event handled by the category.
    void Dispatch(ZKCategory* processor, zk_int32 level) {
        // The walk starts at processor. The text "Evt" is just the category name printed in the
        // output and need not match the processor's name.
        ZKLG::ZKLoggingEvent* event = ZKTest::MakeTestEvent(level, u"Evt", u"m", processor);
        repository->CallAppenders(event);
        // The caller still owns the event after the dispatch and has to release it.
        ZKLG::DestroyLoggingEvent(event);
    }
};

TEST(ZKHierarchy, NamesResolveToTheDeepestCategoryOnTheirPath) {
    Fixture f;
    ZKCategory* root = f.repository->GetRootCategory();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Text(root->GetName()), u"");
    // No category has been created yet, so the search finds nothing deeper than the root. Empty
    // and null names end there too instead of failing.
    EXPECT_EQ(f.repository->GetCategory(u"Belko.Client"), root);
    EXPECT_EQ(f.repository->GetCategory(u""), root);
    EXPECT_EQ(f.repository->GetCategory(nullptr), root);

    // The same lookup text changes its answer as the tree grows: first the root, then "Belko" as
    // the nearest ancestor, and finally the exact category once it exists.
    ZKCategory* belko = f.repository->CreateCategory(u"Belko");
    EXPECT_EQ(NameOf(f.repository->GetCategory(u"Belko.Client")), u"Belko");
    ZKCategory* client = f.repository->CreateCategory(u"Belko.Client");
    EXPECT_EQ(NameOf(f.repository->GetCategory(u"Belko.Client")), u"Belko.Client");
    EXPECT_EQ(f.repository->GetCategory(u"Belko.Client.Deeper"), client);
    EXPECT_EQ(f.repository->CreateCategory(u"Belko"), belko);  // exists: the same one
}

TEST(ZKHierarchy, ADoubledDotCreatesTheLevelsButTheLookupStopsAtTheFirstLevel) {
    Fixture f;
    // Creation passes over the empty part between the two dots, so the result is named
    // "Belko.Client" and the lookup with a single dot finds it.
    ZKCategory* made = f.repository->CreateCategory(u"Belko..Client");
    EXPECT_EQ(NameOf(made), u"Belko.Client");
    EXPECT_TRUE(f.repository->HasCategory(u"Belko"));  // an intermediate level, no category
    EXPECT_EQ(f.repository->GetCategory(u"Belko.Client"), made);
    // Lookup does not pass over the empty part. It stops after "Belko" and returns the deepest
    // category met so far: the root while "Belko" is a bare level, and belko itself once
    // CreateCategory has filled that level.
    EXPECT_EQ(f.repository->GetCategory(u"Belko..Client"), f.repository->GetRootCategory());
    ZKCategory* belko = f.repository->CreateCategory(u"Belko");
    EXPECT_EQ(f.repository->GetCategory(u"Belko..Client"), belko);
    // HasCategory does not fall back to an ancestor the way GetCategory does, so an unknown name
    // is simply absent.
    EXPECT_FALSE(f.repository->HasCategory(u"Other"));
}

TEST(ZKHierarchy, CreatingACategoryDropsCachedNamesThatBeginWithIt) {
    Fixture f;
    auto& hierarchy = static_cast<ZKLG::ZKHierarchy&>(*f.repository);
    // Cache entries are told apart by the address of the text. Named arrays give each name one
    // fixed address, whereas a literal repeated in the code need not share its address with the
    // first.
    static const zk_wchar client[] = u"Belko.Client";
    static const zk_wchar extra[] = u"BelkoExtra";
    static const zk_wchar other[] = u"Other";
    ZKCategory* root = f.repository->GetRootCategory();
    for (const zk_wchar* name : {client, extra, other}) EXPECT_EQ(f.repository->GetCategoryCached(name), root);
    EXPECT_EQ(hierarchy.GetCacheSize(), 3u);

    // A plain prefix test: "BelkoExtra" goes too, only "Other" stays.
    ZKCategory* belko = f.repository->CreateCategory(u"Belko");
    EXPECT_EQ(hierarchy.GetCacheSize(), 1u);
    // A cached root would be wrong here, because "Belko" now lies on the path of "Belko.Client".
    // That is why creation has to drop the entry.
    EXPECT_EQ(f.repository->GetCategoryCached(client), belko);
    EXPECT_EQ(f.repository->GetCategoryCached(extra), root);

    // The same text at another address is another entry.
    const std::u16string copy(client);
    EXPECT_EQ(f.repository->GetCategoryCached(copy.c_str()), belko);
    // One entry survived the creation, the lookups of client and extra put two back, and the copy
    // adds its own: 1 + 2 + 1 = 4.
    EXPECT_EQ(hierarchy.GetCacheSize(), 4u);

    // An entry left behind by the removal would still hand out the removed category, so the next
    // lookup has to resolve again and reach the root.
    f.repository->RemoveCategory(u"Belko");
    EXPECT_EQ(f.repository->GetCategoryCached(client), root);
}

TEST(ZKHierarchy, TheGenerationMovesOnStructureAndLevelButNotOnTerminating) {
    Fixture f;
    ZKCategory* category = f.repository->CreateCategory(u"Gen");
    // The generation is compared for change, not for a step of one, so an operation is free to
    // move it more than once.
    zk_uint32 g = ZKLG::GetConfigurationGeneration();
    category->SetTerminating(true);
    EXPECT_EQ(ZKLG::GetConfigurationGeneration(), g);
    category->SetLevel(ZKLogLevel::WARN);
    EXPECT_NE(ZKLG::GetConfigurationGeneration(), g);
    g = ZKLG::GetConfigurationGeneration();
    f.repository->CreateCategory(u"Gen.Child");
    EXPECT_NE(ZKLG::GetConfigurationGeneration(), g);
    g = ZKLG::GetConfigurationGeneration();
    f.repository->RemoveCategory(u"Gen.Child");
    EXPECT_NE(ZKLG::GetConfigurationGeneration(), g);
    EXPECT_TRUE(f.repository->HasCategory(u"Gen.Child"));  // the node stays

    // A repository of its own, with no category in it, moves it when built and when destroyed.
    g = ZKLG::GetConfigurationGeneration();
    // The counter belongs to the library, not to one repository, so building or destroying an
    // unrelated hierarchy is visible here as well.
    auto* other = new (ZKLG::GetLogManager()->GetAllocator()) ZKLG::ZKHierarchy();
    EXPECT_NE(ZKLG::GetConfigurationGeneration(), g);
    g = ZKLG::GetConfigurationGeneration();
    ZKLG::DeleteLoggingObject(other);
    EXPECT_NE(ZKLG::GetConfigurationGeneration(), g);
}

TEST(ZKHierarchy, DispatchWalksUpToTheFirstTerminatingCategory) {
    // Chain: root <- A <- A.B <- A.B.C; each with its own capture appender.
    Fixture f;
    ZKCategory* root = f.repository->GetRootCategory();
    // The session's root starts with a console appender. Without this removal the root would have
    // two appenders, one of them not counted by the log.
    root->RemoveAllAppenders();
    ZKCategory* a = f.repository->CreateCategory(u"A");
    ZKCategory* b = f.repository->CreateCategory(u"A.B");
    ZKCategory* c = f.repository->CreateCategory(u"A.B.C");
    f.Attach(root, u"root");
    f.Attach(a, u"a");
    f.Attach(b, u"b");
    f.Attach(c, u"c");

    struct Case {
        const char* what;
        // Only C and B vary. A and the root keep their starting levels, which admit INFO, as the
        // first case shows.
        zk_int32 cLevel, bLevel;
        bool bTerminating;
        zk_int32 eventLevel;
        size_t writes;  // how many of the four capture appenders wrote
    };
    // Each category on the path checks the event against its own level. An INFO event with C at
    // WARN is refused by C but written by B, A and the root, giving 3. With B terminating, C and B
    // write and the walk ends, giving 2. With B also raised to ERROR, B refuses and still ends the
    // walk, which leaves C alone, giving 1.
    const Case cases[] = {
        {"everyone admits, nothing terminates", ZKLogLevel::DEBUG, ZKLogLevel::DEBUG, false, ZKLogLevel::INFO, 4},
        {"a stricter child refuses, the ancestors still write", ZKLogLevel::WARN, ZKLogLevel::DEBUG, false,
         ZKLogLevel::INFO, 3},
        {"a silenced child writes nothing, the ancestors do", ZKLogLevel::NEVER, ZKLogLevel::DEBUG, false,
         ZKLogLevel::FATAL, 3},
        {"a negative level silences too", -7, ZKLogLevel::DEBUG, false, ZKLogLevel::FATAL, 3},
        {"a terminating parent stops the walk after itself", ZKLogLevel::DEBUG, ZKLogLevel::DEBUG, true,
         ZKLogLevel::INFO, 2},
        {"a terminating parent that refused still stops the walk", ZKLogLevel::DEBUG, ZKLogLevel::ERROR, true,
         ZKLogLevel::INFO, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The chain is shared by the cases, so both levels and the terminating flag are set anew
        // for each one. A setting left over from an earlier case would change the count.
        c->SetLevel(k.cLevel);
        b->SetLevel(k.bLevel);
        b->SetTerminating(k.bTerminating);
        // The event enters at C, so B, A and the root can be reached only by climbing.
        f.Dispatch(c, k.eventLevel);
        // Take also empties the log. Otherwise the records of earlier cases would add to this
        // count.
        EXPECT_EQ(f.log.Take().size(), k.writes);
    }
}

TEST(ZKHierarchy, ATerminatingCategoryWithoutAppendersWritesToTheConsoleAppender) {
    Fixture f;
    ZKTest::TraceCapture trace;
    ZKCategory* quiet = f.repository->CreateCategory(u"Quiet");
    ZKCategory* root = f.repository->GetRootCategory();
    root->RemoveAllAppenders();
    // The root now has a capture appender in place of its console appender, so text in the trace
    // can come only from the fallback of the terminating category.
    f.Attach(root, u"root");

    // Not terminating, no appenders: passes the event on, writes nothing itself.
    f.Dispatch(quiet, ZKLogLevel::ERROR);
    EXPECT_EQ(f.log.Take().size(), 1u);
    EXPECT_EQ(ZKTest::TraceCapture::Text(), "");

    quiet->SetTerminating(true);
    // The walk now ends at quiet, so the root's appender gets nothing. Having no appender of its
    // own, quiet hands the event to the default console appender.
    f.Dispatch(quiet, ZKLogLevel::ERROR);
    EXPECT_EQ(f.log.Take().size(), 0u);
    EXPECT_EQ(ZKTest::TraceCapture::Text(), "[ERROR]  Evt [thread:0x10] m \n");

    quiet->SetLevel(ZKLogLevel::FATAL);  // refuses: nothing, and the walk still stops
    f.Dispatch(quiet, ZKLogLevel::ERROR);
    EXPECT_EQ(f.log.Take().size(), 0u);
    // The trace keeps what it has collected, so the unchanged text means that the refused event
    // added nothing.
    EXPECT_EQ(ZKTest::TraceCapture::Text(), "[ERROR]  Evt [thread:0x10] m \n");
}

TEST(ZKHierarchy, AnEventWhoseCategoryIsGoneIsDropped) {
    Fixture f;
    ZKCategory* gone = f.repository->CreateCategory(u"Gone");
    // The event takes its processor before the category is removed. FATAL makes sure that a strict
    // level is not the reason for the event being dropped.
    ZKLG::ZKLoggingEvent* event = ZKTest::MakeTestEvent(ZKLogLevel::FATAL, u"Gone", u"late", gone);
    f.repository->RemoveCategory(u"Gone");
    // With a listener on the root, an event rerouted there would be recorded. The count of zero
    // therefore shows a drop and not a fallback.
    f.Attach(f.repository->GetRootCategory(), u"root");
    f.repository->CallAppenders(event);
    ZKLG::DestroyLoggingEvent(event);
    EXPECT_EQ(f.log.Count(), 0u);
}

TEST(ZKHierarchy, AppendersAndLayoutsAreFoundByNameWithTheDefaultsForUnknownNames) {
    Fixture f;
    ZKLG::ZKAppender* console = f.repository->GetAppender(nullptr);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<ZKLG::ZKConsoleAppender>());
    EXPECT_EQ(f.repository->GetAppender(u"nobody"), console);
    EXPECT_FALSE(f.repository->HasAppender(u"nobody"));
    ZKLG::ZKLayout* simple = f.repository->GetLayout(u"nothing");
    EXPECT_EQ(simple->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<ZKLG::ZKSimpleLayout>());
    EXPECT_EQ(f.repository->GetLayout(nullptr), simple);

    // Attaching by an unknown name attaches the console appender.
    ZKCategory* category = f.repository->CreateCategory(u"ByName");
    // The name is resolved with the same fallback as GetAppender, so a misspelt name still yields
    // a working appender and raises no error.
    category->AddAppender(u"nobody");
    EXPECT_TRUE(category->HasAppender(console));

    // A taken name is refused; the first stays registered.
    ZKTest::CaptureAppender* first = f.Attach(category, u"twin");
    auto* second = new (ZKLG::GetLogManager()->GetAllocator()) ZKTest::CaptureAppender(&f.log, u"twin");
    EXPECT_FALSE(f.repository->AddAppender(second));
    EXPECT_EQ(f.repository->GetAppender(u"twin"), first);
    // Refusal does not pass ownership to the repository, so the test has to delete this one.
    ZKLG::DeleteLoggingObject(second);
}

TEST(ZKHierarchy, CreateByClassNameRegistersOrReturnsTheExistingObject) {
    Fixture f;
    ZKLG::ZKLayout* pattern = f.repository->CreateLayout("ZKPatternLayout", u"pat");
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(Text(pattern->GetName()), u"pat");
    EXPECT_TRUE(f.repository->HasLayout(u"pat"));
    // The name is checked first: "pat" is taken, so the existing pattern layout comes back
    // although another class was asked for.
    EXPECT_EQ(f.repository->CreateLayout("ZKSimpleLayout", u"pat"), pattern);
    EXPECT_EQ(f.repository->CreateLayout("ZKForegroundStrategy", u"x"), nullptr);  // not a layout
    EXPECT_EQ(f.repository->CreateLayout("NoSuchLayout", u"x"), nullptr);
    EXPECT_EQ(f.repository->CreateLayout(nullptr, u"x"), nullptr);

    ZKLG::ZKAppender* console = f.repository->CreateAppender("ZKConsoleAppender", u"con");
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(f.repository->GetAppender(u"con"), console);
    // The new object is registered under its own name and does not replace the default console
    // appender returned for null.
    EXPECT_NE(f.repository->GetAppender(nullptr), console);
    EXPECT_EQ(f.repository->CreateAppender("ZKSimpleLayout", u"y"), nullptr);
}

// Refuses activation, so the repository deletes it.
class RefusingAppender : public ZKTest::CaptureAppender {
public:
    using ZKTest::CaptureAppender::CaptureAppender;
    bool Activate(ZKKR::ZKAllocator*) override { return false; }
};

TEST(ZKHierarchy, AnAppenderThatRefusesActivationIsDeletedAndDetached) {
    Fixture f;
    ZKTest::TraceCapture trace;
    ZKCategory* category = f.repository->CreateCategory(u"Act");
    f.Attach(category, u"keeps");
    // Registration succeeds because it does not ask the appender to activate. The refusal takes
    // effect at ActivateAppenders.
    auto* refusing = new (ZKLG::GetLogManager()->GetAllocator()) RefusingAppender(&f.log, u"refuses");
    ASSERT_TRUE(f.repository->AddAppender(refusing));
    category->AddAppender(refusing);
    // From here on refusing points to a deleted object, so the checks below go by name and by
    // count and do not touch the pointer.
    f.repository->ActivateAppenders();
    EXPECT_TRUE(f.repository->HasAppender(u"keeps"));
    EXPECT_FALSE(f.repository->HasAppender(u"refuses"));
    EXPECT_EQ(category->GetAppenderCount(), 1u);
    // If the category still held the deleted appender, this dispatch would call into freed memory.
    f.Dispatch(category, ZKLogLevel::INFO);
    EXPECT_EQ(f.log.Count(), 1u);  // "keeps" only (the root's console appender writes to the trace)
}

TEST(ZKHierarchy, TheUserValueStartsAtFour) {
    Fixture f;
    EXPECT_EQ(f.repository->GetUserValue(), 4);
    // A negative value is stored as given, neither clamped nor refused.
    f.repository->SetUserValue(-3);
    EXPECT_EQ(f.repository->GetUserValue(), -3);
}

}  // namespace ZKHierarchyTest
