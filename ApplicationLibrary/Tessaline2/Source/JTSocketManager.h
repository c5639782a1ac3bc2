// The library's socket manager as the sessions reach it. Nothing in the system creates a socket
// or registers a listener, so every question is answered as with nothing registered: no streams,
// false, index -1. The process keeps one manager; it counts the references that Startup takes and
// Shutdown gives back.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTDataType.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

namespace ZKJT {
class JTPlayerDataHandle;
}

namespace ZKJTD {

class Socket;

class SocketManager {
public:
    // The place a packet came from: IPv4 address and port, host order.
    struct Address {
        zk_uint32 address;
        zk_uint16 port;
    };

    // What a session registers to hear of the players on its ports.
    class ManagerListener {
    public:
        virtual ~ManagerListener() {}
        // The player behind an address, or an empty handle.
        virtual bool IdentifyAddress(Socket* socket, const Address& address, ZKJT::JTPlayerDataHandle* player) = 0;
        virtual void OnNotifyPlayer(const ZKJT::JTPlayerDataHandle& player) = 0;
        virtual void OnNotifyPlayerData(const ZKJT::JTPlayerDataHandle& player, zk_uint16 port, zk_uint32 first,
                                        zk_uint32 second, zk_uint32 third) = 0;
        virtual bool AcceptAddress(Socket* socket, const Address& address) = 0;
        virtual void OnPlayerGone(const ZKJT::JTPlayerDataHandle& player) = 0;
    };

    static SocketManager* GetInstance();
    // Takes a reference for the caller; Shutdown gives it back.
    static void Startup();
    static void Shutdown();

    zk_int32 GetReferenceCount() const;
    zk_int32 FindSocketIndex(const ZKJT::JTPlayerDataHandle& player) const;
    ZKIO::ZKInputStream* GetInputStream(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player, bool locked,
                                        bool voice);
    ZKIO::ZKOutputStream* GetOutputStream(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player, bool locked,
                                          bool voice);
    void ReleaseInputStream(ZKIO::ZKInputStream* stream);
    void ReleaseOutputStream(ZKIO::ZKOutputStream* stream);
    // The QoS record of the player's channel on the data type's socket.
    bool GetQoSInfo(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player, void* info);
    bool GetSocketOption(const JTDataType& type, zk_int32 option, void* value, zk_uint32 size);
    bool SetSocketOption(const JTDataType& type, zk_int32 option, const void* value, zk_uint32 size);
    // Removes the pair (port, listener); nothing when it was not registered.
    void RemoveListener(const JTDataType& type, ManagerListener* listener);

private:
    SocketManager() : m_references(0) {}

    zk_int32 m_references;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

}  // namespace ZKJTD
