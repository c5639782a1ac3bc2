/*
 * Answers questions about hosting and membership by comparing player-data handles with those the
 * session manager holds, and reaches the online context through the game world. Each call fetches
 * its manager again, so the answers follow a session that starts or ends in between.
 */
#include "Title/Source/Game/Online/NetSessionQueries.h"

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetManagerContext.h"

bool NetIsSessionHost(const ZKJT::JTPlayerDataHandle& member) {
    const INetSessionManager* session = NetGetSessionManager();
    // Two empty handles are never equal, so no session host matches an empty member.
    return session != nullptr && member == session->GetHostHandle();
}

bool NetIsSessionMember(const ZKJT::JTPlayerDataHandle& member) {
    const INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr || !member.IsValid()) return false;
    // The host is compared separately, so it counts as a member even while IsMemberReady does not
    // report it.
    return member == session->GetHostHandle() || session->IsMemberReady(member);
}

bool NetIsLocalSessionHost() {
    const INetSessionManager* session = NetGetSessionManager();
    return session != nullptr && session->GetOwnHandle() == session->GetHostHandle();
}

bool NetIsOtherMemberConnected() {
    const INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    // The own entry counts among the ready members once the local player is ready.
    const ZKJT::JTPlayerDataHandle own = session->GetOwnHandle();
    // With the local player ready, a count of 1 is that player alone and gives false, while 2
    // gives true. While the local player is not ready, a count of 1 is already somebody else.
    return session->GetReadyMemberCount() > (session->IsMemberReady(own) ? 1 : 0);
}

NetManagerContext* NetGetGameNetContext() {
    GameWorld* game = GetGameWorld();
    NetBasicManager* net = game != nullptr ? game->GetNetBasicManager() : nullptr;
    return net != nullptr ? net->GetNetContext() : nullptr;
}

zk_uint32 NetGetMultiplayStateCode() {
    const NetManagerContext* context = NetGetGameNetContext();
    return context != nullptr ? context->GetMultiplayStateCode() : 0;
}

bool NetGetGameManagerFlag() {
    const GameWorld* game = GetGameWorld();
    return game != nullptr && game->IsMultiplayFlag();
}
