// Map entity components that the component cache names and whose behaviour the map's model,
// animation, collision and navigation-mesh code fills in: for now each is its class, its base link
// and its constructor, so that look-ups by runtime class and the cache find them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"
#include "Title/Source/Game/Map/Hit/MapHitConnectComponent.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Navigation/MapNvmInfoComponent.h"

struct DummyPolyMatrixQuery;

// A reflected class of the map that no map entity is given: it is named for the class list only.
class MapPhantomComponent : public MapEntityComponent {
public:
    MapPhantomComponent() : MapEntityComponent(-1) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};

// Names the classes above and links them to their base.
void RegisterMapEntityComponentClasses();
