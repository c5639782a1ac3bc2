// The hosts of the sword tracer and the tracer: parameters read by index and kind (a mistyped
// capacity leaves the ring empty), the entity made on the given allocator, the frame record from
// the curves (colours clamped and packed) and actions without their curves.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "SfxFramework/SfxPassTestSupport.h"
#include "SfxFramework/Source/Pass/SfxFxDrawPass.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "SfxFramework/DrawEntity/SfxFxDrawEntityTestSupport.h"
#include "SfxFramework/Source/DrawEntity/SfxFxSwordTracer.h"
#include "SfxFramework/Source/DrawEntity/SfxFxTracer.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"
#include "tests/Fixtures/RecordingAllocator.h"

namespace SfxFxTracerHostsTestDetail {

using FXActionTestSupport::ParamStore;

class TracerHostTest : public FXTestSupport::EnvironmentTest {
protected:
    // The host takes its starting previous time from node.totalTick, so the 2.0 set here is what
    // the tests expect from GetPreviousTime until a draw succeeds. The translation 3, 4, 5 sits in
    // the fourth column of the world matrix.
    void SetUp() override {
        EnvironmentTest::SetUp();
        store = std::make_unique<ParamStore>();
        node.world = Matrix34{{{1, 0, 0, 3}, {0, 1, 0, 4}, {0, 0, 1, 5}}};
        node.totalTick = 2.0f;
    }
    // Undoes SetUp in reverse: the parameters go before the base class takes its environment down.
    void TearDown() override {
        store.reset();
        EnvironmentTest::TearDown();
    }
    // A curve with a single key at time 0, so a test gets the same colour at whatever time the
    // host evaluates it.
    FFX::FXParam* Colour(const Vector4& c) {
        return store->Sequence<FFX::FXRGBASequenceParamReal, Vector4>({{0.0f, c}});
    }
    FFX::FXParam* Floats(zk_float32 v) {
        return store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, v}});
    }
    // Ends the entity the host made, as the release list would.
    template <class Entity>
    void End(FX4CG::FXCGDrawEntityHost& host) {
        // Entity must be the type the host really made, since the cast is unchecked and the
        // destructor is called by name. The host's pointer is cleared first so that it never
        // refers to a destroyed entity. The destructor has to run before Free because the entity's
        // ring came from the same allocator and is returned there; AllReturned would otherwise
        // fail.
        auto* entity = static_cast<Entity*>(host.drawEntity);
        host.drawEntity = nullptr;
        entity->~Entity();
        allocator.Free(entity);
    }

    ZKTest::RecordingAllocator allocator;
    FFX::FXEffectInstance node;
    std::unique_ptr<ParamStore> store;
};

TEST_F(TracerHostTest, SwordTracerHostReadsItsParametersAndFillsTheFrame) {
    const zk_float32 start = 1.0f;
    // Position in the list decides the meaning: 2 is the capacity, 3 the life curve, 5 the kept
    // float, 6 and 7 the colours, 8 the width curve and 9 the kept flag.
    FFX::FXParamList* list = store->List({nullptr, nullptr, store->Int(250), Floats(3.0f), store->Float(10.0f),
                                          store->Float(0.5f), Colour({1.5f, 0.5f, 0.0f, 1.0f}),
                                          Colour({0.0f, 0.0f, 1.0f, 0.25f}), Floats(2.0f), store->Int(1)});
    SfxFxDrawEntityHostSwordTracer host(nullptr, list, &start, &node, &allocator, nullptr, nullptr);
    EXPECT_EQ(host.GetKind(), 6);
    EXPECT_EQ(host.GetPreviousTime(), 2.0f);
    // The dynamic cast checks the concrete type as well as the presence of an entity; the static
    // casts in the next test rely on it.
    auto* entity = dynamic_cast<SfxFxDrawEntitySwordTracer*>(host.drawEntity);
    ASSERT_NE(entity, nullptr);
    // The requested 250 is cut to the ring's limit of 100.
    EXPECT_EQ(entity->GetRing().GetCapacity(), 100);
    EXPECT_EQ(entity->GetKeptFloat(), 0.5f);
    EXPECT_EQ(entity->GetKeptFlag(), 1);
    SfxFxSwordTracerFrameParams frame;
    ASSERT_TRUE(host.FillFrame(0.25f, &frame));
    EXPECT_EQ(frame.elapsed, 0.25f);
    EXPECT_EQ(frame.life, 3.0f);
    EXPECT_EQ(frame.width, 2.0f);
    // Packed with alpha in the top byte, then red, green and blue. Red 1.5 is clamped to 1 and
    // becomes FF, and green 0.5 x 255 = 127.5 rounds up to 80.
    EXPECT_EQ(frame.colour1, 0xFFFF8000u);
    // Alpha 0.25 x 255 = 63.75 rounds to 64, which is hex 40.
    EXPECT_EQ(frame.colour2, 0x400000FFu);
    EXPECT_EQ(frame.world.row[2].w, 5.0f);
    EXPECT_EQ(frame.variant, 0);
    End<SfxFxDrawEntitySwordTracer>(host);
    // Covers both the entity's own block and its ring.
    EXPECT_TRUE(allocator.AllReturned());
}

