// The library's transport over class-library sockets: the process-wide socket manager, which gives
// each remote member a socket index 0..63, keeps the library's sockets by port and the session
// listeners by port, and answers the sessions' questions about channels and streams; the socket,
// one bound class-library socket with one channel per index; the output multi-stream that writes
// one message into several streams; and the two handles of out-of-session connections and lobbies.
// Nothing in this system creates a socket or registers a listener (the Steam session carries its
// own streams), so the list and the map stay empty and every answer is the nothing-registered one;
// the manager is still started, stepped and asked.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTDataType.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTRecords.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/IO/ZKOutputStream.h"

#include <list>
#include <set>
#include <utility>

namespace ZKIO {
class ZKInputStream;
}

namespace ZKNW {
class ZKSocket;
}

namespace ZKJTD {

class Socket;

// Where a packet came from: IPv4 address and port, host order.
struct SocketAddress {
    zk_uint32 address;
    zk_uint16 port;
};

// One bound class-library socket and its 64 channels (one per socket index).
class Socket {
public:
    static constexpr zk_int32 kIndexCount = 64;
    static constexpr zk_uint32 kTypeVdp = 8192;
    static constexpr zk_uint32 kReliableDatagramFlags = 0x04 | 0x20;
    enum ChannelState : zk_uint8 { CHANNEL_CLOSED = 0, CHANNEL_OPENING = 1, CHANNEL_OPEN = 2, CHANNEL_CLOSING = 3 };

    // What a socket tells its manager.
    class SocketListener {
    public:
        virtual ~SocketListener() {}
        virtual zk_int32 ResolvePlayerIndex(Socket* socket, zk_int32 index, const SocketAddress& address) = 0;
        virtual void NotifyPlayer(Socket* socket, zk_int32 index) = 0;
        virtual void NotifyPlayerData(Socket* socket, zk_int32 index, zk_uint32 first, zk_uint32 second,
                                      zk_uint32 third) = 0;
        virtual bool AcceptAddress(Socket* socket, const SocketAddress& address) = 0;
        virtual void NotifyPlayerGone(Socket* socket, zk_int32 index) = 0;
    };

    // Not bound (bound socket null) until Bind; the bound socket is owned.
    Socket(zk_uint32 socketType, zk_uint32 optionFlags, zk_uint16 port, SocketListener* listener);
    virtual ~Socket();

    void Bind(ZKNW::ZKSocket* bound) { m_bound = bound; }
    ZKNW::ZKSocket* GetBound() const { return m_bound; }
    zk_uint16 GetPort() const { return m_port; }
    zk_uint32 GetSocketType() const { return m_socketType; }
    zk_uint32 GetOptionFlags() const { return m_optionFlags; }
    SocketListener* GetListener() const { return m_listener; }
    bool IsAwaitingDisconnection() const { return m_awaitingDisconnection; }
    void SetAwaitingDisconnection(bool awaiting) { m_awaitingDisconnection = awaiting; }
    bool HasUpdateFailed() const { return m_updateFailed; }

    // Channel bookkeeping of an index (out-of-range indices are ignored / answer the closed values).
    void SetChannel(zk_int32 index, zk_int32 channelId, zk_uint8 state, zk_int32 references);
    zk_int32 GetChannelId(zk_int32 index) const;
    zk_uint8 GetChannelState(zk_int32 index) const;
    zk_int32 GetChannelReferences(zk_int32 index) const;

    // Channel tests of an index.
    bool IsChannelBusy(zk_int32 index) const;
    bool IsChannelDisconnected(zk_int32 index) const;
    bool AreAllChannelsDisconnected() const;

    void CloseChannel(zk_int32 index);
    void CloseAllChannels();
    // The class-library socket's step; on its first failure all channels are closed.
    void Update();

    ZKIO::ZKInputStream* GetInputStream(zk_int32 index, bool locked);
    ZKIO::ZKOutputStream* GetOutputStream(zk_int32 index, bool locked);
    ZKIO::ZKInputStream* GetVoiceInputStream(zk_int32 index);
    ZKIO::ZKOutputStream* GetVoiceOutputStream(zk_int32 index);
    bool GetQoSInfo(zk_int32 index, void* info);
    bool GetOption(zk_int32 option, void* value, zk_uint32 size);
    bool SetOption(zk_int32 option, const void* value, zk_uint32 size);

