/*
 * Reports no link for any bullet, yet fills both outputs before returning false.
 */
#include "Title/Source/Game/World/Bullet/BulletFollowUpLinkStandIn.h"

namespace BulletFollowUpLinks {
bool Find(const BulletObject*, Vector4* direction, zk_int32* word) {
    *direction = {0.0f, 0.0f, 0.0f, 1.0f};
    *word = -1;
    return false;
}
}  // namespace BulletFollowUpLinks
