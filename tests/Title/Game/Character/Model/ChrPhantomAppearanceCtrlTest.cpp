// The phantom appearance: the chosen id (effect over event over the character's own), distance
// variants, the two-second fade with its blend value, presets handed to the model and the hands'
// guard-category blend.
#include "Title/Source/Game/Character/Model/ChrPhantomAppearanceCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Title/Game/Character/ChrLookTestSupport.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelParts.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Graphics/AppModel/AppearancePresets.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"

namespace ChrPhantomAppearanceCtrlTest {

using ChrLookTestSupport::LookCharacter;

// A hand's weapon part that notes, in one order for both hands, each blend it is given.
class BlendRecordingPart final : public ChrAsmModelBase {
public:
    BlendRecordingPart(zk_int32 side, std::vector<zk_int32>* order) : m_side(side), m_order(order) {}
    void SetEffectType2(zk_int32 type, zk_float32 intensity) override {
        (void)type;
        (void)intensity;
        ++blends;
        m_order->push_back(m_side);
    }
    zk_int32 blends = 0;

private:
    zk_int32 m_side;
    std::vector<zk_int32>* m_order;
};

class PhantomTest : public ChrLookTestSupport::LookTest {
protected:
    void SetUp() override {
        LookTest::SetUp();
        AppearancePresets::Clear();
        registry.reference = &reference;
        SetNetManagerRegistry(&registry);
        reference.hasPoint = true;
        phantom.Bind(&chr);
    }
    void TearDown() override {
        SetNetManagerRegistry(nullptr);
        AppearancePresets::Clear();
        LookTest::TearDown();
    }
    // Gives both hands a weapon part that records its blends.
    void GiveHandParts() {
        for (zk_int32 side : {0, 1}) {
            auto part = std::make_unique<BlendRecordingPart>(side, &blendOrder);
            handParts[side] = part.get();
            chr.assembly.GetModel()->SetPart(side == 0 ? ChrAsmModel::kLeftHandSlot : ChrAsmModel::kRightHandSlot,
                                             std::move(part));
        }
    }
    // Puts the character that far from the reference point.
    void At(zk_float32 distance) { chr.SetPosition({distance, 0.0f, 0.0f, 1.0f}); }
    zk_int32 Variant(zk_int32 id) { return phantom.SelectVariant(id, chr.GetMode(), nullptr); }

    NetRegistryStandIn registry;
    NetReference reference;
    LookCharacter chr;
    ChrPhantomAppearanceCtrl phantom;
    BlendRecordingPart* handParts[2] = {nullptr, nullptr};
    std::vector<zk_int32> blendOrder;
};

// Mode 0 has no mode-table row, so the distance is measured (near 10, far 20 without a row).
TEST_F(PhantomTest, VariantsFollowTheDistanceToTheReferencePoint) {
    const struct {
        zk_int32 id;
        zk_float32 distance;
        zk_int32 expected;
    } cases[] = {
        {6, 12.0f, 103}, {1, 3.0f, 201}, {4, 3.0f, 4},   {2, 5.0f, 202},
        {2, 15.0f, 102}, {2, 25.0f, 2},  {7, 9.0f, 204}, {0, 1.0f, 0},
    };
    for (const auto& c : cases) {
        At(c.distance);
        bool changed = true;
        EXPECT_EQ(phantom.SelectVariant(c.id, 0, &changed), c.expected) << c.id << " at " << c.distance;
        EXPECT_EQ(changed, c.expected != c.id);
    }
    // The mode's phantom row gives its own distances.
    Install(ChrParamSlot::ChrNetworkPhantomParam, {ZKTest::ChrNetworkPhantomRow(0, 8.0f, 4.0f)});
    At(5.0f);
    EXPECT_EQ(Variant(2), 102);
    // No reference point, or no measuring object: the id stays.
    reference.hasPoint = false;
    EXPECT_EQ(Variant(2), 2);
    reference.hasPoint = true;
    registry.reference = nullptr;
    EXPECT_EQ(Variant(2), 2);
}

TEST_F(PhantomTest, AMarkedModeIsUnlimitedUnlessTheCharacterIsSpecial) {
    const ZKTest::Bytes modes = ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(4, ZKTest::kChrModeRowSize)});
    ASSERT_TRUE(GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, modes.data(), modes.size()));
    chr.attributes.mode = 4;
    At(1.0f);
    EXPECT_EQ(Variant(1), 1);
    chr.SetChrType(3);  // a ghost is special
    EXPECT_EQ(Variant(1), 201);
    GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, nullptr, 0);
}

