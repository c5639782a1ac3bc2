// Watches a character that has been knocked down or knocked away: keeps the status record's
// down-related request counters balanced (73 follows the down byte, 83 is held while a knock-back
// landing is watched, 82 for 3 s after getting up), raises the landed (41) and get-up (40) flags
// at the right time, and lets the manipulator's struggling shorten the time spent lying down.
//
// Owned by the character's action control, which updates it every frame; the damage actions and
// the grab control set its down time. Update is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class ChrDownActionCtrl {
public:
    static constexpr zk_int32 kCounterDown = 73;
    static constexpr zk_int32 kCounterRecovery = 82;
    static constexpr zk_int32 kCounterWatch = 83;
    // Node-state slot of tumbling down through the air.
    static constexpr zk_int32 kSlotTumbling = 42;
    // A landing counts only this long after the watch starts.
    static constexpr zk_float32 kLandingDelay = 0.1f;
    static constexpr zk_float32 kRecoveryTime = 3.0f;

    ChrDownActionCtrl() = default;
    ChrDownActionCtrl(const ChrDownActionCtrl&) = delete;
    ChrDownActionCtrl& operator=(const ChrDownActionCtrl&) = delete;
    // Releases what it still holds.
    virtual ~ChrDownActionCtrl();
    // Stores the character; false without one.
    virtual bool Initialise(CharacterCtrl* owner);
    // Releases the counters it holds and forgets the character.
    virtual void Finalize();
    virtual void Update(zk_float32 dt);

    // Down time = the common row float at 772 times x.
    void SetDownTime(zk_float32 x);

    CharacterCtrl* character = nullptr;
    zk_float32 downElapsed = 0.0f;
    zk_float32 downTime = 0.0f;
    zk_uint8 counting = 0;
    zk_uint8 wasDown = 0;
    zk_uint8 onFloor = 0;
    zk_uint8 wasPushed = 0;
    zk_uint8 watching = 0;
    zk_int32 lastDamageType = 0;
    zk_float32 watchTime = 0.0f;
    zk_uint8 watchCounterHeld = 0;
    zk_uint8 getUpArmed = 0;
    zk_float32 recoveryTime = 0.0f;
    zk_uint8 recoveryCounterHeld = 0;

private:
    void ReleaseWatch();
    void ReleaseRecovery();
};
