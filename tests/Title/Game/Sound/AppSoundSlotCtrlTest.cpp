// Sound slot controls and the sound request list: slot matching and node reuse, the attachment and
// fixed bits, nodes retired when their sound ends, stopping and detaching slots, Clear leaving the
// sounds alone, and requests that end their slots when no longer touched.
#include "Title/Source/Game/Sound/AppSoundSlotCtrl.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/Sound/SoundID.h"

namespace AppSoundSlotCtrlTest {

using SoundPlaybackTestSupport::SoundPlaybackTest;
using Node = AppSoundSlotCtrl::Node;

// A slot control whose dummy polygons resolve to a reference the test sets, whose slot matrix
// carries a position the test sets, and which counts its allocations (a count of -1 refuses).
class TestSlotCtrl : public AppSoundSlotCtrl {
public:
    TestSlotCtrl() : AppSoundSlotCtrl(ZKKR::GetDefaultHeap()) {}
    ~TestSlotCtrl() override { Clear(); }
    void* AllocateSlot() override {
        if (refuse) return nullptr;
        ++allocations;
        return AppSoundSlotCtrl::AllocateSlot();
    }
    zk_int32 ResolveDummyPoly(zk_int16 dummyPolyId) override {
        ++resolved;
        lastDummyPoly = dummyPolyId;
        return reference;
    }
    Matrix44 GetSlotMatrix(const Node&) override {
        Matrix44 m = Matrix44::Identity();
        m.row[3] = at;
        return m;
    }
    int allocations = 0;
    int resolved = 0;
    bool refuse = false;
    zk_int32 lastDummyPoly = 0;
    zk_int32 reference = 7;
    Vector4 at = {4.0f, 5.0f, 6.0f, 1.0f};
};

Sound::SoundID Step() {
    Sound::SoundID id;
    id.SetName("Game/g/step");
    return id;
}

int Count(const AppSoundSlotCtrl& slots) {
    int n = 0;
    for (const Node* node = slots.GetHead(); node != nullptr; node = node->next) ++n;
    return n;
}

TEST(AppSoundSlotCtrl, SlotsMatchByIdAndNodesAreReusedOrRetired) {
    // No sound system: every node gets an empty sound object.
    TestSlotCtrl slots;
    ASSERT_TRUE(slots.Preallocate(2));
    EXPECT_EQ(slots.allocations, 2);
    for (const Node* node = slots.GetHead(); node != nullptr; node = node->next) {
        EXPECT_EQ(static_cast<zk_uint16>(node->slotWord), 0x8000u);
        EXPECT_EQ(node->flags, 0x1FFFu);
    }
    Node* first = slots.PlaySlotSound(Step(), 5, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(slots.PlaySlotSound(Step(), 5, true), first);
    EXPECT_EQ(static_cast<zk_uint16>(first->slotWord), 0x8005u);
    EXPECT_EQ(first->flags, 0x3FFFu);
    EXPECT_EQ(slots.FindSlot(5), first);
    // A negative slot id never matches: each call takes another node.
    Node* a = slots.PlaySlotSound(Step(), -1, true);
    Node* b = slots.PlaySlotSound(Step(), -1, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(slots.FindSlot(-1), nullptr);
    EXPECT_EQ(slots.allocations, 3);
    EXPECT_EQ(Count(slots), 3);
    // Their sounds count as ended: the permanent nodes only leave use, the other goes.
    slots.Update();
    EXPECT_EQ(Count(slots), 2);
    EXPECT_EQ(slots.FindSlot(5), nullptr);
    for (const Node* node = slots.GetHead(); node != nullptr; node = node->next) EXPECT_FALSE(node->IsInUse());
    EXPECT_NE(slots.PlaySlotSound(Step(), 6, false), nullptr);
    EXPECT_EQ(slots.allocations, 3);
    // With every node in use and no memory, nothing plays.
    EXPECT_NE(slots.PlaySlotSound(Step(), 7, false), nullptr);
    slots.refuse = true;
    EXPECT_EQ(slots.PlaySlotSound(Step(), 8, false), nullptr);
    EXPECT_EQ(slots.PlaySlotSoundAt(Step(), 8, 1, false, Vector4{}, false), nullptr);
}

TEST(AppSoundSlotCtrl, PlacedSoundsTakeTheirAttachmentAndFixedBit) {
    TestSlotCtrl slots;
    slots.reference = 0x1234;
    const Vector4 at = {1.0f, 2.0f, 3.0f, 1.0f};
    Node* attached = slots.PlaySlotSoundAt(Step(), 3, 20, false, at, true);
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(slots.lastDummyPoly, 20);
    EXPECT_EQ(attached->flags & 0x0FFFu, 0x234u);
    EXPECT_FALSE(attached->IsFixed());
    EXPECT_EQ(attached->GetSlotId(), 3);
    // Bit 15 of the dummy polygon id: no attachment, nothing looked up.
    Node* loose = slots.PlaySlotSoundAt(Step(), 4, static_cast<zk_int16>(0x8003), true, at, true);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(slots.resolved, 1);
    EXPECT_EQ(loose->flags & 0x0FFFu, 0xFFFu);
    EXPECT_EQ(loose->GetAttachment(), -1);
    EXPECT_TRUE(loose->IsFixed());
    EXPECT_EQ(loose->GetSlotId(), 4);
    slots.reference = -1;
    Node* missing = slots.PlaySlotSoundAt(Step(), 9, 21, false, at, true);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetAttachment(), -1);
}

TEST(AppSoundSlotCtrl, ADetachedNodeAnswersToNoSlotIdNotEvenTheOneItsWordReads) {
    TestSlotCtrl slots;
    Node* detached = slots.PlaySlotSoundAt(Step(), 5, 1, false, Vector4{}, false);
    ASSERT_NE(detached, nullptr);
    slots.DetachSlot(5);
    // The id bits all set read as 4095: a sound in slot 4095 is still a sound of its own.
    EXPECT_EQ(detached->GetSlotId(), 4095);
    EXPECT_EQ(slots.FindSlot(5), nullptr);
    EXPECT_EQ(slots.FindSlot(4095), nullptr);
    Node* other = slots.PlaySlotSound(Step(), 4095, false);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, detached);
    EXPECT_EQ(slots.FindSlot(4095), other);
    slots.DetachSlot(4095);
    slots.StopSlot(4095);
    EXPECT_EQ(Count(slots), 2);
    EXPECT_TRUE(detached->IsInUse());
}

TEST_F(SoundPlaybackTest, SlotSoundsFollowTheirOwnerUntilTheyEnd) {
    ASSERT_TRUE(Start());
    TestSlotCtrl slots;
    Node* follows = slots.PlaySlotSoundAt(Step(), 1, 2, false, Vector4{1.0f, 1.0f, 1.0f, 1.0f}, false);
    Node* fixed = slots.PlaySlotSoundAt(Step(), 2, 2, true, Vector4{1.0f, 1.0f, 1.0f, 1.0f}, false);
    Node* flat = slots.PlaySlotSound(Step(), 3, true);
    ASSERT_NE(follows, nullptr);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(flat, nullptr);
    ASSERT_FALSE(follows->sound.IsEmpty());
    EXPECT_EQ(Cue(flat->sound.GetCueHandle()).group, 2u);
    EXPECT_EQ(Cue(follows->sound.GetCueHandle()).group, 0u);
    slots.Update();
    EXPECT_EQ(follows->sound.GetPosition().x, 4.0f);
    EXPECT_EQ(follows->sound.GetPosition().z, 6.0f);
    EXPECT_EQ(fixed->sound.GetPosition().x, 1.0f);
    EXPECT_EQ(Count(slots), 3);
    // The 100 ms event ends by itself; the next update retires every node.
    for (int i = 0; i < 120 && LiveCues().size() > 0; ++i) RunCycles(1);
    ASSERT_TRUE(LiveCues().empty());
    slots.Update();
    EXPECT_EQ(slots.GetHead(), nullptr);
}

TEST_F(SoundPlaybackTest, StoppingDetachingAndClearingSlots) {
    ASSERT_TRUE(Start());
    TestSlotCtrl slots;
    ASSERT_TRUE(slots.Preallocate(1));
    Freeze();
    Node* kept = slots.PlaySlotSound(Step(), 5, false);
    Node* other = slots.PlaySlotSound(Step(), 5, false);
    EXPECT_EQ(kept, other);
    Node* second = slots.PlaySlotSound(Step(), 6, false);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(kept->IsPermanent());
    // A node that left use but still holds its sound is stopped too.
    kept->flags = static_cast<zk_uint16>(kept->flags & ~AppSoundSlotCtrl::kInUse);
    const zk_uint32 keptCue = kept->sound.GetCueHandle();
    slots.StopSlot(5);
    EXPECT_EQ(Count(slots), 2);
    Thaw();
    for (int i = 0; i < 60 && Cue(keptCue).exists; ++i) RunCycles(1);
    EXPECT_FALSE(Cue(keptCue).exists);
    EXPECT_TRUE(Cue(second->sound.GetCueHandle()).exists);

    // Detached, the slot no longer answers while its sound plays on; the node goes once it ended.
    slots.DetachSlot(6);
    EXPECT_EQ(slots.FindSlot(6), nullptr);
    EXPECT_TRUE(Cue(second->sound.GetCueHandle()).exists);
    EXPECT_EQ(Count(slots), 2);
    for (int i = 0; i < 120 && !LiveCues().empty(); ++i) RunCycles(1);
    slots.Update();
    EXPECT_EQ(Count(slots), 1);

    // Clear frees the nodes and leaves their sounds playing.
    Freeze();
    Node* last = slots.PlaySlotSound(Step(), 8, false);
    ASSERT_NE(last, nullptr);
    const zk_uint32 lastCue = last->sound.GetCueHandle();
    slots.Clear();
    EXPECT_EQ(slots.GetHead(), nullptr);
    Thaw();
    RunCycles(2);
    EXPECT_TRUE(Cue(lastCue).exists);
}

TEST_F(SoundPlaybackTest, UntouchedRequestsEndTheirSlots) {
    ASSERT_TRUE(Start());
    TestSlotCtrl slots;
    SoundRequestList requests;
    ASSERT_TRUE(requests.Init(ZKKR::GetDefaultHeap(), 1));
    Freeze();
    Node* stopped = slots.PlaySlotSound(Step(), 1, true);
    Node* detached = slots.PlaySlotSound(Step(), 2, true);
    ASSERT_NE(stopped, nullptr);
    ASSERT_NE(detached, nullptr);
    const zk_uint32 stoppedCue = stopped->sound.GetCueHandle();
    const zk_uint32 detachedCue = detached->sound.GetCueHandle();
    SoundRequestList::Entry* plain = requests.Request(&slots, 1, -1, 7, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(requests.Request(&slots, 1, -1, 7, false), plain);
    EXPECT_EQ(requests.Find(&slots, 1, -1, 7, false), plain);
    EXPECT_NE(requests.Request(&slots, 1, -1, 8, false), plain);
    // A detaching request is never found: each call makes an entry.
    SoundRequestList::Entry* detach = requests.Request(&slots, 2, -1, 7, true);
    ASSERT_NE(detach, nullptr);
    SoundRequestList::Entry* again = requests.Request(&slots, 2, -1, 7, true);
    EXPECT_NE(again, detach);
    EXPECT_EQ(requests.Find(&slots, 2, -1, 7, true), nullptr);

    // The first update keeps what was touched; the second ends the untouched ones.
    requests.Update();
    EXPECT_EQ(slots.FindSlot(1), stopped);
    requests.Touch(detach);
    requests.Touch(again);
    requests.Update();
    EXPECT_EQ(slots.FindSlot(1), nullptr);
    EXPECT_NE(slots.FindSlot(2), nullptr);
    requests.Update();
    EXPECT_EQ(slots.FindSlot(2), nullptr);
    EXPECT_TRUE(Cue(detachedCue).exists);
    // The permanent entry stays for the next request; the others are gone.
    ASSERT_NE(requests.GetHead(), nullptr);
    EXPECT_EQ(requests.GetHead()->next, nullptr);
    EXPECT_EQ(requests.GetHead()->flags, SoundRequestList::kPermanent);
    Thaw();
    for (int i = 0; i < 60 && Cue(stoppedCue).exists; ++i) RunCycles(1);
    EXPECT_FALSE(Cue(stoppedCue).exists);
    requests.Clear();
    EXPECT_EQ(requests.GetHead(), nullptr);
    // After Clear the list has no allocator: a request makes nothing.
    EXPECT_EQ(requests.Request(&slots, 3, -1, 1, false), nullptr);
}

}  // namespace AppSoundSlotCtrlTest
