// The online features' way into the summon manager's flows, shared by the summon-sign, break-in,
// visitor and duel answers: the player's own session as the features carry it through the game
// server, joining a host's session from such a record, expecting (or forgetting) a guest named by
// its online id text, and the tests every feature asks before a multiplayer request.
//
// Contract: main thread only; each call is O(size of a session record).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

#include "Title/Source/Network/Session/NetMultiplayRecords.h"

class SessionSearchResult;
struct NetSummonGuestPlace;

namespace NetGameSummonSessions {

// The request record of another player's request: its multiplay type and player id.
NetPartnerRecord RequestOf(zk_int32 type, zk_uint32 playerId);

// The session manager's own session written as the session locator (its search data and the key
// of its packet stream); false without a world, a session manager or a session.
bool FillOwnSession(SessionSearchResult& out);
// A join flow into the host's session the record names, with the request and the value the flow
// reports with; false when the record does not read (it came from another player) or the summon
// manager starts no join flow.
bool JoinHostSession(const SessionSearchResult& session, const NetPartnerRecord& request, zk_int32 value);
// An accept flow that expects the guest of the id text with the request's type and partner id
// (and, when given, its place); false when the summon manager takes no guest now.
bool ExpectGuest(const char* idText, const NetPartnerRecord& request, const NetSummonGuestPlace* place);
void ForgetGuest(const char* idText);

// The summon manager's check of another player's request of a kind in a mode (1 summon sign,
// 2 invasion, 3 visit, 4 duel; player id 0: anyone); false without a summon manager.
bool CanAcceptRequest(zk_uint32 playerId, zk_int32 kind, zk_int32 mode);
// The summon slots of the current area take the kind; false without a summon manager.
bool SlotAccepts(zk_int32 kind);
// The features' area test: the online properties accept the kind in the current area (at once
// when forced, else unless their area lock is set) and the summon slots take it.
bool IsMultiplayAreaUsable(zk_int32 kind, bool force);
// The features' test of a multiplayer request: the player's online role permits the kind and the
// game takes multiplayer now, and the online state chart lets a summons (activity 13) start.
bool CanAcceptMultiplayRequest(zk_int32 kind);
// The player's online role permits the request kind; the game takes multiplayer now.
bool RolePermits(zk_int32 kind);
bool TakesMultiplayNow();
// Neither the player table nor the current area refuses a guest (asked before an invasion).
bool PlayerTableAcceptsGuest();

}  // namespace NetGameSummonSessions
