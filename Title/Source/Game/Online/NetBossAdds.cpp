/*
 * Turns the session manager's current role into yes-or-no answers for boss add spawning, reading
 * it anew for each question and keeping no state.
 */
#include "Title/Source/Game/Online/NetBossAdds.h"

#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"

namespace NetBossAddsDetail {

// The session roles of the session manager.
constexpr zk_int32 kRoleHost = 2;
constexpr zk_int32 kRoleGuest = 4;

// Without a session manager the role is 0, which matches neither constant, so IsSessionActive and
// ShouldForward give false while IsLocalAllowed gives true.
zk_int32 SessionRole() {
    const INetSessionManager* session = NetGetSessionManager();
    return session != nullptr ? session->GetSessionRole() : 0;
}

}  // namespace NetBossAddsDetail

namespace NetBossAdds {

bool IsGameOnline() {
    const INetSessionManager* session = NetGetSessionManager();
    return session != nullptr && session->IsOnline();
}

bool IsSessionActive() {
    const zk_int32 role = NetBossAddsDetail::SessionRole();
    return role == NetBossAddsDetail::kRoleHost || role == NetBossAddsDetail::kRoleGuest;
}

bool ShouldForward() { return NetBossAddsDetail::SessionRole() == NetBossAddsDetail::kRoleGuest; }

// Tests for "not a guest" rather than "is host", so role 0 still spawns locally.
bool IsLocalAllowed() { return NetBossAddsDetail::SessionRole() != NetBossAddsDetail::kRoleGuest; }

bool GetGameManagerNetworkFlag() { return NetGetGameManagerFlag(); }

void Forward(const Vector4& position, const Vector4& rotation) {
    (void)position;
    (void)rotation;
}

}  // namespace NetBossAdds
