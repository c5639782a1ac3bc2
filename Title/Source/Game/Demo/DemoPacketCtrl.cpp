#include "Title/Source/Game/Demo/DemoPacketCtrl.h"

#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

DemoPacketCtrl::~DemoPacketCtrl() { Unregister(); }

bool DemoPacketCtrl::Register() {
    ClearReceived();
    NetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    if (session->FindReceiver(kPacketType) != this) session->RegisterReceiver(kPacketType, kRegisterMode, this);
    return true;
}

void DemoPacketCtrl::Unregister() {
    NetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    ClearReceived();
    if (session->FindReceiver(kPacketType) == this) session->UnregisterReceiver(kPacketType);
}

void DemoPacketCtrl::Send(zk_uint8 message) {
    NetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    session->SendPacket(kPacketType, &message, 1);
}

void DemoPacketCtrl::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_size_t size, NetPeerId sender) {
    if (type != kPacketType || body == nullptr || size < 1) return;
    // Only the world owner ends a follower's cut-scene; anyone else's packet is not ours to act on.
    const NetSessionManager* session = NetGetSessionManager();
    if (session == nullptr || session->worldOwnerPeer < 0 || sender != session->worldOwnerPeer) return;
    if (body[0] == kSkip) {
        m_skipReceived = 1;
    } else if (body[0] == kEnded) {
        m_endedReceived = 1;
    }
}

bool DemoPacketCtrl::IsFollower() {
    // The game's own guest flag says whose world the local player is in; the session only names
    // the owner's peer, which the packets are checked against.
    const NetSessionManager* session = NetGetSessionManager();
    return session != nullptr && session->inSession && NetGetGameManagerFlag();
}

bool DemoPacketCtrl::ArePeersPresent() {
    const NetSessionManager* session = NetGetSessionManager();
    return session != nullptr && session->inSession && session->secondSessionFlag;
}

bool DemoPacketCtrl::IsSkipInput(const AppPadState& block) { return (block.buttons & kSkipInputBit) != 0; }

bool DemoPacketCtrl::IsSkipInput() {
    InputServices* services = GetInputServices();
    const AppInput* input = services != nullptr ? services->GetAppInput() : nullptr;
    return input != nullptr && IsSkipInput(input->GetPadState(kSkipInputBlock));
}
