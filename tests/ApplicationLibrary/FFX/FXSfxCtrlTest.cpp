/*
 * Checks that a control handle stays correctly linked to the effect instance it names, through
 * copying, assignment, destruction and the deletion of that instance. The handles of one instance
 * form a doubly linked list whose head sits in the instance's entity, and the tests walk that list
 * directly to compare order and links. After its root is deleted a handle can go on by following a
 * child instance, and two tests drive it until nothing is left to follow. The others cover the
 * calls that a handle passes on to the root or the entity, and what it answers when empty.
 */
#include <gtest/gtest.h>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXSfxCtrl.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXSfxCtrlTest {

using namespace FXTestSupport;
using FFX::FXEffectInstance;
using FFX::FXSfxCtrl;

class FXHandle : public ManagerTest {
protected:
    // The handles in the instance's list, head first, checking both links on the way.
    std::vector<FXSfxCtrl*> ListOf(FXEffectInstance* instance) {
        std::vector<FXSfxCtrl*> list;
        FXSfxCtrl* previous = nullptr;
        for (FXSfxCtrl* at = instance->GetEntity()->handles; at != nullptr; at = at->GetNext()) {
            // A wrong back link only records a failure and the walk goes on, so the caller's
            // comparison of the list still runs.
            EXPECT_EQ(at->GetPrevious(), previous);
            list.push_back(at);
            previous = at;
        }
        return list;
    }
};

TEST_F(FXHandle, CopiesDestroyedMiddleLastFirstKeepTheListConsistent) {
    FXEffectInstance* instance = CreateRoot(1);
    // A copy goes in at the head of the list, so the creation order a, b, c reads back as c, b, a.
    // Raw pointers let the test choose the order of destruction: the middle one, then the head,
    // then the last.
    auto* a = new FXSfxCtrl(manager.get(), instance);
    auto* b = new FXSfxCtrl(*a);
    auto* c = new FXSfxCtrl(*b);
    EXPECT_EQ(ListOf(instance), (std::vector<FXSfxCtrl*>{c, b, a}));
    delete b;
    EXPECT_EQ(ListOf(instance), (std::vector<FXSfxCtrl*>{c, a}));
    delete c;
    EXPECT_EQ(ListOf(instance), (std::vector<FXSfxCtrl*>{a}));
    delete a;
    EXPECT_TRUE(ListOf(instance).empty());
}

TEST_F(FXHandle, SelfAssignmentStaysLinkedOnceAndAssignmentMovesTheLink) {
    FXEffectInstance* first = CreateRoot(1);
    FXEffectInstance* second = CreateRoot(2);
    FXSfxCtrl handle(manager.get(), first);
    FXSfxCtrl& alias = handle;
    // Going through the alias makes this a self-assignment; unlinking and linking again has to
    // leave one entry, not none or two.
    handle = alias;
    EXPECT_EQ(ListOf(first).size(), 1u);
    FXSfxCtrl other(manager.get(), second);
    handle = other;
    EXPECT_TRUE(ListOf(first).empty());
    EXPECT_EQ(ListOf(second).size(), 2u);
}

TEST_F(FXHandle, DeletingTheInstanceEmptiesItsHandles) {
    FXEffectInstance* instance = CreateRoot(1);
    FXSfxCtrl handle(manager.get(), instance);
    FXSfxCtrl copy(handle);
    // Both handles live on the stack and outlive the instance, so the deletion has to reach them
    // through the list and clear them.
    manager->DeleteInstance(instance);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(handle.GetEntity(), nullptr);
}

TEST_F(FXHandle, DeleteRootOfAListedRootEmptiesTheHandle) {
    FXEffectInstance* top = CreateRoot(1, true);
    FXEffectInstance* child = CreateChild(2, top);
    FXSfxCtrl handle(manager.get(), top);
    // For a listed root this takes the child down as well, so the handle has nothing to follow.
    // The next test uses an unlisted root, whose children survive the same call.
    handle.DeleteRoot();
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(manager->IsAlive(child), nullptr);
}

TEST_F(FXHandle, DeleteRootOfAnUnlistedRootFollowsTheFirstChildAndDeleteAllTakesBoth) {
    FXEffectInstance* top = CreateRoot(1);
    FXEffectInstance* a = CreateChild(2, top);
    FXEffectInstance* b = CreateChild(3, top);
    FXSfxCtrl handle(manager.get(), top);
    // Only top goes. The handle leaves its list, joins that of a, the child created first, and
    // keeps its manager.
    handle.DeleteRoot();
    EXPECT_FALSE(handle.IsEmpty());
    EXPECT_EQ(handle.GetFollowedChild(), a);
    EXPECT_EQ(handle.GetManager(), manager.get());
    EXPECT_EQ(ListOf(a), (std::vector<FXSfxCtrl*>{&handle}));
    // Called on a handle that follows a, this must remove the sibling b too.
    handle.DeleteAll();
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(manager->IsAlive(a), nullptr);
    EXPECT_EQ(manager->IsAlive(b), nullptr);
}

