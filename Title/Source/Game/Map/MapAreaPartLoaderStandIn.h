// Stand-in for: map piece and object builders
// The model loaders the piece and object builders share between the parts of one model: what the
// entity factory and the back-read components take from them until the builders land. A loader
// names its model entry and, for an object model that is a prefab, the prefab's data (not owned).
#pragma once

#include "Title/Source/Game/Map/MsbData.h"

class PrefabBinaryData;

struct MapAreaPieceLoader {
    static constexpr zk_uint16 kStateMask = 0x1F;
    static constexpr zk_uint16 kStateReady = 7;
    static constexpr zk_uint16 kWantUnit = 32;
    MsbModelEntry model;
    // Bits 0-4 the load state (7: ready), bits 5-15 the want count (a user adds 32).
    zk_uint16 stateWord = 0;
    // The built model data while ready (not owned).
    const void* modelData = nullptr;
};

struct MapAreaObjectLoader {
    static constexpr zk_uint32 kWantMask = 0x1FFFF;
    static constexpr zk_uint8 kStateReady = 8;
    MsbModelEntry model;
    const PrefabBinaryData* prefabData = nullptr;
    // Bits 0-16 the want count (a user adds 1); the other bits are the loader's.
    zk_uint32 flags = 0;
    zk_uint8 mode = 0;
    zk_uint8 state = 0;
    // The model data of the model, its "_1" and "_2" variants, and the TimeAct content (not
    // owned; null when absent).
    const void* models[3] = {nullptr, nullptr, nullptr};
    const void* timeActContent = nullptr;
};
