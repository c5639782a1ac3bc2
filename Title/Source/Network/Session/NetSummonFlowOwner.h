// What the summon and duel flows ask of the summon manager that runs them, of the packet layer
// that writes their packets and of the world around them. The summon manager answers it (it owns
// the block counters, the members' area states and the packet control); tests answer with fakes.
// Every answer defaults to what a game without a world and without peers gives.
//
// Contract: main thread only; the owner outlives the controls it runs.
#pragma once

#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetPlaceRecord.h"
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"

struct NetWorldDataRecord;

class INetSummonFlowOwner {
public:
    virtual ~INetSummonFlowOwner() = default;

    // ---- The summon manager.
    // The online service properties let the partner's type join (break-in kind or not).
    virtual bool AcceptsMultiplay(zk_int32 multiplayType, bool breakIn) {
        (void)multiplayType;
        (void)breakIn;
        return true;
    }
    // The manager's own check for a partner it is about to accept.
    virtual bool CanAcceptPartner(zk_uint32 partnerId, zk_int32 multiplayType, zk_int32 kind) {
        (void)partnerId;
        (void)multiplayType;
        (void)kind;
        return true;
    }
    // A member's area state; false when the manager does not know the member.
    virtual bool GetMemberArea(const ZKJT::JTPlayerDataHandle& member, NetSummonFlowRules::MemberArea& out) {
        (void)member;
        (void)out;
        return false;
    }
    virtual zk_int32 GetSummonBlockCount() { return 0; }
    virtual zk_int32 GetSecondBlockCount() { return 0; }
    // A running flow has type 8 or 10.
    virtual bool IsHostileFlowRunning() { return false; }
    // The type is allowed for the local player's current multiplay state.
    virtual bool IsTypeAllowed(zk_int32 multiplayType) {
        (void)multiplayType;
        return true;
    }
    // The type is allowed and the own world can join in now (the host's reply check).
    virtual bool CanStartType(zk_int32 multiplayType) {
        (void)multiplayType;
        return true;
    }
    // Delay before a relation job after an arrival (seconds).
    virtual zk_float32 GetRelationDelay() { return 4.0f; }
    // Queues a notice for the partner's row, shown once the world lets it.
    virtual void QueueLaterNotice(const NetPartnerRecord& partner, zk_int32 notice) {
        (void)partner;
        (void)notice;
    }
    virtual void KickMember(const ZKJT::JTPlayerDataHandle& member) { (void)member; }

    // ---- The world.
    virtual bool HasLocalPlayer() { return false; }
    virtual bool HasLocalCharacterData() { return false; }
    // The local player's current position and yaw.
    virtual bool GetLocalPlace(NetPlaceRecord& out) {
        (void)out;
        return false;
    }
    // The spawn place of the host's own entry for the type.
    virtual bool GetOwnSpawnPlace(zk_int32 multiplayType, NetPlaceRecord& out) {
        (void)multiplayType;
        (void)out;
        return false;
    }
    // The player watcher's current map id.
    virtual zk_int32 GetCurrentMapId() { return -1; }
    // The host's server-side id word from the online login (0: none).
    virtual zk_uint32 GetServerIdWord() { return 0; }
    virtual zk_uint8 GetCurrentRound() { return 1; }
    // The event system's current area word.
    virtual zk_int32 GetEventAreaWord() { return 0; }
    // The local player's rank for its current multiplay state.
    virtual zk_uint8 GetLocalRank() { return 0; }
    // The place of the event point the duel field's entry names.
    virtual bool GetDuelFieldPlace(zk_int32 fieldId, NetPlaceRecord& out) {
        (void)fieldId;
        (void)out;
        return false;
    }

    // The member's online name (empty when unknown).
    virtual std::u16string GetHandleName(const ZKJT::JTPlayerDataHandle& member) {
        (void)member;
        return std::u16string();
    }
    // The member's character exists in the world; out: its position record.
    virtual bool GetMemberCharacterPlace(const ZKJT::JTPlayerDataHandle& member, NetPlaceRecord& out) {
        (void)member;
        (void)out;
        return false;
    }

    // ---- The guest's side.
    // Joins the session the search result names; false when refused.
    virtual bool JoinSession(const void* searchResult) {
        (void)searchResult;
        return false;
    }
    virtual void SetOwnReady() {}
    virtual void SetOwnArriving() {}
    // A load runs, there is no local player or the player is busy.
    virtual bool IsWorldBusy() { return true; }
    // The host's world data goes to its owners (enemy generators, event system, map objects,
    // effect slots, phantoms, emitters); the member records are the flow's.
    virtual void ApplyWorldData(const NetWorldDataRecord& world) { (void)world; }
    // The delayed relation jobs towards the other players (after the delay), for the type.
    virtual void StartRelationJobs(zk_int32 multiplayType, zk_float32 delay) {
        (void)multiplayType;
        (void)delay;
    }
    // The arrival item of a break-in guest's type applied through the inventory.
    virtual void ApplyArrivalItem(zk_int32 itemId) { (void)itemId; }
    virtual void ResetEnemySync() {}
    // The local player's spawn record takes the place (kind 14).
    virtual void WriteSpawnPlace(const NetPlaceRecord& place) { (void)place; }
    // The local player's game-data name.
    virtual std::u16string GetOwnName() { return std::u16string(); }

    // ---- The packet layer.
    // Packet 6 (first) or 8 to the member with the handles.
    virtual void SendMemberList(bool first, const ZKJT::JTPlayerDataHandle& to,
                                const std::vector<ZKJT::JTPlayerDataHandle>& handles) {
        (void)first;
        (void)to;
        (void)handles;
    }
    // The host's world data as its owners read it (event system, enemy generators, map objects,
    // effect slots, phantoms, breakables, emitters); the member records are the flow's.
    virtual void BuildWorldData(NetWorldDataRecord& world) { (void)world; }
    // Packet 14 to all members.
    virtual void SendGuestArrived(zk_uint8 multiplayType, zk_uint8 kind, const std::u16string& guestName,
                                  const NetPlaceRecord& place, const std::u16string& characterName) {
        (void)multiplayType;
        (void)kind;
        (void)guestName;
        (void)place;
        (void)characterName;
    }
    // Packet 15: the guest's own position record.
    virtual void SendHostPlace(const ZKJT::JTPlayerDataHandle& to, zk_uint8 multiplayType, zk_uint8 kind,
                               const NetPlaceRecord& place) {
        (void)to;
        (void)multiplayType;
        (void)kind;
        (void)place;
    }
};
