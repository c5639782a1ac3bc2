// The title operator's connection watch over a front-end manager whose common operator records
// the system message window it is asked to open, and its lifecycle with and without its binder.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/FloWriter.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeBindResourceFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/Layout/FrontEndLayoutModule.h"
#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"
#include "Title/Source/Game/FrontEnd/Title/FeOperatorTitle.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitle.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FeTitleOperatorTest {

// Records each request instead of showing a window, and lets a test play the player's part by
// writing state directly. The operator under test polls GetSystemMessageState, so the fields are
// public on purpose.
class SystemMessageCommon : public FeCommonTest::FakeCommonOperator {
public:
    void OpenSystemMessageWindow(const FeCommonSelectRequest& request) override {
        opened.push_back(request);
        // 2 stands for an open window here: a value the operator must treat as neither idle nor
        // closed, so the flow keeps waiting until a test sets kClosed.
        state = 2;
    }
    zk_int32 GetSystemMessageState() const override { return state; }
    void CloseSystemMessageWindow() override { state = FeWindowState::kClosed; }
    std::vector<FeCommonSelectRequest> opened;
    zk_int32 state = FeWindowState::kIdle;
};

// Gives the manager a common operator and nothing for the other slots. The object comes from the
// manager's allocator, and common is a plain pointer for the tests to look through; the factory
// does not free it.
class Factory : public FeOperatorFactory {
public:
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager&) override {
        if (slot != FeOperatorSlot::kCommon) return nullptr;
        return common = FeOperatorAllocation::New<SystemMessageCommon>(allocator);
    }
    SystemMessageCommon* common = nullptr;
};

// The scripted network answers the operator polls. The defaults describe a healthy connection, so
// a test that changes nothing must see no message.
class Connection : public NetTitleConnection {
public:
    bool IsGameServerLoggedIn() const override { return loggedIn; }
    bool IsMatchmakingOnline() const override { return matchmaking; }
    bool IsNetworkAvailable() const override { return network; }
    zk_int32 GetDisconnectReason() const override { return reason; }
    bool loggedIn = true;
    bool matchmaking = true;
    bool network = true;
    zk_int32 reason = 0;
};

// An empty main state: the flow runs, the forced sub-state waits in the flow.
FeMainStateBase* MakeEmptyMainState(ZKKR::ZKAllocator* allocator, zk_int32, zk_uint32) {
    return FeStateNew<FeMainStateBase>(allocator);
}

class FeTitleOperator : public ::testing::Test {
protected:
    static constexpr zk_size_t kMenuHeapSize = 0x400000;
    // The order matters: the menu heap needs its buffer, the manager needs the heap, and the
    // factory must be set before the resident operators are made, because the tests reach the
    // message window through factory.common.
    FeTitleOperator() : m_block(std::make_unique<unsigned char[]>(kMenuHeapSize)) {
        m_menuHeap.CreateOnBuffer(m_block.get(), kMenuHeapSize, "Menu");
        manager.SetOperatorFactory(&factory);
        manager.Initialize(&m_menuHeap, nullptr);
        manager.CreateResidentOperators();
        NetSetTitleConnection(&connection);
    }
    // Tears down from the user to the provider. The operator goes first because it was built on
    // the manager, then the context. The global connection pointer is cleared before the
    // connection member dies, and the manager finishes before the heap it was given is released.
    ~FeTitleOperator() override {
        op.reset();
        FeTitleContext::Destroy(GetFeDynamicAllocator());
        NetSetTitleConnection(nullptr);
        manager.Finalize();
        m_menuHeap.Release();
    }
    // The operator running its flow over a context without scenes, the watch armed.
    FeTitleContext& StartRunning() {
        // No resource manager is passed, so nothing can be loaded. Calling BuildFrom and
        // EnterRunning directly skips the loading, waiting and fading states that the load fixture
        // further down goes through.
        op = std::make_unique<FeOperatorTitle>(manager, nullptr, &MakeEmptyMainState);
        op->BuildFrom(nullptr);
        FeTitleContext* context = FeTitleContext::Create(nullptr, 0, 0, GetFeDynamicAllocator());
        op->EnterRunning();
        // Bit 0x4 is one of the bits that arm the watch. The update after it does the arming, so a
        // caller that changes the connection afterwards has its values seen from the next update
        // on.
        context->networkErrorBits = 0x4;
        op->Update(0.0f);
        return *context;
    }

