/*
 * Turns the physical state of an input device into virtual inputs through five interchangeable
 * steps, each made from its runtime class and run through ApplyEntry. The steps share no fields
 * and pass everything through the device: one reshapes its analog values in place, three read its
 * inputs and write VirtualInputData by the mapper's rules, and one reshapes the virtual analog
 * values in place. The outcome therefore depends on the order in which a caller applies them,
 * since shaping a physical value doesn't reach what was already converted. Converters return at
 * once without a mapper, modifiers without traits.
 */
#include "ClassLibrary/Input/ZKUserInputExtension.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Input/ZKUserInputAllocation.h"
#include "ClassLibrary/Input/ZKUserInputDeviceImpl.h"
#include "ClassLibrary/Input/ZKUserInputMapper.h"
#include "ClassLibrary/Input/ZKUserInputTraits.h"

namespace ZKUID {

// Neither pointer is checked here, because an ApplyEntry that uses the mapper or the traits tests
// it for null itself.
void UserInputExtension::ApplyDevice(ZKUserInputDeviceImpl& device, float seconds) {
    ApplyEntry(device, device.GetMapper(), device.GetTraits(), seconds);
}

namespace UserInputExtensionFactory {

template <class Extension>
UserInputExtension* Make(ZKKR::ZKAllocator* allocator) {
    return UserInputAllocation::New<Extension>(allocator);
}

}  // namespace UserInputExtensionFactory

// Matches by the address of the class record, so a class derived from one of these five gives null
// as well. A new extension needs a branch here besides its class declaration and its identity line
// below.
UserInputExtension* CreateUserInputExtension(const ZKRF::ZKRuntimeClass* extensionClass,
                                             ZKKR::ZKAllocator* allocator) {
    using namespace UserInputExtensionFactory;
    if (extensionClass == nullptr) return nullptr;
    if (extensionClass == ZKRF::ZKRuntimeClassStorage<ZKUI::ZKUserInputPhysicalAnalogModifier>::Get()) {
        return Make<ZKUI::ZKUserInputPhysicalAnalogModifier>(allocator);
    }
    if (extensionClass == ZKRF::ZKRuntimeClassStorage<ZKUI::ZKUserInputDirectConverter>::Get()) {
        return Make<ZKUI::ZKUserInputDirectConverter>(allocator);
    }
    if (extensionClass == ZKRF::ZKRuntimeClassStorage<ZKUI::ZKUserInputADConverter>::Get()) {
        return Make<ZKUI::ZKUserInputADConverter>(allocator);
    }
    if (extensionClass == ZKRF::ZKRuntimeClassStorage<ZKUI::ZKUserInputDAConverter>::Get()) {
        return Make<ZKUI::ZKUserInputDAConverter>(allocator);
    }
    if (extensionClass == ZKRF::ZKRuntimeClassStorage<ZKUI::ZKUserInputVirtualAnalogModifier>::Get()) {
        return Make<ZKUI::ZKUserInputVirtualAnalogModifier>(allocator);
    }
    return nullptr;
}

// The extension keeps no allocator of its own, so the caller passes in the one it gave to
// CreateUserInputExtension.
void DestroyUserInputExtension(UserInputExtension* extension, ZKKR::ZKAllocator* allocator) {
    UserInputAllocation::Delete(extension, allocator);
}

}  // namespace ZKUID

