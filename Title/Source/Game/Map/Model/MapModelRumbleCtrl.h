// The shake of a hit map object's model: for a while after the hit, the model's translation gains
// a random offset of up to the amplitude on each axis, fading linearly to nothing at the end. The
// object's instance-type row names the amplitude (float at byte 28) and the duration (byte 32);
// objects whose row has both non-zero shake. Main thread only (draws the game's generator).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix44;

class MapModelRumbleCtrl {
public:
    static constexpr zk_size_t kAmplitudeAt = 28;
    static constexpr zk_size_t kDurationAt = 32;

    MapModelRumbleCtrl() = default;
    MapModelRumbleCtrl(const MapModelRumbleCtrl&) = delete;
    MapModelRumbleCtrl& operator=(const MapModelRumbleCtrl&) = delete;
    virtual ~MapModelRumbleCtrl() = default;

    void Start(zk_float32 duration, zk_float32 amplitude);
    void Stop() { m_elapsed = m_duration; }
    bool IsActive() const { return m_duration > m_elapsed; }
    void Update(zk_float32 frameTime);
    // While active: the translation moves by three draws of the game's generator (x, y, z in that
    // order) mapped to -a..a and scaled by the fraction of the time left; w stays. Nothing when
    // inactive or without a game manager.
    void Apply(Matrix44* matrix) const;

    // Both the amplitude and the duration of the instance-type row (size bytes) are non-zero; they
    // are written out then. False, outputs untouched, for a null or short row.
    static bool HasRumbleParameters(const zk_uint8* instanceTypeRow, zk_size_t size, zk_float32* duration,
                                    zk_float32* amplitude);

    zk_float32 GetElapsed() const { return m_elapsed; }
    zk_float32 GetDuration() const { return m_duration; }
    zk_float32 GetAmplitude() const { return m_amplitude; }

private:
    zk_float32 m_elapsed = 0.0f;
    zk_float32 m_duration = 0.0f;
    zk_float32 m_amplitude = 0.0f;
};
