/*
 * Derives the player's transform, area number and first state word from plain inputs, storing
 * nothing.
 */
#include "Title/Source/Game/Map/MapPlayerPlacement.h"

#include <cmath>

#include "Title/Source/Game/Map/Location/MapPlayerLocationChecker.h"

Matrix44 MapPlayerPlacement::GetTransform() const {
    Matrix44 transform = Matrix44::Identity();
    const zk_float32 length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    // Skips the division for a vertical or zero facing, leaving the identity rotation.
    if (length > 0.0f) {
        const zk_float32 s = direction.x / length;
        const zk_float32 c = direction.z / length;
        // Facing +x gives s = 1 and c = 0, so row 2 becomes +x: the local z axis follows the
        // facing.
        transform.row[0] = {c, 0.0f, -s, 0.0f};
        transform.row[2] = {s, 0.0f, c, 0.0f};
    }
    transform.row[3] = {position.x, position.y, position.z, 1.0f};
    return transform;
}

zk_int32 MapPlayerPlacement::AreaNumberOf(zk_int32 mapId) {
    if (mapId == -1) return -1;
    const zk_uint32 id = static_cast<zk_uint32>(mapId);
    // Unsigned, so that a high top byte does not shift in as a negative: 0x0A220000 gives 10 * 100
    // + 34 = 1034.
    return static_cast<zk_int32>((id >> 24) * 100 + ((id >> 16) & 0xFFu));
}

zk_uint32 MapPlayerPlacement::FirstStateOf(const MapPlayerLocationChecker& checker) {
    // Whether online play allows placing at the position does not matter to a save.
    if (!checker.IsCommitted()) return 0;
    return (checker.GetCommittedBitsA() | MapPlayerLocationChecker::kBitOnline) & kFirstStateBits;
}
