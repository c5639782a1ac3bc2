// What the HUD's network icons read of the online layer: the local player's current keyword
// number (its status record) and its voice chat state (0-3, its session member record). The
// defaults answer offline play: no keyword, no voice chat.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeHudOnlineStatus {
public:
    virtual ~FeHudOnlineStatus() = default;
    virtual zk_int32 GetKeywordNumber() const { return 0; }
    virtual zk_int32 GetVoiceChatState() const { return 0; }
};
