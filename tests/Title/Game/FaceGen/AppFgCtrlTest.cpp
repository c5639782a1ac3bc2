/*
 * Checks how a face is assembled from its selections: first the plain naming and colour rules,
 * then a controller running on a served manager. Init takes a face setup, and each frame then
 * updates the manager, updates the controller and serves the binders asked for, until the
 * controller rests in its steady step. Edits to the selections go through the controller's own
 * parameters and run the same loop again for the slots concerned. The tests judge the result by
 * the filled slots, the resource names and the hold on the manager, which must be free again once
 * a face is finished.
 */
#include "Title/Source/Game/FaceGen/AppFgCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Resource/TextureTestSupport.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/FaceGen/FaceGenServedFixture.h"
#include "Title/Source/Game/FaceGen/AppFgFlver.h"
#include "Title/Source/Game/FaceGen/AppFgResource.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

namespace AppFgCtrlTest {

using GameTestSupport::GameTest;

std::u16string Model(zk_int32 slot, const AppFgCtrl::NameInputs& inputs) {
    AppFgCtrl::PartNames names;
    return AppFgCtrl::MakePartNames(slot, inputs, names) ? std::u16string(names.model) : std::u16string(u"-");
}

// The result of MakePartNames is dropped here. An empty string means that there is no FaceGen
// binder, as for slots 6 and 9 in low detail; whether the slot has a part at all is answered by
// Model.
std::u16string FaceGen(zk_int32 slot, const AppFgCtrl::NameInputs& inputs) {
    AppFgCtrl::PartNames names;
    AppFgCtrl::MakePartNames(slot, inputs, names);
    return names.faceGen;
}

// Selections show up in the number of the name: second selection 3 gives FG_4003 in slot 3, first
// selection 12 gives FG_7012 in slot 6. The low-detail mark comes last, after the FaceGen suffix,
// so slot 2 yields FG_3001_A_FG_L.
TEST(AppFgCtrlNames, EachSlotFormatsItsBindersFromTheSexDetailAndSelections) {
    AppFgCtrl::NameInputs male;
    male.firstSelection = 12;
    male.secondSelection = 3;
    male.thirdSelection = 2;
    AppFgCtrl::NameInputs female = male;
    female.switchValue = 1;
    AppFgCtrl::NameInputs low = male;
    low.lowDetail = true;
    // A female face never gets slots 4 and 8; slot 9 differs by sex.
    EXPECT_EQ(Model(4, female), u"-");
    EXPECT_EQ(Model(8, female), u"-");
    EXPECT_EQ(Model(4, male), u"FG_5002_M");
    EXPECT_EQ(Model(8, male), u"FG_5010_M");
    EXPECT_EQ(Model(9, female), u"FG_7030_F");
    EXPECT_EQ(Model(9, male), u"FG_7011_M");
    EXPECT_EQ(FaceGen(9, male), u"FG_7011_M_FG");
    // First selection 12: full detail morphs, low detail has no FaceGen binder.
    EXPECT_EQ(Model(6, male), u"FG_7012_M");
    EXPECT_EQ(FaceGen(6, male), u"FG_7012_M_FG");
    EXPECT_EQ(Model(6, low), u"FG_7012_M_L");
    EXPECT_EQ(FaceGen(6, low), u"");
    EXPECT_EQ(FaceGen(9, low), u"");
    EXPECT_EQ(Model(3, male), u"FG_4003_M");
    EXPECT_EQ(FaceGen(2, low), u"FG_3001_A_FG_L");
    EXPECT_EQ(Model(1, female), u"FG_2001_F");
    // The shared heads of fourth selection 0.
    AppFgCtrl::PartNames names;
    ASSERT_TRUE(AppFgCtrl::MakePartNames(0, male, names));
    EXPECT_EQ(std::u16string(names.head), u"FG_1001_M_1");
    AppFgCtrl::NameInputs lowFemale = female;
    lowFemale.lowDetail = true;
    ASSERT_TRUE(AppFgCtrl::MakePartNames(0, lowFemale, names));
    EXPECT_EQ(std::u16string(names.head), u"FG_1001_F_1_L");
    EXPECT_EQ(std::u16string(names.model), u"FG_1001_F_L");
    // Selections of 0 or below leave their slots empty; 5, 7 and beyond 9 never have a part.
    for (zk_int32 first : {0, -1}) {
        AppFgCtrl::NameInputs none = male;
        none.firstSelection = first;
        none.secondSelection = 0;
        EXPECT_EQ(Model(6, none), u"-");
        EXPECT_EQ(Model(9, none), u"-");
        EXPECT_EQ(Model(3, none), u"-");
    }
    for (zk_int32 slot : {5, 7, 10, -1}) EXPECT_EQ(Model(slot, male), u"-") << slot;
}

TEST(AppFgCtrlColours, PackedColoursHoldEachComponentToAByteAndVariantTwoSwapsTheDrawnSlots) {
    // Below the top byte come the three components in order: 12.7 is cut to 12 (0C), 300 is held
    // at 255 (FF) and -5 at 0 (00). The fourth input is 0 while the top byte is FF, so that byte
    // does not come from the array.
    const zk_float32 colour[4] = {12.7f, 300.0f, -5.0f, 0.0f};
    EXPECT_EQ(AppFgCtrl::PackColour(colour), 0xFF0CFF00u);
    // Converting NaN to an integer is undefined in C++, so it needs an answer of its own, which is
    // 0. The 1.99 gives 1: fractions are cut, not rounded.
    const zk_float32 odd[4] = {__builtin_nanf(""), 255.0f, 1.99f, 0.0f};
    EXPECT_EQ(AppFgCtrl::PackColour(odd), 0xFF00FF01u);
    // Variant 2 trades slots 3, 4 and 6 for 7, 8 and 9; slots 0, 1, 2 and 5 are shown in all three
    // variants. Shown does not mean filled: slot 5 counts as shown although it never gets a part.
    for (zk_int32 slot = 0; slot < AppFgCtrl::kSlotCount; ++slot) {
        const bool variantTwoOnly = slot == 7 || slot == 8 || slot == 9;
        const bool notVariantTwo = slot == 3 || slot == 4 || slot == 6;
        EXPECT_EQ(AppFgCtrl::IsSlotShown(slot, 2), !notVariantTwo) << slot;
        for (zk_int32 variant : {0, 1})
            EXPECT_EQ(AppFgCtrl::IsSlotShown(slot, variant), !variantTwoOnly) << slot;
    }
}

// The controller on the served manager.
class FaceCtrlTest : public FaceGenServedFixture::FaceGenServedTest {
protected:
    // Members of the test object outlive TearDown, so the controller, built on the manager's heap,
    // is destroyed here and not left to the destructor.
    void BeforeTearDown() override { ctrl.reset(); }
    // Frames of the manager and the controller, the binders served, until the controller rests.
    bool RunUntilSteady(int frames = 12) {
        // The check comes last in a frame, after the controller has had an Update in which to see
        // an edit made just before the call. Checking first would return true on the old steady
        // state, before anything was rebuilt.
        for (int i = 0; i < frames; ++i) {
            manager->Update();
            ctrl->Update(1.0f / 30.0f);
            Serve();
            if (ctrl->GetStep() == AppFgCtrl::kStepSteady && !ctrl->IsHolding()) return true;
        }
        return false;
    }
    // Male, second selection 1 (slot 3), no first or third selection.
    static AppFgFaceSetup MaleSetup() {
        // Sex and detail keep their defaults, which lead to male, full-detail names such as
        // FG_4001_M. With first and third selection at 0, slots 4, 6, 8 and 9 stay empty and the
        // face fills 0 to 3; tests that need more slots raise those two.
        AppFgFaceSetup setup;
        setup.secondSelection = 1;
        setup.thirdSelection = 0;
        setup.firstSelection = 0;
        setup.tattooSelection = -1;
        for (auto& colour : setup.colours)
            for (zk_int32 c = 0; c < 3; ++c) colour[c] = 100.0f;
        return setup;
    }
    // An ASSERT in a helper leaves only the helper, so the test body goes on even if Init failed.
    void Make(const AppFgFaceSetup& setup) {
        ctrl = std::make_unique<AppFgCtrl>(manager->GetFaceGenHeap());
        ASSERT_TRUE(ctrl->Init(setup));
        ASSERT_EQ(ctrl->GetStep(), AppFgCtrl::kStepAcquire);
    }
    std::set<zk_int32> Filled() const {
        std::set<zk_int32> slots;
        for (zk_int32 slot = 0; slot < AppFgCtrl::kSlotCount; ++slot)
            if (ctrl->GetPart(slot) != nullptr) slots.insert(slot);
        return slots;
    }

