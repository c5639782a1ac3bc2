// Keeps skipping a cut-scene in step between players who share a world: one-byte packets of type
// 49 (0 skip, 1 ended) through the session. A player who follows another's world cannot skip by
// input; the cut-scene ends for them when the world owner's skip arrives. Packets are taken only
// from that world owner, as the session names the sender. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

class AppPadState;
class INetSessionManager;

class DemoPacketCtrl : public NetPacketReceiver {
public:
    static constexpr zk_uint8 kPacketType = 49;
    static constexpr zk_uint8 kSkip = 0;
    static constexpr zk_uint8 kEnded = 1;
    // The skip input: this bit of the low word of input state block 3's held buttons.
    static constexpr zk_int32 kSkipInputBlock = 3;
    static constexpr zk_uint64 kSkipInputBit = 0x10;

    DemoPacketCtrl() = default;
    ~DemoPacketCtrl() override;
    DemoPacketCtrl(const DemoPacketCtrl&) = delete;
    DemoPacketCtrl& operator=(const DemoPacketCtrl&) = delete;

    // Clears the flags; registers for type 49 with the session manager. False without one.
    bool Register();
    void Unregister();
    void Send(zk_uint8 message);
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;
    void ClearReceived() { m_skipReceived = m_endedReceived = m_reserved = 0; }

    bool IsSkipReceived() const { return m_skipReceived != 0; }
    bool IsEndedReceived() const { return m_endedReceived != 0; }

    // In a session, the local game is a guest in another player's world (the game's guest flag).
    static bool IsFollower();
    // The session runs with peers.
    static bool ArePeersPresent();
    // Whether the skip input is held (an inactive window gives the empty block).
    static bool IsSkipInput();
    static bool IsSkipInput(const AppPadState& block);

private:
    zk_uint8 m_skipReceived = 0;
    zk_uint8 m_endedReceived = 0;
    zk_uint8 m_reserved = 0;
    // The session manager that holds the registration; null: none.
    INetSessionManager* m_registeredWith = nullptr;
};