TEST_F(TracerHostTest, MistypedOrMissingParametersLeaveZeroAndSkipFrames) {
    const zk_float32 start = 0.0f;
    // Capacity given as a float, no width curve.
    FFX::FXParamList* sword = store->List({nullptr, nullptr, store->Float(20.0f), Floats(3.0f), store->Float(10.0f),
                                           store->Float(0.5f), Colour({1, 1, 1, 1}), Colour({1, 1, 1, 1})});
    SfxFxDrawEntityHostSwordTracer swordHost(nullptr, sword, &start, &node, &allocator, nullptr, nullptr);
    ASSERT_NE(swordHost.drawEntity, nullptr);
    // A float is not converted to an integer capacity: the entity is still made, but with an empty
    // ring instead of 20 samples.
    EXPECT_EQ(static_cast<SfxFxDrawEntitySwordTracer*>(swordHost.drawEntity)->GetRing().GetCapacity(), 0);
    SfxFxSwordTracerFrameParams swordFrame;
    // FillFrame reports a curve it can't read by returning false, so its result must be checked
    // before the frame is used.
    EXPECT_FALSE(swordHost.FillFrame(0.1f, &swordFrame));
    End<SfxFxDrawEntitySwordTracer>(swordHost);

    // The tracer: a colour where the life curve belongs.
    FFX::FXParamList* tracer = store->List({nullptr, store->Int(8), Colour({1, 1, 1, 1}), store->Float(1.0f),
                                            Colour({1, 1, 1, 1}), Floats(1.0f), store->Int(1)});
    SfxFxDrawEntityHostTracer tracerHost(nullptr, tracer, &start, &node, &allocator, nullptr, nullptr);
    ASSERT_NE(tracerHost.drawEntity, nullptr);
    // One wrong parameter doesn't spoil the others: the capacity at index 1 is read as usual, and
    // only the frame fails for want of a life curve.
    EXPECT_EQ(static_cast<SfxFxDrawEntityTracer*>(tracerHost.drawEntity)->GetRing().GetCapacity(), 8);
    SfxFxTracerFrameParams tracerFrame;
    EXPECT_FALSE(tracerHost.FillFrame(0.1f, &tracerFrame));
    End<SfxFxDrawEntityTracer>(tracerHost);

    // No allocator: no entity, and Draw draws nothing.
    SfxFxDrawEntityHostTracer bare(nullptr, tracer, &start, &node, nullptr, nullptr, nullptr);
    // With no entity there is nothing to hand to End, and Draw returns false even for a null pass.
    EXPECT_EQ(bare.drawEntity, nullptr);
    EXPECT_FALSE(bare.Draw(nullptr));
    EXPECT_TRUE(allocator.AllReturned());
}

TEST_F(TracerHostTest, TracerHostFillsItsFrame) {
    const zk_float32 start = 0.0f;
    // The tracer's layout differs from the sword tracer's: capacity at 1, life curve at 2, a
    // single colour at 4 and the width curve at 5.
    FFX::FXParamList* list = store->List({nullptr, store->Int(8), Floats(4.0f), store->Float(1.0f),
                                          Colour({0.0f, 1.0f, 0.0f, 0.5f}), Floats(1.5f), store->Int(1)});
    SfxFxDrawEntityHostTracer host(nullptr, list, &start, &node, &allocator, nullptr, nullptr);
    EXPECT_EQ(host.GetKind(), 6);
    SfxFxTracerFrameParams frame;
    ASSERT_TRUE(host.FillFrame(0.5f, &frame));
    EXPECT_EQ(frame.life, 4.0f);
    EXPECT_EQ(frame.width, 1.5f);
    // Alpha 0.5 rounds up to 80 and full green gives FF in the third byte.
    EXPECT_EQ(frame.colour, 0x8000FF00u);
    End<SfxFxDrawEntityTracer>(host);
}

using SfxFxDrawEntityTestSupport::PassRig;

TEST_F(TracerHostTest, ARefusedRecordKeepsThePreviousTime) {
    const zk_float32 start = 0.0f;
    FFX::FXParamList* list = store->List({nullptr, store->Int(8), Floats(4.0f), store->Float(1.0f),
                                          Colour({0.0f, 1.0f, 0.0f, 0.5f}), Floats(1.5f), store->Int(1)});
    SfxFxDrawEntityHostTracer host(nullptr, list, &start, &node, &allocator, nullptr, nullptr);
    // Moved on after construction, so the host still holds 2.0 and a wrongly updated previous time
    // would show as 2.5.
    node.totalTick = 2.5f;
    {
        PassRig full(4096);
        // Uses up the command list in blocks of 256 until one is refused. A smaller remainder may
        // be left, so the test depends on the host's record not fitting into it.
        while (full.list.CopyToData(nullptr, 256, 16) != nullptr) {
        }
        EXPECT_FALSE(host.Draw(full.pass.get()));
        // The time advances only with an accepted record.
        EXPECT_EQ(host.GetPreviousTime(), 2.0f);
    }
    node.totalTick = 3.0f;
    // A list with ample room, so the same host now succeeds and its previous time jumps from 2.0
    // to 3.0.
    PassRig rig(1u << 20);
    EXPECT_TRUE(host.Draw(rig.pass.get()));
    EXPECT_EQ(host.GetPreviousTime(), 3.0f);
    // The pass still has room, so this refusal comes from the visible flag alone.
    host.visible = 0;
    EXPECT_FALSE(host.Draw(rig.pass.get()));
    End<SfxFxDrawEntityTracer>(host);
}

}  // namespace SfxFxTracerHostsTestDetail
