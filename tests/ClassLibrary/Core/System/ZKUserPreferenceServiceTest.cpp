// The user preference service: users and their registries, activation, listeners, and the
// process's instance.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/System/ZKRegistry.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"
#include "Fixtures/BufferHeap.h"

namespace ZKUserPreferenceServiceTest {

using ZKUP::UserHandle;
using ZKUP::ZKUserPreferenceService;

// Keeps state changes in the order they arrive; the other two events are ignored.
struct RecordingListener : ZKUP::ZKUserPreferenceNotifyListener {
    void OnUserStateChanged(UserHandle user, zk_int32 state) override { changes.push_back({user, state}); }
    void OnUserEvent(zk_int32) override {}
    void OnSignInChanged(zk_int32, zk_int32) override {}
    std::vector<std::pair<UserHandle, zk_int32>> changes;
};

// Builds a service on a heap of its own for each test. The heap is declared first because the
// service is created from it, and the service is reset before the blocks are counted.
class UserPreferenceServiceTest : public ::testing::Test {
protected:
    UserPreferenceServiceTest() : heap(1 << 18) {}
    ~UserPreferenceServiceTest() override {
        service.reset();
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    }
    // Reads the user's sign-in state from the user's registry, which must exist. The value starts
    // at -1, so a read that stores nothing can't pass for state 0.
    zk_int32 SigninStatus(UserHandle user) {
        zk_int32 value = -1;
        zk_uint32 size = 4;
        service->GetRegistry(user)->Get("User.SigninStatus", ZKUP::kPreferenceInt32, &value, &size);
        return value;
    }

    ZKTest::BufferHeap heap;
    std::unique_ptr<ZKUserPreferenceService> service = std::make_unique<ZKUserPreferenceService>(heap.get());
};

TEST_F(UserPreferenceServiceTest, UsersAreActivatedOnceInOrder) {
    const UserHandle first = service->CreateUser();
    const UserHandle second = service->CreateUser();
    // Handles are handed out one after another.
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(service->ActivateUser(first));
    EXPECT_FALSE(service->ActivateUser(first));
    EXPECT_EQ(service->GetActiveUser(0), first);
    // Slots fill from 0 in the order of activation; one not yet filled gives the invalid handle.
    EXPECT_EQ(service->GetActiveUser(1), ZKUP::kInvalidUserHandle);
    EXPECT_FALSE(service->ActivateUser(second + 100));  // never handed out
    EXPECT_TRUE(service->ActivateUser(second));
    EXPECT_EQ(service->GetActiveUser(1), second);
    EXPECT_TRUE(service->IsActive(second));
    // Deactivating doesn't destroy: both registries can still be read below.
    service->DeactivateAll();
    EXPECT_FALSE(service->IsActive(first));
    EXPECT_EQ(service->GetActiveUser(0), ZKUP::kInvalidUserHandle);
    // The first user of the process's slots starts signed in.
    EXPECT_EQ(SigninStatus(first), 1);
    EXPECT_EQ(SigninStatus(second), 0);
}

// Creating a user also puts its registry on the notify service's list, so the loop reaches the
// registries with no listener added by the test.
TEST_F(UserPreferenceServiceTest, RegistriesListenToTheirOwnUsersState) {
    service->CreateUser();
    const UserHandle second = service->CreateUser();
    // What a platform layer would do on a sign-in: tell every listener.
    for (ZKUP::ZKUserPreferenceNotifyListener* listener : service->GetNotifyService()->GetListeners())
        listener->OnUserStateChanged(second, 2);
    // The state passed to the listener, 2, is stored as it is in the registry of the user it
    // names.
    EXPECT_EQ(SigninStatus(second), 2);
}

TEST_F(UserPreferenceServiceTest, AListenerAddedTwiceIsListedTwice) {
    ZKUP::ZKUserPreferenceNotifyService* notify = service->GetNotifyService();
    RecordingListener listener;
    EXPECT_FALSE(notify->AddListener(nullptr));
    EXPECT_TRUE(notify->AddListener(&listener));
    EXPECT_TRUE(notify->AddListener(&listener));
    EXPECT_EQ(notify->GetListeners().size(), 2u);
    // Each call removes one entry: two become one, then none, and the third call fails. Removing
    // both also matters because the listener is a local that dies before the service.
    EXPECT_TRUE(notify->RemoveListener(&listener));
    EXPECT_EQ(notify->GetListeners().size(), 1u);
    EXPECT_TRUE(notify->RemoveListener(&listener));
    EXPECT_FALSE(notify->RemoveListener(&listener));
    notify->SetMode(3);
    EXPECT_EQ(notify->GetMode(), 3u);
}

TEST_F(UserPreferenceServiceTest, DestroyedUsersLeaveNoRegistryAndHandlesAreNotReused) {
    const UserHandle a = service->CreateUser();
    const UserHandle b = service->CreateUser();
    ASSERT_TRUE(service->ActivateUser(a));
    EXPECT_EQ(service->GetNotifyService()->GetListeners().size(), 2u);
    // The registries leave the listener list together with their users; an entry left behind would
    // point to a destroyed registry.
    service->DestroyAllUsers();
    EXPECT_EQ(service->GetRegistry(a), nullptr);
    EXPECT_EQ(service->GetRegistry(b), nullptr);
    EXPECT_FALSE(service->IsActive(a));
    EXPECT_FALSE(service->ActivateUser(a));
    EXPECT_TRUE(service->GetNotifyService()->GetListeners().empty());
    const UserHandle c = service->CreateUser();
    // Numbering goes on after the users are destroyed, so an old handle can't come to name a new
    // user.
    EXPECT_GT(c, b);
    EXPECT_NE(service->GetRegistry(c), nullptr);
}

TEST_F(UserPreferenceServiceTest, AUserWhoseRegistryDoesNotFitHasAHandleButNoRegistry) {
    ZKTest::BufferHeap small(4096);
    std::vector<void*> fill;
    // Created before the heap is filled up, so that only CreateUser meets the shortage.
    ZKUserPreferenceService crowded(small.get());
    while (void* block = small->Allocate(64)) fill.push_back(block);
    // Keep room for the map node only.
    small->Free(fill.back());
    fill.pop_back();
    // Two 64-byte blocks are given back, the last two allocated.
    small->Free(fill.back());
    fill.pop_back();
    // The user still gets a valid handle, so callers have to check GetRegistry for null;
    // activating such a user fails.
    const UserHandle user = crowded.CreateUser();
    EXPECT_NE(user, ZKUP::kInvalidUserHandle);
    EXPECT_EQ(crowded.GetRegistry(user), nullptr);
    EXPECT_FALSE(crowded.ActivateUser(user));
    for (void* block : fill) small->Free(block);
}

TEST(UserPreferenceServiceInstance, TheProcessInstanceIsOneAndDiesWithShutdown) {
    EXPECT_EQ(ZKUserPreferenceService::GetInstance(), ZKUserPreferenceService::GetInstance());
    // The statement runs in a child process, so the panic mode and the exit functions don't affect
    // the tests that follow. After shutdown GetInstance panics rather than building a second
    // service.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            ZKUT::RunSingletonExitFunctions();
            ZKUserPreferenceService::GetInstance();
        },
        "Dead Reference Detected\\.");
}

}  // namespace ZKUserPreferenceServiceTest
