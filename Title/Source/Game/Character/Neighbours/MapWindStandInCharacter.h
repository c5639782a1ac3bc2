// Stand-in for: map wind
// Recording stand-in for the map's cloth wind reactor, which turns the map winds near a cloth into
// wind actions of that cloth. The character's cloth control makes one, binds it to its cloth and
// hands it the character's two wind settings. Records its calls in the shared GameCallLog as
// "MapClothWindReactor.<Hook>" and keeps what it was given in public fields.
//
// Delete when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ClothModelCtrl;

class MapClothWindReactor {
public:
    MapClothWindReactor() = default;
    virtual ~MapClothWindReactor();
    MapClothWindReactor(const MapClothWindReactor&) = delete;
    MapClothWindReactor& operator=(const MapClothWindReactor&) = delete;

    // Stores the cloth the map winds act on.
    virtual void Attach(ClothModelCtrl* cloth);
    // The two 16-bit wind settings of the owner.
    virtual void SetWind(zk_uint16 first, zk_uint16 second);

    ClothModelCtrl* cloth = nullptr;
    zk_uint16 windSettings[2] = {0, 0};
    zk_int32 windWrites = 0;
};
