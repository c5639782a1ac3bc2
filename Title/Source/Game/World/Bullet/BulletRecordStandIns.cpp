/*
 * Gives fixed answers without reading the bullet pointer; FollowUpLink writes through both output
 * pointers even though it answers false, so neither may be null.
 */
#include "Title/Source/Game/World/Bullet/BulletRecordStandIns.h"

namespace BulletRecords {
bool Has(const BulletObject*) {
    return true;
}
zk_int32 Mode(const BulletObject*) {
    return 0;
}
zk_uint8 Byte(const BulletObject*, zk_int32) {
    return 0;
}
bool FollowUpLink(const BulletObject*, Vector4* direction, zk_int32* word) {
    *direction = {0.0f, 0.0f, 0.0f, 1.0f};
    *word = -1;
    return false;
}
}  // namespace BulletRecords
