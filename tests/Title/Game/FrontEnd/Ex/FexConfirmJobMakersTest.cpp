// The confirmation makers menus use: the window each asks for (options, cursor, frame variant, time
// limit, text) and what the notices report whatever the player answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexConfirmJobMakers.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"

namespace FexConfirmJobMakersTest {

using namespace FrontendEx;
using FeMenuTest::kFrame;
using JobPointer = ZKUT::ZKReferencePointer<FeJob>;

// Each test builds a fresh Fixture, whose host window runs the job under test and whose fake
// common operator records the request the job sends. Order matters within a test: Run makes the
// job modal and updates once, one more Frame passes, and Answer writes the reply into the fake and
// updates again. The table test checks the recorded request, while the other test checks the
// result the job ends with.
class Owner : public FeGroupBase {};
class Host : public FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
};

struct Fixture {
    Fixture() {
        texts.Set(0, 100, u"OK");
        texts.Set(0, 101, u"Back");
        texts.Set(0, 200, u"Yes");
        texts.Set(0, 201, u"No");
        texts.Set(3, 7, u"Sure?");
        host.SetWindowOwner(&owner);
        host.SetFrontEndManager(&front.manager);
        owner.Open();
    }
    // Drops the modal job while the host, owner and fake still exist, because members are
    // destroyed only after this body has run.
    ~Fixture() { host.ClearModalJob(); }
    void Frame() {
        owner.Update(kFrame, FeMenuInput());
        host.Update(kFrame, FeMenuInput());
    }
    void Run(const JobPointer& job) {
        host.SetModalJob(job);
        Frame();
    }
    // Result and closed state are both in place before the update, so a job that sees the window
    // closed can read the reply in the same frame.
    void Answer(zk_int32 result) {
        common->result = result;
        common->selectState = FeWindowState::kClosed;
        Frame();
    }
    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    // Initialised from front, so front must stay declared above it.
    FeCommonTest::FakeCommonOperator* common = front.Common();
    Owner owner;
    Host host;
};

// Null becomes a visible marker, since building a string from a null pointer is undefined.
// Returning a copy makes the checks compare characters and not addresses.
std::u16string Text(const zk_wchar* text) { return text != nullptr ? text : u"<none>"; }

TEST(FexConfirmJobMakers, EachMakerAsksWithItsStyleFrameAndTimeLimit) {
    const FeTextId sure{3, 7};
    struct Case {
        const char* what;
        std::function<JobPointer(FexMenuWindow*)> make;
        zk_int32 options;
        // Tells which option pair was asked for: the fixture stores Yes under 0, 200 and OK under
        // 0, 100.
        std::u16string first;
        // A value of -1, as in both notice rows, means the cursor is not checked.
        zk_int32 cursor;
        zk_int32 frame;
        zk_uint8 timed;
        std::u16string message;
    };
    const Case cases[] = {
        {"style 0", [&](FexMenuWindow* h) { return MakeConfirmJobStyle0(h, sure); }, 2, u"Yes", 0, 1, 0, u"Sure?"},
        {"style 0 timed", [&](FexMenuWindow* h) { return MakeConfirmJobStyle0Timed(h, sure, 4.0f); }, 2, u"Yes", 0, 1, 1,
         u"Sure?"},
        {"style 0 text", [](FexMenuWindow* h) { return MakeConfirmJobStyle0Text(h, u"Go?"); }, 2, u"Yes", 0, 1, 0, u"Go?"},
        {"style 1", [&](FexMenuWindow* h) { return MakeConfirmJobStyle1(h, sure); }, 2, u"OK", 1, 0, 0, u"Sure?"},
        {"notice", [&](FexMenuWindow* h) { return MakeNoticeJob(h, sure); }, 1, u"OK", -1, 1, 0, u"Sure?"},
        {"fail notice", [](FexMenuWindow* h) { return MakeFailNoticeJob(h, u"Lost"); }, 1, u"OK", -1, 1, 0, u"Lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        JobPointer job = c.make(&f.host);
        ASSERT_TRUE(job);
        f.Run(job);
        // Stops the case here if nothing was sent, because the next line indexes the first
        // request.
        ASSERT_EQ(f.common->requests.size(), 1u);
        const FeCommonSelectRequest& sent = f.common->requests[0];
        EXPECT_EQ(sent.optionCount, c.options);
        EXPECT_EQ(Text(sent.option1Text), c.first);
        if (c.cursor >= 0) EXPECT_EQ(sent.initialCursor, c.cursor);
        EXPECT_EQ(sent.frameVariant, c.frame);
        EXPECT_EQ(sent.timed, c.timed);
        if (c.timed != 0) EXPECT_EQ(sent.timeSeconds, 4.0f);
        EXPECT_EQ(Text(sent.messageText), c.message);
        f.Frame();
        f.Answer(5);
    }
}

TEST(FexConfirmJobMakers, ANoticeNeverFailsItsChainAndAFailNoticeAlwaysDoes) {
    // Two different replies must give the same result, which shows that the outcome does not
    // depend on the answer.
    for (zk_int32 answer : {1, 5}) {
        SCOPED_TRACE(answer);
        Fixture f;
        JobPointer notice = MakeNoticeJob(&f.host, FeTextId{3, 7});
        f.Run(notice);
        f.Frame();
        f.Answer(answer);
        EXPECT_EQ(notice->GetResult(), FeJob::kFinished);
    }
    for (zk_int32 answer : {1, 5}) {
        SCOPED_TRACE(answer);
        Fixture f;
        JobPointer failing = MakeFailNoticeJob(&f.host, u"Lost");
        f.Run(failing);
        f.Frame();
        f.Answer(answer);
        EXPECT_EQ(failing->GetResult(), FeJob::kFailed);
    }
}

}  // namespace FexConfirmJobMakersTest
