// The blink, flicker and radial blur hosts over a real draw pass: the frame record they write,
// a refused record that keeps the previous time (so the next elapsed time spans both frames),
// actions without their curves, hidden hosts, the flicker's layer count from its textures, and
// the entity each host makes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "SfxFramework/SfxPassTestSupport.h"
#include "SfxFramework/DrawEntity/SfxFxDrawEntityTestSupport.h"
#include "SfxFramework/Source/DrawEntity/SfxFxBlink.h"
#include "SfxFramework/Source/DrawEntity/SfxFxFlicker.h"
#include "SfxFramework/Source/DrawEntity/SfxFxRadialBlur.h"
#include "SfxFramework/Source/Entity/DrawEntityReleaseList.h"
#include "SfxFramework/Source/Pass/SfxFxDrawPass.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"

namespace SfxFxDrawEntityHostsTestDetail {

using FXActionTestSupport::ParamStore;

using Walk = SfxFxDrawEntityTestSupport::PassRig;

// The fixture shares one effect node, one parameter store and one release list among the hosts of
// a test. Each test moves `node.totalTick` by hand, so the times a host sees are exact.
class HostTest : public FXTestSupport::EnvironmentTest {
protected:
    // The base environment comes up before the store is made, and TearDown undoes this in reverse
    // order.
    void SetUp() override {
        EnvironmentTest::SetUp();
        store = std::make_unique<ParamStore>();
        // The world frame is an unrotated one, 10 units along z; the local rotation below is the
        // identity quaternion.
        node.world = Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 10}}};
        node.local.rotation = Vector4{0, 0, 0, 1};
    }
    void TearDown() override {
        // The release list is emptied first, while the parameters and the environment still exist.
        releases.Clear();
        store.reset();
        EnvironmentTest::TearDown();
    }
    // One key at time 0 holds the value.
    FFX::FXParam* Curve(zk_float32 v) { return store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, v}}); }
    FFX::FXParam* Colour(const Vector4& c) { return store->Sequence<FFX::FXRGBASequenceParamReal, Vector4>({{0.0f, c}}); }
    // Parameters 0 to 11 shared by the blink and flicker: the instance's own frame, blend mode 2,
    // colours and a 2 x 4 quad.
    std::vector<FFX::FXParam*> QuadEntries() {
        // The position in this list is the parameter index. Later tests rely on that: index 10 is
        // the width curve, 11 the height curve, and the list ends at 12 entries so that whatever
        // is pushed next becomes parameter 12.
        return {nullptr,      store->Int(2),          store->Int(2),    store->Int(0),
                store->Int(0), store->Float(-1.0f),   store->Float(-1.0f), store->Int(0),
                Colour({1, 0.5f, 0.25f, 1}), Colour({1, 1, 1, 0.5f}), Curve(2.0f), Curve(4.0f)};
    }
    // Owns the parameters; the helpers and the lists handle them as raw pointers, so it has to
    // outlive the hosts built from them.
    std::unique_ptr<ParamStore> store;
    FFX::FXEffectInstance node;
    DrawEntityReleaseList releases;
    // Passed to the hosts by address, and left at 0 throughout.
    zk_float32 start = 0.0f;
};

