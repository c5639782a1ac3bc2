// Stand-in for: enemy generators — script services
// What event scripts ask of the generators that the generators do not do yet: the respawn maximum
// of the current play cycle, an entry putting its stored placement into effect, the pair written
// to a record and its active character, the manager releasing an entry's character, and a
// non-player phantom placed at a location. Each call is logged ("EnemyGeneratorScript.<call>
// <generator id>"); the answers and what a release or a phantom does come from the hooks a test
// installs (none: respawn maximum 0, nothing else happens). Delete when the generators' own land.
// Main thread only; every call is O(1) apart from the ground probe.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class EnemyGeneratorChrRecord;
class EnemyGeneratorCtrl;

class EnemyGeneratorScriptHooks {
public:
    virtual ~EnemyGeneratorScriptHooks() = default;
    virtual zk_int32 GetRespawnMaximum(const EnemyGeneratorChrRecord* record, const EnemyGeneratorCtrl* entry) = 0;
    virtual void ReleaseEntry(EnemyGeneratorChrRecord* record, bool firstMark, zk_int32 mode) = 0;
    // The phantom of the entry at the location, measured from the reference position (near: the
    // placement prefers near locations).
    virtual void PlacePhantom(EnemyGeneratorCtrl* entry, const Vector4& position, const Vector4& rotation,
                              const Vector4& reference, bool nearFirst) = 0;
};
// Null uninstalls.
void SetEnemyGeneratorScriptHooks(EnemyGeneratorScriptHooks* hooks);

// The generator's respawn count for the current play cycle.
zk_int32 GetGeneratorRespawnMaximum(const EnemyGeneratorChrRecord* record, const EnemyGeneratorCtrl* entry);
// When the entry's record is not locked, the record takes the entry's stored position and yaw,
// the position first settled on the ground for placement modes 0 (0.6 above, 5.0 down) and 2
// (0.6 below, 5.0 up); false for a missing or locked record.
bool ApplyEntryPlacement(EnemyGeneratorCtrl* entry, zk_int32 mode);
// The record keeps a and b; when its character is active, that character's target record takes
// a and the low byte of b with the entry pair request.
void SetEntryPair(EnemyGeneratorChrRecord* record, zk_int32 a, zk_int32 b);
void ReleaseGeneratorEntry(EnemyGeneratorChrRecord* record, bool firstMark, zk_int32 mode);
void PlaceGeneratorPhantom(EnemyGeneratorCtrl* entry, const Vector4& position, const Vector4& rotation,
                           const Vector4& reference, bool nearFirst);
