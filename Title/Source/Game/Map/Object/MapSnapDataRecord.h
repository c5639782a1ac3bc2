// The snap record of a map object: two fade envelopes (fade in, hold while refreshed, fade out),
// entry 0 driving colour byte 0 of the object's model instance and entry 1 colour byte 1. The
// object's extra component owns it and advances it once per frame; the objects' TimeAct event sets
// an entry up when it is not active and refreshes it on every later step, so it holds while the
// event runs. An entry index above 1 is ignored by every operation.
//
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapSnapDataRecord {
public:
    static constexpr zk_int32 kEntryCount = 2;
    enum State : zk_int32 { kFadingIn = 0, kHolding = 1, kFadingOut = 2 };
    struct Entry {
        zk_int32 state = kFadingIn;
        zk_float32 time = 0.0f;
        zk_float32 fadeInTime = 0.0f;
        zk_float32 fadeOutTime = 0.0f;
        zk_uint8 refreshed = 0;
        zk_uint8 active = 0;
    };

    // Both entries zero.
    void Clear();
    // Starts the entry fading in.
    void SetUp(zk_int32 index, zk_float32 fadeInTime, zk_float32 fadeOutTime);
    // Keeps the entry running with the fade-out time (its state and time stay).
    void Refresh(zk_int32 index, zk_float32 fadeOutTime);
    bool IsActive(zk_int32 index) const;
    // One frame of dt seconds: each active entry writes its value (0-255) into its colour byte of
    // the instance's two (null: no model instance, nothing happens). An entry not refreshed since
    // the last advance starts fading out from full value.
    void Advance(zk_float32 dt, zk_uint8* colourBytes);
    // The entry, or null above 1.
    const Entry* GetEntry(zk_int32 index) const;

private:
    static bool IsValidIndex(zk_int32 index) { return index >= 0 && index < kEntryCount; }
    Entry m_entries[kEntryCount];
};