    std::unique_ptr<AppFgCtrl> ctrl;
};

TEST_F(FaceCtrlTest, AFirstGenerationBuildsThePresentSlotsAndAnEditRebuildsOnlyWhatItConcerns) {
    Make(MaleSetup());
    ASSERT_TRUE(RunUntilSteady());
    EXPECT_EQ(Filled(), (std::set<zk_int32>{0, 1, 2, 3}));
    EXPECT_TRUE(ctrl->IsPartsReady());
    EXPECT_TRUE(ctrl->IsComplete());
    EXPECT_FALSE(manager->IsHeld()) << "the hold ends with the generation";
    EXPECT_EQ(std::u16string(ctrl->GetPart(3)->GetName()), u"FG_4001_M");
    ASSERT_NE(ctrl->GetHeadResource(), nullptr);
    EXPECT_EQ(std::u16string(ctrl->GetHeadResource()->GetName()), u"FG_1001_M_1");
    for (zk_int32 slot = 0; slot < AppFgCtrl::kSlotCount; ++slot)
        EXPECT_EQ(ctrl->GetTransformer(slot), nullptr);

    // A second-selection edit releases and rebuilds slots 3 and 7 only.
    AppFgFlver* kept[3] = {ctrl->GetPart(0), ctrl->GetPart(1), ctrl->GetPart(2)};
    ctrl->GetParameters()->SetSecondSelection(2);
    ASSERT_TRUE(RunUntilSteady());
    EXPECT_EQ(ctrl->GetPart(0), kept[0]);
    EXPECT_EQ(ctrl->GetPart(1), kept[1]);
    EXPECT_EQ(ctrl->GetPart(2), kept[2]);
    ASSERT_NE(ctrl->GetPart(3), nullptr);
    EXPECT_EQ(std::u16string(ctrl->GetPart(3)->GetName()), u"FG_4002_M");
    EXPECT_TRUE(ctrl->IsComplete());

    // A colour edit is applied in the resting step.
    FaceGenParameter* p = ctrl->GetParameters();
    // Components are numbered through the slots, three to each, so 9, 10 and 11 are those of slot
    // 3 (3 * 3 + 0 to 2). They must pack to FF, 0C, FF, 00.
    p->SetColour(9, 12.7f);
    p->SetColour(10, 300.0f);
    p->SetColour(11, -5.0f);
    ctrl->Update(0.0f);
    EXPECT_EQ(ctrl->GetStep(), AppFgCtrl::kStepSteady);
    EXPECT_FALSE(ctrl->IsHolding());
    EXPECT_FALSE(p->IsColourChanged());
    EXPECT_EQ(ctrl->GetPartLook(3).packedColour, 0xFF0CFF00u);

    // Display variant 2: every colour vector is (0, 0, 0, 1), slot 2's (0, 0, 0, 0).
    p->SetExtra(2);
    // The setup gave this component 100, so 200 is a real change, and still slot 0 shows zero: the
    // variant overrides the stored colours.
    p->SetColour(0, 200.0f);
    ctrl->Update(0.0f);
    EXPECT_EQ(ctrl->GetStep(), AppFgCtrl::kStepSteady);
    for (zk_int32 slot : {0, 1, 2, 3}) {
        const Vector4& colour = ctrl->GetPartLook(slot).colour;
        const float w = slot == 2 ? 0.0f : 1.0f;
        EXPECT_EQ(colour.x, 0.0f) << slot;
        EXPECT_EQ(colour.y, 0.0f) << slot;
        EXPECT_EQ(colour.z, 0.0f) << slot;
        EXPECT_EQ(colour.w, w) << slot;
    }
    const Vector4 skin = ctrl->GetSkinColor();
    EXPECT_EQ(skin.w, 1.0f);
    EXPECT_EQ(skin.x, 0.0f);

    // Release leaves the step at steady, so the step alone does not tell a finished face from a
    // released one; the parameters, now null, do.
    ctrl->Release();
    EXPECT_TRUE(Filled().empty());
    EXPECT_EQ(ctrl->GetParameters(), nullptr);
    EXPECT_EQ(ctrl->GetStep(), AppFgCtrl::kStepSteady);
}

TEST_F(FaceCtrlTest, EachPendingChangeRebuildsOnlyTheSlotsItConcerns) {
    // The rebuilt set holds slots that have a new model afterwards, the filled set all slots with
    // a part. A slot emptied by the edit is in neither: switching to female takes 4 and 8 away.
    struct Case {
        const char* edit;
        void (*apply)(FaceGenParameter&);
        std::set<zk_int32> rebuilt;
        std::set<zk_int32> filled;
    };
    const Case cases[] = {
        {"switch", [](FaceGenParameter& p) { p.SetSwitch(1); }, {0, 1, 6, 9}, {0, 1, 2, 3, 6, 9}},
        {"first selection",
         [](FaceGenParameter& p) { p.SetFirstSelection(13); },
         {6, 9},
         {0, 1, 2, 3, 4, 6, 8, 9}},
        {"second selection",
         [](FaceGenParameter& p) { p.SetSecondSelection(2); },
         {3},
         {0, 1, 2, 3, 4, 6, 8, 9}},
        {"third selection",
         [](FaceGenParameter& p) { p.SetThirdSelection(3); },
         {4, 8},
         {0, 1, 2, 3, 4, 6, 8, 9}},
    };
    for (const Case& c : cases) {
        AppFgFaceSetup setup = MaleSetup();
        setup.firstSelection = 12;
        setup.thirdSelection = 2;
        Make(setup);
        ASSERT_TRUE(RunUntilSteady()) << c.edit;
        ASSERT_EQ(Filled(), (std::set<zk_int32>{0, 1, 2, 3, 4, 6, 8, 9})) << c.edit;
        // A mark on every model: a slot rebuilt has a new model without it.
        constexpr zk_uint32 kMark = 0x1234;
        for (zk_int32 slot : Filled())
            ctrl->GetPart(slot)->GetModelCtrl()->GetDrawParams().materialGroupMask[0] = kMark;
        c.apply(*ctrl->GetParameters());
        ASSERT_TRUE(RunUntilSteady()) << c.edit;
        EXPECT_EQ(Filled(), c.filled) << c.edit;
        std::set<zk_int32> rebuilt;
        for (zk_int32 slot : Filled())
            if (ctrl->GetPart(slot)->GetModelCtrl()->GetDrawParams().materialGroupMask[0] != kMark)
                rebuilt.insert(slot);
        EXPECT_EQ(rebuilt, c.rebuilt) << c.edit;
        EXPECT_TRUE(ctrl->IsComplete()) << c.edit;
        // Make would otherwise construct the next controller while this one still lives, and two
        // faces would share the manager.
        ctrl.reset();
    }
}

TEST_F(FaceCtrlTest, AFailedBinderLeavesItsSlotEmptyAndTheFaceIsStillFinished) {
    // A part's own binder, and the shared head binder the head part takes its textures from.
    failing = {u"FG_2001_M", u"FG_1001_M_1"};
    Make(MaleSetup());
    ASSERT_TRUE(RunUntilSteady()) << "a binder that failed to load holds the face in step "
                                  << int(ctrl->GetStep());
    // Slot 1 lost its own binder. Slot 0 is empty although its model binder FG_1001_M is not in
    // the failing list: without the shared head the whole part is given up, and its model resource
    // with it.
    EXPECT_EQ(Filled(), (std::set<zk_int32>{2, 3}));
    // Complete means that nothing is still being waited for, not that each wanted slot has a part.
    EXPECT_TRUE(ctrl->IsComplete());
    EXPECT_FALSE(manager->IsHeld());
    EXPECT_EQ(ctrl->GetModelResource(1), nullptr);
    EXPECT_EQ(ctrl->GetModelResource(0), nullptr);
    EXPECT_EQ(ctrl->GetHeadResource(), nullptr);
}

TEST_F(FaceCtrlTest, AFailedFaceWideBinderLeavesTheHeadUntexturedInsteadOfHoldingTheFace) {
    // The head's own FaceGen binder arrives (a vertex map only); the face-wide model set and
    // tattoo binders the head's texture would need have failed, as the fixture fails them.
    auto serveHead = [this] {
        for (zk_size_t i = 0; i < manager->GetFaceGenCacheSize(); ++i) {
            if (std::u16string(manager->GetFaceGenCacheName(i)) != u"FG_1001_M_FG") continue;
            AppFgResource* resource = manager->GetResidentFaceGen(manager->GetFaceGenCacheName(i));
            AppFgResourceObject* object = resource->GetResourceObject();
            // The lambda runs once a frame, and this condition keeps a binder that has already
            // loaded from being interpreted again.
            if (object != nullptr && !object->IsLoaded()) {
                ZKTest::F2trSpec map;
                map.meshes = {{{0}}};
                const ZKTest::Bytes bytes =
                    ZKTest::WriteFaceBinder({{"FG_1001_M_FG.flver2tri", ZKTest::WriteF2tr(map)}});
                EXPECT_TRUE(object->Interpret(bytes.data(), static_cast<zk_uint32>(bytes.size())));
                object->SetLoadState(kResourceLoadLoaded);
            }
            resource->Unref();
        }
    };
    auto runUntilSteady = [&] {
        for (int i = 0; i < 12; ++i) {
            manager->Update();
            ctrl->Update(1.0f / 30.0f);
            // This goes before Serve, so that the head's binder is already loaded when the fixture
            // deals with what is still outstanding.
            serveHead();
            Serve();
            if (ctrl->GetStep() == AppFgCtrl::kStepSteady && !ctrl->IsHolding()) return true;
        }
        return false;
    };
    Make(MaleSetup());
    EXPECT_TRUE(runUntilSteady()) << "stuck in step " << int(ctrl->GetStep());
    EXPECT_FALSE(manager->IsHeld()) << "other faces are not held back";
    EXPECT_TRUE(ctrl->IsComplete());
    // An edit looks the face-wide binders up again while they load anew; they fail after the
    // head was bound.
    ctrl->GetParameters()->SetSecondSelection(2);
    EXPECT_TRUE(runUntilSteady()) << "stuck in step " << int(ctrl->GetStep());
    EXPECT_FALSE(manager->IsHeld());
    EXPECT_TRUE(ctrl->IsComplete());
}

TEST_F(FaceCtrlTest, ALowDetailFaceAsksTheManagerForLowDetailAndWaitsForIt) {
    AppFgFaceSetup setup = MaleSetup();
    setup.lowDetail = 1;
    Make(setup);
    // The manager has had no frame since the setup, so the request is made but not yet granted.
    // The controller waits in the acquire step and leaves the manager unheld.
    ctrl->Update(0.0f);
    EXPECT_EQ(ctrl->GetStep(), AppFgCtrl::kStepAcquire);
    EXPECT_EQ(manager->GetRequestedMode(), FaceGenManager::kModeLow);
    EXPECT_FALSE(manager->IsHeld());
    // The manager switches (its caches reload) and the face goes on once it is ready in mode 1.
    for (int i = 0; i < 8 && manager->GetMode() != FaceGenManager::kModeLow; ++i) manager->Update();
    ServeUntilReady();
    ASSERT_EQ(manager->GetMode(), FaceGenManager::kModeLow);
    ASSERT_TRUE(RunUntilSteady());
    ASSERT_NE(ctrl->GetPart(0), nullptr);
    EXPECT_EQ(std::u16string(ctrl->GetPart(0)->GetName()), u"FG_1001_M_L");
    EXPECT_EQ(ctrl->GetPart(0)->GetTextureWidth(), 128u);

    // Suspended by its owner, an edit waits in step 9 without holding the manager.
    ctrl->SetRegenerationSuspended(true);
    // The edit stays pending through both controller updates. Once the suspension ends it is
    // carried out without being set again, and selection 3 gives FG_4003_M_L.
    ctrl->GetParameters()->SetSecondSelection(3);
    manager->Update();
    ctrl->Update(0.0f);
    ctrl->Update(0.0f);
    EXPECT_EQ(ctrl->GetStep(), AppFgCtrl::kStepRegenerate);
    EXPECT_FALSE(ctrl->IsHolding());
    ctrl->SetRegenerationSuspended(false);
    ASSERT_TRUE(RunUntilSteady());
    EXPECT_EQ(std::u16string(ctrl->GetPart(3)->GetName()), u"FG_4003_M_L");
}

TEST_F(FaceCtrlTest, WithoutFaceParametersOrWhenStoppedNothingRuns) {
    ctrl = std::make_unique<AppFgCtrl>(manager->GetFaceGenHeap());
    ctrl->Update(0.0f);
    EXPECT_EQ(ctrl->GetStep(), AppFgCtrl::kStepSteady) << "never initialised";
    ctrl->Init(MaleSetup());
    // Init has set the acquire step and Stop comes before the first Update, so the step must stay
    // there.
    ctrl->Stop();
    ctrl->Update(0.0f);
    EXPECT_EQ(ctrl->GetStep(), AppFgCtrl::kStepAcquire);
    EXPECT_FALSE(manager->IsHeld());
}

}  // namespace AppFgCtrlTest
