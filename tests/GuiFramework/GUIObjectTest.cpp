// GUI objects under strong and weak pointers: the reference word, the two-stage death (OnDestroy
// when the last strong holder goes, freeing when the last holder goes), objects that end their
// own life, and compaction of weak arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/PanicText.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIMsgReceiver.h"
#include "GuiFramework/TGUIObjectPtr.h"
#include "GuiFramework/TGUIObjectWeakPtr.h"

namespace {

using namespace GuiFramework;

// Counts its OnDestroy calls and its destruction in counters the test owns.
class GuiCountingObject : public GUIMsgReceiver {
public:
    GuiCountingObject(int* destroyCalls, int* destructed) : m_destroyCalls(destroyCalls), m_destructed(destructed) {}
    // The qualified call needs no virtual dispatch, which inside a destructor would not reach a
    // more derived class anyway. If OnDestroy already ran during the object's life, m_holding is
    // false here and the call adds nothing, so one object raises the destroy counter by at most
    // one.
    ~GuiCountingObject() override {
        GuiCountingObject::OnDestroy();
        ClearAlive();
        ++*m_destructed;
    }
    void OnDestroy() override {
        // Repeated calls do nothing: the resource is released once.
        if (!m_holding) return;
        m_holding = false;
        ++*m_destroyCalls;
    }

private:
    bool m_holding = true;
    int* m_destroyCalls;
    int* m_destructed;
};

class GuiObjectTest : public ::testing::Test {
protected:
    ZKTest::GuiTestHeap heap;
    // Both counters belong to the fixture, so they outlive the pointers local to a test body and
    // can still be written by destructors that run when that body ends.
    int destroyCalls = 0;
    int destructed = 0;
    // Returns an object without any holder. The test has to put it under a pointer, since the
    // release of the last holder is what frees it.
    GuiCountingObject* Make() { return GUINew<GuiCountingObject>(&destroyCalls, &destructed); }
};

// The word is read over two memory patterns. Over 0xFF bytes the constructor leaves 0xC0000000:
// the top bit survives from the raw memory, bit 30 (alive) is set and the 30 count bits are
// cleared. Over zero bytes the top bit stays clear, which gives 0x40000000. The storage is on the
// stack, hence the explicit destructor calls.
TEST_F(GuiObjectTest, ConstructionSetsAliveClearsCountsAndKeepsTheTopBit) {
    alignas(GuiCountingObject) unsigned char storage[sizeof(GuiCountingObject)];
    std::memset(storage, 0xFF, sizeof storage);
    auto* object = ::new (storage) GuiCountingObject(&destroyCalls, &destructed);
    EXPECT_EQ(object->GetReferenceWord(), 0xC0000000u);
    object->~GuiCountingObject();

    std::memset(storage, 0x00, sizeof storage);
    object = ::new (storage) GuiCountingObject(&destroyCalls, &destructed);
    EXPECT_EQ(object->GetReferenceWord(), 0x40000000u);
    EXPECT_TRUE(object->IsAlive());
    object->~GuiCountingObject();
}

TEST_F(GuiObjectTest, StrongAndWeakHoldersPackIntoTheWord) {
    GuiCountingObject* object = Make();
    TGUIObjectPtr<GuiCountingObject> strong(object);
    TGUIObjectWeakPtr<GUIObject> weak1(object), weak2(object);
    EXPECT_EQ(object->GetStrongCount(), 1u);
    EXPECT_EQ(object->GetHolderCount(), 3u);
    // Bit 31 is masked off because it comes from the memory the object was built in. The strong
    // count sits in bits 0 to 14 and the holder count in bits 15 to 29. A strong pointer counts in
    // both, so one strong and two weak give 0x40000000 + 0x18000 + 1 = 0x40018001.
    EXPECT_EQ(object->GetReferenceWord() & 0x7FFFFFFFu, 0x40000000u | (3u << 15) | 1u);
}

TEST_F(GuiObjectTest, WindowWithOneStrongAndTwoWeakDiesOnceAndIsFreedWithTheLastWeak) {
    const zk_uint32 blocksBefore = heap.BlockCount();
    GuiCountingObject* object = Make();
    // The pointers themselves are allocated so that each holder can be ended at a chosen moment.
    // Deleting the strong one takes the strong count from 1 to 0 but leaves two holders, so the
    // object is dead yet still allocated.
    auto* strong = new TGUIObjectPtr<GuiCountingObject>(object);
    auto* weak1 = new TGUIObjectWeakPtr<GuiCountingObject>(object);
    auto* weak2 = new TGUIObjectWeakPtr<GuiCountingObject>(object);

    delete strong;
    EXPECT_EQ(destroyCalls, 1);
    EXPECT_EQ(destructed, 0);
    EXPECT_FALSE(weak1->IsValid());
    EXPECT_FALSE(weak2->IsValid());

    delete weak1;
    EXPECT_EQ(destructed, 0);
    delete weak2;
    EXPECT_EQ(destructed, 1);
    // The destructor's own OnDestroy found nothing left to release.
    EXPECT_EQ(destroyCalls, 1);
    EXPECT_EQ(heap.BlockCount(), blocksBefore);
}

TEST_F(GuiObjectTest, LastHolderOfAnObjectWithoutStrongHoldersFreesWithoutAnotherLife) {
    GuiCountingObject* object = Make();
    TGUIObjectWeakPtr<GuiCountingObject> weak(object);
    EXPECT_TRUE(weak.IsValid());  // never strongly held: alive
    weak.Reset();
    EXPECT_EQ(destructed, 1);
    EXPECT_EQ(destroyCalls, 1);  // only the destructor's call
}

TEST_F(GuiObjectTest, AnObjectThatEndsItsOwnLifeStaysAllocatedWhileHeld) {
    GuiCountingObject* object = Make();
    TGUIObjectPtr<GuiCountingObject> strong(object);
    TGUIObjectWeakPtr<GuiCountingObject> weak(object);
    object->EndLife();
    EXPECT_EQ(destroyCalls, 1);
    EXPECT_FALSE(weak.IsValid());
    // Validity follows the alive bit and not the counts: the strong pointer is still a holder here
    // but already reports invalid.
    EXPECT_FALSE(strong.IsValid());
    strong.Reset();  // the strong release finds it dead: no second OnDestroy
    EXPECT_EQ(destroyCalls, 1);
    EXPECT_EQ(destructed, 0);
    EXPECT_EQ(object->GetStrongCount(), 0u);
    weak.Reset();
    EXPECT_EQ(destructed, 1);
}

TEST_F(GuiObjectTest, AssignmentReleasesTheOldBeforeAcquiringTheNewAndIgnoresSelf) {
    GuiCountingObject* a = Make();
    GuiCountingObject* b = Make();
    TGUIObjectPtr<GuiCountingObject> p(a);
    p = a;
    EXPECT_EQ(a->GetStrongCount(), 1u);
    // This weak holder keeps the first object allocated after p lets it go, so its dead state can
    // be read.
    TGUIObjectWeakPtr<GuiCountingObject> keepA(a);
    p = b;
    EXPECT_FALSE(keepA.IsValid());
    EXPECT_EQ(b->GetStrongCount(), 1u);
    TGUIObjectPtr<GuiCountingObject> copy(p);
    EXPECT_EQ(b->GetStrongCount(), 2u);
    EXPECT_EQ(b->GetHolderCount(), 2u);
}

TEST_F(GuiObjectTest, HolderFieldIsAllOnesWhileDeleting) {
    // An object whose destructor takes and drops a pointer to itself must not be freed twice.
    struct SelfHolding : GUIMsgReceiver {
        zk_uint32 seen = 0;
        zk_uint32* out;
        explicit SelfHolding(zk_uint32* o) : out(o) {}
        ~SelfHolding() override {
            *out = GetHolderCount();
            TGUIObjectWeakPtr<GUIObject> again(this);
        }
    };
    zk_uint32 seen = 0;
    const zk_uint32 blocksBefore = heap.BlockCount();
    { TGUIObjectPtr<SelfHolding> p(GUINew<SelfHolding>(&seen)); }
    // 0x7FFF is the 15-bit holder field with all bits set, as read inside the destructor.
    EXPECT_EQ(seen, 0x7FFFu);
    EXPECT_EQ(heap.BlockCount(), blocksBefore);
}

TEST_F(GuiObjectTest, CompactingWeakArraysKeepsTheLiveInOrder) {
    std::vector<TGUIObjectPtr<GuiCountingObject>> owners;
    std::vector<TGUIObjectWeakPtr<GuiCountingObject>> weak;
    for (int i = 0; i < 5; ++i) {
        owners.emplace_back(Make());
        weak.emplace_back(owners.back().Get());
    }
    // The addresses are taken before the resets so that survivors can be checked by identity.
    // Entries 1 and 3 must end up at 0 and 1.
    GuiCountingObject* second = owners[1].Get();
    GuiCountingObject* fourth = owners[3].Get();
    owners[0].Reset();
    owners[2].Reset();
    owners[4].Reset();
    CompactWeakPtrArray(weak);
    ASSERT_EQ(weak.size(), 2u);
    EXPECT_EQ(weak[0].Get(), second);
    EXPECT_EQ(weak[1].Get(), fourth);
}

#ifndef NDEBUG
TEST_F(GuiObjectTest, CountWrapPanicsInDebugBuilds) {
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    GuiCountingObject* object = Make();
    TGUIObjectWeakPtr<GuiCountingObject> keep(object);
    // The weak pointer is holder number one and the loop adds kCountMax - 2 more, which makes
    // kCountMax - 1. One further acquire is the one that panics. The second loop gives back just
    // the acquires of the first, leaving the weak pointer to free the object.
    for (zk_uint32 i = 1; i < GUIObject::kCountMax - 1; ++i) object->AcquireHolder();
    EXPECT_EQ(ZKTest::PanicText([&] { object->AcquireHolder(); }), "GUI object holder count overflow.");
    for (zk_uint32 i = 1; i < GUIObject::kCountMax - 1; ++i) object->ReleaseHolder();
}
#endif

}  // namespace
