/*
 * Maps a collision kind to its physics layer and contact listener; role and the alternate flag
 * matter only for kinds without a fixed layer.
 */
#include "Title/Source/Game/Map/Hit/MapHitLayers.h"

namespace MapHitLayersDetail {

bool IsGroundKind(zk_int32 kind) { return (kind >= 1 && kind <= 8) || kind == 10 || kind == 20 || kind == 50 || kind == 60; }

}  // namespace MapHitLayersDetail

zk_int32 MapHitLayers::GetLayer(zk_int32 kind, bool alternate, Role role) {
    if (MapHitLayersDetail::IsGroundKind(kind)) return 14;
    if (kind == 11) return 15;
    if (kind == 30 || kind == 31) return 16;
    if (kind == 40) return 17;
    switch (role) {
        case kHigh:
            return 9;
        case kLowWithHigh:
            return alternate ? 11 : 10;
        case kLowAlone:
        default:
            return alternate ? 13 : 12;
    }
}

// Kind 31 shares layer 16 with kind 30 but gets -1, no listener, like kind 11.
zk_int32 MapHitLayers::GetContactListenerIndex(zk_int32 kind) {
    if (MapHitLayersDetail::IsGroundKind(kind)) return 0;
    if (kind == 30) return 1;
    if (kind == 40) return 2;
    return -1;
}