namespace ZKUI {

// GetRuntimeClass returns the same record that CreateUserInputExtension compares against, so
// passing an extension's runtime class to the factory makes another of the same type.
#define ZK_USER_INPUT_EXTENSION_IDENTITY(Name)                                                   \
    const ZKRF::ZKRuntimeClass* Name::GetRuntimeClass() const {                                  \
        return ZKRF::ZKRuntimeClassStorage<Name>::Get();                                         \
    }                                                                                            \
    ZKRF::ZKTypeKey Name::GetTypeKey() const { return ZKRF::TypeKeyOf<Name>(); }
ZK_USER_INPUT_EXTENSION_IDENTITY(ZKUserInputPhysicalAnalogModifier)
ZK_USER_INPUT_EXTENSION_IDENTITY(ZKUserInputDirectConverter)
ZK_USER_INPUT_EXTENSION_IDENTITY(ZKUserInputADConverter)
ZK_USER_INPUT_EXTENSION_IDENTITY(ZKUserInputDAConverter)
ZK_USER_INPUT_EXTENSION_IDENTITY(ZKUserInputVirtualAnalogModifier)
#undef ZK_USER_INPUT_EXTENSION_IDENTITY

void ZKUserInputPhysicalAnalogModifier::ApplyEntry(ZKUID::ZKUserInputDeviceImpl& device, ZKUserInputMapper*,
                                                   ZKUserInputTraits* traits, float) {
    if (traits == nullptr) return;
    const ZKUserInputPhysicalAnalogModifierSetting* setting = traits->GetPhysicalAnalogModifierSetting(false);
    PhysicalAnalogModifierEntry entry;
    for (zk_int32 i = 0; setting->GetEntry(i, &entry); ++i) {
        float v = device.GetAnalog(entry.code);
        const float dz = entry.deadZone;
        // The edge itself is outside the dead zone: with 0.2, an input of 0.19 becomes 0 while 0.2
        // and -0.2 go on.
        if ((0.0f < v && v < dz) || (-dz < v && v < 0.0f)) {
            v = 0.0f;
        } else if (entry.normalize) {
            // Stretches what lies beyond the dead zone back to the full range, so the value starts
            // from 0 at the edge instead of jumping. With a dead zone of 0.2, f is 0.8 and 0.6
            // becomes 0.4 / 0.8 = 0.5, -0.6 becomes -0.5, and 1 stays 1.
            const float f = 1.0f - dz;
            if (f == 0.0f) {
                v = 1.0f;
            } else if (v >= dz) {
                v = (v - dz) / f;
            } else if (v <= -dz) {
                v = (v + dz) / f;
            } else {
                // With a dead zone between 0 and 1, just a value of 0 gets this far, and it stays
                // 0.
                v = v / f;
            }
        }
        v *= entry.scale;
        // The limit applies after the scale: 0.5 with scale 3 and limit 1 becomes 1.5 and is cut
        // to 1.
        if (v > entry.limit) v = entry.limit;
        if (v < -entry.limit) v = -entry.limit;
        // A limit of 0 silences the input here, whereas in the virtual modifier below it switches
        // clamping off.
        if (entry.limit == 0.0f) v = 0.0f;
        device.SetAnalog(entry.code, v);
    }
}

void ZKUserInputDirectConverter::ApplyEntry(ZKUID::ZKUserInputDeviceImpl& device, ZKUserInputMapper* mapper,
                                            ZKUserInputTraits*, float) {
    if (mapper == nullptr) return;
    ZKUID::VirtualInputData& out = device.GetVirtualInputs();
    for (const ZKUID::A2AMappingContext* context : mapper->GetA2A()) {
        // An unavailable source leaves the destination untouched rather than writing 0 over a
        // value another rule may have set.
        if (device.IsAnalogAvailable(context->source)) {
            out.SetAnalog(context->destination, device.GetAnalog(context->source));
        }
    }
    for (const ZKUID::D2DMappingContext* context : mapper->GetD2D()) {
        // Rules only ever set a digital output, so several sources for one destination combine as
        // a logical or.
        if (device.GetDigital(context->source)) out.SetDigital(context->destination);
    }
}

void ZKUserInputADConverter::ApplyEntry(ZKUID::ZKUserInputDeviceImpl& device, ZKUserInputMapper* mapper,
                                        ZKUserInputTraits*, float) {
    if (mapper == nullptr) return;
    ZKUID::VirtualInputData& out = device.GetVirtualInputs();
    for (const ZKUID::A2DMappingContext* context : mapper->GetA2D()) {
        const float v = device.GetAnalog(context->source);
        // Both bounds are inclusive, so a range of 0.5 to 1 fires at exactly 0.5 and at full
        // deflection.
        if (context->minimum <= v && v <= context->maximum) out.SetDigital(context->destination);
    }
    for (const ZKUID::AA2DMappingContext* context : mapper->GetAA2D()) {
        const float v0 = device.GetAnalog(context->source);
        const float v1 = device.GetAnalog(context->source2);
        // Both sources must be inside their own ranges at the same time, which lets a rule
        // describe a region of a stick, such as a diagonal.
        if (context->minimum0 <= v0 && v0 <= context->maximum0 && context->minimum1 <= v1 &&
            v1 <= context->maximum1) {
            out.SetDigital(context->destination);
        }
    }
}

void ZKUserInputDAConverter::ApplyEntry(ZKUID::ZKUserInputDeviceImpl& device, ZKUserInputMapper* mapper,
                                        ZKUserInputTraits*, float) {
    if (mapper == nullptr) return;
    ZKUID::VirtualInputData& out = device.GetVirtualInputs();
    for (const ZKUID::D2AMappingContext* context : mapper->GetD2A()) {
        // A source that is not pressed writes nothing, so it can't reset a destination to 0.
        if (device.GetDigital(context->source)) out.SetAnalog(context->destination, context->value);
    }
}

void ZKUserInputVirtualAnalogModifier::ApplyEntry(ZKUID::ZKUserInputDeviceImpl& device, ZKUserInputMapper*,
                                                  ZKUserInputTraits* traits, float) {
    if (traits == nullptr) return;
    const ZKUserInputVirtualAnalogModifierSetting* setting = traits->GetVirtualAnalogModifierSetting(false);
    ZKUID::VirtualInputData& values = device.GetVirtualInputs();
    VirtualAnalogModifierEntry entry;
    // Every dead zone first, so partners are tested on dead-zoned but unshaped values.
    for (zk_int32 i = 0; setting->GetEntry(i, &entry); ++i) {
        float v = values.GetAnalog(entry.index);
        const float dz = entry.deadZone;
        if ((0.0f < v && v < dz) || (-dz < v && v < 0.0f)) {
            if (entry.pairedIndex == -1) {
                v = 0.0f;
            } else {
                const float p = values.GetAnalog(entry.pairedIndex);
                const float pdz = entry.pairedDeadZone;
                // A paired value is dropped only if its partner is inside its dead zone too: with
                // both zones 0.2, 0.1 survives next to 0.9. The partner test includes 0 because
                // the partner may already have been zeroed earlier in this pass.
                if ((0.0f <= p && p < pdz) || (-pdz < p && p <= 0.0f)) v = 0.0f;
            }
        }
        values.SetAnalog(entry.index, v);
    }
    for (zk_int32 i = 0; setting->GetEntry(i, &entry); ++i) {
        float v = values.GetAnalog(entry.index);
        const float offset = entry.offset;
        // A positive offset pushes the value away from 0, so 0.3 with offset 0.1 becomes 0.4 and
        // -0.3 becomes -0.4. An exact 0 is left alone, or an idle input would start to move.
        if (v != 0.0f && offset > 0.0f) {
            v = v > 0.0f ? v + offset : v - offset;
        } else if (v != 0.0f && offset < 0.0f) {
            // A negative offset pulls the value towards 0 without crossing it: with -0.2, 0.5
            // becomes 0.3, -0.5 becomes -0.3, and 0.1 becomes 0.
            if (v >= -offset) {
                v = v + offset;
            } else if (v <= offset) {
                v = v - offset;
            } else {
                v = 0.0f;
            }
        }
        v *= entry.scale;
        if (entry.limit != 0.0f) {
            if (v > entry.limit) v = entry.limit;
            if (v < -entry.limit) v = -entry.limit;
        }
        values.SetAnalog(entry.index, v);
    }
}

}  // namespace ZKUI
