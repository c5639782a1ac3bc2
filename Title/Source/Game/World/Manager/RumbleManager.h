// RumbleManager: the short vibrations the game starts by parameter id at a world position, in two
// kinds: camera noise (a shake offset the cameras add to their view, built from fractal gradient
// noise) and pad rumble (two motor strengths added to the active pad's vibration each frame). Each
// kind has 64 slots; a vibration fades with the listener's distance from it and follows a
// quadratic envelope over its duration (a negative duration loops over a one-second cycle).
//
// Handles: slot index (0 to 63) in bits 0-5, a serial (1 to 0x3FFFFFF, then 1 again; one counter
// per kind) in bits 6-31; 0 names nothing, and a handle whose slot was reused names nothing.
//
// The rows come from "param:/CameraNoiseParam.param" and "param:/PadRumbleParam.param", which the
// regulation (and so a server) can supply: a table whose rows are shorter than the fields read is
// refused with a log line when its bytes are first seen, and a vibration that holds a row follows
// the row when the table's bytes move (a new regulation) or ends when the row is gone.
//
// Contract: main thread only. Start, Stop and the position update are O(64) at most; Update and
// the sums are O(64 x octaves).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"

namespace ZKKR {
class ZKAllocator;
}
class AppPadManager;
class AppResourceManagerBase;
struct GameFrameRecord;

// One camera-noise slot; free while row is null.
struct RumbleCameraData {
    Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 handle = 0;
    const zk_uint8* row = nullptr;
    // The row's id, to find it again when its table's bytes move.
    zk_uint32 rowId = 0;
    zk_float32 duration = 0.0f;
    zk_float32 timeLeft = 0.0f;
    zk_float32 offset[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 innerRadius = 0.0f;
    zk_float32 outerRadius = 0.0f;
    zk_uint8 flags = 0;
    zk_uint8 looping = 0;
};

// One pad-rumble slot; free while row is null.
struct RumblePadData {
    Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 handle = 0;
    const zk_uint8* row = nullptr;
    zk_uint32 rowId = 0;
    zk_float32 duration = 0.0f;
    zk_float32 timeLeft = 0.0f;
    zk_float32 motorA = 0.0f;
    zk_float32 motorB = 0.0f;
    zk_float32 innerRadius = 0.0f;
    zk_float32 outerRadius = 0.0f;
    zk_uint8 flags = 0;
    zk_uint8 looping = 0;
};

class RumbleManager {
public:
    static constexpr zk_int32 kSlotCount = 64;
    static constexpr zk_uint32 kSlotMask = 63;
    static constexpr zk_int32 kSerialShift = 6;
    static constexpr zk_uint32 kSerialLimit = 0x3FFFFFF;
    // Flag bits of a vibration (all bits are also matched against the sums' masks).
    static constexpr zk_uint8 kFlagUnattenuated = 0x1;
    static constexpr zk_uint8 kFlagStrongest = 0x4;
    // The mask the frame's pad sum uses.
    static constexpr zk_uint32 kPadMask = 255;
    static constexpr zk_int32 kRegulationHeapId = 28;
    static constexpr const zk_wchar* kCameraNoisePath = u"param:/CameraNoiseParam.param";
    static constexpr const zk_wchar* kPadRumblePath = u"param:/PadRumbleParam.param";
    // Bytes a row must own: camera rows are read up to the float at 36, pad rows up to the float
    // at 28.
    static constexpr zk_size_t kCameraNoiseRowSize = 40;
    static constexpr zk_size_t kPadRumbleRowSize = 32;
    // Octaves beyond this are not summed: the count is a row value, and a huge one would stall
    // the frame.
    static constexpr zk_int32 kMaxOctaves = 32;

    // Counters 0, strength 1.0, no slots, no tables.
    explicit RumbleManager(ZKKR::ZKAllocator* allocator);
    // Clears every slot, frees both slot arrays to the allocator and lets both tables go.
    virtual ~RumbleManager();
    RumbleManager(const RumbleManager&) = delete;
    RumbleManager& operator=(const RumbleManager&) = delete;

    // resources: the game manager's resource manager; false without one. Otherwise asks it for
    // both tables on the "Regulation" heap (28) and holds them, allocates both slot arrays (false
    // when the allocator gives no memory), and, when the game data manager has its game-options
    // record, takes the strength from its rumble value / 100 and tells the active pad whether
    // vibration is enabled (strength above 0). A second call keeps the arrays it has.
    bool Setup(AppResourceManagerBase* resources);
    // Stores the strength and enables the active pad's vibration when it is above 0, else
    // disables it. Called when the game options change.
    void SetStrength(zk_float32 strength);
    zk_float32 GetStrength() const { return m_strength; }
    // The camera and pad tables held (asked for) and accepted by their row checks (loaded).
    ResourceLoadCount GetTableCount() const;

