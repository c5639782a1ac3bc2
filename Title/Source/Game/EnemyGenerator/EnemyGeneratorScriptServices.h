// What event scripts ask of the enemy generators beyond the manager's own operations: the respawn
// maximum of the current play cycle, an entry putting its stored placement into effect, the pair
// written to a record and its active character, the release of an entry's character and a
// non-player phantom placed at a location. Each does nothing for a missing entry, record or
// manager. Main thread only; every call is O(1) apart from the ground probe and the release's
// look-up in the released list.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class EnemyGeneratorChrRecord;
class EnemyGeneratorCtrl;

// The generator's respawn count for the current play cycle: its death limit, chosen by its cycle
// value (capped at 8) from the generator row's first or later limit, the character row's default
// or none (0); 0 without the entry.
zk_int32 GetGeneratorRespawnMaximum(const EnemyGeneratorChrRecord* record, const EnemyGeneratorCtrl* entry);
// When the entry's record is not locked, the record takes the entry's stored position and yaw,
// the position first settled on the ground for placement modes 0 (0.6 above, 5.0 down) and 2
// (0.6 below, 5.0 up); false for a missing or locked record.
bool ApplyEntryPlacement(EnemyGeneratorCtrl* entry, zk_int32 mode);
// The record keeps a and b; when its character is active, that character's target record takes
// a and the low byte of b with the entry pair request.
void SetEntryPair(EnemyGeneratorChrRecord* record, zk_int32 a, zk_int32 b);
// The world's enemy generator manager releases the record's entry (EnemyGeneratorManager::
// ReleaseEntry). The first mark and the mode are taken but change nothing: no record field holds
// the mark.
void ReleaseGeneratorEntry(EnemyGeneratorChrRecord* record, bool firstMark, zk_int32 mode);
// The entry's non-player phantom at the location's position and rotation (the location was
// chosen from the reference with the near preference by the caller): the world's enemy generator
// manager places it through a spawn request.
void PlaceGeneratorPhantom(EnemyGeneratorCtrl* entry, const Vector4& position, const Vector4& rotation,
                           const Vector4& reference, bool nearFirst);
