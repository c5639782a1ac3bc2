// Signals from senders to handlers bound by reflected name: connecting, disconnecting, posting
// with coalescing and replacement, breadth-first delivery with its pass limit, and the cascade by
// which a handler receives the arguments (and the signal information) it can take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "GuiFramework/GUIInvoker0.h"
#include "GuiFramework/GUIInvoker1.h"
#include "GuiFramework/GUIInvoker2.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISignalRouter.h"
#include "GuiFramework/TGUIObjectPtr.h"

namespace {

using namespace GuiFramework;
using ZKTest::GuiTestReceiver;
typedef std::vector<std::string> Log;

// Connections and postings refer to these records by address, so they must live longer than the
// routers. The flags decide what happens when a posting of the same signal is still waiting.
GUISignal guiTestPlain = {"signalTestPlain", 0};
GUISignal guiTestCoalesced = {"signalTestCoalesced", kGUISignalCoalesce};
GUISignal guiTestReplaced = {"signalTestReplaced", kGUISignalReplace};

class GuiSignalRouterTest : public ::testing::Test {
public:
    // The objects are made in the body, after the member initialisers have read the block count,
    // so they have to be gone again when the destructor compares.
    GuiSignalRouterTest() {
        ZKTest::RegisterGuiTestReceivers();
        router = GUINew<GUISignalRouter>();
        // The sender gets no log. What is recorded in log therefore comes from the receiver alone.
        sender = GUINew<GuiTestReceiver>(nullptr);
        receiver = GUINew<GuiTestReceiver>(&log);
    }
    // Left to the member destructors, the two pointers would be released after the count is
    // compared. The router must go as well, because its postings and connections hold blocks of
    // their own, and a posting can keep a dead object allocated.
    ~GuiSignalRouterTest() override {
        sender.Reset();
        receiver.Reset();
        GUIDelete(router);
        EXPECT_EQ(heap.BlockCount(), blocksAtStart) << "every object, posting and connection freed";
    }

