// What a test reads of the hit reaction stand-in: the damage parameter pairs it built sets for,
// in order. It records while registered, which the first GetHitReactionStandInControl does.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Hit/HitStandIns.h"

struct HitReactionStandInControl final : HitReactionStandInRecord {
    struct BuiltSet {
        zk_int32 striking = 0;
        zk_int32 struck = 0;
    };
    std::vector<BuiltSet> builtSets;
    void RecordBuiltSet(zk_int32 striking, zk_int32 struck) override { builtSets.push_back(BuiltSet{striking, struck}); }
};

inline HitReactionStandInControl& GetHitReactionStandInControl() {
    static HitReactionStandInControl control;
    static const bool registered = (SetHitReactionStandInRecord(&control), true);
    (void)registered;
    return control;
}
inline void ResetHitReactionStandInControl() { GetHitReactionStandInControl().builtSets.clear(); }
