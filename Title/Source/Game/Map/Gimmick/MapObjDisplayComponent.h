// A gimmick class that is registered by name (for look-ups by runtime class) but of which no
// object is ever created.
#pragma once

#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"

class MapObjDisplayComponent : public MapObjGimmickComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};
