/*
 * Exercises the support code beneath the protobuf runtime: shutdown callbacks, mutexes, the
 * allocator holder and the text output settings. Much of this is process-wide state, so a test
 * must leave it usable for the next one, or do its damage in a child process.
 */
#include "Belko/common/src/Protobuf/ProtobufGlue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Belko/common/src/Protobuf/ToStringSettings.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "Fixtures/PanicText.h"

namespace ProtobufGlueTest {

using google_custom_ns::protobuf::internal::AllocatorHolder;
using KWProtobufExtension::ToStringGlobalSettings;
using KWProtobufExtension::ToStringSettings;
using ZKTest::PanicText;

// At namespace scope because the registered lambdas capture nothing and so can reach only static
// storage.
std::vector<int> g_order;

TEST(ProtobufGlue, ShutdownRunsTheRegisteredFunctionsLatestFirstOnce) {
    g_order.clear();
    ASSERT_TRUE(google_custom_ns::protobuf::OnShutdown([] { g_order.push_back(1); }));
    // With the 1 registered first and twenty 2s after it, running latest first gives twenty 2s and
    // then the 1, which is why the last element is checked.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(google_custom_ns::protobuf::OnShutdown([] { g_order.push_back(2); }));
    google_custom_ns::protobuf::ShutdownProtobufLibrary();
    ASSERT_EQ(g_order.size(), 21u);
    EXPECT_EQ(g_order.back(), 1);
    // The first call used up the registrations, so a second one runs nothing and the count stays
    // at 21.
    google_custom_ns::protobuf::ShutdownProtobufLibrary();
    EXPECT_EQ(g_order.size(), 21u);
}

TEST(ProtobufGlue, MutexLocksAndUnlocks) {
    google_custom_ns::protobuf::internal::Mutex mutex;
    ASSERT_TRUE(mutex.IsCreated());
    mutex.Lock();
    mutex.Unlock();
    // The fatal checks' mutex exists from start-up on.
    ZKKR::ZKPlainLightMutex* check = google_custom_ns::protobuf::internal::GetCheckMutex();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->Lock(ZKKR::kSyncInfinite), 0);
    EXPECT_EQ(check->Unlock(), 0);
}

TEST(ProtobufGlue, HolderAnswersTheSystemHeapUntilSetAndBothSingletonsReportDeadReferences) {
    AllocatorHolder* holder = AllocatorHolder::GetInstance();
    EXPECT_EQ(GetProtobufAllocator(), GetSystemHeapAllocator());
    holder->SetAllocator(ZKKR::GetFallbackHeap());
    EXPECT_EQ(GetProtobufAllocator(), ZKKR::GetFallbackHeap());
    // Null means that no allocator is set, so lookups go back to the system heap. This also undoes
    // the change for later tests.
    holder->SetAllocator(nullptr);
    EXPECT_EQ(GetProtobufAllocator(), GetSystemHeapAllocator());

    ToStringGlobalSettings* global = ToStringGlobalSettings::GetInstance();
    EXPECT_EQ(global->showTypeTags, 0);
    EXPECT_EQ(global->indent, 3);
    ToStringSettings own;
    EXPECT_EQ(&KWProtobufExtension::EffectiveSettings(own), global);
    // Default settings defer to the global ones, as the check above shows; clearing the flag makes
    // the object's own values count.
    own.useGlobal = 0;
    EXPECT_EQ(&KWProtobufExtension::EffectiveSettings(own), &own);

    // Destroyed in a child process: a thrown panic never returns to make them again, and the
    // other tests of the process still use them.
    EXPECT_EXIT(
        {
            AllocatorHolder::Destroy();
            ToStringGlobalSettings::Destroy();
            const bool dead = PanicText([] { AllocatorHolder::GetInstance(); }) == "Dead Reference Detected." &&
                              PanicText([] { ToStringGlobalSettings::GetInstance(); }) == "Dead Reference Detected.";
            std::_Exit(dead ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace ProtobufGlueTest