// A special effect's id wins over the event's and the character's own and takes no variant; it
// fades in over two seconds, with the blend value 1 at both ends and 0 in the middle.
TEST_F(PhantomTest, AnEffectIdWinsAndFadesForTwoSeconds) {
    At(1.0f);
    chr.attributes.vowValueFallbackWord = 2;
    phantom.Apply(phantom.GetDefaultId(), false);
    EXPECT_EQ(phantom.GetCurrentId(), 202);  // the character's own id, as a variant
    EXPECT_TRUE(phantom.IsFading());         // a variant change fades too
    chr.request.flags = ChrRequestRecord::kFlagAppearance;
    chr.request.appearanceId = 6;
    chr.status.appearanceEffectId = 1;
    phantom.Update(0.0f);
    EXPECT_EQ(phantom.GetEventId(), 6);
    EXPECT_EQ(phantom.GetCurrentId(), 1);
    EXPECT_EQ(phantom.GetPreviousId(), 202);
    EXPECT_TRUE(phantom.IsForced());
    EXPECT_FLOAT_EQ(phantom.GetFade(), 2.0f);
    EXPECT_NEAR(chr.attributes.appearanceBlend, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(chr.assembly.GetModel()->GetEffectIntensity(), 1.0f);  // still all the previous id
    const struct {
        zk_float32 fade;
        zk_float32 blend;
        zk_float32 weight;
    } steps[] = {{1.5f, 0.0f, 0.85f}, {1.0f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.15f}, {0.0f, 1.0f, 1.0f}};
    for (const auto& s : steps) {
        phantom.Update(0.5f);
        EXPECT_FLOAT_EQ(phantom.GetFade(), s.fade);
        EXPECT_NEAR(chr.attributes.appearanceBlend, s.blend, 1e-5f) << s.fade;
        EXPECT_NEAR(chr.assembly.GetModel()->GetEffectIntensity(), s.weight, 1e-5f) << s.fade;
    }
    EXPECT_FALSE(phantom.IsFading());
    EXPECT_EQ(chr.assembly.GetModel()->GetEffectType(), 1) << "the model's material effect shows the id";
    EXPECT_EQ(chr.model.appearanceIds[0], 1);
    EXPECT_EQ(chr.model.appearanceIds[1], 202);
    EXPECT_EQ(chr.model.appearanceOpacity, 0);

    // With the effect gone the event's id comes back, forced, with a fade of its own.
    chr.status.appearanceEffectId = 0;
    phantom.Update(0.1f);
    EXPECT_EQ(phantom.GetCurrentId(), 6);
    EXPECT_TRUE(phantom.IsFading());
}

TEST_F(PhantomTest, PresetsGiveTheColourAndTheRenderersKind) {
    const struct {
        zk_uint8 kind;
        zk_uint8 presetKind;
    } cases[] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {0, 255}};
    for (const auto& c : cases) EXPECT_EQ(ChrPhantomAppearanceCtrl::ToPresetKind(c.kind), c.presetKind);
    EXPECT_EQ(ChrPhantomAppearanceCtrl::ToPresetKind(9), 255);

    ASSERT_TRUE(AppearancePresets::Set(30, 3, 0.4f));
    ASSERT_TRUE(AppearancePresets::Set(31, 0, 0.4f));
    phantom.Apply(30, true);
    EXPECT_EQ(chr.model.presetKind, 4);
    EXPECT_EQ(chr.model.presetEnabled, 1);
    EXPECT_FLOAT_EQ(chr.model.colourMultiplier.w, 0.4f);
    EXPECT_FLOAT_EQ(chr.assembly.GetModel()->GetTint().w, 0.4f);
    for (zk_int32 id : {31, 32}) {  // kind 0, and no preset at all
        phantom.Apply(id, true);
        EXPECT_EQ(chr.model.presetKind, 255) << id;
        EXPECT_EQ(chr.model.presetEnabled, 0) << id;
        EXPECT_FLOAT_EQ(chr.model.colourMultiplier.w, 1.0f) << id;
    }
    phantom.Apply(0, true);
    EXPECT_EQ(chr.model.appearanceOpacity, 255);
}