    std::unique_ptr<unsigned char[]> m_block;
    RegularHeapMemory m_menuHeap{26};
    Factory factory;
    Connection connection;
    FeManager manager;
    std::unique_ptr<FeOperatorTitle> op;
};

// Follows one loss from detection to the return of the flow. The update that sees the reason only
// sets the pending message; kMessageDelayFrames - 1 further updates stay silent and the next one
// opens the window. With the fifteen frames of the test's name that is 14 silent updates, then the
// window on the 15th.
TEST_F(FeTitleOperator, EachLossReasonShowsItsMessageFifteenFramesAfterItIsSeen) {
    struct Case {
        zk_int32 reason;
        zk_int32 message;
    };
    // Codes 1 to 5 have a message each. Code -7 gets the same 910004 as code 6, so a value outside
    // the known range still shows a message instead of being dropped.
    for (const Case c : {Case{1, 910003}, Case{2, 910002}, Case{3, 910001}, Case{4, 910005}, Case{5, 900005},
                         Case{6, 910004}, Case{-7, 910004}}) {
        SCOPED_TRACE(c.reason);
        FeTitleContext& context = StartRunning();
        ASSERT_TRUE(op->IsWatchArmed());
        connection.reason = c.reason;
        op->Update(0.0f);
        EXPECT_EQ(op->GetPendingMessage(), c.message);
        for (zk_int32 frame = 1; frame < FeOperatorTitle::kMessageDelayFrames; ++frame) op->Update(0.0f);
        EXPECT_TRUE(factory.common->opened.empty());
        op->Update(0.0f);
        ASSERT_EQ(factory.common->opened.size(), 1u);
        const FeCommonSelectRequest& request = factory.common->opened.back();
        EXPECT_EQ(request.message.category, 24);
        EXPECT_EQ(request.message.id, c.message);
        EXPECT_EQ(request.option1.id, 204);
        // Opening the window uses up the loss: the error bits are cleared, the watch is disarmed
        // and the pending message returns to -1. Were one of these left over, the same loss could
        // be reported again after the window closes.
        EXPECT_EQ(op->GetState(), FeOperatorTitle::kStateMessage);
        EXPECT_EQ(context.networkErrorBits, 0u);
        EXPECT_FALSE(op->IsWatchArmed());
        EXPECT_EQ(op->GetPendingMessage(), -1);

        // Open: the flow waits; closed: the flow is forced back to 21 and the return byte is set.
        op->Update(0.0f);
        // -1 means that no sub-state is forced, so the flow has not been moved while the window is
        // still up.
        EXPECT_EQ(op->GetFlow()->GetForcedSubState(), -1);
        factory.common->state = FeWindowState::kClosed;
        op->Update(0.0f);
        EXPECT_EQ(op->GetState(), FeOperatorTitle::kStateRunning);
        EXPECT_EQ(op->GetFlow()->GetForcedSubState(), FeOperatorTitle::kReturnSubState);
        EXPECT_EQ(context.returned, 1);
        // The common operator belongs to the fixture and lives through the whole loop, so its
        // record and state are put back by hand. Without the clear, the next case would find two
        // requests where it expects one.
        factory.common->opened.clear();
        factory.common->state = FeWindowState::kIdle;
        connection.reason = 0;
        // The operator is dropped before its context, the same order as in the fixture's
        // destructor, and StartRunning makes both anew for the next case.
        op.reset();
        FeTitleContext::Destroy(GetFeDynamicAllocator());
    }
}

// While logged out, the operator works out the loss from the connection's state. Offline
// matchmaking gives the message of reason 2 and a lost network that of reason 1. With both up and
// reason 0 there is nothing to report, so the pending message stays -1 even though the login is
// gone.
TEST_F(FeTitleOperator, LoggedOutStatesGiveTheirOwnReasons) {
    struct Case {
        bool matchmaking;
        bool network;
        zk_int32 reason;
        zk_int32 message;
    };
    // Offline matchmaking wins over a lost network; with both up the disconnect reason counts.
    for (const Case c : {Case{false, false, 0, 910002}, Case{true, false, 0, 910003}, Case{true, true, 3, 910001},
                         Case{true, true, 0, -1}}) {
        StartRunning();
        // All four answers are written in each pass because the connection is shared by the cases.
        // The arming update inside StartRunning still runs with the values of the case before.
        connection.loggedIn = false;
        connection.matchmaking = c.matchmaking;
        connection.network = c.network;
        connection.reason = c.reason;
        op->Update(0.0f);
        EXPECT_EQ(op->GetPendingMessage(), c.message) << c.matchmaking << c.network << c.reason;
        op.reset();
        FeTitleContext::Destroy(GetFeDynamicAllocator());
    }
}