TEST_F(HostTest, RadialBlurRecordsItsCurvesAndARefusedRecordKeepsThePreviousTime) {
    // Indices 1 to 3 are the curves, with the strength at index 3. The partial list further down
    // stops at index 2 and so lacks it.
    FFX::FXParamList* list = store->List({nullptr, Curve(3.0f), Curve(5.0f), Curve(0.5f), store->Int(1),
                                          store->Float(0.25f), store->Float(-1.0f), store->Float(4.0f)});
    // Set before construction because the host takes its first previous time from the node: 1.0
    // here.
    node.totalTick = 1.0f;
    SfxFxDrawEntityHostRadialBlur host(nullptr, list, &start, &node, ZKKR::GetDefaultHeap(), &releases, nullptr);
    ASSERT_NE(host.drawEntity, nullptr);
    EXPECT_EQ(host.GetKind(), 2);
    EXPECT_FLOAT_EQ(host.GetPreviousTime(), 1.0f);
    node.totalTick = 1.5f;
    {
        // A small frame drains quickly: Exhaust takes 256-byte pieces, so at most sixteen fit in
        // 4096 bytes.
        Walk walk(4096);
        walk.Exhaust();
        EXPECT_FALSE(host.Draw(walk.pass.get()));
        // The tick is already 1.5, but a refused draw must leave the time at 1.0, or the half
        // second of that frame would be lost.
        EXPECT_FLOAT_EQ(host.GetPreviousTime(), 1.0f);
    }
    node.totalTick = 2.0f;
    Walk walk;
    // The record the host writes reaches its entity's Draw: a stand-in entity reads its elapsed
    // time, which spans the refused frame too.
    std::vector<SfxPassTestSupport::DrawCall> calls;
    SfxPassTestSupport::RecordingEntity reader(&calls);
    // The host's own entity is kept aside so that it can be put back before ReleaseChildren; the
    // reader lives on the stack and must not end up in the release list.
    FX4CG::FXCGDrawEntity* const made = host.drawEntity;
    host.drawEntity = &reader;
    ASSERT_TRUE(host.Draw(walk.pass.get()));
    host.drawEntity = made;
    EXPECT_FLOAT_EQ(host.GetPreviousTime(), 2.0f);
    // The reader is called only now, from the recorded command. Restoring `drawEntity` beforehand
    // does not matter, since the command keeps the entity that was set when Draw ran.
    walk.Replay();
    ASSERT_EQ(calls.size(), 1u);
    zk_float32 elapsed = 0.0f;
    // The header value is read back as the bits of a float. The expected 1.0 is 2.0 - 1.0; had the
    // refused frame moved the time on, it would be 2.0 - 1.5 = 0.5.
    std::memcpy(&elapsed, &calls[0].headerValue, sizeof(elapsed));
    EXPECT_FLOAT_EQ(elapsed, 1.0f);
    // The pass still has room here, so the false result comes from the hidden flag and not from a
    // refused record.
    host.visible = 0;
    EXPECT_FALSE(host.Draw(walk.pass.get()));
    host.ReleaseChildren(&releases);
    // Without its strength curve the host draws nothing.
    FFX::FXParamList* partial = store->List({nullptr, Curve(3.0f), Curve(5.0f)});
    SfxFxDrawEntityHostRadialBlur bare(nullptr, partial, &start, &node, ZKKR::GetDefaultHeap(), &releases, nullptr);
    EXPECT_FALSE(bare.Draw(walk.pass.get()));
    bare.ReleaseChildren(&releases);
    // No allocator: no entity, never a draw.
    SfxFxDrawEntityHostRadialBlur none(nullptr, list, &start, &node, nullptr, &releases, nullptr);
    // With no entity made there is nothing to hand to the release list, which is why this host has
    // no ReleaseChildren call.
    EXPECT_EQ(none.drawEntity, nullptr);
    EXPECT_FALSE(none.Draw(walk.pass.get()));
}

