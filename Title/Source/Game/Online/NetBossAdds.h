// What a boss's add generator asks of the multiplayer layer: in a session the host spawns the adds
// and a guest hands its spawn point on. Answers come from the registry and the session role;
// offline (no registry, no session manager, no session) nothing is forwarded and the local spawn
// is allowed.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace NetBossAdds {
// Online play is set up (a registry with a signed-in session manager).
bool IsGameOnline();
// The local game hosts a session or is a guest in one.
bool IsSessionActive();
// A guest: the host spawns, so the point is forwarded.
bool ShouldForward();
// Only the host (or a game outside a session) spawns adds itself.
bool IsLocalAllowed();
// The game manager's network flag (the local game is a guest in another player's world).
bool GetGameManagerNetworkFlag();
// The spawn point for the host. The summon synchronisation that carries it to the host is not
// part of the session layer yet, so the point goes nowhere.
void Forward(const Vector4& position, const Vector4& rotation);
}  // namespace NetBossAdds
