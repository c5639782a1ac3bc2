// A cut-scene character's place on the navigation graph: the cut-scene character's position and the
// navigation area of the current map area, and a cached nearest part for when the finder has not
// bound one yet. An owner that is not a cut-scene character answers the origin and no area.
// Added by the cut-scene character when it initialises; RefreshCachedPart is one bounded graph
// search (radius 20, at most 40 parts), every other query is O(1). Main thread and the location
// update group's workers read it; only RefreshCachedPart writes, on the main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Entity/NaviGraphLocationComponent.h"

class DemoCharacterCtrl;

class DemoChrNaviGraphLocationComponent : public NaviGraphLocationComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // GetPosition and GetAreaKey; the base update never skips.
    void GetLocationPosition(Vector4* out) const override { GetPosition(out); }
    zk_int32 GetLocationKey() const override { return GetAreaKey(); }
    bool SkipUpdate() const override { return false; }
    bool IsStaticLocation() const override { return false; }

    // The owner's position when the owner is a cut-scene character; (0, 0, 0, 1) otherwise.
    void GetPosition(Vector4* out) const;
    // The navigation area key of the map manager's current area when the owner is a cut-scene
    // character (and a map manager exists); -1 otherwise.
    zk_int32 GetAreaKey() const;
    // The part of the current area's graph nearest to the owner; -1 without a cut-scene character
    // owner, game or map manager, area key, navigation world or graph for the area.
    zk_int32 FindNearestPart() const;
    void RefreshCachedPart() { m_cachedPart = FindNearestPart(); }
    // The part the finder bound when there is one, else the cached nearest part.
    zk_int32 GetPartIndex() const;
    zk_int32 GetCachedPart() const { return m_cachedPart; }

private:
    DemoCharacterCtrl* GetOwnerCharacter() const;

    zk_int32 m_cachedPart = -1;
};
