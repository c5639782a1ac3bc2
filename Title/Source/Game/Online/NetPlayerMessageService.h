// What the message pages ask of the online service manager. The record of a message is
// PlayerMessageContent; a history entry adds the message id, the map id as four bytes and the
// rating count. The installed service is not owned; none means offline (the game installs its
// service while its online service manager lives).
//
// Contract: main thread only; every call is O(1) but the list copies.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// A message built from fixed lists: two templates and two words (16-bit, -1 none) and a
// conjunction (8-bit, 255 none), in the order handed to the service.
struct PlayerMessageContent {
    static constexpr zk_int16 kNone = -1;
    static constexpr zk_uint8 kNoConjunction = 255;
    zk_int16 template1 = kNone;
    zk_int16 template2 = kNone;
    zk_int16 word1 = kNone;
    zk_int16 word2 = kNone;
    zk_uint8 conjunction = kNoConjunction;
};

struct PlayerMessageHistoryEntry {
    zk_uint32 messageId = 0;
    // m3 is the most significant byte.
    zk_uint8 map[4] = {0, 0, 0, 0};
    PlayerMessageContent content;
    zk_uint32 ratingCount = 0;
};

class NetPlayerMessageService {
public:
    virtual ~NetPlayerMessageService() = default;
    virtual bool MayPost() const = 0;
    // True when the service took the message.
    virtual bool Post(const PlayerMessageContent& content) = 0;
    virtual zk_int32 GetWrittenCount() const = 0;
    virtual const PlayerMessageHistoryEntry* GetWritten(zk_int32 index) const = 0;
    virtual zk_int32 GetReadCount() const = 0;
    virtual const PlayerMessageHistoryEntry* GetRead(zk_int32 index) const = 0;
    virtual bool Rate(zk_uint32 messageId) = 0;
};

namespace NetPlayerMessageServiceSlot {
inline NetPlayerMessageService* g_service = nullptr;
}
inline void NetSetPlayerMessageService(NetPlayerMessageService* service) { NetPlayerMessageServiceSlot::g_service = service; }
inline NetPlayerMessageService* NetGetPlayerMessageService() { return NetPlayerMessageServiceSlot::g_service; }