TEST_F(FXHandle, AFollowingHandleMovesOnInPreOrderWhenItsChildDies) {
    FXEffectInstance* top = CreateRoot(1);
    FXEffectInstance* a = CreateChild(2, top);
    FXEffectInstance* b = CreateChild(3, top);
    FXEffectInstance* c = CreateChild(4, b);
    FXSfxCtrl handle(manager.get(), top);
    handle.DeleteRoot();
    ASSERT_EQ(handle.GetFollowedChild(), a);
    manager->DeleteInstance(a);
    EXPECT_EQ(handle.GetFollowedChild(), b);
    // Pre-order over the children of the deleted root is a, b, c, with c below b. Deleting b
    // leaves c alive, and the handle goes down to it.
    manager->DeleteInstance(b);
    EXPECT_EQ(handle.GetFollowedChild(), c);
    EXPECT_EQ(ListOf(c), (std::vector<FXSfxCtrl*>{&handle}));
    manager->DeleteInstance(c);
    EXPECT_TRUE(handle.IsEmpty());
}

TEST_F(FXHandle, EffectWideValuesGoToTheRootAndADeadInstanceClearsTheHandle) {
    FXEffectInstance* instance = CreateRoot(1);
    FXSfxCtrl handle(manager.get(), instance);
    handle.SetScale(2.0f);
    ExpectNear(instance->root->scale, {2.0f, 2.0f, 2.0f, 1.0f});
    handle.SetIdentifierPair(9);
    EXPECT_EQ(instance->root->identifiers[0], 9);
    EXPECT_EQ(instance->root->identifiers[1], 9);
    EXPECT_TRUE(handle.Notify(1, 2));
    EXPECT_EQ(adapter.GetNotifications(), 1);

    // A handle that names a dead instance (the release normally prevents it) clears itself.
    FXSfxCtrl stale(manager.get(), instance);
    FFX::FXObjectRoot* root = instance->root;
    // Only the alive bit is cleared, so the instance and its root can still be read. The scale of
    // 5 must not arrive: the root keeps the 2 set before.
    instance->SetStatusBit(false, FXEffectInstance::kAliveBit);
    stale.SetScale(5.0f);
    EXPECT_TRUE(stale.IsEmpty());
    ExpectNear(root->scale, {2.0f, 2.0f, 2.0f, 1.0f});
    // The bit goes back before the handle's destructor and the manager's teardown work on this
    // instance.
    instance->SetStatusBit(true, FXEffectInstance::kAliveBit);
}

TEST_F(FXHandle, AnEmptyHandleAnswersTheIdentityAndRefusesNotify) {
    FXSfxCtrl handle;
    const Matrix34& m = handle.GetWorldMatrix();
    ExpectNear(m.row[0], {1.0f, 0.0f, 0.0f, 0.0f});
    ExpectNear(m.row[2], {0.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_FALSE(handle.Notify(1, 2));
    handle.DeleteAll();
    handle.SetStatusFlag(false, 1);
    EXPECT_TRUE(handle.IsEmpty());
}

TEST_F(FXHandle, PlacementGoesThroughTheEntity) {
    FXEffectInstance* instance = CreateRoot(1);
    FXSfxCtrl handle(manager.get(), instance);
    handle.SetPosition({3.0f, 4.0f, 5.0f, 1.0f});
    // Row 1 is the y axis with the y translation as its last component, hence the 4.
    ExpectNear(handle.GetWorldMatrix().row[1], {0.0f, 1.0f, 0.0f, 4.0f});
    Matrix34 m;
    const Vector4 to{7.0f, 0.0f, 0.0f, 0.0f};
    Matrix34::FromTranslation(&m, &to);
    handle.SetMatrix(m);
    // The w of 0 in the translation vector does not carry over: the position reads back with w =
    // 1.
    ExpectNear(instance->local.position, {7.0f, 0.0f, 0.0f, 1.0f});
    handle.SetStatusFlag(false, 1);
    EXPECT_FALSE(instance->IsActive());
}

}  // namespace FXSfxCtrlTest
