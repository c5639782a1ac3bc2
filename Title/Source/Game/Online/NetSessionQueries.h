// The session manager as game code reaches it, and what game code asks of it about the sender of
// a packet and about the local player. Every answer is false offline (no session manager) and for
// an empty handle.
#pragma once

namespace ZKJT {
class JTPlayerDataHandle;
}

#include "Title/Source/Network/Session/NetManagerRegistry.h"

// NetGetSessionManager and NetSetSessionManager are the registry's.

// The member hosts the session.
bool NetIsSessionHost(const ZKJT::JTPlayerDataHandle& member);
// The member is the host or a ready member of the session.
bool NetIsSessionMember(const ZKJT::JTPlayerDataHandle& member);
// The local player hosts the session.
bool NetIsLocalSessionHost();
// A member other than the local player is ready.
bool NetIsOtherMemberConnected();
