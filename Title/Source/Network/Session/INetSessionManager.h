// The game's one view of the peer-to-peer session: who is in it, packet receivers by type and
// packet sends to one member, all members, the host or all but one member. Game code reaches it
// through the registry (NetGetSessionManager).
#pragma once

#include <cstddef>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class NetPacketReceiver;

class INetSessionManager {
public:
    virtual ~INetSessionManager() = default;

    // The dummy-server switch when on, else whether the session library is signed in.
    virtual bool IsOnline() const = 0;
    // Always true.
    virtual bool IsNetworkAvailable() const = 0;
    // Sets the signed-in mark; true.
    virtual bool SignIn() = 0;
    virtual bool IsSignedIn() const = 0;
    // The dummy-server switch (off).
    virtual bool IsDummyServer() const = 0;
    // The server and world choice's state (5: the world is chosen, the player is listed); 0 when
    // the manager keeps none.
    virtual zk_int32 GetServerListState() const { return 0; }
    // The session host's handle (empty without a session).
    virtual ZKJT::JTPlayerDataHandle GetHostHandle() const = 0;
    // The local player's handle.
    virtual ZKJT::JTPlayerDataHandle GetOwnHandle() const = 0;
    // Replaces out with the handles of every ready member, the local player included.
    virtual void GetReadyMembers(std::vector<ZKJT::JTPlayerDataHandle>& out) const = 0;
    virtual zk_int32 GetReadyMemberCount() const = 0;
    virtual bool IsMemberReady(const ZKJT::JTPlayerDataHandle& member) const = 0;
    // The session's members other than the local player, whatever their state (by default the
    // ready ones).
    virtual void GetOtherMembers(std::vector<ZKJT::JTPlayerDataHandle>& out) const {
        GetReadyMembers(out);
        const ZKJT::JTPlayerDataHandle own = GetOwnHandle();
        for (std::size_t i = 0; i < out.size();)
            if (out[i] == own) out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
            else ++i;
    }
    // 0 not a member of the session, 2 its host, else 1 (0 by default).
    virtual zk_int32 GetMemberRole(const ZKJT::JTPlayerDataHandle& member) { (void)member; return 0; }
    // Marks the member ready (nothing by default).
    virtual void SetMemberReady(const ZKJT::JTPlayerDataHandle& member) { (void)member; }
    // Leaves the session (false by default: nothing to leave).
    virtual bool LeaveSession() { return false; }
    // Creates a session to host (false by default: none made).
    virtual bool CreateSession() { return false; }
    // Mutes or unmutes the member's voice (false by default: no such member).
    virtual bool SetMemberMuted(const ZKJT::JTPlayerDataHandle& member, bool muted) {
        (void)member;
        (void)muted;
        return false;
    }
    // The local role in the session (0 none by default) and how many members it counts (by
    // default the ready ones).
    virtual zk_int32 GetSessionRole() const { return 0; }
    virtual zk_int32 GetMemberCount() const { return GetReadyMemberCount(); }
    // True when the latency meter has the member's two delay values and either exceeds 5000 ms.
    virtual bool IsMemberLagging(const ZKJT::JTPlayerDataHandle& member) const = 0;
    // Delivers packets of the type to the receiver while the own member state is at least
    // minimumState. False without a batcher, for a null receiver or a type already taken.
    virtual bool RegisterPacketReceiver(zk_uint8 type, zk_int32 minimumState, NetPacketReceiver* receiver) = 0;
    virtual bool UnregisterPacketReceiver(zk_uint8 type) = 0;

    // Checked sends deliver nothing unless the local player is a ready member. All answer false
    // without a batcher, else the batcher's answer.
    virtual bool SendToMember(zk_uint8 type, const void* body, zk_uint16 length,
                              const ZKJT::JTPlayerDataHandle& member) = 0;
    virtual bool SendToAll(zk_uint8 type, const void* body, zk_uint16 length) = 0;
    virtual bool SendToHost(zk_uint8 type, const void* body, zk_uint16 length) = 0;
    virtual bool SendToAllExcept(zk_uint8 type, const void* body, zk_uint16 length,
                                 const ZKJT::JTPlayerDataHandle& member) = 0;
    virtual bool SendToMemberUnchecked(zk_uint8 type, const void* body, zk_uint16 length,
                                       const ZKJT::JTPlayerDataHandle& member) = 0;
    virtual bool SendToAllUnchecked(zk_uint8 type, const void* body, zk_uint16 length) = 0;
    virtual bool SendToHostUnchecked(zk_uint8 type, const void* body, zk_uint16 length) = 0;
    virtual bool SendToAllExceptUnchecked(zk_uint8 type, const void* body, zk_uint16 length,
                                          const ZKJT::JTPlayerDataHandle& member) = 0;
};
