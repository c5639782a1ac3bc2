/*
 * Checks how a device turns physical inputs into virtual digital and analog ones. A mapper holds
 * the conversion rules, traits hold the settings that shape values around them, and the device
 * applies both during Update. The two must be present together, set on the device directly or
 * paired in a set that is pushed onto one of its slots. The tests add rules, run one update with a
 * chosen mouse state and read the virtual values, which are built anew in each update.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Input/ZKUserInputExtension.h"
#include "ClassLibrary/Input/ZKUserInputManagerImpl.h"
#include "ClassLibrary/Input/ZKUserInputMapper.h"
#include "ClassLibrary/Input/ZKUserInputTraits.h"
#include "Platform/DInput/DInputTesting.h"
#include "tests/ClassLibrary/Input/ZKUserInputTestSupport.h"

namespace ZKUserInputMapperTest {

namespace bank = plat::dinput::testing;

// The mouse is the simplest source of exact values: analog 0..2 are its counts, digital 0..7 its
// buttons.
class UserInputMappingTest : public ZKUserInputTestSupport::InputManagerTest {
protected:
    void SetUp() override {
        InputManagerTest::SetUp();
        mouse = manager->CreateDevice(2);
        mapper = manager->CreateMapper();
        traits = manager->CreateTraits();
    }
    void TearDown() override {
        // The device goes first because it may still point to the mapper and traits destroyed
        // after it.
        manager->DestroyDevice(mouse);
        manager->DestroyMapper(mapper);
        manager->DestroyTraits(traits);
        InputManagerTest::TearDown();
    }
    // Sets X, Y and the first button and runs one update, with the wheel at 0. A failing ASSERT in
    // here leaves only this helper; the calling test goes on.
    void Frame(LONG x, LONG y, BYTE button0 = 0) {
        bank::SetMouseState(DIMOUSESTATE2{x, y, 0, {button0}});
        ASSERT_TRUE(mouse->Update(0.016f));
    }

    ZKUI::ZKUserInputDevice* mouse = nullptr;
    ZKUI::ZKUserInputMapper* mapper = nullptr;
    ZKUI::ZKUserInputTraits* traits = nullptr;
};

TEST_F(UserInputMappingTest, AnalogToDigitalRangesAreNudgedOffZeroAndWidened) {
    mapper->AddA2D(8, 0, 0.5f, 1.0f);
    mapper->AddA2D(9, 0, -1.0f, 0.0f);
    mapper->AddA2D(10, 0, 0.0f, 1.0f);
    const auto& rules = mapper->GetA2D();
    ASSERT_EQ(rules.size(), 3u);
    // Each bound is widened outward by 0.001, so 0.5 becomes 0.499. A bound of exactly 0 is first
    // moved 0.0001 into its range: the maximum 0 of the second rule becomes -0.0001 + 0.001 =
    // 0.0009, which is why a resting axis meets both lower and upper rules.
    EXPECT_FLOAT_EQ(rules[0]->minimum, 0.499f);
    EXPECT_FLOAT_EQ(rules[0]->maximum, 1.001f);
    EXPECT_FLOAT_EQ(rules[1]->minimum, -1.001f);
    EXPECT_FLOAT_EQ(rules[1]->maximum, 0.0009f);
    EXPECT_FLOAT_EQ(rules[2]->minimum, -0.0009f);  // 0.0001, widened
    mouse->SetTraits(traits);
    mouse->SetMapper(mapper);
    Frame(0, 0);
    EXPECT_FALSE(mouse->GetVirtualDigital(8));
    EXPECT_TRUE(mouse->GetVirtualDigital(9));   // exactly 0 counts as the lower range
    EXPECT_TRUE(mouse->GetVirtualDigital(10));  // and, widened, as the upper one too
    Frame(-1, 0);
    EXPECT_TRUE(mouse->GetVirtualDigital(9));
    EXPECT_FALSE(mouse->GetVirtualDigital(10));
    Frame(1, 0);
    EXPECT_TRUE(mouse->GetVirtualDigital(8));
    EXPECT_FALSE(mouse->GetVirtualDigital(9));
    EXPECT_TRUE(mouse->GetVirtualDigital(10));
}

TEST_F(UserInputMappingTest, SameDestinationAndSourceOverwritesOneRule) {
    mapper->AddD2A(4, 0, 0.25f);
    mapper->AddD2A(4, 0, 0.75f);
    mapper->AddD2A(4, 1, 0.5f);
    mapper->AddA2D(3, 0, 0.0f, 1.0f);
    mapper->AddA2D(3, 0, -1.0f, 0.0f);
    mapper->AddAA2D(5, 0, 1, 0.0f, 1.0f, 0.0f, 1.0f);
    mapper->AddAA2D(5, 1, 0, 0.0f, 1.0f, 0.0f, 1.0f);  // other source order: another rule
    // Destination and source together identify a rule, while its value or range doesn't. The
    // second add for 4 and 0 therefore replaces 0.25 with 0.75, and only the add with source 1
    // makes a new rule.
    ASSERT_EQ(mapper->GetD2A().size(), 2u);
    EXPECT_EQ(mapper->GetD2A()[0]->value, 0.75f);
    ASSERT_EQ(mapper->GetA2D().size(), 1u);
    EXPECT_FLOAT_EQ(mapper->GetA2D()[0]->minimum, -1.001f);
    EXPECT_EQ(mapper->GetAA2D().size(), 2u);
}

TEST_F(UserInputMappingTest, LaterAnalogRuleWinsEvenWithZeroAndUnwrittenInputsReadZero) {
    mapper->AddA2A(0, 0);
    mapper->AddA2A(0, 1);
    mapper->AddD2A(1, 0, 0.5f);
    mapper->AddD2D(7, 0);
    mouse->SetTraits(traits);
    mouse->SetMapper(mapper);
    Frame(5, 0, 0x80);
    // Both rules write analog 0, first X = 5 and then Y = 0. The later zero replaces the 5; the
    // values are neither added nor compared.
    EXPECT_EQ(mouse->GetVirtualAnalog(0), 0.0f);
    EXPECT_EQ(mouse->GetVirtualAnalog(1), 0.5f);
    EXPECT_TRUE(mouse->GetVirtualDigital(7));
    Frame(5, 0, 0);
    EXPECT_EQ(mouse->GetVirtualAnalog(1), 0.0f);  // rebuilt every update
    EXPECT_FALSE(mouse->GetVirtualDigital(7));
    for (zk_int32 i = 2; i < 128; ++i) EXPECT_EQ(mouse->GetVirtualAnalog(i), 0.0f) << i;
    for (zk_int32 i = 0; i < 256; ++i) {
        if (i != 7) {
            EXPECT_FALSE(mouse->GetVirtualDigital(i)) << i;
        }
    }
    // Indexes just outside 0..127 for analog and 0..255 for digital read as 0 and false.
    EXPECT_EQ(mouse->GetVirtualAnalog(128), 0.0f);
    EXPECT_FALSE(mouse->GetVirtualDigital(-1));
}

TEST_F(UserInputMappingTest, StickDirectionsOfADiagonalSetTwoBits) {
    mapper->AddStickDirections(0, 1, 2, 3, 0, 1, 0.5f, 1.0f, 0.5f);
    ASSERT_EQ(mapper->GetAA2D().size(), 4u);
    EXPECT_EQ(mapper->GetAA2D()[0]->destination, 2);  // negative X first
    mouse->SetTraits(traits);
    mouse->SetMapper(mapper);
    // Both axes are fully deflected, so the +X rule has to accept a Y of -1 and the -Y rule an X
    // of 1. A rule that wanted its other axis near the centre would lose diagonals.
    Frame(1, -1);
    EXPECT_TRUE(mouse->GetVirtualDigital(3));   // +X
    EXPECT_TRUE(mouse->GetVirtualDigital(1));   // -Y
    EXPECT_FALSE(mouse->GetVirtualDigital(0));
    EXPECT_FALSE(mouse->GetVirtualDigital(2));
    Frame(0, 0);
    for (zk_int32 bit = 0; bit < 4; ++bit) EXPECT_FALSE(mouse->GetVirtualDigital(bit));
}

TEST_F(UserInputMappingTest, SlotsApplyOnlyTheirTopSetAndRefuseAForeignPop) {
    ZKUI::ZKUserInputMapper* second = manager->CreateMapper();
    ZKUI::ZKUserInputMapperSet* setOne = manager->CreateMapperSet();
    ZKUI::ZKUserInputMapperSet* setTwo = manager->CreateMapperSet();
    mapper->AddD2D(1, 0);
    second->AddD2D(2, 0);
    setOne->Add(mapper, traits, false);
    setTwo->Add(second, traits, true);
    EXPECT_FALSE(mouse->PopMapperSet(0, nullptr));  // empty
    mouse->PushMapperSet(0, setOne, false);
    mouse->PushMapperSet(0, setTwo, true);
    // The first set lies beneath the second, so popping it is refused and the stack stays as it
    // was.
    EXPECT_FALSE(mouse->PopMapperSet(0, setOne));
    Frame(0, 0, 0x80);
    EXPECT_FALSE(mouse->GetVirtualDigital(1));
    EXPECT_TRUE(mouse->GetVirtualDigital(2));
    // Suspended slots apply nothing until resumed as often.
    mouse->SuspendMapping(0, true);
    mouse->SuspendMapping(0, false);
    Frame(0, 0, 0x80);
    EXPECT_FALSE(mouse->GetVirtualDigital(2));
    mouse->ResumeMapping(0);
    Frame(0, 0, 0x80);
    // Two suspensions were counted, so after one resume the slot is still off.
    EXPECT_FALSE(mouse->GetVirtualDigital(2));
    mouse->ResumeMapping(0);
    Frame(0, 0, 0x80);
    EXPECT_TRUE(mouse->GetVirtualDigital(2));
    EXPECT_TRUE(mouse->PopMapperSet(0, setTwo));
    Frame(0, 0, 0x80);
    // Popping uncovers the first set, which applies again without a new push.
    EXPECT_TRUE(mouse->GetVirtualDigital(1));
    EXPECT_FALSE(mouse->GetVirtualDigital(2));
    // A second slot applies after the first, on top of it.
    mouse->PushMapperSet(3, setTwo, false);
    Frame(0, 0, 0x80);
    EXPECT_TRUE(mouse->GetVirtualDigital(1));
    EXPECT_TRUE(mouse->GetVirtualDigital(2));
    manager->DestroyDevice(mouse);  // the slots' instances go with the device
    // Null keeps TearDown from destroying the same device a second time.
    mouse = nullptr;
    manager->DestroyMapperSet(setOne);
    manager->DestroyMapperSet(setTwo);
    manager->DestroyMapper(second);
}

TEST_F(UserInputMappingTest, DeviceTraitsShapePhysicalValuesBeforeAndVirtualValuesAfterTheConverters) {
    // Physical: mouse X doubled, so the A2D rule sees 6, not 3. Virtual: +1 pushed onto the
    // converted value, so analog 0 reads 6 + 1 (the converter would overwrite an earlier push).
    ZKUI::PhysicalAnalogModifierEntry physical;
    physical.code = 0;
    physical.scale = 2.0f;
    // The limit is far above the doubled value, so 3 * 2 = 6 passes unchanged into the 5..10 range
    // of the digital rule.
    physical.limit = 100.0f;
    traits->GetPhysicalAnalogModifierSetting(false)->AddEntry(physical);
    ZKUI::VirtualAnalogModifierEntry shaped;
    shaped.index = 0;
    shaped.offset = 1.0f;
    traits->GetVirtualAnalogModifierSetting(false)->AddEntry(shaped);
    mapper->AddA2A(0, 0);
    mapper->AddA2D(5, 0, 5.0f, 10.0f);
    mouse->SetMapper(mapper);
    Frame(3, 0);
    EXPECT_FALSE(mouse->GetVirtualDigital(5)) << "no traits: the mapper alone does not run";
    mouse->SetTraits(traits);
    Frame(3, 0);
    EXPECT_TRUE(mouse->GetVirtualDigital(5));
    EXPECT_FLOAT_EQ(mouse->GetVirtualAnalog(0), 7.0f);
}

TEST(UserInputTraits, HoldTheFiveSettingsInOrderAndAddMissingOnes) {
    ZKUI::ZKUserInputTraits traits(nullptr);
    const auto& settings = traits.GetSettings();
    ASSERT_EQ(settings.size(), 5u);
    // The two ends of the list show the order: physical modifiers come first and virtual ones
    // last, so shaping happens on both sides of the converters.
    EXPECT_EQ(settings[0], traits.GetPhysicalAnalogModifierSetting(true));
    EXPECT_EQ(settings[4], traits.GetVirtualAnalogModifierSetting(false));
    traits.RemoveAllSettings();
    ZKUI::ZKUserInputADConverterSetting* back = traits.GetADConverterSetting(false);
    // True puts a missing setting ahead of those present: this one is requested second and still
    // ends up at index 0.
    ZKUI::ZKUserInputDirectConverterSetting* front = traits.GetDirectConverterSetting(true);
    ASSERT_EQ(traits.GetSettings().size(), 2u);
    EXPECT_EQ(traits.GetSettings()[0], front);
    EXPECT_EQ(traits.GetSettings()[1], back);
    EXPECT_EQ(front->GetExtensionClass(), ZKRF::ZKRuntimeClassStorage<ZKUI::ZKUserInputDirectConverter>::Get());
}

}  // namespace ZKUserInputMapperTest