// Bit 0x20 is set together with a real disconnect reason, so an armed watch would have something
// to report. Twenty updates are longer than the message delay, which makes the empty record
// meaningful. Bit 0x10 then arms the watch in a single update.
TEST_F(FeTitleOperator, TheWatchArmsOnlyOnTheNetworkErrorBits) {
    op = std::make_unique<FeOperatorTitle>(manager, nullptr, &MakeEmptyMainState);
    op->BuildFrom(nullptr);
    FeTitleContext& context = *FeTitleContext::Create(nullptr, 0, 0, GetFeDynamicAllocator());
    op->EnterRunning();
    context.networkErrorBits = 0x20;
    connection.reason = 1;
    for (zk_int32 frame = 0; frame < 20; ++frame) op->Update(0.0f);
    EXPECT_FALSE(op->IsWatchArmed());
    EXPECT_TRUE(factory.common->opened.empty());
    context.networkErrorBits = 0x10;
    op->Update(0.0f);
    EXPECT_TRUE(op->IsWatchArmed());
}

// Forty updates are well past the message delay, so a counter that ran without a reason would have
// opened a window by now.
TEST_F(FeTitleOperator, NoReasonWhileLoggedInKeepsTheWatchArmedAndSilent) {
    StartRunning();
    for (zk_int32 frame = 0; frame < 40; ++frame) op->Update(0.0f);
    EXPECT_TRUE(op->IsWatchArmed());
    EXPECT_EQ(op->GetPendingMessage(), -1);
    EXPECT_TRUE(factory.common->opened.empty());
}

// The finish byte is a one-time request: the update that ends the title also sets it back to 0, so
// it cannot end a later title that shares the context.
TEST_F(FeTitleOperator, TheFinishByteEndsTheTitle) {
    FeTitleContext& context = StartRunning();
    context.finish = 1;
    op->Update(0.0f);
    EXPECT_TRUE(op->IsFinished());
    EXPECT_EQ(context.finish, 0);
}

// With no resource manager, Load has no binder to wait for and the operator stays in its loading
// state. No context exists either, and the top layer is then 0, not the minimum of 1 that holds
// once there is a context.
TEST_F(FeTitleOperator, WithoutABinderNothingIsBuiltAndLoadingNeverEnds) {
    op = std::make_unique<FeOperatorTitle>(manager, nullptr, &MakeEmptyMainState);
    op->Load();
    op->Setup();
    for (zk_int32 frame = 0; frame < 5; ++frame) op->Update(0.0f);
    EXPECT_EQ(op->GetState(), FeOperatorTitle::kStateLoading);
    EXPECT_EQ(op->GetFlow(), nullptr);
    EXPECT_EQ(FeTitleContext::Get(), nullptr);
    EXPECT_FALSE(op->IsFinished());
    EXPECT_EQ(op->GetTopLayer(false), 0);
}

// The layer is read from the context's scenes, so the operator needs neither a build nor a flow
// here. Passing true leaves out scenes on kTopmostLayer: with layers 7 and kTopmostLayer the
// answers are 7 for true and kTopmostLayer for false.
TEST_F(FeTitleOperator, TopLayerIsTheLargestSceneLayerAndAtLeastOne) {
    FeTitleContext* context = FeTitleContext::Create(nullptr, 0, 0, GetFeDynamicAllocator());
    ASSERT_NE(context, nullptr);
    op = std::make_unique<FeOperatorTitle>(manager, nullptr, &MakeEmptyMainState);
    EXPECT_EQ(op->GetTopLayer(false), 1);
    context->scenes[12]->SetLayer(7);
    context->scenes[13]->SetLayer(FeSceneBase::kTopmostLayer);
    EXPECT_EQ(op->GetTopLayer(true), 7);
    EXPECT_EQ(op->GetTopLayer(false), FeSceneBase::kTopmostLayer);
}

}  // namespace FeTitleOperatorTest

// ---- Loading through a resource manager

