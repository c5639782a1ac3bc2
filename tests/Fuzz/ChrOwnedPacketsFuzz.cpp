// Hands arbitrary bodies to the lock-on, motion, equipment and status receivers as packets from
// a peer, with characters they resolve: a remote player (id word -2, driven by peer 2, with its
// remote operator, equipment data and set) and a generated enemy another machine owns (network
// index 5, its network AI manipulator). The first byte picks the packet type, the second the
// sender (bits 0-1); the rest is the body at any size. So the ownership test passes for the
// right sender and each body reaches the equipment data and the manipulators' readers. Nothing
// crashes or reads outside the body, and the equipment stays inside its ranges.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Network/ChrEquipPacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrLockOnPacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrMotionPacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrStatusPacketReceiver.h"
#include "Title/Source/Game/Character/Operator/ChrNetAiManipulator.h"
#include "Title/Source/Game/Character/Operator/PlayerRemoteOperator.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace ChrOwnedPacketsFuzzDetail {

constexpr zk_uint8 kTypes[] = {45, 46, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66};
constexpr zk_uint16 kGeneratorId = 0x102;

class Character : public ChrNetworkTestSupport::NetCharacter {
public:
    explicit Character(zk_int8 type) : NetCharacter(type), equip(&set) {
        set.SetOwner(this);
        SetEquipData(&equip);
        SetAppearance(&appearance);
        appearance.equipmentReady = true;
    }
    ~Character() override {
        DropOperator();
        SetEquipData(nullptr);
        SetAppearance(nullptr);
    }
    ChrAsmTestCtrl appearance;
    EquipSet set;
    EquipData equip;
};

struct World {
    ChrNetworkTestSupport::NetWorld net;
    Character player{2};
    Character enemy{14};
    ChrLockOnPacketReceiver lockOn;
    ChrMotionPacketReceiver motion;
    ChrEquipPacketReceiver equipment;
    ChrStatusPacketReceiver status;
};

// Built once, on the first input, and kept: the game in play lists the enemy.
World& Get() {
    static World* world = [] {
        GameManagerImp* game = FuzzGameInPlay::Start();
        World* w = new World();
        w->net.AddOnlineId(&w->player, -2);
        w->net.AddOnlineId(&w->enemy, 0x4321);
        w->net.SetDriver(&w->player, NetSessionTestSupport::NetTestMember(2));
        w->net.enemies.entries.push_back({kGeneratorId, 1, false});
        if (!w->player.SetOperator(new PlayerRemoteOperator())) std::abort();
        auto* op = new ChrNetworkTestSupport::OwnOperator<ChrNetAiManipulator>();
        if (!w->enemy.SetOperator(op)) std::abort();
        op->SetControlMode(0);
        w->enemy.SetPlacement(static_cast<zk_int32>((5u << 22) | (static_cast<zk_uint32>(kGeneratorId) << 8) | 1u));
        w->enemy.AddReference();
        if (!game->GetCharacterManager()->RegisterCharacter(&w->enemy)) std::abort();
        return w;
    }();
    return *world;
}

}  // namespace ChrOwnedPacketsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace D = ChrOwnedPacketsFuzzDetail;
    if (size < 2 || size > 1024) return 0;
    D::World& world = D::Get();
    const zk_uint8 type = D::kTypes[data[0] % sizeof(D::kTypes)];
    const ZKJT::JTPlayerDataHandle sender = NetSessionTestSupport::NetTestMember(data[1] & 3);
    // The body in a block of its own size, so a read past it is caught.
    std::vector<zk_uint8> body(data + 2, data + size);
    const zk_uint8* bytes = body.empty() ? nullptr : body.data();
    NetPacketReceiver* receivers[] = {&world.lockOn, &world.motion, &world.equipment, &world.status};
    for (NetPacketReceiver* receiver : receivers) receiver->OnReceivePacket(type, bytes, static_cast<zk_uint16>(body.size()), sender);
    for (const D::Character* c : {&world.player, &world.enemy}) {
        if (c->equip.GetHoldStyle() < 0 || c->equip.GetHoldStyle() > 6) std::abort();
        for (zk_int32 hand = 0; hand < 2; ++hand)
            if (c->equip.GetCurrentWeaponIndex(hand) < 0 || c->equip.GetCurrentWeaponIndex(hand) > 2) std::abort();
    }
    if (world.player.equip.GetPendingEvents().size() > DurabilityEventList::kCapacity) std::abort();
    world.net.session.sent.clear();
    return 0;
}
