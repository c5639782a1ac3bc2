// What game code asks of the session manager (the registry's slot 0, NetGetSessionManager) about
// the sender of a packet and about the local player. Every answer is false offline (no session
// manager) and for an empty handle.
#pragma once

#include "Title/Source/Network/Session/NetManagerRegistry.h"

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