    // "Port=%u, Type=%d, Option=%u, ZKSocket=%x, Listener=%x, AwatingDisconnection=%d"
    ZKTX::ZKWString Describe() const;

private:
    bool LogStateNotClosed(zk_int32 index) const;
    void CloseByState(zk_int32 index);
    bool IsVoiceCapable(bool output) const;

    zk_uint32 m_socketType;
    zk_uint32 m_optionFlags;
    ZKNW::ZKSocket* m_bound;
    zk_uint16 m_port;
    zk_int32 m_channelIds[kIndexCount];
    zk_uint8 m_channelStates[kIndexCount];
    zk_int32 m_channelReferences[kIndexCount];
    SocketListener* m_listener;
    bool m_awaitingDisconnection;
    bool m_updateFailed;
};

class SocketManager : public Socket::SocketListener, public ReferenceCountObject {
public:
    static constexpr zk_int32 kIndexCount = Socket::kIndexCount;
    static constexpr zk_float32 kDumpInterval = 60.0f;

    typedef SocketAddress Address;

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

    // Creates the singleton when missing.
    static SocketManager* GetInstance();
    // Takes a reference for the caller and marks the manager started; Shutdown gives it back.
    static void Startup();
    static void Shutdown();
    // Whether a manager exists and is started.
    static bool IsStarted();

    SocketManager();
    ~SocketManager() override;
    // Logs and destroys the singleton; the next GetInstance makes a new one.
    void OnLastRelease() override;

    zk_int32 FindSocketIndex(const ZKJT::JTPlayerDataHandle& player) const;
    zk_int32 AssignSocketIndex(const ZKJT::JTPlayerDataHandle& player);
    void ReleaseSocketIndex(zk_int32 index);

    bool AreAllChannelsClosed(const LibraryVector<JTDataType>& types, const ZKJT::JTPlayerDataHandle& player);
    bool IsChannelClosed(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player);
    bool IsChannelClosed(zk_uint16 port, const ZKJT::JTPlayerDataHandle& player);

    // The results carry a counted reference, given back with the matching release.
    ZKIO::ZKInputStream* GetInputStream(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player, bool locked,
                                        bool voice);
    ZKIO::ZKOutputStream* GetOutputStream(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player, bool locked,
                                          bool voice);
    // A null stream is ignored; else its reference is released (the output stream flushed first).
    static void ReleaseInputStream(ZKIO::ZKInputStream* stream);
    static void ReleaseOutputStream(ZKIO::ZKOutputStream* stream);

    // The QoS record of the player's channel on the data type's socket.
    bool GetQoSInfo(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player, void* info);
    bool GetSocketOption(const JTDataType& type, zk_int32 option, void* value, zk_uint32 size);
    bool SetSocketOption(const JTDataType& type, zk_int32 option, const void* value, zk_uint32 size);
    void CloseChannels(const LibraryVector<JTDataType>& types, const ZKJT::JTPlayerDataHandle& player);
    void CloseChannel(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player);
    // Removes the pair (port, listener); nothing when it was not registered.
    void RemoveListener(const JTDataType& type, ManagerListener* listener);

    // One step on "Tessaline Main": sockets, awaiting sockets, free indices, the dump (at most
    // once per minute). Nothing unless started.
    void Update();

    // The socket notifications.
    zk_int32 ResolvePlayerIndex(Socket* socket, zk_int32 index, const Address& address) override;
    void NotifyPlayer(Socket* socket, zk_int32 index) override;
    void NotifyPlayerData(Socket* socket, zk_int32 index, zk_uint32 first, zk_uint32 second,
                          zk_uint32 third) override;
    bool AcceptAddress(Socket* socket, const Address& address) override;
    void NotifyPlayerGone(Socket* socket, zk_int32 index) override;

    zk_uint32 GetSocketCount() const;
    zk_uint32 GetListenerCount() const;

private:
    typedef std::pair<zk_uint16, ManagerListener*> ListenerEntry;
    typedef std::list<Socket*, ZKStdAllocator<Socket*>> SocketList;
    typedef std::set<ListenerEntry, std::less<ListenerEntry>, ZKStdAllocator<ListenerEntry>> ListenerMap;