// A guard category on the right hand leaves its weapon model on the current id for 0.75 s, then
// blends it to the category over 1 s; when the category goes it blends back over 1 s and a
// progress of 0 resets it. The right hand is stepped before the left.
TEST_F(PhantomTest, TheGuardCategoryBlendsEachHandsWeaponModelRightHandFirst) {
    GiveHandParts();
    ChrAsmModel* model = chr.assembly.GetModel();
    chr.effects.guardCategories[1] = 22;
    const struct {
        zk_float32 elapsed;
        zk_float32 weight;
    } in[] = {{0.25f, 1.0f}, {0.5f, 1.0f}, {0.75f, 1.0f}, {1.0f, 0.75f}, {1.25f, 0.5f}, {1.75f, 0.0f}, {2.0f, 0.0f}};
    zk_float32 elapsed = 0.0f;
    for (const auto& s : in) {
        const zk_float32 step = s.elapsed - elapsed;
        elapsed = s.elapsed;
        phantom.Update(step);
        EXPECT_EQ(model->GetHandEffect(1).secondType, 22) << s.elapsed;
        EXPECT_NEAR(model->GetHandEffect(1).intensity, s.weight, 1e-5f) << s.elapsed;
    }
    EXPECT_EQ(model->GetHandAppearance(1), 22);
    EXPECT_EQ(phantom.GetHandBlend(1).category, 22);
    EXPECT_EQ(handParts[0]->blends, 0);  // the left hand has no category

    chr.effects.guardCategories[1] = 0;
    phantom.Update(0.5f);
    EXPECT_NEAR(model->GetHandEffect(1).intensity, 0.5f, 1e-5f);  // back over 1 s, no delay
    EXPECT_EQ(model->GetHandEffect(1).secondType, 22);
    phantom.Update(0.5f);
    EXPECT_EQ(model->GetHandEffect(1).secondType, 0);  // reset to the current id
    EXPECT_FLOAT_EQ(model->GetHandEffect(1).intensity, 1.0f);
    EXPECT_EQ(phantom.GetHandBlend(1).category, 0);
    EXPECT_FALSE(phantom.GetHandBlend(1).dirty);

    chr.effects.guardCategories[0] = 20;
    chr.effects.guardCategories[1] = 21;
    blendOrder.clear();
    phantom.Update(0.1f);
    const std::vector<zk_int32> rightFirst = {1, 0};
    EXPECT_EQ(blendOrder, rightFirst);

    // A hand without a weapon part takes no blend and shows 0.
    model->SetPart(ChrAsmModel::kRightHandSlot, nullptr);
    EXPECT_EQ(model->GetHandAppearance(1), 0);
    model->BlendHandAppearance(1, 3, 4, 0.5f);
    EXPECT_EQ(model->GetHandAppearance(1), 0);
}

TEST_F(PhantomTest, WithoutAnAssemblyOrEffectsTheHandsAreLeftAlone) {
    GiveHandParts();
    chr.effects.guardCategories[1] = 22;
    chr.DropSpEffectCtrl();
    phantom.Update(0.5f);
    EXPECT_EQ(handParts[1]->blends, 0);
    chr.DropAppearance();
    phantom.Apply(5, true);
    EXPECT_EQ(chr.model.appearanceIds[0], 5);
}

}  // namespace ChrPhantomAppearanceCtrlTest
