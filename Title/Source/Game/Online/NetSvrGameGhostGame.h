// The ghost feature's view of the running game: the world's ghost replay system, the camera's
// view test, the session members, the ghost parameters of the current network parameter row
// (offsets 236-316) and the area's ghost flag, the game's random generator and the login's
// player id.
//
// Contract: main thread only; every answer is O(1). Without a game world (or a part of it) each
// answers as a game without it, which leaves the ghosts inert.
#pragma once

#include "Title/Source/Network/Server/NetSvrGhostManager.h"

class NetSvrGameGhostGame : public INetSvrGhostGame {
public:
    // The ghost rows of a network parameter row (false: the row does not reach offset 319).
    static bool ReadParams(const zk_uint8* row, zk_size_t size, NetSvrGhostParams& out);

    bool HasReplayManager() override;
    bool GetParams(NetSvrGhostParams& out) override;
    bool IsGhostAreaOn() override;
    bool IsOnline() override;
    bool AcceptsGhostKind(zk_int32 kind) override;
    bool PlaysGhostKind(zk_int32 kind) override;
    void EndGhostsOfKind(zk_int32 kind) override;
    void EndAllGhosts() override;
    bool PlaysGhostOfOwner(zk_uint32 owner) override;
    void PlayGhost(zk_int32 kind, const zk_uint8* data, zk_uint32 size, zk_uint32 id, zk_uint32 owner,
                   zk_float32 duration) override;
    zk_uint32 WriteRecording(zk_uint8* out, zk_uint32 capacity, zk_float32 setting, NetSvrGhostLocation& at) override;
    bool IsOnScreen(const zk_float32 (&position)[3]) override;
    void GetSessionPlayerIds(zk_uint32 (&out)[3]) override;
    zk_float32 RandomBetween(zk_float32 low, zk_float32 high) override;
    zk_uint32 GetPlayerId() override;
};
