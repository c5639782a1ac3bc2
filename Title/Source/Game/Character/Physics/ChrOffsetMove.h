// The action controller's timed offset move: a short shift of the character by the calculator's
// move distance along a direction, spread over 0.1 s whatever the frame times and never past its
// offset. O(1) per update. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;

class ChrOffsetMove {
public:
    // Progress per second: a move lasts 1 / kRate s.
    static constexpr zk_float32 kRate = 10.0f;

    ChrOffsetMove() = default;
    ChrOffsetMove(const ChrOffsetMove&) = delete;
    ChrOffsetMove& operator=(const ChrOffsetMove&) = delete;

    void Initialise(CharacterCtrl* character);
    // With a factor above 0 and a move distance above 0: the offset becomes (distance x factor x
    // direction.x, as it was, distance x factor x direction.z) and the move starts at the next
    // update. Otherwise nothing.
    void StartMove(const Vector4& direction, zk_float32 factor);
    // A started move restarts (progress 0); while active the character is asked to move by the
    // step (10 x dt, cut at the end) times the offset through the status record's position
    // request.
    void Update(zk_float32 dt);

    bool IsActive() const { return m_active != 0; }
    bool IsStarting() const { return m_start != 0; }
    zk_float32 GetProgress() const { return m_progress; }
    const Vector4& GetOffset() const { return m_offset; }
    zk_float32 GetDuration() const { return m_duration; }

private:
    CharacterCtrl* m_character = nullptr;
    zk_uint8 m_start = 0;
    zk_uint8 m_active = 0;
    Vector4 m_offset = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 m_progress = 0.0f;
    zk_float32 m_duration = 0.0f;
};
