/*
 * Checks that the logging classes can be found, built and driven by name through the reflection
 * layer. Invoke is the common path for method calls: it looks up the overload set on the object's
 * runtime class, lets the caller fill the arguments and runs the overload that fits them.
 * Construction goes through CreateInstance with a context that carries the constructor's
 * arguments. The tests then read the result through the ordinary typed interface, so a call that
 * reports success but changes nothing still fails.
 */
#include "ClassLibrary/Logging/LoggingModule.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Reflection/MethodOverloadSet.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKForegroundStrategy.h"
#include "ClassLibrary/Logging/ZKLoggingObjects.h"
#include "ClassLibrary/Logging/ZKPatternLayout.h"
#include "ClassLibrary/Logging/ZKSimpleLayout.h"
#include "Fixtures/LoggingCapture.h"
#include "Fixtures/WideText.h"

namespace LoggingModuleTest {

using ZKLG::ZKLogLevel;

// Calls the named method on the object with the arguments the setter puts in the context.
template <class T, class Set>
bool Invoke(T* object, const char* method, Set&& set) {
    ZKRF::ZKRuntimeClass* cls = object->GetRuntimeClass();
    ZKRF::MethodOverloadSet* methods = cls->FindMethod(method);
    // False can mean an unknown method name as well as arguments that no overload accepts, so a
    // test that expects a refusal should use a name already shown to work.
    if (methods == nullptr) return false;
    // The context needs both the class and the object, and the arguments must be set before the
    // overload set is invoked, since they decide which overload runs.
    ZKRF::ZKMethodInvokeContext context({cls, object}, methods);
    set(context);
    return methods->Invoke(&context);
}

TEST(LoggingModule, ClassesAreRegisteredUnderTheirNamesWithTheirBases) {
    ZKTest::LoggingSession session;
    const struct {
        const char* name;
        const char* base;
    } cases[] = {
        {"ZKConsoleAppender", "ZKAppender"}, {"ZKSimpleLayout", "ZKLayout"},
        {"ZKPatternLayout", "ZKLayout"},     {"ZKHierarchy", "ZKCategoryRepository"},
        {"ZKAsyncPollingStrategy", "ZKLoggingStrategy"}, {"ZKPollingStrategy", "ZKLoggingStrategy"},
        {"ZKBackgroundStrategy", "ZKLoggingStrategy"},   {"ZKForegroundStrategy", "ZKLoggingStrategy"},
        {"ZKLoggingStrategy", nullptr},      {"ZKCategoryRepository", nullptr},
        {"ZKAppender", nullptr},             {"ZKLayout", nullptr},
        {"ZKCategory", nullptr},             {"ZKLogCondition", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(c.name);
        // This has to be an assertion that ends the test, because the pointer is dereferenced
        // below.
        ASSERT_NE(cls, nullptr);
        // Looking up the wide form of the name must lead to the very same class object, not to an
        // equal copy.
        EXPECT_EQ(ZKRF::FindRuntimeClassByName(ZKTest::Widen(c.name).c_str()), cls);
        if (c.base == nullptr)
            EXPECT_EQ(cls->GetBaseClass(), nullptr);
        else
            EXPECT_STREQ(cls->GetBaseClass()->GetName(), c.base);
    }
    // No reflected constructor for the hierarchy: the manager builds it directly.
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("ZKHierarchy")->CreateInstance(nullptr).object, nullptr);
}

TEST(LoggingModule, CategoryMethodsTakeALogLevelArgument) {
    ZKTest::LoggingSession session;
    ZKLG::ZKCategory* category = session.Repository()->CreateCategory(u"Reflected");
    // The generation is taken before the change and later compared for inequality, so the test
    // doesn't depend on how far one change moves it.
    const zk_uint32 before = ZKLG::GetConfigurationGeneration();
    // The level is wrapped in ZKLogLevel so that the argument carries the level type; a bare
    // integer is refused, as the last call of this test shows.
    EXPECT_TRUE(Invoke(category, "SetLevel", [](auto& c) { c.SetArgument(0, ZKLogLevel(ZKLogLevel::WARN)); }));
    EXPECT_EQ(category->GetLevel().GetValue(), ZKLogLevel::WARN);
    EXPECT_NE(ZKLG::GetConfigurationGeneration(), before);
    EXPECT_TRUE(Invoke(category, "SetTerminating", [](auto& c) { c.SetArgument(0, true); }));
    EXPECT_TRUE(category->IsTerminating());
    // A number is not a level: refused, nothing changes.
    EXPECT_FALSE(Invoke(category, "SetLevel", [](auto& c) { c.SetArgument(0, zk_int32(5)); }));
    EXPECT_EQ(category->GetLevel().GetValue(), ZKLogLevel::WARN);
}

TEST(LoggingModule, AppenderAndLayoutSettersWorkByName) {
    ZKTest::LoggingSession session;
    ZKLG::ZKAppender* appender = session.Repository()->CreateAppender("ZKConsoleAppender", u"con");
    ZKLG::ZKLayout* pattern = session.Repository()->CreateLayout("ZKPatternLayout", u"pat");
    ASSERT_NE(appender, nullptr);
    // Text picks the by-name overload, an untyped layout object the pointer overload.
    EXPECT_TRUE(Invoke(appender, "SetLayout", [](auto& c) { c.SetArgument(0, u"pat"); }));
    EXPECT_EQ(appender->GetLayout(), pattern);
    // A null name yields a layout without one having been created here, and the cast at the end of
    // this test relies on it being a ZKSimpleLayout.
    ZKLG::ZKLayout* simple = session.Repository()->GetLayout(nullptr);
    EXPECT_TRUE(Invoke(appender, "SetLayout",
                       [&](auto& c) { c.SetUntypedArgument(0, {simple->GetRuntimeClass(), simple}); }));
    EXPECT_EQ(appender->GetLayout(), simple);
    EXPECT_TRUE(Invoke(pattern, "SetCharacterSet", [](auto& c) { c.SetArgument(0, u"UTF8"); }));
    // Code 0 stands for UTF-8, the same value the network layout reports for it.
    EXPECT_EQ(pattern->GetCharacterSet(), 0);
    EXPECT_TRUE(Invoke(pattern, "SetPattern", [](auto& c) { c.SetArgument(0, u"%m"); }));
    EXPECT_EQ(ZKTest::Text(static_cast<ZKLG::ZKPatternLayout*>(pattern)->GetPattern()), u"%m");
    EXPECT_TRUE(Invoke(simple, "SetMessageEnabled", [](auto& c) { c.SetArgument(0, false); }));
    EXPECT_FALSE(static_cast<ZKLG::ZKSimpleLayout*>(simple)->IsMessageEnabled());
}

TEST(LoggingModule, StrategiesAndLayoutsAreBuiltByTheirConstructors) {
    ZKTest::LoggingSession session;
    // Both objects below are built on the log manager's allocator and handed back through
    // DeleteLoggingObject, not with a plain delete.
    ZKKR::ZKAllocator* heap = ZKLG::GetLogManager()->GetAllocator();
    {
        ZKRF::ZKRuntimeConstructionContext context(heap);
        context.SetArgument(0, zk_int32(7));
        ZKRF::ZKInstancePair pair = ZKRF::FindRuntimeClassByName("ZKForegroundStrategy")->CreateInstance(&context);
        // A missing constructor or one that doesn't match the arguments shows up as a null object,
        // so this check must come before the cast.
        ASSERT_NE(pair.object, nullptr);
        auto* strategy = static_cast<ZKLG::Strategy::ZKForegroundStrategy*>(pair.object);
        // The constructor accepts the integer 7, yet the reported capacity is 0: the argument does
        // not become a queue size for this strategy.
        EXPECT_EQ(strategy->GetQueueCapacity(), 0u);
        ZKLG::DeleteLoggingObject(strategy);
    }
    {
        ZKRF::ZKRuntimeConstructionContext context(heap);
        context.SetArgument(0, u"%c");
        ZKRF::ZKInstancePair pair = ZKRF::FindRuntimeClassByName("ZKPatternLayout")->CreateInstance(&context);
        ASSERT_NE(pair.object, nullptr);
        auto* layout = static_cast<ZKLG::ZKPatternLayout*>(pair.object);
        // Reading the pattern back shows that the text reached the constructor, as no setter has
        // been called.
        EXPECT_EQ(ZKTest::Text(layout->GetPattern()), u"%c");
        ZKLG::DeleteLoggingObject(layout);
    }
}

}  // namespace LoggingModuleTest
