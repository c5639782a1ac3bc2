// The basic manager's context: the four managers a participant query reaches, in this order: the
// player table, the NPC phantom manager, the summon manager and the online service manager (each
// may be null). Beside them, the plain values the game reads of the participants: the multiplay
// state (2 while a multiplay flow runs) and the online player's tally of lowered multiplayer-zone
// weights. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetParticipantInfo.h"

class CharacterCtrl;
class NetSummonManager;
class NetPlayerManager;
class NetNpcPhantomManager;
class NetSvrManager;

class NetManagerContext {
public:
    NetManagerContext() = default;
    NetManagerContext(NetPlayerManager* players, NetNpcPhantomManager* phantoms, NetSummonManager* summons,
                      NetSvrManager* server)
        : players(players), phantoms(phantoms), summons(summons), server(server) {}

    NetPlayerManager* players = nullptr;
    NetNpcPhantomManager* phantoms = nullptr;
    NetSummonManager* summons = nullptr;
    NetSvrManager* server = nullptr;

    // ---- Participants: remote players, then NPC phantoms.
    NetParticipantInfo GetParticipant(const CharacterCtrl* character) const;
    NetParticipantInfo GetLocalParticipant() const;
    bool IsParticipant(const CharacterCtrl* character) const;
    static bool IsFriendly(const NetParticipantInfo& record);
    bool IsLocalPlayerCharacter(const CharacterCtrl* character) const;
    // Network id 0x7FFF ends the NPC phantom of the id; any other the remote player.
    void EndParticipant(zk_int16 networkId, zk_int32 phantomId) const;
    void ShowProfile(zk_int16 networkId) const;
    CharacterCtrl* FindCharacterOfType(zk_uint8 type) const;
    void ShortenStay(zk_float32 seconds) const;
    // 1 with a queued flow, 2 while the join flow is past set-up, 1 with an NPC phantom, else 0.
    zk_int32 GetActivityState() const;
    bool IsActive() const { return GetActivityState() != 0; }
    zk_uint32 GetMultiplayStateCode() const;
    NetParticipantTypes ListPresentTypes() const;
    NetParticipantTypes ListPhantomTypes() const;
    NetParticipantList ListParticipants() const;
    NetParticipantList ListHostileParticipants() const;
    // The player records of ListHostileParticipants in the online service's order of network ids
    // (ids it does not list are left out), then the hostile NPC phantoms.
    NetParticipantList ListHostileParticipantsInServerOrder() const;
    zk_int32 CountAllHostile() const;
    zk_int32 CountHostilePartners() const;
    // A byte n, then n pairs of a 32-bit entity handle and a 32-bit value (little-endian); pairs
    // beyond three and a cut list are ignored.
    void ApplyCharacterPairs(const zk_uint8* list, zk_size_t size) const;

    zk_int32 multiplayState = 0;
    zk_float32 zoneWeightTally = 0.0f;
    zk_int32 zoneWeightReports = 0;
    void TallyZoneWeight(zk_float32 magnitude) {
        zoneWeightTally += magnitude;
        ++zoneWeightReports;
    }
};
