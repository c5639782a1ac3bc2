// Stand-in for: character packets (lock-on, motion, equipment and status receivers)
// The receivers of the lock-on (45, 46), motion (55, 56), equipment (57-65) and status (66)
// packets until they land: each registers its types like the real ones and drops every packet.
// The equipment receiver also keeps the equipment senders its callers use, which log
// "ChrEquipPacketReceiver.SendHoldStyle <style>" and ".SendOverrideWeaponLeft" or "...Right <id>"
// and send nothing.
//
// Delete each when its receiver lands. Main thread only.
#pragma once

#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

class CharacterCtrl;

class ChrEquipPacketReceiver : public ChrPacketReceiver {
public:
    ChrEquipPacketReceiver();
    void OnReceivePacket(zk_uint8, const zk_uint8*, zk_size_t, NetPeerId) override {}
    // The character's hold style and a hand's (0 left, 1 right) override weapon (-1: none).
    static void SendHoldStyle(const CharacterCtrl* character, zk_int32 style);
    static void SendOverrideWeapon(const CharacterCtrl* character, zk_int32 hand, zk_int32 id);
};

class ChrMotionPacketReceiver : public ChrPacketReceiver {
public:
    ChrMotionPacketReceiver();
    void OnReceivePacket(zk_uint8, const zk_uint8*, zk_size_t, NetPeerId) override {}
};

class ChrLockOnPacketReceiver : public ChrPacketReceiver {
public:
    ChrLockOnPacketReceiver();
    void OnReceivePacket(zk_uint8, const zk_uint8*, zk_size_t, NetPeerId) override {}
};

class ChrStatusPacketReceiver : public ChrPacketReceiver {
public:
    ChrStatusPacketReceiver();
    void OnReceivePacket(zk_uint8, const zk_uint8*, zk_size_t, NetPeerId) override {}
};
