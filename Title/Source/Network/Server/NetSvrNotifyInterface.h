// The online managers' door to the client library's notification client: one-way notices about
// sessions, guests, kills and the bell, and that client's single push (another player's bell),
// which it keeps as a flag until the properties take it.
//
// Contract: main thread, except the push callback, which runs on the remote-call thread; the
// flag's test-and-clear is atomic with respect to it. Each notice answers true when the
// notification client accepted it (false without a client). O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Marn2ClientLib {
class Marn2Client;
class Marn2Notify;
}  // namespace Marn2ClientLib

// Where a guest's join notice says the own player is: the own map number and cell, and the player
// character's position (zeros without a player character). Without a source all are zero.
class INetSvrNotifyPlaceSource {
public:
    virtual ~INetSvrNotifyPlaceSource() {}
    virtual zk_uint32 GetOwnMapNumber() = 0;
    virtual zk_uint32 GetOwnCell() = 0;
    // False without a player character.
    virtual bool GetPlayerPosition(zk_float32 (&position)[3]) = 0;
};

class NetSvrNotifyInterface : public ZKUT::ZKNonCopyable {
public:
    // client: the place that holds the client (read at each call).
    NetSvrNotifyInterface(ZKKR::ZKAllocator* allocator, Marn2ClientLib::Marn2Client* const* client);
    ~NetSvrNotifyInterface() override;

    // Installs the push callback with the notification client; a bell pushed before is never
    // seen. True.
    bool RegisterPush();
    // With the own map number and cell and the player character's position (zeros without one).
    bool NotifyJoinGuestPlayer(zk_uint32 a, zk_uint32 b, zk_uint8 c, zk_uint32 d, zk_uint8 e, zk_uint32 f);
    bool NotifyLeaveGuestPlayer(zk_uint32 a, zk_uint32 b, zk_uint8 c);
    bool NotifyJoinSession(zk_uint32 a, zk_uint32 b, zk_uint8 c, zk_uint32 d);
    bool NotifyLeaveSession(zk_uint32 a, zk_uint32 b, zk_uint8 c);
    bool NotifyKillPlayer(zk_uint32 a, zk_uint8 b, zk_uint32 c, zk_uint32 d, zk_uint8 record);
    // The client's answer is not reported.
    void NotifyRingBell(zk_uint32 value);
    // Whether a bell was pushed since the last call (several count as one); clears it.
    bool TakeBellRang();

    // The push callback: type 0 is the bell, other types are ignored.
    void OnPush(zk_int32 type, const void* record, zk_uint32 size);
    bool IsPushRegistered() const { return m_pushRegistered; }
    void SetPlaceSource(INetSvrNotifyPlaceSource* source) { m_placeSource = source; }

private:
    Marn2ClientLib::Marn2Notify* NotifyClient() const;

    ZKKR::ZKAllocator* m_allocator;
    bool m_pushRegistered = false;
    Marn2ClientLib::Marn2Client* const* m_client;
    bool m_bellRang = false;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    INetSvrNotifyPlaceSource* m_placeSource = nullptr;
};
