// The reading of the server's upload settings (push 908): the body is parsed, the intervals are
// raised to their lower bounds and everything is handed to the uploader's settings listener.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Marn2ClientLib {

class PlayerStatusUploadSettingsListener;

// Until a settings push arrives the uploader works with these, and no push lowers them further.
constexpr zk_uint32 kMinimumStatusUploadInterval = 5;
constexpr zk_uint32 kMinimumCharacterUploadInterval = 60;
constexpr zk_uint32 kMinimumThirdUploadInterval = 5;

enum class UploadConfigPushResult {
    Delivered,    // the listener has the settings
    NoListener,   // parsed and clamped, but nobody was listening
    Unparsable,   // not a valid encoding or a field missing: nothing changes
    OutOfMemory,  // the message or the id array could not be allocated: nothing changes
};

// The caller holds the client's lock, under which the listener is called.
UploadConfigPushResult ReadPlayerInfoUploadConfigPush(const void* body, int size, ZKKR::ZKAllocator* allocator,
                                                      PlayerStatusUploadSettingsListener* listener);

}  // namespace Marn2ClientLib
