// The duel feature's view of the running game: the player's item inventory (the duel's start
// item), the server error-code text of a failed join and the tag of the local player. What the
// multiplayer layer answers (the covenant's kind byte and its online mark, the summon manager's
// guests and sessions, the multiplay notices, the arena events) is not in the game yet: those
// answers are offline play's (no kind plays online, nothing is joined or shown), so no duel
// starts in the running game.
//
// Contract: main thread only; each answer is O(1).
#pragma once

#include "Title/Source/Network/Server/NetSvrDuelData.h"

class NetSvrGameDuel : public INetSvrDuelGame {
public:
    static NetSvrGameDuel& Instance();

    bool RemoveInventoryItem(zk_int32 itemId) override;
    std::u16string ErrorCodeText(NetSvrJobResult result, const char* sourceFile, zk_int32 line) override;
};
