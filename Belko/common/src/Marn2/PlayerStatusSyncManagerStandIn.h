// Stand-in for: online client — player-status uploader
// What the reader of the server's upload settings hands them to; the uploader implements it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Marn2ClientLib {

class PlayerStatusUploadSettingsListener {
public:
    // The wanted status item ids (null when there are none) and the three intervals, already
    // raised to their lower bounds.
    virtual void OnUploadSettings(const zk_uint32* statusItemIds, zk_uint32 count, zk_uint32 statusInterval,
                                  zk_uint32 characterInterval, zk_uint32 thirdInterval) = 0;

protected:
    ~PlayerStatusUploadSettingsListener() = default;
};

}  // namespace Marn2ClientLib
