// The local player's placement as the map manager keeps it each frame: two state words, the
// position, the facing and the area number of the player's map (AA * 100 + BB of its map id). The
// progress record samples it while every bit of kFirstStateBits is set in the first word; the
// ghost recording marks frames placement-valid while every bit of kSecondStateBits is set in the
// second. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class MapPlayerLocationChecker;

struct MapPlayerPlacement {
    // While the player is in play in a loaded area, the first word holds the player location
    // checker's permission bits of its committed location (none while it holds none), with the
    // online bit set; the second holds all of its bits. Out of play both are 0.
    static constexpr zk_uint32 kFirstStateBits = 0xDF;
    static constexpr zk_uint32 kSecondStateBits = 0xC9;
    // The second word of a player in play.
    static constexpr zk_uint32 kInPlaySecondState = 0xFF;

    zk_uint32 firstState = 0;
    zk_uint32 secondState = 0;
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 direction = {0.0f, 0.0f, 1.0f, 0.0f};
    zk_int32 areaNumber = -1;

    bool HasFirstState() const { return (firstState & kFirstStateBits) == kFirstStateBits; }
    bool HasSecondState() const { return (secondState & kSecondStateBits) == kSecondStateBits; }
    // The first word of a player in play: the permission bits of the checker's committed location,
    // online or not, within kFirstStateBits (0 while it holds no location), so that the progress
    // record samples only where the player stood alive on flat collision that allows placing.
    static zk_uint32 FirstStateOf(const MapPlayerLocationChecker& checker);
    // The turn about the y axis that takes +z to the facing's horizontal part (none when the facing
    // is vertical or zero), with the position in the last row.
    Matrix44 GetTransform() const;
    // AA * 100 + BB of a map id; -1 for no map (-1).
    static zk_int32 AreaNumberOf(zk_int32 mapId);
};
