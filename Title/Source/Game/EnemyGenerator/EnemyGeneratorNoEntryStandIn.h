// Stand-in for: enemy generators — the no-entry regions of a generator
// The three no-entry region ids a generator's row names for its characters. The generator rows do
// not say yet where they keep them, so no generator names any: a character whose generator passes
// a no-entry region's zone test is never held back by that region. Delete when the generator rows
// give the ids.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class EnemyGeneratorCtrl;

// Fills the three ids and answers true when the generator names its no-entry regions; false (ids
// untouched) otherwise.
inline bool ReadGeneratorNoEntryIds(const EnemyGeneratorCtrl* generator, zk_int32 (&ids)[3]) {
    (void)generator;
    (void)ids;
    return false;
}
