// Stand-in for: hit reactions — the character manager's hit-height limit and bullet map-hit reactions
// The services a collision's damage interface needs that no built part of the game offers yet:
// the character manager keeps no hit-height limit (0), and the bullet manager takes no map-hit
// reaction (the requests are only counted). Delete each when its provider lands.
#include "Title/Source/Game/Map/Hit/MapHitDamageComponent.h"

namespace MapHitDamageStandIn {
zk_uint32 g_bulletMapHits = 0;
}  // namespace MapHitDamageStandIn

zk_float32 MapHitDamageServices::GetHitHeightLimit() {
    return 0.0f;
}

void MapHitDamageServices::AddBulletMapHit(const MapHitBulletRequest& request) {
    (void)request;
    ++MapHitDamageStandIn::g_bulletMapHits;
}

zk_uint32 GetStandInBulletMapHitCount() {
    return MapHitDamageStandIn::g_bulletMapHits;
}
