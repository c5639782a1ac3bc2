// The front-end binder proxy's path and its loads: the binder of layouts from its file (mode 0),
// from the memory resource registered under its path (mode 1), or only the memory resource; its
// copies, and the load job that ends once the layout at the proxy's index is there or cannot be.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/FloWriter.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Layout/FeBindResourceFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/Layout/FrontEndLayoutModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FexLayoutBndResourceProxyTest {

using FrontendEx::FexLayoutBndResourceProxy;

// The two digits are a minimum, not a width: 2 is padded to 02 while 123 keeps all three. Zero, a
// negative number and the five-digit 10000 are refused, and a refused number gives the caller
// false instead of a path.
TEST(FexLayoutBndResourceProxyTest, PathHoldsTheNumberInAtLeastTwoDigits) {
    const struct {
        zk_int32 number;
        const char16_t* path;
    } cases[] = {{2, u"menu:/02.febnd.dcx"}, {40, u"menu:/40.febnd.dcx"}, {123, u"menu:/123.febnd.dcx"},
                 {0, nullptr}, {-3, nullptr}, {10000, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        zk_wchar path[32] = {};
        const bool formatted = FexLayoutBndResourceProxy(c.number).FormatPath(path, 32);
        EXPECT_EQ(formatted, c.path != nullptr);
        // Compared as strings, since comparing the pointers would only compare addresses. The
        // check is skipped for the refused numbers because building a string from a null pointer
        // is undefined.
        if (c.path != nullptr) EXPECT_EQ(std::u16string(path), std::u16string(c.path));
    }
    // 18 characters and the terminator.
    zk_wchar tight[19];
    // The size passed in counts the terminator, so 18 is one short for this path. The call has to
    // refuse then, not hand back a cut path that would name another file.
    EXPECT_FALSE(FexLayoutBndResourceProxy(2).FormatPath(tight, 18));
    EXPECT_TRUE(FexLayoutBndResourceProxy(2).FormatPath(tight, 19));
}

// A null manager makes Load report false and leaves the proxy empty. Release must still be
// harmless afterwards, as a caller may release without knowing whether the load succeeded.
TEST(FexLayoutBndResourceProxyTest, WithoutResourcesNothingLoads) {
    FexLayoutBndResourceProxy proxy(2, FexLayoutBndResourceProxy::kModeMemoryOnly);
    EXPECT_FALSE(proxy.Load(nullptr));
    EXPECT_FALSE(proxy.IsReady());
    proxy.Release();
    EXPECT_EQ(proxy.GetMemoryResource(), nullptr);
}

// The manager here starts loads but nothing completes them, so a binder stays pending until a test
// calls Deliver or sets its load state by hand. That lets each test look at the proxy before,
// during and after a load.
class FexLayoutBndLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitleFrontEndLayoutModule();
    }
    // A binder of two layouts, delivered as its file's (decompressed) bytes.
    void Deliver(ResourceObject* object) {
        ZKTest::FloFileSpec spec;
        spec.groups.resize(1);
        spec.scenes = {{0, 0, 0, 0}};
        const std::vector<zk_uint8> layout = ZKTest::WriteFloFile(spec);
        // Kept in the fixture so that the buffer outlives this call. A second Deliver replaces it,
        // so a test that delivers repeatedly releases the earlier binder first.
        bytes = ZKTest::WriteFrontEndBindBinder({{"menu\\a.flo", layout}, {"menu\\b.flo", layout}});
        // The cast is unchecked: pass only the binder of a file-mode proxy, never that of a
        // memory-mode one, which is another class.
        auto* binder = static_cast<FeBindResourceFileResourceObject*>(object);
        // A failed ASSERT leaves only this helper, not the calling test. The binder is then never
        // marked loaded. Parsing comes before the state change so that a loaded binder already has
        // its layouts.
        ASSERT_TRUE(binder->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        binder->SetLoadState(kResourceLoadLoaded);
    }
    // The class is part of the lookup because a file binder, a memory binder and a memory resource
    // can all be registered under this same path. Null means that none of that class is there.
    ResourceObject* Registered(const ZKRF::ZKRuntimeClass* cls) const {
        return resources.Find(u"menu:/01.febnd.dcx", cls);
    }

    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    ZKTest::Bytes bytes;
};

