// The reading of the server's upload settings (push 908): the body is parsed, the intervals are
// raised to their lower bounds and everything is handed to the uploader's settings listener.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Marn2ClientLib {

class PlayerStatusUploadSettingsListener;

// No push lowers an interval below these. The status and character intervals are also the
// uploader's own until a settings push arrives; the third is only a floor, not a starting value.
constexpr zk_uint32 kMinimumStatusUploadInterval = 5;
constexpr zk_uint32 kMinimumCharacterUploadInterval = 60;
constexpr zk_uint32 kMinimumThirdUploadInterval = 5;

enum class UploadConfigPushResult {
    Delivered,    // the listener has the settings
    NoListener,   // parsed and clamped, but nobody was listening
    Unparsable,   // not a valid encoding, a field missing, or no room for a part of the message while
                  // parsing (the parser does not tell these apart): nothing changes
    OutOfMemory,  // the id array could not be allocated: nothing changes
};

// The caller holds the client's lock, under which the listener is called.
UploadConfigPushResult ReadPlayerInfoUploadConfigPush(const void* body, int size, ZKKR::ZKAllocator* allocator,
                                                      PlayerStatusUploadSettingsListener* listener);

}  // namespace Marn2ClientLib
