// What game code asks of the session manager (the registry's slot 0, NetGetSessionManager) about
// the sender of a packet and about the local player. Every answer is false offline (no session
// manager) and for an empty handle. Also the game manager's online context, through which game
// code reads the summon manager's multiplay state.
#pragma once

#include "Title/Source/Network/Session/NetManagerRegistry.h"

class NetManagerContext;

namespace ZKJT {
class JTPlayerDataHandle;
}

// The member hosts the session.
bool NetIsSessionHost(const ZKJT::JTPlayerDataHandle& member);
// The member is the host or a ready member of the session.
bool NetIsSessionMember(const ZKJT::JTPlayerDataHandle& member);
// The local player hosts the session.
bool NetIsLocalSessionHost();
// A member other than the local player is ready.
bool NetIsOtherMemberConnected();

// The game manager's online context (null while online play is not set up).
NetManagerContext* NetGetGameNetContext();
// The summon manager's multiplay state code through the online context (0 without one).
zk_uint32 NetGetMultiplayStateCode();
// The game manager's multiplay flag: the local game is a guest in another player's world (false
// without a game).
bool NetGetGameManagerFlag();