TEST_F(FexLayoutBndLoadTest, AFileBinderIsSharedByNameHandsOutItsLayoutsOnceLoadedAndLeavesOnRelease) {
    FexLayoutBndResourceProxy proxy(1);
    FexLayoutBndResourceProxy other(1);
    ASSERT_TRUE(proxy.Load(&resources));
    ASSERT_TRUE(other.Load(&resources));
    ResourceObject* binder = proxy.GetBinderResource();
    ASSERT_NE(binder, nullptr);
    EXPECT_EQ(other.GetBinderResource(), binder);
    EXPECT_EQ(Registered(ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>()), binder);
    EXPECT_EQ(proxy.GetMemoryResource(), nullptr);
    // Loading again while it holds one asks for nothing new.
    EXPECT_TRUE(proxy.Load(&resources));
    EXPECT_EQ(proxy.GetBinderResource(), binder);
    EXPECT_FALSE(proxy.IsReady());
    EXPECT_EQ(proxy.GetLayout(0), nullptr);
    Deliver(binder);
    EXPECT_TRUE(proxy.IsReady());
    EXPECT_NE(proxy.GetLayout(0), nullptr);
    EXPECT_NE(proxy.GetLayout(1), nullptr);
    EXPECT_EQ(proxy.GetLayout(2), nullptr);
    // Both proxies hold the one binder, so both have to let go before it leaves the manager. After
    // that the local pointer must not be followed.
    other.Release();
    proxy.Release();
    EXPECT_EQ(proxy.GetBinderResource(), nullptr);
    EXPECT_EQ(Registered(ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>()), nullptr);
}

TEST_F(FexLayoutBndLoadTest, AMemoryBinderReadsTheMemoryResourceRegisteredUnderItsPath) {
    ResourceObjectRef source;
    source.Assign(resources.GetMemoryResourceObject(u"menu:/01.febnd.dcx", nullptr, 0));
    ASSERT_NE(source.Get(), nullptr);
    FexLayoutBndResourceProxy proxy(1, FexLayoutBndResourceProxy::kModeMemoryBinder);
    ASSERT_TRUE(proxy.Load(&resources));
    EXPECT_EQ(proxy.GetMemoryResource(), source.Get());
    auto* binder = static_cast<FeBindResourceMemoryResourceObject*>(proxy.GetBinderResource());
    ASSERT_NE(binder, nullptr);
    EXPECT_EQ(Registered(ZKRF::GetRuntimeClassOf<FeBindResourceMemoryResourceObject>()), binder);
    EXPECT_EQ(static_cast<ResourceObject*>(binder->GetSource()), source.Get());
    // The source reference still holds the memory resource here, so the null below shows that the
    // proxy dropped its own pointer, not that the resource is gone.
    proxy.Release();
    EXPECT_EQ(proxy.GetMemoryResource(), nullptr);
}

// Nothing is registered under the path beforehand, yet Load succeeds and the proxy gets a memory
// resource. Without a binder there is nothing to take a layout from.
TEST_F(FexLayoutBndLoadTest, AMemoryOnlyProxyHandsOutNoLayout) {
    FexLayoutBndResourceProxy proxy(1, FexLayoutBndResourceProxy::kModeMemoryOnly);
    ASSERT_TRUE(proxy.Load(&resources));
    EXPECT_EQ(proxy.GetBinderResource(), nullptr);
    ASSERT_NE(proxy.GetMemoryResource(), nullptr);
    EXPECT_EQ(proxy.GetLayout(0), nullptr);
    proxy.Release();
}

TEST_F(FexLayoutBndLoadTest, ACopyHoldsTheSameBinderAgain) {
    FexLayoutBndResourceProxy proxy(1, 1, FexLayoutBndResourceProxy::kModeFileBinder);
    ASSERT_TRUE(proxy.Load(&resources));
    ResourceObject* binder = proxy.GetBinderResource();
    // Uses are compared with this starting count, not with a fixed number, so the test doesn't
    // depend on who else holds the binder.
    const zk_uint32 uses = binder->GetUseCount();
    {
        FexLayoutBndResourceProxy copy(proxy);
        EXPECT_EQ(copy.GetBinderResource(), binder);
        EXPECT_EQ(copy.GetLayoutIndex(), 1);
        EXPECT_EQ(binder->GetUseCount(), uses + 1);
        // Delivered after the copy was made: both proxies point at one binder, so the copy sees
        // the layouts without loading anything itself.
        Deliver(binder);
        EXPECT_NE(copy.GetLayout(), nullptr);
        // As a dynamic scene's layout source, the layout at its index.
        FrontendEx::FexLayoutResourceProxy& source = copy;
        EXPECT_EQ(source.GetLayout(), copy.GetLayout(1u));
    }
    // Leaving the block gives the copy's use back through its destructor, with no call to Release.
    EXPECT_EQ(binder->GetUseCount(), uses);
    proxy.Release();
}

// A job made on the fallback heap, held for the test's length; Step gives its result after one step.
struct HeldJob {
    HeldJob(FexLayoutBndResourceProxy& proxy, AppResourceManagerBase* resources)
        : job(proxy.MakeLoadJob(resources, ZKKR::GetFallbackHeap())) {}
    FeJobResult Step(zk_float32 elapsed) {
        FeJobUpdateContext context;
        job->Update(elapsed, context);
        return job->GetResult();
    }
    ZKUT::ZKReferencePointer<FeJob> job;
};