    // The handle of the new vibration, or 0: without the slot arrays, for a position or duration
    // that is not finite, when all 64 slots play, when the table is not loaded (or was refused)
    // or has no row of the id. A negative duration loops.
    zk_uint32 StartCameraNoise(zk_int32 paramId, zk_float32 duration, const Vector4& position,
                               zk_float32 innerRadius, zk_float32 outerRadius, zk_uint8 flags);
    // At position zero with radii 0.
    zk_uint32 StartCameraNoiseGlobal(zk_int32 paramId, zk_float32 duration, zk_uint8 flags);
    zk_uint32 StartPadRumble(zk_int32 paramId, zk_float32 duration, const Vector4& position,
                             zk_float32 innerRadius, zk_float32 outerRadius, zk_uint8 flags);
    zk_uint32 StartPadRumbleGlobal(zk_int32 paramId, zk_float32 duration, zk_uint8 flags);
    // Clears the slot the handle names while it still holds that vibration; nothing for 0.
    void StopCameraNoise(zk_uint32 handle);
    void StopPadRumble(zk_uint32 handle);
    // Moves the vibration the handle names (a position that is not finite is ignored).
    void SetCameraNoisePosition(zk_uint32 handle, const Vector4& position);
    void ClearAllCameraNoise();
    void ClearAllPadRumble();
    // The world origin moved: every playing vibration of both kinds moves by the offset (x, y, z).
    void ShiftOrigin(const zk_float32 (&offset)[4]);

    // The summed camera offset at the listener of the slots whose flags share a bit with mask:
    // the attenuated offsets of plain slots added up, plus the strongest (largest squared length)
    // of the flag-4 slots. A sum with a component that is not finite is zero; zero without slots.
    void GetCameraNoise(Vector4* out, const Vector4& listener, zk_uint32 mask) const;
    // The pad sum likewise (the strongest by motor A + motor B), each motor clamped to 0..1.
    // Answers whether any slot contributed (false, with both motors 0, for a sum that is not
    // finite).
    bool GetPadRumble(zk_float32* motorA, zk_float32* motorB, const Vector4& listener, zk_uint32 mask) const;

    // One frame of frame.frameTime seconds: every playing slot computes its value from its time
    // left, then runs down (a looping one wraps, another ends at 0 or less); then, with a local
    // player, the pad sum at the player (mask 255) times the strength goes to the active pad.
    void Update(const GameFrameRecord& frame);

    // The pad manager the vibrations go to; null (the default) means the application input's.
    void SetPadManager(AppPadManager* pads) { m_padsOverride = pads; }

    // Inspection.
    const RumbleCameraData* GetCameraSlot(zk_int32 index) const;
    const RumblePadData* GetPadSlot(zk_int32 index) const;
    zk_uint32 GetCameraSerial() const { return m_cameraSerial; }
    zk_uint32 GetPadSerial() const { return m_padSerial; }
    // Sets the next serial's predecessor (the wrap is reached in tests without 0x3FFFFFF starts).
    void SetSerialsForTesting(zk_uint32 camera, zk_uint32 pad) {
        m_cameraSerial = camera;
        m_padSerial = pad;
    }

    // The envelope (1 - t)²start + 2t(1 - t)control + t²end, single precision.
    static zk_float32 Envelope(zk_float32 t, zk_float32 start, zk_float32 control, zk_float32 end);
    // The distance factor of a vibration at position with the radii and flags for the listener:
    // 1 with flag 1 or within the inner radius, 0 beyond the outer radius or with an outer radius
    // not above the inner one (contributes is false then), else the linear fall between them.
    static zk_float32 Attenuation(const Vector4& position, zk_float32 innerRadius, zk_float32 outerRadius,
                                  zk_uint8 flags, const Vector4& listener, bool* contributes);

private:
    AppPadManager* GetPads() const;
    zk_int32 GetActivePad() const;
    static void ComputeCameraOffset(RumbleCameraData& slot);
    static void ComputePadMotors(RumblePadData& slot);

    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_cameraSerial = 0;
    zk_uint32 m_padSerial = 0;
    zk_float32 m_strength = 1.0f;
    RumbleCameraData* m_cameraSlots = nullptr;
    RumblePadData* m_padSlots = nullptr;
    CheckedParamTable m_cameraTable;
    CheckedParamTable m_padTable;
    AppPadManager* m_padsOverride = nullptr;
};
