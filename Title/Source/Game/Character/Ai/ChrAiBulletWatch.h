// The AI's short list of the live bullets its current target shot: distance and speed of each and
// the angles it makes with the character's forward axis and with the line to the character. The
// list is rebuilt at most every 0.1 s and holds at most 32 bullets; a rebuild is O(live bullets).
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class TargetCtrl;

class ChrAiBulletWatch {
public:
    static constexpr zk_int32 kMaxEntries = 32;
    static constexpr zk_float32 kRefreshPeriod = 0.1f;
    // Threshold indices 0-5 read shared parameter rows 3000-3005.
    static constexpr zk_int32 kThresholdRowBase = 3000;
    static constexpr zk_int32 kThresholdRowCount = 6;

    struct Entry {
        zk_float32 distance = 0.0f;
        zk_float32 speed = 0.0f;
        zk_float32 facingAngle = 0.0f;
        zk_float32 approachAngle = 0.0f;
    };

    // False without a target or the world's bullet manager; true at once while the last list is
    // fresh; else rebuilds.
    bool Refresh(const TargetCtrl* target);
    // Some bullet nearer than maxDistance flies at least at the threshold (the shared row's for
    // indices 0-5, else explicitThreshold).
    bool IsBulletIncoming(const TargetCtrl* target, zk_float32 maxDistance, zk_int32 thresholdIndex,
                          zk_float32 explicitThreshold);
    // The think step's countdown.
    void Step(zk_float32 dt) { refreshTimer -= dt; }

    CharacterCtrl* character = nullptr;
    zk_uint32 word = 0;
    zk_float32 refreshTimer = 0.0f;
    Entry entries[kMaxEntries];
    zk_int32 count = 0;

private:
    void Rebuild(const TargetCtrl& target);
};