namespace FeTitleOperatorTest {

// Runs the real loading path on a resource manager, with file contents handed over by the test.
// Members are destroyed in reverse order, so the manager and resources go before the layout system
// and the heaps, which are declared first for that reason.
class FeTitleOperatorLoad : public ::testing::Test {
protected:
    // The lookups go by runtime class, so the reflection, framework and layout modules are
    // registered once before the first test of the suite.
    static void SetUpTestSuite() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitleFrontEndLayoutModule();
    }
    ~FeTitleOperatorLoad() override { NetSetTitleConnection(nullptr); }
    template <class T>
    ResourceObject* Find(const zk_wchar* path) const {
        return resources.Find(path, ::ZKRF::GetRuntimeClassOf<T>());
    }
    // The title binder's one layout (scenes 0 and 1), delivered as read.
    void DeliverBinder(ResourceObject* object) {
        // The bytes are kept in a member, so the buffer lives as long as the fixture and not just
        // for this call. The load state is set by hand because no loader runs in the test, and
        // only after the read has succeeded.
        const std::vector<zk_uint8> layout = ZKTest::WriteFloFile(FeHudSceneTest::LayoutBuilder().Build({}));
        bytes = ZKTest::WriteFrontEndBindBinder({{"menu\\title.flo", layout}});
        auto* binder = static_cast<FeBindResourceFileResourceObject*>(object);
        ASSERT_TRUE(binder->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        binder->SetLoadState(kResourceLoadLoaded);
    }

    FeJobTest::FeDynamicHeapFixture heaps;
    FeLayoutTestSupport::SystemOnHeap layouts;
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    ZKTest::Bytes bytes;
    FeManager manager;
};

// Load asks for two resources, and the operator builds nothing until both are marked loaded. From
// then on each update moves one state ahead: loading, waiting for operators, fading in, running.
TEST_F(FeTitleOperatorLoad, BuildsOnceBothResourcesLoadedThenFadesInAndRunsTheFlow) {
    auto op = std::make_unique<FeOperatorTitle>(manager, &resources, &MakeEmptyMainState);
    op->Load();
    EXPECT_EQ(op->GetState(), FeOperatorTitle::kStateLoading);
    ResourceObject* binder = op->GetTitleBinder();
    ResourceObject* table = op->GetMovieText();
    ASSERT_NE(binder, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Find<FeBindResourceFileResourceObject>(u"menu:/17.febnd.dcx"), binder);
    EXPECT_EQ(Find<ParamFileResourceObject>(u"param:/MovieTextParam.param"), table);

    // One of the two is not enough.
    DeliverBinder(binder);
    for (zk_int32 frame = 0; frame < 3; ++frame) op->Update(0.0f);
    EXPECT_EQ(op->GetState(), FeOperatorTitle::kStateLoading);
    EXPECT_EQ(FeTitleContext::Get(), nullptr);

    // The movie text needs no content for this step: its load state alone completes the pair, and
    // the next update builds the context, the scenes and the flow together.
    table->SetLoadState(kResourceLoadLoaded);
    op->Update(0.0f);
    EXPECT_EQ(op->GetState(), FeOperatorTitle::kStateWaitOperators);
    FeTitleContext* context = FeTitleContext::Get();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->titleScene, nullptr);
    EXPECT_TRUE(context->titleScene->IsAttached());
    // Index 0 and kTitleSceneIndex refer to one scene object, so code that walks the array meets
    // the title scene twice.
    EXPECT_EQ(context->scenes[0], context->scenes[FeTitleContext::kTitleSceneIndex]);
    EXPECT_NE(context->scenes[5], nullptr);
    EXPECT_EQ(context->scenes[5], context->userPolicyScene);
    EXPECT_EQ(context->scenes[6], context->dataListScene);
    EXPECT_NE(context->dataListScene, nullptr);
    EXPECT_NE(context->scenes[12], nullptr);
    EXPECT_NE(context->scenes[13], nullptr);
    EXPECT_GE(context->text.capacity(), FeTitleContext::kTextCapacity);
    EXPECT_NE(op->GetFlow(), nullptr);
    EXPECT_TRUE(IsFeTitleActive());

    op->Update(0.0f);
    EXPECT_EQ(op->GetState(), FeOperatorTitle::kStateFadingIn);
    op->Update(0.0f);
    EXPECT_EQ(op->GetState(), FeOperatorTitle::kStateRunning);
    EXPECT_NE(op->GetFlow()->GetMainState(), nullptr);

    // Dropping the operator must undo all it set up: the context, the title's active state and its
    // hold on the movie text. The final lookup finds nothing, which shows that no other reference
    // kept the resource.
    op.reset();
    EXPECT_EQ(FeTitleContext::Get(), nullptr);
    EXPECT_FALSE(IsFeTitleActive());
    EXPECT_EQ(Find<ParamFileResourceObject>(u"param:/MovieTextParam.param"), nullptr);
}

}  // namespace FeTitleOperatorTest
