// Stand-in for: combat — a bullet's follow-up link
// What a struck character's damage reaction reads of a bullet's follow-up link, the direction and
// word of the follow-up bullet its hit spawns: nothing yet says what sets a bullet's link, so no
// bullet has one (the direction (0, 0, 0, 1) and the word -1 are written all the same).
//
// Delete when the link lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class BulletObject;

namespace BulletFollowUpLinks {
// False: the bullet has no link; direction and word get their defaults.
bool Find(const BulletObject* bullet, Vector4* direction, zk_int32* word);
}  // namespace BulletFollowUpLinks
