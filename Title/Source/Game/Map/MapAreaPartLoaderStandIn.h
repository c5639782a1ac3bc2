// Stand-in for: map piece and object builders
// The model loaders the piece and object builders share between the parts of one model: what the
// entity factory and the back-read components take from them until the builders land. A loader
// names its model entry and, for an object model that is a prefab, the prefab's data (not owned).
#pragma once

#include "Title/Source/Game/Map/MsbData.h"

class PrefabBinaryData;

struct MapAreaPieceLoader {
    MsbModelEntry model;
};

struct MapAreaObjectLoader {
    MsbModelEntry model;
    const PrefabBinaryData* prefabData = nullptr;
};
