/*
 * Runs a timed shake: Start rewinds the clock, Update advances it, and Apply reads it to offset a
 * matrix without changing the timer. Since Apply adds to the translation it is given, the caller
 * must pass a fresh matrix each time or the offsets pile up.
 */
#include "Title/Source/Game/Map/Model/MapModelRumbleCtrl.h"

#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/World/GameWorld.h"

void MapModelRumbleCtrl::Start(zk_float32 duration, zk_float32 amplitude) {
    m_elapsed = 0.0f;
    m_duration = duration;
    m_amplitude = amplitude;
}

void MapModelRumbleCtrl::Update(zk_float32 frameTime) {
    if (IsActive()) m_elapsed += frameTime;
}

void MapModelRumbleCtrl::Apply(Matrix44* matrix) const {
    if (matrix == nullptr || !IsActive()) return;
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return;
    XorShiftRandom& random = game->GetRandom();
    // Separate statements fix the order of the draws, which a single expression would not
    // guarantee.
    const zk_float32 u1 = random.GetFloat();
    const zk_float32 u2 = random.GetFloat();
    const zk_float32 u3 = random.GetFloat();
    // IsActive has ensured that the duration exceeds the elapsed time, so the fraction stays above
    // zero. With duration 2, elapsed 0.5 and amplitude 0.1, each offset lies within 0.075 either
    // way.
    const zk_float64 left = 1.0 - static_cast<zk_float64>(m_elapsed) / static_cast<zk_float64>(m_duration);
    const zk_float32 a = m_amplitude;
    const zk_float32 f = static_cast<zk_float32>(left);
    matrix->row[3].x += (-a + 2.0f * a * u1) * f;
    matrix->row[3].y += (-a + 2.0f * a * u2) * f;
    matrix->row[3].z += (-a + 2.0f * a * u3) * f;
}

bool MapModelRumbleCtrl::HasRumbleParameters(const zk_uint8* instanceTypeRow, zk_size_t size, zk_float32* duration,
                                             zk_float32* amplitude) {
    // The duration is the later field, so this one check covers both reads.
    if (instanceTypeRow == nullptr || size < kDurationAt + sizeof(zk_float32)) return false;
    zk_float32 a = 0.0f;
    zk_float32 d = 0.0f;
    std::memcpy(&a, instanceTypeRow + kAmplitudeAt, sizeof(a));
    std::memcpy(&d, instanceTypeRow + kDurationAt, sizeof(d));
    if (a == 0.0f || d == 0.0f) return false;
    if (duration) *duration = d;
    if (amplitude) *amplitude = a;
    return true;
}
