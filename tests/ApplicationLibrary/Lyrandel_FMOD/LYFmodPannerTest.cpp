/*
 * Tests the panner's table of emitters, its listeners and the update that passes both on. Commands
 * are built as raw message buffers and handed straight to the execute methods, apart from the
 * delete test, which sends them through a ring buffer. Emitters live on the default heap and are
 * destroyed either by a delete command or by the test itself. The last test registers emitters on
 * a second thread while the test thread keeps updating.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPanner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYRingBuffer.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodOBBEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPointEmitter.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Fixtures/TraceCapture.h"
#include "Platform/Fmod/FmodEvent.h"
#include "Platform/Fmod/FmodTesting.h"

namespace LYFmodPannerTest {

class LYFmodPannerTest : public ::testing::Test {
protected:
    // The settings are cleared before Reserve so that the panner works with its defaults, such as
    // an emitter maximum of 10. The event system must exist before the panner is given it.
    void SetUp() override {
        FMOD::testing::Reset();
        ZKLY::GetLibraryContext().settings->Clear();
        ASSERT_EQ(FMOD_EventSystem_Create(&system), FMOD::kResultOk);
        ASSERT_EQ(system->init(8, 0, nullptr), FMOD::kResultOk);
        panner.SetEventSystem(system);
        panner.Reserve(16);
    }
    void TearDown() override {
        system->release();
        FMOD::testing::Reset();
    }
    // Taken from the default heap because a delete command gives the block back there. No
    // reference is added, so whoever calls this must see to the destruction.
    ZKLY::LYFmodPointEmitter* MakePoint() {
        void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(ZKLY::LYFmodPointEmitter), 16);
        return new (block) ZKLY::LYFmodPointEmitter();
    }
    template <zk_uint32 N>
    void Listener(ZKLY::LYMessageBuffer<N>& message) {
        panner.ExecuteListenerCommand(message.bytes, N);
    }
    template <zk_uint32 N>
    void Emitter(ZKLY::LYMessageBuffer<N>& message) {
        panner.ExecuteEmitterCommand(message.bytes, N);
    }

    FMOD::EventSystem* system = nullptr;
    ZKLY::LYFmodPanner panner;
};

TEST_F(LYFmodPannerTest, EmitterCommandsActOnLiveHandlesOnly) {
    ZKLY::LYFmodPointEmitter* emitter = MakePoint();
    ZKLY::LYHandle handle = panner.Add(emitter);
    ASSERT_NE(handle, 0u);

    struct Case {
        zk_uint8 operation;
        float expectedX;
        float expectedVelocityX;
    };
    // 9 is 8; 5, 12 and 15 do nothing.
    const Case cases[] = {{6, 1, 0}, {7, 1, 2}, {8, 1, 2}, {9, 1, 2}, {5, 1, 0}, {12, 1, 0}, {15, 1, 0}};
    for (const Case& c : cases) {
        // Starting from zero, operation 6 below sets x to 1. Operations that do nothing must then
        // leave position 1 and velocity 0 behind.
        emitter->SetPosition({0, 0, 0});
        emitter->SetVelocity({0, 0, 0});
        // Class 3, operation, size. The handle is at offset 8, the first vector at 12 and a second
        // one at 24.
        ZKLY::LYMessageBuffer<36> message(3, 6, 36);
        message.Put(8, handle);
        message.Put(12, 1.0f);
        message.Put(24, 2.0f);
        Emitter(message);  // op 6 first so every case starts from the same state
        ZKLY::LYMessageBuffer<36> second(3, c.operation, 36);
        second.Put(8, handle);
        // Operation 7 takes the velocity from offset 12, so it gets its 2 there and the position
        // stays at 1. Operation 8 takes the position from 12 and the velocity from 24.
        second.Put(12, c.operation == 7 ? 2.0f : 1.0f);
        second.Put(24, 2.0f);
        Emitter(second);
        EXPECT_FLOAT_EQ(emitter->GetPosition()->x, c.expectedX) << int(c.operation);
        EXPECT_FLOAT_EQ(emitter->GetVelocity()->x, c.expectedVelocityX) << int(c.operation);
    }
    ZKLY::LYMessageBuffer<16> value(3, 13, 16);
    value.Put(8, handle);
    value.Put(12, 0.5f);
    Emitter(value);
    EXPECT_FLOAT_EQ(emitter->GetValue(), 0.5f);
    // A stale handle does nothing.
    ZKLY::LYMessageBuffer<16> stale(3, 13, 16);
    // The low 16 bits are the slot and the bits above them the generation. Adding 0x10000 names
    // the same slot with another generation, which the lookup must refuse.
    stale.Put(8, handle + 0x10000u);
    stale.Put(12, 9.0f);
    Emitter(stale);
    EXPECT_FLOAT_EQ(emitter->GetValue(), 0.5f);

    // Delete: unregistered (generation 0, slot freed for the next add) and destroyed.
    zk_uint32 blocks = ZKKR::GetDefaultHeap()->GetAllocatedBlockCount();
    ZKLY::LYMessageBuffer<16> remove(3, 10, 16);
    // Unlike the other commands, delete names the emitter by its address and not by its handle.
    // The cast stores it as the interface pointer that the receiver reads back.
    remove.Put(8, static_cast<ZKLY::ILYEmitter*>(emitter));
    Emitter(remove);
    EXPECT_EQ(panner.Get(handle), nullptr);
    EXPECT_EQ(panner.GetLiveCount(), 0u);
    EXPECT_EQ(ZKKR::GetDefaultHeap()->GetAllocatedBlockCount(), blocks - 1);
    ZKLY::LYFmodPointEmitter* next = MakePoint();
    // The freed slot is taken again, so the low half of the new handle equals that of the old one.
    EXPECT_EQ(panner.Add(next) & 0xFFFFu, handle & 0xFFFFu);
    ZKLY::LYFmodEmitter::Destroy(next);
}

// A delete destroys only an emitter the table holds: two deletes queued for one emitter before
// the first is handled (its own last release posts one, a second copy follows), a delete of an
// emitter the table never held and one naming an address that is no emitter at all (a misaligned
// word, as a broken sender could write) each leave a trace line and touch nothing else.
TEST_F(LYFmodPannerTest, DeleteDestroysOnlyARegisteredEmitterOnce) {
    ZKLY::LYMessageRingBuffer ring;
    ASSERT_TRUE(ring.Initialize(256, ZKKR::GetDefaultHeap()));
    void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(ZKLY::LYFmodPointEmitter), 16);
    auto* emitter = new (block) ZKLY::LYFmodPointEmitter(&ring);
    emitter->AddRef();
    ZKLY::LYHandle handle = panner.Add(emitter);
    ZKLY::LYFmodPointEmitter* bystander = MakePoint();
    ZKLY::LYHandle bystanderHandle = panner.Add(bystander);
    // Never added to the panner, so a delete that names it must find no entry.
    ZKLY::LYFmodPointEmitter* stranger = MakePoint();
    ASSERT_NE(handle, 0u);
    ASSERT_NE(bystanderHandle, 0u);

    // Nothing is freed yet: the emitter stays registered until the queue is handled, which lets a
    // second delete for it be queued.
    EXPECT_EQ(emitter->Unref(), 0) << "the last release posts the first delete";
    ZKLY::LYMessageBuffer<16> again(ZKLY::kLYClassEmitter, ZKLY::LYFmodEmitter::kDeleteOperation, 16);
    again.Put(8, static_cast<ZKLY::ILYEmitter*>(emitter));
    ASSERT_TRUE(ring.Post(again.Data()));
    for (ZKLY::ILYEmitter* named : {static_cast<ZKLY::ILYEmitter*>(stranger),
                                    reinterpret_cast<ZKLY::ILYEmitter*>(std::uintptr_t{0x4141414141414141})}) {
        ZKLY::LYMessageBuffer<16> other(ZKLY::kLYClassEmitter, ZKLY::LYFmodEmitter::kDeleteOperation, 16);
        other.Put(8, named);
        ASSERT_TRUE(ring.Post(other.Data()));
    }

    // The trace state is remembered and put back after the loop, since the setting is global and
    // would carry over into other tests.
    const bool tracing = ZKKR::TraceIsEnabled();
    ZKKR::TraceSetEnabled(true);
    ZKTest::TraceCapture capture;
    // Counted just before the queue is drained, so that the difference afterwards comes from the
    // deletes alone.
    const zk_uint32 blocks = ZKKR::GetDefaultHeap()->GetAllocatedBlockCount();
    alignas(8) zk_uint8 message[ZKLY::kLYMaxMessageSize];
    int handled = 0;
    for (zk_uint32 size = ring.PeekMessageSize(); size != 0; size = ring.PeekMessageSize()) {
        ASSERT_TRUE(ring.ReadMessage(message, sizeof(message)));
        panner.ExecuteEmitterCommand(message, size);
        ++handled;
    }
    ZKKR::TraceSetEnabled(tracing);
    // The delete from Unref, its copy, the stranger and the misaligned address. The first one
    // finds its emitter; the other three each leave one line.
    EXPECT_EQ(handled, 4);
    EXPECT_EQ(ZKKR::GetDefaultHeap()->GetAllocatedBlockCount(), blocks - 1) << "the emitter is freed once";
    EXPECT_EQ(panner.Get(handle), nullptr);
    EXPECT_EQ(panner.Get(bystanderHandle), bystander);
    EXPECT_EQ(panner.GetLiveCount(), 1u);
    const std::string& text = ZKTest::TraceCapture::Text();
    size_t lines = 0;
    // Counts the occurrences by searching on from one character past the last hit.
    for (size_t at = text.find("names no registered emitter"); at != std::string::npos;
         at = text.find("names no registered emitter", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u) << text;
    // Both emitters the deletes did not destroy are whole.
    stranger->SetPosition({1, 2, 3});
    EXPECT_FLOAT_EQ(stranger->GetPosition()->y, 2.0f);
    // Taken out of the table before it is destroyed, so the panner is not left with a pointer to
    // freed memory.
    panner.Release(bystanderHandle);
    ZKLY::LYFmodEmitter::Destroy(bystander);
    ZKLY::LYFmodEmitter::Destroy(stranger);
}

TEST_F(LYFmodPannerTest, ListenerCommandsSetTheFrameWeightsAndCount) {
    // The listener index is at offset 8, position at 12, forward at 24 and up at 36, so offset 44
    // is the z of up. The panner works out right as up x forward: (0, 0, 1) x (1, 0, 0) = (0, 1,
    // 0).
    ZKLY::LYMessageBuffer<48> frame(4, 0, 48);
    frame.Put(8, 1u);
    frame.Put(12, 5.0f);  // position (5, 0, 0)
    frame.Put(24, 1.0f);  // forward (1, 0, 0)
    frame.Put(44, 1.0f);  // up (0, 0, 1)
    Listener(frame);
    // Kept as a reference, so it also shows the weights that the next command sets.
    const ZKLY::LYListener& l = panner.GetListener(1);
    EXPECT_FLOAT_EQ(l.position.x, 5.0f);
    EXPECT_FLOAT_EQ(l.position.w, 1.0f);
    EXPECT_FLOAT_EQ(l.right.x, 0.0f);
    EXPECT_FLOAT_EQ(l.right.y, 1.0f);
    EXPECT_FLOAT_EQ(l.right.z, 0.0f);

    // Two 16-bit values share one word here: preset 2 first, then listener 1.
    ZKLY::LYMessageBuffer<12> preset(4, 5, 12);
    preset.Put(8, zk_uint16(2));
    preset.Put(10, zk_uint16(1));
    Listener(preset);
    const float expected[6] = {0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(l.weights[i], expected[i]);

    // A listener index of 4 or more is ignored.
    ZKLY::LYMessageBuffer<24> velocity(4, 2, 24);
    velocity.Put(8, 4u);
    velocity.Put(12, 3.0f);
    Listener(velocity);
    EXPECT_FLOAT_EQ(panner.GetListener(0).velocity.x, 0.0f);

    EXPECT_EQ(panner.GetEmitterMaxNum(), 10u);
    EXPECT_EQ(panner.GetAllocatedListenerCount(), 1u);
    // Counts from 1 to 4 are valid. One value on each side of that range is refused, and the count
    // stays at 1.
    for (zk_uint32 count : {0u, 5u}) {
        ZKLY::LYMessageBuffer<12> bad(4, 3, 12);
        bad.Put(8, count);
        Listener(bad);
        EXPECT_EQ(panner.GetListenerCount(), 1u);
    }
    ZKLY::LYMessageBuffer<12> three(4, 3, 12);
    three.Put(8, 3u);
    Listener(three);
    EXPECT_EQ(panner.GetListenerCount(), 3u);
    EXPECT_EQ(panner.GetAllocatedListenerCount(), 3u);
    EXPECT_EQ(FMOD::testing::GetListenerCount(), 3);
    ASSERT_NE(panner.GetScratch(2), nullptr);
    // Each listener has scratch space of 36 floats per emitter. With 10 emitters the last index is
    // 359, and reading 0 there shows that the array is cleared to its end.
    EXPECT_EQ(panner.GetScratch(2)[10 * 36 - 1], 0.0f);
    ZKLY::LYMessageBuffer<12> one(4, 3, 12);
    one.Put(8, 1u);
    // Lowering the count gives the extra arrays back, so the scratch of listener 1 is null again.
    Listener(one);
    EXPECT_EQ(panner.GetAllocatedListenerCount(), 1u);
    EXPECT_EQ(panner.GetScratch(1), nullptr);
}

TEST_F(LYFmodPannerTest, EmitterMaxNumSizesTheScratchArrays) {
    ZKLY::GetLibraryContext().settings->Set(u"EmitterMaxNum", u"3");
    // Reserve reads the setting again, so the new maximum replaces the one from SetUp.
    panner.Reserve(4);
    EXPECT_EQ(panner.GetEmitterMaxNum(), 3u);
    // 3 * 36 floats are 432 bytes. The comparison is not for equality because an allocator may
    // hand out a larger block than was asked for.
    EXPECT_EQ(ZKKR::GetAllocatorOf(panner.GetScratch(0))->GetBlockSize(const_cast<float*>(panner.GetScratch(0))) >=
                  3 * 36 * sizeof(float),
              true);
    ZKLY::GetLibraryContext().settings->Clear();
}

TEST_F(LYFmodPannerTest, UpdateHandsListenersToTheEventSystemAndPlacesEmitters) {
    void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(ZKLY::LYFmodOBBEmitter), 16);
    auto* box = new (block) ZKLY::LYFmodOBBEmitter(
        ZKLY::LYOrientedBox{{1, 1, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    ZKLY::LYFmodPointEmitter* point = MakePoint();
    panner.Add(point);
    panner.Add(box);
    // The box reaches from -1 to 1, so a listener at x = 3 puts its sound at x = 1 during the
    // update.
    panner.SetListenerPosition(0, {3, 0, 0});
    panner.SetListenerVelocity(0, {0, 0, 2});
    panner.Update(0.016f);
    FMOD::testing::ListenerState state = FMOD::testing::GetListenerState(0);
    EXPECT_EQ(state.setCount, 1);
    EXPECT_FLOAT_EQ(state.position.x, 3.0f);
    EXPECT_FLOAT_EQ(state.velocity.z, 2.0f);
    // The orientation was never set, so forward +z and up +y are the defaults.
    EXPECT_FLOAT_EQ(state.forward.z, 1.0f);
    EXPECT_FLOAT_EQ(state.up.y, 1.0f);
    EXPECT_FLOAT_EQ(box->GetPosition()->x, 1.0f);
    EXPECT_EQ(point->GetIndex(), 0);
    EXPECT_EQ(box->GetIndex(), 1);
    // With a listener count of 1, the update passes on listener 0 alone.
    EXPECT_EQ(FMOD::testing::GetListenerState(1).setCount, 0);

    // Class 1 operation 14 moves every live emitter and listener.
    panner.TranslateAll(10, 0, 0, 0);
    EXPECT_FLOAT_EQ(point->GetPosition()->x, 10.0f);
    EXPECT_FLOAT_EQ(box->GetBox().center.x, 10.0f);
    // Listeners move with the emitters, 3 + 10 = 13, so distances between them stay as they were.
    EXPECT_FLOAT_EQ(panner.GetListener(0).position.x, 13.0f);
    ZKLY::LYFmodEmitter::Destroy(point);
    ZKLY::LYFmodEmitter::Destroy(box);
}

// Emitters are registered on game threads while the sound thread places them: the walks over the
// live list must not race the registration (the thread sanitizer sees it when they do).
TEST_F(LYFmodPannerTest, EmittersRegisteredDuringUpdatesArePlaced) {
    // Room for all 64 is made before the thread starts, so the registrations fit into what is
    // already reserved.
    panner.Reserve(64);
    std::vector<ZKLY::LYFmodPointEmitter*> emitters;
    for (int i = 0; i < 64; ++i) emitters.push_back(MakePoint());
    std::atomic<bool> done{false};
    std::thread game([&] {
        for (ZKLY::LYFmodPointEmitter* emitter : emitters) panner.Add(emitter);
        done.store(true);
    });
    while (!done.load()) {
        panner.Update(0.016f);
        // A zero offset walks the live list without moving anything, which is all this test needs
        // from it.
        panner.TranslateAll(0, 0, 0, 0);
    }
    game.join();
    // An emitter may have been added after the last pass of the loop, so one more update runs
    // after the join. The indices then follow the order of registration.
    panner.Update(0.016f);
    for (size_t i = 0; i < emitters.size(); ++i) EXPECT_EQ(emitters[i]->GetIndex(), static_cast<zk_int16>(i));
    for (ZKLY::LYFmodPointEmitter* emitter : emitters) ZKLY::LYFmodEmitter::Destroy(emitter);
}

}  // namespace LYFmodPannerTest
