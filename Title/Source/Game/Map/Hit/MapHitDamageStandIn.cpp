// Stand-in for: hit reactions — bullet map-hit reactions and the character manager's hit tables
// The services a collision's damage interface needs that no built part of the game offers yet:
// bullets do not say which collisions they ignore (none is ignored), the character manager keeps
// no hit-height limit (0) and no material hit values (callers keep 1 and 1), no hit record asks
// for hit effects, and the bullet manager takes no map-hit reaction (the requests are only
// counted). Delete each when its provider lands.
#include "Title/Source/Game/Map/Hit/MapHitDamageComponent.h"

namespace MapHitDamageStandIn {
zk_uint32 g_bulletMapHits = 0;
}  // namespace MapHitDamageStandIn

bool MapHitDamageServices::BulletIgnoresHit(GameEntityHandle bullet, bool special) {
    (void)bullet;
    (void)special;
    return false;
}

zk_float32 MapHitDamageServices::GetHitHeightLimit() {
    return 0.0f;
}

bool MapHitDamageServices::GetMaterialHitValues(zk_int32 material, MapHitMaterialValues* out) {
    (void)material;
    (void)out;
    return false;
}

bool MapHitDamageServices::AsksForEffects(const HitDamageInfo& hit) {
    (void)hit;
    return false;
}

void MapHitDamageServices::AddBulletMapHit(const MapHitBulletRequest& request) {
    (void)request;
    ++MapHitDamageStandIn::g_bulletMapHits;
}

zk_uint32 GetStandInBulletMapHitCount() {
    return MapHitDamageStandIn::g_bulletMapHits;
}
