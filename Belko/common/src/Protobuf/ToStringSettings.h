// The text-form settings every protocol message holds, and the process-wide settings a message
// uses while its own say so.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace KWProtobufExtension {

class ToStringSettings {
public:
    ToStringSettings() : showTypeTags(0), secondFlag(0), indent(3), useGlobal(1) {}
    // The members are plain values: nothing to release.
    virtual ~ToStringSettings();

    zk_uint8 showTypeTags;
    zk_uint8 secondFlag;
    zk_int32 indent;
    zk_uint8 useGlobal;
};

// Made on first use under the static-initialisation mutex and destroyed at shutdown; asking for
// it afterwards panics "Dead Reference Detected." (and makes it again when the panic returns).
class ToStringGlobalSettings : public ToStringSettings {
public:
    static ToStringGlobalSettings* GetInstance();
    // Destroys it now, as shutdown does.
    static void Destroy();
};

// The settings a message's text form goes by.
const ToStringSettings& EffectiveSettings(const ToStringSettings& own);

}  // namespace KWProtobufExtension
