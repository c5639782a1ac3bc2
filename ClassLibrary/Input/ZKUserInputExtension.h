// The five extensions that carry out the mapping: the physical analog modifier reshapes a device's
// physical analog values, the three converters write virtual inputs from the mapper's rules, and
// the virtual analog modifier reshapes the virtual analog values. Each reads its setting from the
// traits it is given; with no mapper the converters do nothing. Cost: one pass over the rules or
// entries of its kind.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKTypeKey.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKUI {
class ZKUserInputMapper;
class ZKUserInputTraits;
}

namespace ZKUID {

class ZKUserInputDeviceImpl;

class UserInputExtension {
public:
    virtual const ZKRF::ZKRuntimeClass* GetRuntimeClass() const = 0;
    virtual ~UserInputExtension() = default;
    virtual void Reset() {}
    virtual ZKRF::ZKTypeKey GetTypeKey() const = 0;
    virtual void ApplyEntry(ZKUserInputDeviceImpl& device, ZKUI::ZKUserInputMapper* mapper,
                            ZKUI::ZKUserInputTraits* traits, float seconds) = 0;
    // With the device's own traits and mapper.
    void ApplyDevice(ZKUserInputDeviceImpl& device, float seconds);
};

// Builds the extension of that runtime class on the allocator; null for a class that is no
// extension.
UserInputExtension* CreateUserInputExtension(const ZKRF::ZKRuntimeClass* extensionClass,
                                             ZKKR::ZKAllocator* allocator);
void DestroyUserInputExtension(UserInputExtension* extension, ZKKR::ZKAllocator* allocator);

}  // namespace ZKUID

namespace ZKUI {

#define ZK_USER_INPUT_EXTENSION_CLASS(Name)                                                             \
    class Name : public ZKUID::UserInputExtension {                                                     \
    public:                                                                                             \
        const ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;                                   \
        ZKRF::ZKTypeKey GetTypeKey() const override;                                                    \
        void ApplyEntry(ZKUID::ZKUserInputDeviceImpl& device, ZKUserInputMapper* mapper,                \
                        ZKUserInputTraits* traits, float seconds) override;                             \
    };
ZK_USER_INPUT_EXTENSION_CLASS(ZKUserInputPhysicalAnalogModifier)
ZK_USER_INPUT_EXTENSION_CLASS(ZKUserInputDirectConverter)
ZK_USER_INPUT_EXTENSION_CLASS(ZKUserInputADConverter)
ZK_USER_INPUT_EXTENSION_CLASS(ZKUserInputDAConverter)
ZK_USER_INPUT_EXTENSION_CLASS(ZKUserInputVirtualAnalogModifier)
#undef ZK_USER_INPUT_EXTENSION_CLASS

}  // namespace ZKUI
