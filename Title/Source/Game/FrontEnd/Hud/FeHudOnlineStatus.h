// What the HUD's network icons read of the online layer: the local player's current keyword
// number (its status record) and its voice chat state (0-3, its session member record).
// Stand-in for: online services — the HUD's keyword number and voice chat state: offline play,
// no keyword and no voice chat.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeHudOnlineStatus {
public:
    virtual ~FeHudOnlineStatus() = default;
    virtual zk_int32 GetKeywordNumber() const { return 0; }
    virtual zk_int32 GetVoiceChatState() const { return 0; }
};
