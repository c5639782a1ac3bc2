// The online features' way into the summon manager's flows, shared by the summon-sign and
// break-in answers: the player's own session as the features carry it through the game server,
// joining a host's session from such a record, and expecting (or forgetting) a guest named by its
// online id text.
//
// Contract: main thread only; each call is O(size of a session record).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SessionSearchResult;
struct NetPartnerRecord;
struct NetSummonGuestPlace;

namespace NetGameSummonSessions {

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

}  // namespace NetGameSummonSessions
