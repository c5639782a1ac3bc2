// Stand-in for: effect binders of the running game's title folder
// Until the title folder ships effect binders for every effect the game and its tests create,
// an effect id that no loaded binder holds gets a definition of its own: one state, no actions,
// no transitions, kept until the stand-in goes (before the effect library shuts down: the
// definitions hold its memory). Ids a binder holds are never answered here. Main thread only;
// O(log ids).
#pragma once

#include <map>
#include <memory>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {
class FXCreatableEffect;
class FXObjectType;
}  // namespace FFX

class SfxUnboundEffectStandIn {
public:
    SfxUnboundEffectStandIn();
    ~SfxUnboundEffectStandIn();
    SfxUnboundEffectStandIn(const SfxUnboundEffectStandIn&) = delete;
    SfxUnboundEffectStandIn& operator=(const SfxUnboundEffectStandIn&) = delete;

    // The id's one-state definition, made on first use; null when it cannot be made.
    FFX::FXCreatableEffect* Find(zk_int32 id);
    zk_int32 GetMadeCount() const { return static_cast<zk_int32>(m_own.size()); }

private:
    std::map<zk_int32, std::unique_ptr<FFX::FXObjectType>> m_own;
};
