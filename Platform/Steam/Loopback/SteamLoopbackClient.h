// A user of another process's loopback hub (SteamLoopbackHub.h). A client I/O thread reads the
// hub's frames into the callback queue and the packet queues; the interfaces forward calls as
// frames, and those that answer wait for the hub's reply (at most kReplySeconds; a lost
// connection answers at once, as a failed call). Installed as the process's user, the global
// accessors (SteamMatchmaking(), SteamNetworking(), SteamFriends()) reach the hub and
// SteamAPI_RunCallbacks delivers what it sent; otherwise RunCallbacks/TakeCallbacks hand it to
// the owner, as a scripted peer's context does. Each sender's readable packets are bounded
// (kMaxQueuedPerSender): one more is dropped and P2PSessionConnectFail_t (kQueueFullError) about
// the sender is raised, once until that queue has room again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Steam/SteamHub.h"

class ISteamMatchmaking;
class ISteamNetworking;
class ISteamFriends;

namespace plat::steam {

class LoopbackClient {
public:
    static constexpr int32_t kReplySeconds = 10;
    static constexpr size_t kMaxQueuedPerSender = 1024;
    static constexpr uint8_t kQueueFullError = 5;

    enum class ConnectResult { Connected, Unreachable, Refused, BadAddress };

    // Connects to 127.0.0.1:port as the user; Refused when the hub has the id already.
    static std::unique_ptr<LoopbackClient> Connect(uint16_t port, uint64_t steamId, const std::string& personaName,
                                                   ConnectResult* result);
    // From PLAT_STEAM_HUB ("127.0.0.1:port"; any other host is refused), PLAT_STEAM_ID (as
    // ParseSteamIdText reads it) and PLAT_STEAM_NAME; null with BadAddress when PLAT_STEAM_HUB is unset or malformed.
    static std::unique_ptr<LoopbackClient> ConnectFromEnvironment(ConnectResult* result);
    // Uninstalls itself, closes the connection and joins its thread.
    ~LoopbackClient();

    // Makes this client the process's user: its id and name become the offline user's
    // (SetSteamId, the default context's name) and the global accessors reach the hub. One
    // client at a time.
    void InstallAsProcessUser();

    uint64_t SteamId() const;
    bool IsConnected() const;
    ISteamMatchmaking* Matchmaking();
    ISteamNetworking* Networking();
    ISteamFriends* Friends();

    // Not installed: moves what arrived into the received list; TakeCallbacks takes it, in order.
    void RunCallbacks();
    std::vector<ReceivedCallback> TakeCallbacks();
    // Waits until something arrives or the connection ends, at most the milliseconds (for a
    // driver's frame loop, which has nothing else to wait on).
    void WaitForActivity(int32_t milliseconds);

    // The hub's mailbox: named blobs any client may put and read.
    void MailboxPut(const std::string& name, const std::vector<uint8_t>& blob);
    // False when the blob is not there (or the hub does not answer).
    bool MailboxGet(const std::string& name, std::vector<uint8_t>* blob);
    // Waits at most the milliseconds for the blob to be put.
    bool MailboxWait(const std::string& name, int32_t milliseconds, std::vector<uint8_t>* blob);

    struct Impl;

private:
    explicit LoopbackClient(Impl* impl) : m_impl(impl) {}
    Impl* m_impl;
};

}  // namespace plat::steam
