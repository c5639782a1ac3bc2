/*
 * Runs the physical and virtual analog modifiers on a device whose sixteen physical values sit in
 * a plain array, and compares the results with figures worked out by hand. Physical and Virtual
 * each build a new device and new traits, add one entry, store the input, apply the modifier and
 * read the same slot back, so no state passes between cases. The physical path works on the array
 * itself, the virtual path on the device's virtual inputs.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Input/ZKUserInputDeviceImpl.h"
#include "ClassLibrary/Input/ZKUserInputExtension.h"
#include "ClassLibrary/Input/ZKUserInputTraits.h"

namespace ZKUserInputModifierTest {

// A device whose physical analog values the test writes directly.
class AnalogDevice : public ZKUID::ZKUserInputDeviceImpl {
public:
    AnalogDevice() : ZKUID::ZKUserInputDeviceImpl(nullptr) {}
    zk_int32 GetStatus() const override { return 0; }
    zk_int32 GetDeviceType() const override { return ZKUI::kUserInputDevicePad; }
    bool Poll() override { return true; }
    // A code outside 0 to 15 reads as zero here and is ignored by SetAnalog, so neither can run
    // past the array.
    float GetAnalog(zk_int32 code) const override { return code >= 0 && code < 16 ? values[code] : 0.0f; }
    void SetAnalog(zk_int32 code, float value) override {
        if (code >= 0 && code < 16) values[code] = value;
    }
    float values[16] = {};
};

float Physical(const ZKUI::PhysicalAnalogModifierEntry& entry, float input) {
    AnalogDevice device;
    ZKUI::ZKUserInputTraits traits(nullptr);
    traits.GetPhysicalAnalogModifierSetting(false)->AddEntry(entry);
    // This indexes the array directly, without the range check of SetAnalog, so the entry's code
    // must lie in 0 to 15.
    device.values[entry.code] = input;
    // The modifier writes its result back into the device, which is why the input's own slot is
    // read afterwards.
    ZKUI::ZKUserInputPhysicalAnalogModifier().ApplyEntry(device, nullptr, &traits, 0.0f);
    return device.values[entry.code];
}

TEST(UserInputPhysicalAnalogModifier, DeadZoneNormaliseScaleAndLimit) {
    struct Case {
        float deadZone, scale, limit;
        bool normalize;
        float input, expected;
    };
    // Normalising stretches what is left outside the dead zone: with 0.2, an input of 0.6 gives
    // (0.6 - 0.2) / (1 - 0.2) = 0.5, while without it 0.6 stays 0.6. The limit comes after the
    // scale, so 0.5 * 3 = 1.5 is cut to 1. A limit of 0 forces the output to 0 here, unlike in the
    // virtual modifier.
    const Case cases[] = {
        {0.2f, 1, 1, true, 0.1f, 0.0f},    {0.2f, 1, 1, true, 0.2f, 0.0f},
        {0.2f, 1, 1, true, 0.6f, 0.5f},    {0.2f, 1, 1, true, -1.0f, -1.0f},
        {0.2f, 1, 1, true, -0.1f, 0.0f},   {0.2f, 1, 1, false, 0.6f, 0.6f},
        {1.0f, 1, 2, true, 0.0f, 1.0f},    {1.0f, 1, 2, true, 1.5f, 1.0f},
        {1.0f, 1, 2, true, -1.0f, 1.0f},   {1.0f, 1, 2, true, 0.5f, 0.0f},
        {0.0f, 1, 0, false, 0.7f, 0.0f},   {0.0f, 1, 0, false, -0.7f, 0.0f},
        {0.0f, 3, 1, false, 0.5f, 1.0f},   {0.0f, 3, 1, false, -0.5f, -1.0f},
    };
    for (const Case& c : cases) {
        ZKUI::PhysicalAnalogModifierEntry entry{3, c.deadZone, c.scale, c.limit, c.normalize};
        EXPECT_FLOAT_EQ(Physical(entry, c.input), c.expected)
            << "dead zone " << c.deadZone << " limit " << c.limit << " input " << c.input;
    }
}

TEST(UserInputPhysicalAnalogModifier, NoEntriesPassValuesThrough) {
    AnalogDevice device;
    device.values[4] = 0.01f;
    ZKUI::ZKUserInputTraits traits(nullptr);
    ZKUI::ZKUserInputPhysicalAnalogModifier().ApplyEntry(device, nullptr, &traits, 0.0f);
    // Exact equality is meant: even a value as small as 0.01 must come through untouched, with no
    // built-in dead zone.
    EXPECT_EQ(device.values[4], 0.01f);
}

float Virtual(const ZKUI::VirtualAnalogModifierEntry& entry, float input, float partner = 0.0f) {
    AnalogDevice device;
    ZKUI::ZKUserInputTraits traits(nullptr);
    traits.GetVirtualAnalogModifierSetting(false)->AddEntry(entry);
    device.GetVirtualInputs().SetAnalog(entry.index, input);
    // A negative pairedIndex means the entry has no partner. The partner's value has to be stored
    // before ApplyEntry, which looks at it when judging the dead zone.
    if (entry.pairedIndex >= 0) device.GetVirtualInputs().SetAnalog(entry.pairedIndex, partner);
    ZKUI::ZKUserInputVirtualAnalogModifier().ApplyEntry(device, nullptr, &traits, 0.0f);
    return device.GetVirtualAnalog(entry.index);
}

TEST(UserInputVirtualAnalogModifier, OffsetsPushOutOrCutABandWithoutRescaling) {
    struct Case {
        float offset, input, expected;
    };
    // A negative offset shrinks the magnitude and stops at zero, so 0.05 with -0.1 gives 0 and not
    // -0.05. A positive one adds to the magnitude in the input's direction, -0.3 becoming -0.4,
    // but an input of exactly 0 stays 0.
    const Case cases[] = {{-0.1f, 0.05f, 0.0f}, {-0.1f, 0.3f, 0.2f},  {-0.1f, -0.3f, -0.2f},
                          {0.1f, 0.3f, 0.4f},   {0.1f, -0.3f, -0.4f}, {0.1f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        ZKUI::VirtualAnalogModifierEntry entry;
        entry.index = 2;
        entry.offset = c.offset;
        EXPECT_NEAR(Virtual(entry, c.input), c.expected, 1e-6f) << c.offset << " " << c.input;
    }
}

TEST(UserInputVirtualAnalogModifier, DeadZoneSparesAValueWhosePartnerIsDeflected) {
    ZKUI::VirtualAnalogModifierEntry lone;
    lone.index = 0;
    lone.deadZone = 0.25f;
    EXPECT_EQ(Virtual(lone, 0.2f), 0.0f);
    ZKUI::VirtualAnalogModifierEntry paired = lone;
    paired.pairedIndex = 1;
    paired.pairedDeadZone = 0.25f;
    // 0.2 lies inside its own dead zone of 0.25, but the partner's 0.5 is beyond 0.25, so the
    // value is kept as it is. With a partner at 0.1 both are inside and the result is 0.
    EXPECT_FLOAT_EQ(Virtual(paired, 0.2f, 0.5f), 0.2f);
    EXPECT_EQ(Virtual(paired, 0.2f, 0.1f), 0.0f);
    // Limit 0 means no clamping; another limit clamps after scaling.
    ZKUI::VirtualAnalogModifierEntry scaled;
    scaled.index = 5;
    scaled.scale = 4.0f;
    EXPECT_FLOAT_EQ(Virtual(scaled, 0.5f), 2.0f);
    scaled.limit = 1.5f;
    // The limit applies to the magnitude: -0.5 * 4 = -2.0, which is cut to -1.5.
    EXPECT_FLOAT_EQ(Virtual(scaled, -0.5f), -1.5f);
}

}  // namespace ZKUserInputModifierTest
