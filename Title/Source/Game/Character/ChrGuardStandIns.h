// Stand-ins for what the guard reads and tells outside itself: the GuardLevelMotionParam rows
// (the character manager's look-up), the state of the equipment-broken action controller, and the
// hit-back record of an attacker's action controller that a repelling guard sets. The recording
// fake holds rows the test puts in and lists every hit-back set.
//
// Delete when the real ones land (the rows look-up, the equipment-broken controller and the
// hit-back record). Main thread only.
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
    // The equipment-broken action controller's state (0 for characters without one).
    virtual zk_int32 GetEquipBrokenState(const CharacterCtrl* character) const = 0;
    // SetHitBack on the attacker's hit-back record.
    virtual void SetHitBack(CharacterCtrl* attacker, zk_int32 matrixRow, zk_int32 kind) = 0;
};

class RecordingGuardServices : public ChrGuardServices {
public:
    struct HitBack {
        CharacterCtrl* attacker;
        zk_int32 matrixRow;
        zk_int32 kind;
    };
    ~RecordingGuardServices() override;
    const zk_uint8* GetGuardLevelMotionParam(zk_int32 id) const override;
    zk_int32 GetEquipBrokenState(const CharacterCtrl*) const override { return equipBrokenState; }
    void SetHitBack(CharacterCtrl* attacker, zk_int32 matrixRow, zk_int32 kind) override {
        hitBacks.push_back({attacker, matrixRow, kind});
    }

    struct Row {
        zk_uint8 levels[kGuardLevelRowBytes];
    };
    std::map<zk_int32, Row> rows;
    mutable std::vector<zk_int32> lookedUp;
    zk_int32 equipBrokenState = 0;
    std::vector<HitBack> hitBacks;
};