    // Handlers are looked up by name in the reflected class, and a name that is not there makes
    // Connect answer 0.
    static ZKRF::MethodOverloadSet* Method(const char* name) {
        return ZKRF::GetRuntimeClassOf<GuiTestReceiver>()->FindMethod(name);
    }
    // passInfo asks for the signal information to be offered to the handler, and userValue is the
    // number that comes back inside it.
    zk_int32 Connect(GUIObject* from, const GUISignal& signal, GuiTestReceiver* to, const char* handler,
                     zk_int32 passInfo = 0, zk_int32 userValue = 0) {
        return router->Connect(from, &signal, to, Method(handler), passInfo, userValue);
    }
    // Post takes over the record made here. The test keeps no pointer to it, and the final block
    // count shows that it is freed.
    void PostFloat(GUIObject* from, const GUISignal& signal, zk_float32 value) {
        router->Post(GUIPostedSignal::Make<GUIInvoker1<zk_float32>>(from, &signal, value));
    }
    void PostNothing(GUIObject* from, const GUISignal& signal) {
        router->Post(GUIPostedSignal::Make<GUIInvoker0>(from, &signal));
    }

    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    Log log;
    GUISignalRouter* router = nullptr;
    TGUIObjectPtr<GuiTestReceiver> sender;
    TGUIObjectPtr<GuiTestReceiver> receiver;
};

TEST_F(GuiSignalRouterTest, BucketIsTheLow32BitsOfTheSenderModulo31) {
    // 62 is twice 31, hence bucket 0. The second address has 33 in its low 32 bits, and 33 modulo
    // 31 is 2. Taking the whole 64-bit address would give 6.
    EXPECT_EQ(GUISignalRouter::BucketOf(reinterpret_cast<void*>(std::uintptr_t{62})), 0u);
    EXPECT_EQ(GUISignalRouter::BucketOf(reinterpret_cast<void*>(std::uintptr_t{0x100000000ull + 33})), 2u);
    Connect(sender.Get(), guiTestPlain, receiver.Get(), "OnNothing");
    EXPECT_EQ(router->GetBucket(GUISignalRouter::BucketOf(sender.Get())).size(), 1u);
}

TEST_F(GuiSignalRouterTest, ConnectRefusesNullsAndUnknownHandlersAndUpdatesDuplicates) {
    EXPECT_EQ(Connect(sender.Get(), guiTestPlain, receiver.Get(), "NoSuchHandler"), 0);
    EXPECT_EQ(router->Connect(nullptr, &guiTestPlain, receiver.Get(), Method("OnNothing"), 0, 0), 0);
    EXPECT_EQ(router->Connect(sender.Get(), nullptr, receiver.Get(), Method("OnNothing"), 0, 0), 0);
    EXPECT_EQ(router->Connect(sender.Get(), &guiTestPlain, nullptr, Method("OnNothing"), 0, 0), 0);

    EXPECT_EQ(Connect(sender.Get(), guiTestPlain, receiver.Get(), "OnInfo", 0, 5), 1);
    // The same sender, signal, receiver and handler count as one connection. Connecting again
    // succeeds but replaces the flag and the user value, so the delivery shows 9 and happens once.
    EXPECT_EQ(Connect(sender.Get(), guiTestPlain, receiver.Get(), "OnInfo", 1, 9), 1);
    EXPECT_EQ(router->GetConnectionCount(), 1u);
    PostNothing(sender.Get(), guiTestPlain);
    router->Deliver();
    EXPECT_EQ(log, (Log{"OnInfo(9)"}));
}

// A coalesced posting keeps the first record in its place in the queue, and later ones are dropped
// while it waits. So 1 arrives first, 2 and 3 are lost, and the plain postings come through
// unchanged.
TEST_F(GuiSignalRouterTest, CoalescedPostingsDeliverOncePlainOnesEveryTimeInOrder) {
    Connect(sender.Get(), guiTestCoalesced, receiver.Get(), "OnFloat");
    Connect(sender.Get(), guiTestPlain, receiver.Get(), "OnFloat");
    PostFloat(sender.Get(), guiTestCoalesced, 1);
    PostFloat(sender.Get(), guiTestPlain, 10);
    PostFloat(sender.Get(), guiTestCoalesced, 2);
    PostFloat(sender.Get(), guiTestPlain, 20);
    PostFloat(sender.Get(), guiTestCoalesced, 3);
    PostFloat(sender.Get(), guiTestPlain, 30);
    router->Deliver();
    EXPECT_EQ(log, (Log{"OnFloat(1)", "OnFloat(10)", "OnFloat(20)", "OnFloat(30)"}));
}

// Replacing is the opposite of coalescing: the waiting record is removed and the new one is
// appended. The value 2 therefore arrives after the plain 10, although the signal was first posted
// before it.
TEST_F(GuiSignalRouterTest, ReplacedPostingLeavesTheLaterOneAtTheEndOfTheQueue) {
    Connect(sender.Get(), guiTestReplaced, receiver.Get(), "OnFloat");
    Connect(sender.Get(), guiTestPlain, receiver.Get(), "OnFloat");
    PostFloat(sender.Get(), guiTestReplaced, 1);
    PostFloat(sender.Get(), guiTestPlain, 10);
    PostFloat(sender.Get(), guiTestReplaced, 2);
    ASSERT_EQ(router->GetPendingQueue().size(), 2u);
    EXPECT_EQ(router->GetPendingQueue()[1]->GetSignal(), &guiTestReplaced);
    router->Deliver();
    EXPECT_EQ(log, (Log{"OnFloat(10)", "OnFloat(2)"}));
}

TEST_F(GuiSignalRouterTest, NullRecordsAndRecordsWithoutInvokerAreIgnored) {
    Connect(sender.Get(), guiTestPlain, receiver.Get(), "OnNothing");
    router->Post(nullptr);
    // A record without an invoker carries nothing to call with. The router discards it, and the
    // fixture's block count would reveal it if it were kept.
    router->Post(GUINew<GUIPostedSignal>(sender.Get(), &guiTestPlain, nullptr));
    router->Deliver();
    EXPECT_TRUE(log.empty());
}

TEST_F(GuiSignalRouterTest, HandlerRepostingItsOwnSignalStopsAfter100Passes) {
    struct Context {
        GuiSignalRouterTest* test;
    } context{this};
    // The hook is a lambda without captures, so the fixture reaches it through the context
    // pointer.
    receiver->during = [](GuiTestReceiver&, void* c) {
        auto* test = static_cast<Context*>(c)->test;
        test->PostNothing(test->sender.Get(), guiTestPlain);
    };
    receiver->duringContext = &context;
    Connect(sender.Get(), guiTestPlain, receiver.Get(), "OnNothing");
    PostNothing(sender.Get(), guiTestPlain);
    router->Deliver();
    // Each pass delivers one posting, whose handler posts the next. Without the limit Deliver
    // would not return. What is still waiting after pass 100 is thrown away, as the empty queue
    // shows.
    EXPECT_EQ(log.size(), 100u);
    EXPECT_TRUE(router->GetPendingQueue().empty());
    // The context is a local of this test, so the hook is cleared before it goes out of scope.
    receiver->during = nullptr;
}

TEST_F(GuiSignalRouterTest, ConnectionMadeDuringAnEmissionWaitsForTheNextPosting) {
    Log lateLog;
    TGUIObjectPtr<GuiTestReceiver> late(GUINew<GuiTestReceiver>(&lateLog));
    struct Context {
        GuiSignalRouterTest* test;
        GuiTestReceiver* late;
    } context{this, late.Get()};
    receiver->during = [](GuiTestReceiver&, void* c) {
        auto* ctx = static_cast<Context*>(c);
        // The new connection goes to the sender and signal that are being delivered at this
        // moment, so the running emission must not pick it up. In the second round the same call
        // meets an existing connection and updates it, so the late receiver is still called once.
        ctx->test->Connect(ctx->test->sender.Get(), guiTestPlain, ctx->late, "OnNothing");
    };
    receiver->duringContext = &context;
    Connect(sender.Get(), guiTestPlain, receiver.Get(), "OnNothing");
    PostNothing(sender.Get(), guiTestPlain);
    router->Deliver();
    EXPECT_TRUE(lateLog.empty());
    PostNothing(sender.Get(), guiTestPlain);
    router->Deliver();
    EXPECT_EQ(lateLog, (Log{"OnNothing()"}));
    receiver->during = nullptr;
}

TEST_F(GuiSignalRouterTest, DeadSendersReachNobodyAndDeadReceiversArePurged) {
    TGUIObjectPtr<GuiTestReceiver> doomed(GUINew<GuiTestReceiver>(nullptr));
    Connect(doomed.Get(), guiTestPlain, receiver.Get(), "OnNothing");
    PostNothing(doomed.Get(), guiTestPlain);
    // The posting keeps the object's memory valid, so the router can look at the sender, find it
    // dead and call nobody.
    doomed.Reset();  // dies after posting, stays allocated in the posting
    router->Deliver();
    EXPECT_TRUE(log.empty());

    Log otherLog;
    TGUIObjectPtr<GuiTestReceiver> other(GUINew<GuiTestReceiver>(&otherLog));
    // The receiver that will die is connected first, so the test also shows that skipping it does
    // not stop the delivery to the next one.
    Connect(sender.Get(), guiTestPlain, other.Get(), "OnNothing");
    Connect(sender.Get(), guiTestPlain, receiver.Get(), "OnNothing");
    other.Reset();
    PostNothing(sender.Get(), guiTestPlain);
    router->Deliver();
    EXPECT_EQ(log, (Log{"OnNothing()"}));
    EXPECT_TRUE(otherLog.empty());
    // Delivery removes the connection whose receiver is dead, which leaves the live receiver's
    // connection in the bucket.
    EXPECT_EQ(router->GetBucket(GUISignalRouter::BucketOf(sender.Get())).size(), 1u);
}

TEST_F(GuiSignalRouterTest, DisconnectMatchesWildcardsAndNeedsAReceiver) {
    TGUIObjectPtr<GuiTestReceiver> second(GUINew<GuiTestReceiver>(nullptr));
    Connect(sender.Get(), guiTestPlain, receiver.Get(), "OnNothing");
    Connect(sender.Get(), guiTestCoalesced, receiver.Get(), "OnFloat");
    Connect(second.Get(), guiTestPlain, receiver.Get(), "OnNothing");
    Connect(sender.Get(), guiTestPlain, second.Get(), "OnNothing");
    // Null is a wildcard for the sender, the signal and the handler, but not for the receiver, so
    // this call is refused and removes nothing.
    EXPECT_FALSE(router->Disconnect(sender.Get(), nullptr, nullptr, nullptr));
    EXPECT_FALSE(router->Disconnect(sender.Get(), &guiTestReplaced, receiver.Get(), nullptr));
    // Any signal from this sender to this receiver matches, which removes the first two of the
    // four connections.
    EXPECT_TRUE(router->Disconnect(sender.Get(), nullptr, receiver.Get(), nullptr));
    EXPECT_EQ(router->GetConnectionCount(), 2u);
    // With any sender allowed, the connection from second is the one that matches. The connection
    // whose receiver is second stays.
    EXPECT_TRUE(router->Disconnect(nullptr, &guiTestPlain, receiver.Get(), Method("OnNothing")));
    EXPECT_EQ(router->GetConnectionCount(), 1u);
}

TEST_F(GuiSignalRouterTest, KillingTheNextReceiverInsideAHandlerSkipsIt) {
    Log otherLog;
    TGUIObjectPtr<GuiTestReceiver> other(GUINew<GuiTestReceiver>(&otherLog));
    struct Context {
        TGUIObjectPtr<GuiTestReceiver>* other;
    } context{&other};
    // Releases the other receiver while the router is in the middle of the same emission. It is
    // connected after this one, so its turn is still to come and the router must check again that
    // it is alive.
    receiver->during = [](GuiTestReceiver&, void* c) { static_cast<Context*>(c)->other->Reset(); };
    receiver->duringContext = &context;
    Connect(sender.Get(), guiTestPlain, receiver.Get(), "OnNothing");
    Connect(sender.Get(), guiTestPlain, other.Get(), "OnNothing");
    PostNothing(sender.Get(), guiTestPlain);
    router->Deliver();
    EXPECT_TRUE(otherLog.empty());
    receiver->during = nullptr;
}

// Which handler forms a posting reaches, with and without signal information.
struct GuiCascadeCase {
    const char* handler;
    int invoker;  // 0, 1 (float 0.5), 2 (two ints 3, 4), 3 (two rectangles)
    // When nonzero, the connection offers the signal information, followed by the arguments.
    zk_int32 passInfo;
    const char* expected;  // "" when the handler is not called
};

class GuiCascadeTest : public GuiSignalRouterTest, public ::testing::WithParamInterface<GuiCascadeCase> {};

TEST_P(GuiCascadeTest, OffersTheLongestFormTheHandlerTakes) {
    const GuiCascadeCase& c = GetParam();
    // The user value 7 reappears as the first number in the expected texts of the handlers that
    // take the information.
    ASSERT_EQ(Connect(sender.Get(), guiTestPlain, receiver.Get(), c.handler, c.passInfo, 7), 1);
    GUIPostedSignal* posting = nullptr;
    const TGUI_RECT<zk_int32> a{1, 2, 3, 4}, b{5, 6, 7, 8};
    switch (c.invoker) {
        case 0: posting = GUIPostedSignal::Make<GUIInvoker0>(sender.Get(), &guiTestPlain); break;
        case 1: posting = GUIPostedSignal::Make<GUIInvoker1<zk_float32>>(sender.Get(), &guiTestPlain, 0.5f); break;
        case 2: posting = GUIPostedSignal::Make<GUIInvoker2<zk_int32, zk_int32>>(sender.Get(), &guiTestPlain, 3, 4); break;
        default:
            posting = GUIPostedSignal::Make<GUIInvoker2<TGUI_RECT<zk_int32>, TGUI_RECT<zk_int32>>>(sender.Get(),
                                                                                                  &guiTestPlain, a, b);
    }
    router->Post(posting);
    router->Deliver();
    // An empty expected text means that no call was made. log.front() is evaluated only if the
    // check fails, and then the log has an entry.
    if (c.expected[0] == 0)
        EXPECT_TRUE(log.empty()) << log.front();
    else
        EXPECT_EQ(log, (Log{c.expected}));
    // The handlers that take the information carry "Info" in their names, so the text tells when
    // the sender should have been passed on.
    if (std::string(c.expected).find("Info") != std::string::npos) {
        EXPECT_EQ(receiver->lastSender, sender.Get());
    }
}

// Arguments are dropped from the end until a form fits: two ints reach OnInt as 3 and a handler
// without parameters as nothing. Types are not converted, so a float does not reach OnInt, and
// OnIntOrNothing falls back to its empty form. With passInfo set the argument forms without
// information are not tried, hence no call for OnTwoInts, but the empty form still is.
INSTANTIATE_TEST_SUITE_P(
    Forms, GuiCascadeTest,
    ::testing::Values(GuiCascadeCase{"OnFloat", 1, 0, "OnFloat(0.5)"},
                      GuiCascadeCase{"OnNothing", 1, 0, "OnNothing()"},
                      GuiCascadeCase{"OnInt", 1, 0, ""},
                      GuiCascadeCase{"OnIntOrNothing", 1, 0, "OnIntOrNothing()"},
                      GuiCascadeCase{"OnFloatOrNothing", 1, 0, "OnFloatOrNothing(0.5)"},
                      GuiCascadeCase{"OnInfoFloat", 1, 1, "OnInfoFloat(7,0.5)"},
                      GuiCascadeCase{"OnInfoFloat", 1, 0, ""},
                      GuiCascadeCase{"OnFloat", 1, 1, ""},
                      GuiCascadeCase{"OnInfo", 0, 1, "OnInfo(7)"},
                      GuiCascadeCase{"OnNothing", 0, 1, "OnNothing()"},
                      GuiCascadeCase{"OnInfo", 2, 1, "OnInfo(7)"},
                      GuiCascadeCase{"OnNothing", 2, 1, "OnNothing()"},
                      GuiCascadeCase{"OnTwoInts", 2, 1, ""},
                      GuiCascadeCase{"OnTwoInts", 2, 0, "OnTwoInts(3,4)"},
                      GuiCascadeCase{"OnInt", 2, 0, "OnInt(3)"},
                      GuiCascadeCase{"OnRects", 3, 0, "OnRects(1 2 3 4,5 6 7 8)"},
                      GuiCascadeCase{"OnRect", 3, 0, "OnRect(1 2 3 4)"},
                      GuiCascadeCase{"OnInfoRects", 3, 1, "OnInfoRects(7,1 2 3 4,5 6 7 8)"},
                      GuiCascadeCase{"OnSizes", 3, 0, ""}));

}  // namespace
