// Stand-in for: effect binder loading
// Until effect binders load, every effect id is answered with a definition of its own: one state,
// no actions, no transitions, kept until the lookup goes; definitions added by hand take
// precedence. The lookup must be reset or destroyed before the effect library shuts down. Delete
// when effect binder loading lands.
#pragma once

#include <map>
#include <memory>

#include "SfxFramework/Source/Adapter/SfxFxAdapterBase.h"

namespace FFX {
class FXObjectType;
}

class SfxFxResourceLookupStandIn : public SfxFxResourceLookup {
public:
    SfxFxResourceLookupStandIn();
    ~SfxFxResourceLookupStandIn() override;
    // Not owned; it must outlive the managers that cache it.
    void AddDefinition(FFX::FXObjectType* definition);
    FFX::FXCreatableEffect* FindResource(zk_int32 id) override;
    // Drops the definitions it made (before the effect library shuts down: they hold its memory).
    void Reset();
    void ReleaseResource(zk_int32) override { ++releases; }

    zk_int32 lookups = 0;
    zk_int32 releases = 0;

private:
    std::map<zk_int32, FFX::FXObjectType*> m_definitions;
    std::map<zk_int32, std::unique_ptr<FFX::FXObjectType>> m_own;
};
