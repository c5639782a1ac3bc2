// What the online player manager reads of the running game. Online play counts as ready while a
// game world is in play and the online service manager is online (logged in with the base
// manager online). The game-data flag is byte 9 of the options' game block. The character data
// is the local player's: its equipment set's id block, its assembly's appearance block, its
// level and its attribute levels. The item collectors need the multiplayer layer's player table
// with the own entry, which the game does not have yet, so the item pass finds its
// preconditions unmet and keeps its marks, and the full collection has nothing to read: the
// status uploads go out with what the record holds.
//
// Contract: main thread; stateless, O(1) except the 208-byte equipment block.
#pragma once

#include "Title/Source/Network/Server/NetSvrPlayerManager.h"

class NetSvrGamePlayerStatusSource : public INetSvrPlayerStatusSource {
public:
    static constexpr zk_uint32 kGameFlagByte = 9;

    // The one source the basic manager installs.
    static NetSvrGamePlayerStatusSource& Instance();
    bool IsOnlinePlayReady() override;
    bool GetGameFlag() override;
    bool SerializeEquipment(zk_uint8* out208) override;
    bool FillAppearance(zk_uint8* out160, zk_uint16& count) override;
    void FillCharacterValues(App_PlayerCharacterInfo& info) override;
};
