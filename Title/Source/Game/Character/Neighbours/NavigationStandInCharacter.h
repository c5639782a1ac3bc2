// Stand-in for: navigation
// The navigation-graph location component of a cut-scene character, until navigation lands.
//
// Delete when the real one lands. Main thread only.
#pragma once

#include <map>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/NaviGraphLocationComponent.h"

class CharacterCtrlBase;

// The cut-scene character's place on the navigation graph: at the character's position, under no
// key. The nearest-part search is scripted: UpdateNearestPart stores nearestPart as the location
// value and counts the calls.
class DemoChrNaviGraphLocationComponent : public NaviGraphLocationComponent {
public:
    explicit DemoChrNaviGraphLocationComponent(CharacterCtrlBase* character) : m_character(character) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void GetLocationPosition(Vector4* out) const override;
    zk_int32 GetLocationKey() const override { return -1; }
    bool SkipUpdate() const override { return false; }
    bool IsStaticLocation() const override { return false; }
    void UpdateNearestPart() {
        ++nearestPartUpdates;
        Activate(nearestPart);
    }

    zk_int32 nearestPart = -1;
    zk_int32 nearestPartUpdates = 0;

private:
    CharacterCtrlBase* m_character;
};