    Socket* FindSocket(zk_uint16 port) const;
    void DumpIfDue();

    ZKJT::JTPlayerDataHandle m_players[kIndexCount];
    PlayerData* m_playerData[kIndexCount];
    SocketList m_sockets;
    ListenerMap m_listeners;
    zk_float32 m_nextDumpTime;
    bool m_started;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_managerLock;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_indexLock;
};

// Writes one message into several output streams at once: all of it everywhere, or nothing.
class OutputMultiStream : public ZKIO::ZKOutputStream, public ZKUT::ZKReferenceCountObject {
public:
    OutputMultiStream();
    ~OutputMultiStream() override;

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    zk_uint32 Write(const void* data, zk_uint32 size) override;
    zk_uint32 GetWritableSize() override;
    void Close() override {}
    void Flush() override;
    bool IsOpen() override;
    zk_uint32 GetAsyncAlignment() override { return 0; }
    zk_uint32 GetAsyncGranularity() override { return 0; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool WriteExact(const void*, zk_uint32) override { return false; }
    void DeleteSelf() override;

    // Appends each player's output stream of the data type (voice flag clear), skipping nulls.
    void AddStreamsOf(const JTDataType& type, const LibraryVector<ZKJT::JTPlayerDataHandle>& players, bool locked);
    // Appends one target (its reference becomes the multi-stream's).
    bool AddTarget(ZKIO::ZKOutputStream* target);
    // Gives every target back (flush, then release) and empties the list.
    void ReleaseTargets();
    zk_uint32 GetTargetCount() const { return static_cast<zk_uint32>(m_targets.size()); }

private:
    zk_uint32 WritableSizeLocked();

    LibraryVector<ZKIO::ZKOutputStream*> m_targets;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

}  // namespace ZKJTD

namespace ZKJT {

// A counted reference to an object, or none, that another thread may copy while this one
// assigns: the pointer is read and replaced under the handle's lock, and a copy takes its own
// reference before the lock is let go.
template <class T>
class JTCountedHandle {
public:
    bool IsValid() const {
        ZKKR::ScopedLock lock(m_lock);
        return m_object != nullptr;
    }

protected:
    JTCountedHandle() = default;
    explicit JTCountedHandle(T* object) : m_object(object) {
        if (m_object != nullptr) m_object->AddRef();
    }
    JTCountedHandle(const JTCountedHandle& other) : m_object(other.Share()) {}
    JTCountedHandle& operator=(const JTCountedHandle& other) {
        T* incoming = other.Share();
        ZKKR::ScopedLock lock(m_lock);
        T* old = m_object;
        m_object = incoming;
        if (old != nullptr) old->Release();
        return *this;
    }
    ~JTCountedHandle() = default;

    T* m_object = nullptr;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;

private:
    T* Share() const {
        ZKKR::ScopedLock lock(m_lock);
        if (m_object != nullptr) m_object->AddRef();
        return m_object;
    }
};

// A counted reference to an out-of-session P2P connection, or none. On this platform the session
// manager hands out only empty ones.
class JTP2PConnectionHandle : public JTCountedHandle<ZKJTD::ReferenceCountObject> {
public:
    JTP2PConnectionHandle() = default;
    explicit JTP2PConnectionHandle(ZKJTD::ReferenceCountObject* object) : JTCountedHandle(object) {}
    JTP2PConnectionHandle(const JTP2PConnectionHandle& other) = default;
    JTP2PConnectionHandle& operator=(const JTP2PConnectionHandle& other) = default;
    ~JTP2PConnectionHandle();

    void Release();
};

// What a lobby object reports of itself for the handle's log line.
class JTLobbyObject : public ZKJTD::ReferenceCountObject {
public:
    virtual zk_uint64 GetLobbyId() const = 0;
};

// A counted reference to a lobby, or none. On this platform always empty.
class JTLobbyHandle : public JTCountedHandle<JTLobbyObject> {
public:
    JTLobbyHandle() = default;
    explicit JTLobbyHandle(JTLobbyObject* object) : JTCountedHandle(object) {}
    JTLobbyHandle(const JTLobbyHandle& other) = default;
    JTLobbyHandle& operator=(const JTLobbyHandle& other) = default;
    ~JTLobbyHandle();

    void Release();
};

}  // namespace ZKJT
