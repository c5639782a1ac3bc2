// The session manager as game code reaches it, and what game code asks of it about the sender of
// a packet and about the local player. Every answer is false offline (no session manager) and for
// an empty handle.
#pragma once

namespace ZKJT {
class JTPlayerDataHandle;
}
class INetSessionManager;

// The installed session manager (not owned), null offline. Until the manager registry holds it in
// its slot 0, the game's online start and tests install it here.
INetSessionManager* NetGetSessionManager();
void NetSetSessionManager(INetSessionManager* session);

// The member hosts the session.
bool NetIsSessionHost(const ZKJT::JTPlayerDataHandle& member);
// The member is the host or a ready member of the session.
bool NetIsSessionMember(const ZKJT::JTPlayerDataHandle& member);
// The local player hosts the session.
bool NetIsLocalSessionHost();
// A member other than the local player is ready.
bool NetIsOtherMemberConnected();
