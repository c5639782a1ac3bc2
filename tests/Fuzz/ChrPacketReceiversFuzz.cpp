// Hands arbitrary bytes to the character manager's seven packet receivers as a peer's packet: the
// first byte is the packet type (any, each receiver ignores those it does not handle), the second
// picks the sender (bits 0-1), the rest is the body at any size. Every receiver gets every packet,
// as a session that mixed up its registrations would hand them. Nothing crashes or reads outside
// the body, whatever the size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterManager.h"
#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameManagerImp.h"

namespace ChrPacketReceiversFuzzDetail {

struct World {
    GameManagerImp* game = nullptr;
    NetSessionManager* session = nullptr;
    NetManagerRegistry* registry = nullptr;
};

// The game every input shares: a game manager in play and a session (the receivers registered with
// it) whose host is peer 1.
World& Get() {
    static World world = [] {
        GameManagerImp* manager = FuzzGameInPlay::Start();
        World w;
        w.game = manager;
        w.session = new NetSessionManager();
        w.registry = new NetManagerRegistry();
        NetSetSessionManager(w.session);
        SetNetManagerRegistry(w.registry);
        CharacterManager* characters = manager->GetCharacterManager();
        for (zk_int32 i = 0; i < CharacterManager::kPacketReceiverCount; ++i)
            if (ChrPacketReceiver* receiver = characters->GetPacketReceiver(i)) receiver->Register();
        return w;
    }();
    return world;
}

}  // namespace ChrPacketReceiversFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ChrPacketReceiversFuzzDetail;
    if (size < 2 || size > 1024) return 0;
    World& world = Get();
    const zk_uint8 type = data[0];
    const NetPeerId sender = data[1] & 3;
    // The body in a block of its own size, so a read past it is caught.
    std::vector<zk_uint8> body(data + 2, data + size);
    const zk_uint8* bytes = body.empty() ? nullptr : body.data();
    CharacterManager* characters = world.game->GetCharacterManager();
    for (zk_int32 i = 0; i < CharacterManager::kPacketReceiverCount; ++i)
        if (ChrPacketReceiver* receiver = characters->GetPacketReceiver(i))
            receiver->OnReceivePacket(type, bytes, body.size(), sender);
    return 0;
}