TEST_F(HostTest, BlinkAndFlickerHostsNeedTheirCurvesAndRecordTheTime) {
    std::vector<FFX::FXParam*> entries = QuadEntries();
    node.totalTick = 0.5f;
    SfxFxDrawEntityHostBlink blink(nullptr, store->List(entries), &start, &node, ZKKR::GetDefaultHeap(), &releases,
                                   nullptr, nullptr, false);
    ASSERT_NE(blink.drawEntity, nullptr);
    // Grows the list from 12 to 52 entries, so that indices 28 to 31 exist for the layer curves;
    // the texture parameters 12 to 15 stay null.
    for (zk_int32 i = 0; i < 40; ++i) entries.push_back(nullptr);
    // Layer 0's four curves.
    for (zk_int32 i = 28; i < 32; ++i) entries[i] = Curve(1.0f);
    SfxFxDrawEntityHostFlicker flicker(nullptr, store->List(entries), &start, &node, ZKKR::GetDefaultHeap(),
                                       &releases, nullptr);
    ASSERT_NE(flicker.drawEntity, nullptr);
    // Later than the 0.5 at construction, so a previous time of 0.75 can come only from the draw.
    node.totalTick = 0.75f;
    Walk walk;
    EXPECT_TRUE(blink.Draw(walk.pass.get()));
    EXPECT_FLOAT_EQ(blink.GetPreviousTime(), 0.75f);
    EXPECT_TRUE(flicker.Draw(walk.pass.get()));
    EXPECT_FLOAT_EQ(flicker.GetPreviousTime(), 0.75f);
    // Hidden, neither draws nor moves its time on.
    node.totalTick = 1.0f;
    blink.visible = 0;
    flicker.visible = 0;
    EXPECT_FALSE(blink.Draw(walk.pass.get()));
    EXPECT_FALSE(flicker.Draw(walk.pass.get()));
    EXPECT_FLOAT_EQ(flicker.GetPreviousTime(), 0.75f);
    // Without the width curve neither draws.
    entries[10] = nullptr;
    // Built after the width entry was cleared, while the height curve at index 11 is still there:
    // one missing curve is enough to stop the draw.
    SfxFxDrawEntityHostBlink noWidth(nullptr, store->List(entries), &start, &node, ZKKR::GetDefaultHeap(), &releases,
                                     nullptr, nullptr, false);
    EXPECT_FALSE(noWidth.Draw(walk.pass.get()));
    SfxFxDrawEntityHostFlicker flat(nullptr, store->List(entries), &start, &node, ZKKR::GetDefaultHeap(), &releases,
                                    nullptr);
    EXPECT_FALSE(flat.Draw(walk.pass.get()));
    // The common base pointer lets one loop release the entities of both host types.
    for (FX4CG::FXCGDrawEntityHost* host : std::initializer_list<FX4CG::FXCGDrawEntityHost*>{&blink, &flicker, &noWidth, &flat})
        host->ReleaseChildren(&releases);
}

TEST_F(HostTest, FlickerLayerCountFollowsItsSecondAndThirdTextures) {
    // Texture ids of parameters 12 to 15 -> layers.
    struct Case {
        zk_int32 ids[4];
        zk_int32 layers;
    };
    // A zero second id ends the count at 1 even with a third id of 7. With a second id, a third
    // one gives 3 and none gives 2. The fourth id changes nothing: 9 in the third row still gives
    // 2 layers.
    const Case cases[] = {{{1, 0, 7, 9}, 1}, {{1, 2, 7, 0}, 3}, {{1, 2, 0, 9}, 2}, {{0, 0, 0, 0}, 1}};
    for (const Case& c : cases) {
        // A fresh list for each case, so the four ids land on parameters 12 to 15.
        std::vector<FFX::FXParam*> entries = QuadEntries();
        for (zk_int32 id : c.ids) entries.push_back(store->Keep(std::make_unique<FFX::FXBillboardParamReal>(id)));
        SfxFxDrawEntityHostFlicker host(nullptr, store->List(entries), &start, &node, ZKKR::GetDefaultHeap(),
                                        &releases, nullptr);
        // The host holds its entity by base pointer. The cast gives null both for a missing entity
        // and for one of another type, so the assertion below covers both.
        auto* entity = dynamic_cast<SfxFxDrawEntityFlicker*>(host.drawEntity);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->GetLayerCount(), c.layers) << c.ids[1] << " " << c.ids[2];
        host.ReleaseChildren(&releases);
    }
}

}  // namespace SfxFxDrawEntityHostsTestDetail
