/*
 * Turns packets from the world owner into two flags that the cut-scene code can poll.
 * OnReceivePacket sets a flag, and it stays set until Register, Unregister or ClearReceived clears
 * it, so a message is not lost between polls. Register must succeed with a session manager before
 * packets arrive, and the destructor unregisters the receiver. The static queries read the online
 * and input services afresh and touch no member.
 */
#include "Title/Source/Game/Demo/DemoPacketCtrl.h"

#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetPacketIds.h"

DemoPacketCtrl::~DemoPacketCtrl() { Unregister(); }

bool DemoPacketCtrl::Register() {
    ClearReceived();
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    // The same manager is not asked twice. A refused registration leaves m_registeredWith
    // unchanged, so the next call tries again.
    if (m_registeredWith != session &&
        session->RegisterPacketReceiver(kPacketType, NetPacketId::MinimumState(kPacketType), this))
        m_registeredWith = session;
    return true;
}

void DemoPacketCtrl::Unregister() {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    ClearReceived();
    // Only the manager that took the registration is asked to drop it; a different one never had
    // it from this object.
    if (m_registeredWith == session) session->UnregisterPacketReceiver(kPacketType);
    m_registeredWith = nullptr;
}

void DemoPacketCtrl::Send(zk_uint8 message) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    session->SendToAll(kPacketType, &message, 1);
}

void DemoPacketCtrl::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    // The size check has to precede the read of body[0].
    if (type != kPacketType || body == nullptr || size < 1) return;
    // Only the world owner ends a follower's cut-scene; anyone else's packet is not ours to act on.
    const NetOnlineManager* online = NetGetOnlineManager();
    if (online == nullptr || !online->worldOwner.IsValid() || !(sender == online->worldOwner)) return;
    if (body[0] == kSkip) {
        m_skipReceived = 1;
    } else if (body[0] == kEnded) {
        m_endedReceived = 1;
    }
}

bool DemoPacketCtrl::IsFollower() {
    // The game's own guest flag says whose world the local player is in; the session only names
    // the owner's peer, which the packets are checked against.
    const NetOnlineManager* online = NetGetOnlineManager();
    return online != nullptr && online->inSession && NetGetGameManagerFlag();
}

bool DemoPacketCtrl::ArePeersPresent() {
    const NetOnlineManager* online = NetGetOnlineManager();
    return online != nullptr && online->inSession && online->secondSessionFlag;
}

// Tests one bit and ignores the others: buttons 0x30 gives 0x10 and so true, 0x20 gives 0 and so
// false.
bool DemoPacketCtrl::IsSkipInput(const AppPadState& block) { return (block.buttons & kSkipInputBit) != 0; }

bool DemoPacketCtrl::IsSkipInput() {
    InputServices* services = GetInputServices();
    const AppInput* input = services != nullptr ? services->GetAppInput() : nullptr;
    return input != nullptr && IsSkipInput(input->GetPadState(kSkipInputBlock));
}
