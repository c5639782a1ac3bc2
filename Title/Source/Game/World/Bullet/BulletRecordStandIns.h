// Stand-in for: combat — bullet records
// What the damage reaction controller reads of a bullet's bullet record, until it is built: every
// bullet has one, of mode 0 with bytes 260 and 263 zero, and no follow-up link (the direction
// (0, 0, 0, 1) and the word -1 are written all the same).
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class BulletObject;

namespace BulletRecords {
bool Has(const BulletObject* bullet);
zk_int32 Mode(const BulletObject* bullet);
zk_uint8 Byte(const BulletObject* bullet, zk_int32 offset);
bool FollowUpLink(const BulletObject* bullet, Vector4* direction, zk_int32* word);
}  // namespace BulletRecords
