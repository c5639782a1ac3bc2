/*
 * Checks how ZKRF panics on unusable sync objects, registers its runtime classes and fills signal
 * descriptors. The tests share no fixture, but registration changes a process-wide class table
 * that the second test walks from begin to end.
 */
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "Fixtures/PanicText.h"

namespace ZKStartupRegistrationTest {

using ZKTest::PanicText;

TEST(ZKStartupRegistration, WakeUpPanicsForAnUncreatedSyncObject) {
    // A bare ZKPlainMutex counts as uncreated; wrapped in ZKLifecycleAdapter, as below, it wakes
    // without a panic.
    ZKKR::ZKPlainMutex uncreated;
    EXPECT_EQ(PanicText([&] { ZKRF::WakeUpSyncObject(&uncreated); }), "Failed to create a SyncObject.");
    EXPECT_EQ(PanicText([] { ZKRF::WakeUpSyncObject(nullptr); }), "Failed to create a SyncObject.");
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainMutex> created;
    EXPECT_EQ(PanicText([&] { ZKRF::WakeUpSyncObject(&created); }), "(no panic)");
}

TEST(ZKStartupRegistration, TheReflectionModuleRegistersOnce) {
    ZKRF::RegisterReflectionModule();
    ZKRF::RegisterReflectionModule();
    int int32Entries = 0, primitives = 0;
    for (const auto* e = ZKRF::BeginRuntimeClasses(); e != ZKRF::EndRuntimeClasses(); ++e) {
        // Entries may carry a null name, which strcmp must not receive; such entries still count
        // as primitives below.
        if (e->name != nullptr && std::strcmp(e->name, "zk_int32") == 0) ++int32Entries;
        if (e->runtimeClass->IsPrimitive()) ++primitives;
    }
    EXPECT_EQ(int32Entries, 1);
    EXPECT_EQ(primitives, 29);
}

TEST(ZKStartupRegistration, SignalDescriptorsHoldNameAndNumber) {
    ZKRF::SignalDescriptor descriptor = {};
    ZKRF::SetSignalDescriptor(descriptor, "OnUpdate", 3);
    EXPECT_STREQ(descriptor.name, "OnUpdate");
    EXPECT_EQ(descriptor.number, 3u);
}

}  // namespace ZKStartupRegistrationTest
