// Stand-in for what the guard reads outside itself: the GuardLevelMotionParam rows (the character
// manager's look-up). The recording fake holds rows the test puts in.
//
// Delete when the real rows look-up lands. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class ChrGuardServices {
public:
    static constexpr zk_int32 kGuardLevelRowBytes = 7;

    virtual ~ChrGuardServices();
    // The seven reaction-level bytes of the GuardLevelMotionParam row; null without one.
    virtual const zk_uint8* GetGuardLevelMotionParam(zk_int32 id) const = 0;
};

class RecordingGuardServices : public ChrGuardServices {
public:
    ~RecordingGuardServices() override;
    const zk_uint8* GetGuardLevelMotionParam(zk_int32 id) const override;

    struct Row {
        zk_uint8 levels[kGuardLevelRowBytes];
    };
    std::map<zk_int32, Row> rows;
    mutable std::vector<zk_int32> lookedUp;
};
