#include "ClassLibrary/Logging/ZKConditionalAppender.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKLogCondition.h"
#include "Fixtures/LoggingCapture.h"

namespace ZKConditionalAppenderTest {

using ZKLG::ZKLogLevel;
using ZKLG::Condition::FilterByID;

// A conditional appender over two capture appenders A and B.
struct Router {
    ZKTest::LoggingSession session;
    ZKTest::CaptureLog logA, logB;
    ZKTest::CaptureAppender a{&logA, u"A"}, b{&logB, u"B"};
    ZKLG::ZKConditionalAppender router;

    Router() { router.SetAppender(&a, &b); }
    // A filter on the log allocator, as configuration builds it; the router owns it.
    FilterByID* NewFilter() {
        FilterByID* filter = new (session.Repository()->GetAllocator()) FilterByID();
        router.SetFilter(filter);
        return filter;
    }
    // Where an event of the level went: "A", "B" or "" (dropped).
    std::string Route(zk_int32 level) {
        ZKLG::ZKLoggingEvent* event = ZKTest::MakeTestEvent(level, u"Net", u"m");
        router.DoAppend(event);
        ZKLG::DestroyLoggingEvent(event);
        std::string where;
        if (!logA.Take().empty()) where += "A";
        if (!logB.Take().empty()) where += "B";
        return where;
    }
    std::vector<std::string> Routes(std::initializer_list<zk_int32> levels) {
        std::vector<std::string> where;
        for (zk_int32 level : levels) where.push_back(Route(level));
        return where;
    }
};

const std::initializer_list<zk_int32> kLevels = {ZKLogLevel::DEBUG, ZKLogLevel::INFO, ZKLogLevel::WARN,
                                                 ZKLogLevel::ERROR, ZKLogLevel::FATAL};

TEST(ZKConditionalAppender, WithoutAConditionEveryEventIsDropped) {
    Router r;
    EXPECT_EQ(r.Routes(kLevels), (std::vector<std::string>(5, "")));
}

TEST(ZKConditionalAppender, FilterByIdRoutesBySetAndDefaultAllowance) {
    Router r;
    FilterByID* filter = r.NewFilter();
    filter->AddId(ZKLogLevel::ERROR);
    filter->AddId(ZKLogLevel::FATAL);
    EXPECT_EQ(r.Routes({ZKLogLevel::ERROR, ZKLogLevel::FATAL, ZKLogLevel::INFO}),
              (std::vector<std::string>{"A", "A", "B"}));
    r.router.SetDefaultAllow(false);
    EXPECT_EQ(r.Routes({ZKLogLevel::ERROR, ZKLogLevel::INFO}), (std::vector<std::string>{"B", "A"}));
    // A missing target drops what would go there.
    r.router.SetAppender(nullptr, &r.b);
    EXPECT_EQ(r.Routes({ZKLogLevel::ERROR, ZKLogLevel::INFO}), (std::vector<std::string>{"B", ""}));
    EXPECT_EQ(r.router.GetAppender(true), nullptr);
    EXPECT_EQ(r.router.GetAppender(false), &r.b);
}

TEST(ZKConditionalAppender, FilterByIdRangesAndSetModeSwitch) {
    Router r;
    FilterByID* filter = r.NewFilter();
    filter->SetLower(ZKLogLevel::WARN);
    EXPECT_EQ(r.Routes(kLevels), (std::vector<std::string>{"B", "B", "A", "A", "A"}));
    // AddId returns to set mode: only the listed level passes.
    filter->AddId(ZKLogLevel::DEBUG);
    EXPECT_EQ(r.Routes(kLevels), (std::vector<std::string>{"A", "B", "B", "B", "B"}));
    filter->RemoveId(ZKLogLevel::DEBUG);
    EXPECT_EQ(r.Route(ZKLogLevel::DEBUG), "B");
    // Bounds are inclusive and levels unsigned: -1 is above every upper bound.
    filter->SetUpper(ZKLogLevel::INFO);
    EXPECT_EQ(r.Routes({ZKLogLevel::INFO, ZKLogLevel::NOTICE, -1}), (std::vector<std::string>{"A", "B", "B"}));
    filter->ClearId();
    EXPECT_EQ(r.Route(ZKLogLevel::INFO), "A");  // still in range mode
}

TEST(ZKConditionalAppender, ANewFilterDeletesTheOldOne) {
    Router r;
    ZKKR::ZKAllocator* heap = r.session.Repository()->GetAllocator();
    const zk_uint32 before = heap->GetFreeSize();
    r.NewFilter()->AddId(ZKLogLevel::INFO);
    r.NewFilter();
    r.router.SetFilter(nullptr);
    EXPECT_EQ(r.router.GetFilter(), nullptr);
    EXPECT_EQ(heap->GetFreeSize(), before);
    EXPECT_EQ(r.Route(ZKLogLevel::INFO), "");
}

TEST(ZKConditionalAppender, SharedConditionsAndRoutesBackIntoItselfAreRefused) {
    Router r;
    FilterByID* filter = r.NewFilter();
    filter->SetLower(ZKLogLevel::WARN);
    // A second router may not take the first one's condition: it would be deleted twice.
    ZKLG::ZKConditionalAppender other;
    other.SetFilter(filter);
    EXPECT_EQ(other.GetFilter(), nullptr);
    // Two routers that lead into each other: the event comes back once and is dropped there.
    other.SetFilter(new (r.session.Repository()->GetAllocator()) FilterByID());  // refuses all: second target
    other.SetAppender(nullptr, &r.router);
    r.router.SetAppender(&r.a, &other);
    EXPECT_EQ(r.Route(ZKLogLevel::INFO), "");
    EXPECT_EQ(r.Route(ZKLogLevel::ERROR), "A");
}

}  // namespace ZKConditionalAppenderTest