TEST_F(FexLayoutBndLoadTest, TheLoadJobEndsWhenTheLayoutAtItsIndexIsThereOrCannotBe) {
    FexLayoutBndResourceProxy none(0);
    // Number 0 has no path, so no job is made at all; callers have to test the pointer before
    // stepping it.
    EXPECT_TRUE(none.MakeLoadJob(&resources, ZKKR::GetFallbackHeap()).IsEmpty());
    // Two layouts in the binder: an index past them, or a negative one, fails once it has loaded.
    const struct {
        zk_int32 index;
        zk_int32 result;
    } cases[] = {{0, FeJob::kFinished}, {1, FeJob::kFinished}, {2, FeJob::kFailed}, {-1, FeJob::kFailed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        FexLayoutBndResourceProxy proxy(1, c.index, FexLayoutBndResourceProxy::kModeFileBinder);
        HeldJob held(proxy, &resources);
        ASSERT_FALSE(held.job.IsEmpty());
        // The first step starts the load, which is why the binder exists only after it. The second
        // finds it still pending, and the one after Deliver decides by index: with two layouts, 0
        // and 1 finish while 2 and -1 fail at once instead of waiting out the time limit.
        EXPECT_EQ(held.Step(0.0333333351f), FeJob::kRunning);
        ASSERT_NE(proxy.GetBinderResource(), nullptr);
        EXPECT_EQ(held.Step(0.0333333351f), FeJob::kRunning);
        Deliver(proxy.GetBinderResource());
        EXPECT_EQ(held.Step(0.0333333351f), c.result);
        proxy.Release();
    }
}

TEST_F(FexLayoutBndLoadTest, TheLoadJobFailsOnAFailedLoadAndGivesUpOnOneThatNeverEnds) {
    FexLayoutBndResourceProxy failing(1, 0, FexLayoutBndResourceProxy::kModeFileBinder);
    HeldJob failed(failing, &resources);
    // Steps of zero seconds keep the time limit out of it, so the failure below can come only from
    // the binder's load state.
    EXPECT_EQ(failed.Step(0.0f), FeJob::kRunning);
    failing.GetBinderResource()->SetLoadState(kResourceLoadFailed);
    EXPECT_EQ(failed.Step(0.0f), FeJob::kFailed);
    failing.Release();

    // The default bound is a minute of frame time; a proxy may set its own.
    FexLayoutBndResourceProxy stuck(1, 0, FexLayoutBndResourceProxy::kModeFileBinder);
    EXPECT_EQ(stuck.GetLoadWaitSeconds(), 60.0f);
    HeldJob waiting(stuck, &resources);
    // Fifty-nine steps add up to 59 seconds and still run; the sixtieth reaches 60 and fails. The
    // limit is therefore met on reaching it, not on passing it, and the first step's time counts
    // too.
    for (int frame = 1; frame < 60; ++frame) ASSERT_EQ(waiting.Step(1.0f), FeJob::kRunning) << frame;
    EXPECT_EQ(waiting.Step(1.0f), FeJob::kFailed);
    stuck.Release();

    FexLayoutBndResourceProxy quick(1, 0, FexLayoutBndResourceProxy::kModeFileBinder);
    // Set before the job is made. The steps 0.5, 0.25 and 0.25 are exact in binary, so their sum
    // is exactly 1 and the third step fails without rounding playing a part.
    quick.SetLoadWaitSeconds(1.0f);
    HeldJob brief(quick, &resources);
    EXPECT_EQ(brief.Step(0.5f), FeJob::kRunning);
    EXPECT_EQ(brief.Step(0.25f), FeJob::kRunning);
    EXPECT_EQ(brief.Step(0.25f), FeJob::kFailed);
    quick.Release();
}

TEST_F(FexLayoutBndLoadTest, ALoadJobWaitsForAnEarlierLoadOfItsProxy) {
    // The HUD's proxy is loading already: the job takes the binder that load holds.
    FexLayoutBndResourceProxy proxy(1, 1, FexLayoutBndResourceProxy::kModeFileBinder);
    ASSERT_TRUE(proxy.Load(&resources));
    ResourceObject* binder = proxy.GetBinderResource();
    HeldJob held(proxy, &resources);
    EXPECT_EQ(held.Step(0.0f), FeJob::kRunning);
    EXPECT_EQ(proxy.GetBinderResource(), binder);
    Deliver(binder);
    EXPECT_EQ(held.Step(0.0f), FeJob::kFinished);
    // Stepping a finished job again leaves its result as it was.
    EXPECT_EQ(held.Step(0.0f), FeJob::kFinished);
    proxy.Release();
}

}  // namespace FexLayoutBndResourceProxyTest
