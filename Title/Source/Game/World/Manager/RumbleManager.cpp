/*
 * Plays camera shakes and pad vibrations described by parameter rows, in two parallel fixed slot
 * arrays. A start fills the first free slot and returns a handle made of a serial and the slot
 * index; Update then refreshes the row pointers, computes the slots' values and runs their clocks
 * down. GetCameraNoise and GetPadRumble mix the stored values by distance from a listener, and
 * Update sends the pad mix for the local player to the active pad. A slot is in use exactly while
 * its row pointer is set, and starts answer 0 until Setup has made the slots.
 */
#include "Title/Source/Game/World/Manager/RumbleManager.h"

#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "ClassLibrary/Graphics/GradientNoise.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/Services/AppPadSettings.h"

namespace RumbleManagerDetail {

// The elapsed fraction of a vibration: 1 when it has no positive duration.
zk_float32 Elapsed(zk_float32 duration, zk_float32 timeLeft) {
    // A two-second vibration with 0.5 seconds left gives (2 - 0.5) / 2 = 0.75. The test also keeps
    // a zero duration from being a divisor.
    return duration > 0.0f ? (duration - timeLeft) / duration : 1.0f;
}

// Keeps one slot's bad value out of the mix: GetCameraNoise drops its whole sum when a component
// is not finite, so a single NaN would silence the other shakes too.
zk_float32 FiniteOrZero(zk_float32 value) {
    return std::isfinite(value) ? value : 0.0f;
}

// One step of a slot's clock; answers false when a non-looping slot has run out.
template <class Slot>
bool RunDown(Slot& slot, zk_float32 dt) {
    slot.timeLeft -= dt;
    if (slot.looping != 0) {
        // Adding the duration instead of resetting the clock keeps the overshoot: with 0.05 left
        // of a one-second cycle, a step of 0.1 goes to -0.05 and on to 0.95.
        if (slot.timeLeft < 0.0f) slot.timeLeft += slot.duration;
        return true;
    }
    // Exactly zero counts as run out, so a slot started with duration 0 ends in its first step.
    return !(slot.timeLeft <= 0.0f);
}

// The w component counts as well, although the slots store 0 in its place, so a position with a
// NaN in w is refused.
bool IsFinite(const Vector4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// The next serial of a kind: 1 to 0x3FFFFFF, then 1 again.
zk_uint32 NextSerial(zk_uint32& counter) {
    // The serial is never 0, so a handle is not 0 even for slot 0, and 0 stays free to mean that
    // nothing was started.
    if (counter >= RumbleManager::kSerialLimit) counter = 0;
    return ++counter;
}

template <class Slot>
void Fill(Slot& slot, zk_uint32 handle, const zk_uint8* row, zk_uint32 rowId, zk_float32 duration,
          const Vector4& position, zk_float32 innerRadius, zk_float32 outerRadius, zk_uint8 flags) {
    slot.position = {position.x, position.y, position.z, 0.0f};
    slot.handle = handle;
    // The pointer is borrowed from the parameter table's bytes, and setting it is what marks the
    // slot as taken. The row id is kept beside it so that Refind can look the row up again.
    slot.row = row;
    slot.rowId = rowId;
    slot.innerRadius = innerRadius;
    slot.outerRadius = outerRadius;
    slot.flags = flags;
    // A negative duration loops over a one-second cycle.
    slot.looping = duration < 0.0f ? 1 : 0;
    // A duration of -1 and one of -5 both loop over one second; 2.5 plays once for 2.5 seconds.
    slot.duration = duration < 0.0f ? 1.0f : duration;
    slot.timeLeft = slot.duration;
}

// Finds the lowest slot without a row. It answers -1 when all are playing, and Start then refuses
// the new vibration instead of replacing a running one.
template <class Slot>
zk_int32 FirstFree(const Slot* slots) {
    for (zk_int32 i = 0; i < RumbleManager::kSlotCount; ++i)
        if (slots[i].row == nullptr) return i;
    return -1;
}

template <class Slot>
void Stop(Slot* slots, zk_uint32 handle) {
    if (slots == nullptr || handle == 0) return;
    // The low bits of the handle are the slot index. The slot may have been given to a later
    // vibration since, so the whole handle is compared before anything is cleared; a stale handle
    // does nothing.
    Slot& slot = slots[handle & RumbleManager::kSlotMask];
    if (slot.row != nullptr && slot.handle == handle) slot = Slot();
}

// Moves the playing slots by the offset, so their distance to a listener moved by the same offset
// stays the same. The fourth component is not used.
template <class Slot>
void Shift(Slot* slots, const zk_float32 (&offset)[4]) {
    if (slots == nullptr) return;
    for (zk_int32 i = 0; i < RumbleManager::kSlotCount; ++i) {
        if (slots[i].row == nullptr) continue;
        slots[i].position.x += offset[0];
        slots[i].position.y += offset[1];
        slots[i].position.z += offset[2];
    }
}

template <class Slot>
Slot* NewSlots(ZKKR::ZKAllocator* allocator) {
    void* block = allocator->AllocateAligned(sizeof(Slot) * RumbleManager::kSlotCount, 16);
    if (block == nullptr) return nullptr;
    Slot* slots = static_cast<Slot*>(block);
    // The block is raw memory, so the slots are constructed in place. Slot() is the free state
    // that FirstFree looks for and that ending a vibration restores.
    for (zk_int32 i = 0; i < RumbleManager::kSlotCount; ++i) new (&slots[i]) Slot();
    return slots;
}

// Undoes NewSlots with the same allocator: the destructors are run by hand because the memory did
// not come from new. The caller's pointer is nulled, so a second call does nothing.
template <class Slot>
void DeleteSlots(ZKKR::ZKAllocator* allocator, Slot*& slots) {
    if (slots == nullptr) return;
    for (zk_int32 i = 0; i < RumbleManager::kSlotCount; ++i) slots[i].~Slot();
    allocator->Free(slots);
    slots = nullptr;
}

// The row of the id in the table's accepted bytes, its fields inside the image; or null.
const zk_uint8* Find(const CheckedParamTable& table, zk_uint32 id) {
    return static_cast<const zk_uint8*>(table.FindRow(id));
}

// Every playing slot takes its row again from the table's current bytes, or ends: a new
// regulation may have moved or dropped it.
template <class Slot>
void Refind(Slot* slots, const CheckedParamTable& table) {
    for (zk_int32 i = 0; i < RumbleManager::kSlotCount; ++i) {
        Slot& slot = slots[i];
        if (slot.row == nullptr) continue;
        // The old pointer is not read here, only the id, because the bytes it pointed into may be
        // gone.
        slot.row = Find(table, slot.rowId);
        if (slot.row == nullptr) slot = Slot();
    }
}

// Shared by both kinds, which differ in their slot type, table, serial counter and compute
// function. All checks come before the serial is advanced or the slot written, so a refused start
// changes nothing and answers 0. The caller gets no reason: bad input, no free slot and an unknown
// row look alike.
template <class Slot>
zk_uint32 Start(Slot* slots, const CheckedParamTable& table, zk_uint32& serial, zk_int32 paramId,
                zk_float32 duration, const Vector4& position, zk_float32 innerRadius, zk_float32 outerRadius,
                zk_uint8 flags, void (*compute)(Slot&)) {
    // A duration that is not finite would hold its slot for ever with a NaN envelope.
    if (slots == nullptr || !IsFinite(position) || !std::isfinite(duration)) return 0;
    const zk_int32 index = FirstFree(slots);
    if (index < 0) return 0;
    const zk_uint32 rowId = static_cast<zk_uint32>(paramId);
    const zk_uint8* row = Find(table, rowId);
    if (row == nullptr) return 0;
    // The serial sits above the index bits: serial 1 in slot 3 gives 1 << kSerialShift, with 3 in
    // the low bits. Stop takes the index back out with kSlotMask.
    const zk_uint32 handle =
        NextSerial(serial) << RumbleManager::kSerialShift | static_cast<zk_uint32>(index);
    Fill(slots[index], handle, row, rowId, duration, position, innerRadius, outerRadius, flags);
    // Computed at once, so the mixers have a value for this slot even before the next Update.
    compute(slots[index]);
    return handle;
}

// One frame of one kind: the rows found again (once a frame, before any is read), then every
// playing slot computes its value and runs down.
template <class Slot>
void Step(Slot* slots, const CheckedParamTable& table, zk_float32 dt, void (*compute)(Slot&)) {
    if (slots == nullptr) return;
    // The order matters: compute reads through slot.row, which must point into the table's current
    // bytes by then.
    Refind(slots, table);
    for (zk_int32 i = 0; i < RumbleManager::kSlotCount; ++i) {
        Slot& slot = slots[i];
        if (slot.row == nullptr) continue;
        // The value is computed before the clock moves, so the first step still sees the full time
        // left and the envelope's start.
        compute(slot);
        // A slot that runs out here is already free when Update mixes the pad values of the same
        // frame.
        if (!RunDown(slot, dt)) slot = Slot();
    }
}

}  // namespace RumbleManagerDetail

// ---- Life

RumbleManager::RumbleManager(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_cameraTable("RumbleManager", "CameraNoiseParam", kCameraNoiseRowSize),
      m_padTable("RumbleManager", "PadRumbleParam", kPadRumbleRowSize) {}

// The slots go before the tables, because their row pointers lead into the bytes the tables hold.
// Without an allocator there are no slots to free, as Setup stops before making them.
RumbleManager::~RumbleManager() {
    ClearAllCameraNoise();
    ClearAllPadRumble();
    if (m_allocator != nullptr) {
        RumbleManagerDetail::DeleteSlots(m_allocator, m_cameraSlots);
        RumbleManagerDetail::DeleteSlots(m_allocator, m_padSlots);
    }
    m_cameraTable.Release();
    m_padTable.Release();
}

bool RumbleManager::Setup(AppResourceManagerBase* resources) {
    if (resources == nullptr) return false;
    ZKKR::ZKAllocator* regulation = GetHeapAllocator(kRegulationHeapId);
    m_cameraTable.Hold(resources->GetParamFileResourceObject(kCameraNoisePath, regulation, 0));
    m_padTable.Hold(resources->GetParamFileResourceObject(kPadRumblePath, regulation, 0));
    if (m_allocator == nullptr) return false;
    // A repeated Setup keeps arrays that exist, so running vibrations and their handles survive
    // it.
    if (m_cameraSlots == nullptr)
        m_cameraSlots = RumbleManagerDetail::NewSlots<RumbleCameraData>(m_allocator);
    if (m_padSlots == nullptr) m_padSlots = RumbleManagerDetail::NewSlots<RumblePadData>(m_allocator);
    // If only one array could be made it stays; the destructor frees it, and another Setup tries
    // just the missing one.
    if (m_cameraSlots == nullptr || m_padSlots == nullptr) return false;

    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    // The option is a percentage: 50 gives strength 0.5. Without a game, its data or its options
    // the strength stays as it was and Setup still succeeds.
    if (const GameOptionsRecord* options = data != nullptr ? data->GetOptions() : nullptr)
        SetStrength(static_cast<zk_float32>(options->GetVibration()) / 100.0f);
    return true;
}

// Strength scales the pad values in Update and has no effect on the camera noise. It is stored
// even when no pad manager can be reached; a value of 0 or less also switches rumble off on the
// active pad.
void RumbleManager::SetStrength(zk_float32 strength) {
    m_strength = strength;
    if (AppPadManager* pads = GetPads()) pads->SetRumbleEnabled(GetActivePad(), strength > 0.0f);
}

// The override wins over the input services. Otherwise the result is null while the services or
// their input do not exist, and the callers check for that.
AppPadManager* RumbleManager::GetPads() const {
    if (m_padsOverride != nullptr) return m_padsOverride;
    InputServices* services = GetInputServices();
    AppInput* input = services != nullptr ? services->GetAppInput() : nullptr;
    return input != nullptr ? &input->GetPadManager() : nullptr;
}

zk_int32 RumbleManager::GetActivePad() const {
    return GetPadSettings().activePadIndex;
}

// ---- Starting and stopping

zk_uint32 RumbleManager::StartCameraNoise(zk_int32 paramId, zk_float32 duration, const Vector4& position,
                                          zk_float32 innerRadius, zk_float32 outerRadius, zk_uint8 flags) {
    // Camera and pad vibrations count their serials separately, so the same handle number can
    // exist in both kinds. A handle must go back to the stop function of its own kind.
    return RumbleManagerDetail::Start(m_cameraSlots, m_cameraTable, m_cameraSerial, paramId, duration,
                                      position, innerRadius, outerRadius, flags, &ComputeCameraOffset);
}

zk_uint32 RumbleManager::StartCameraNoiseGlobal(zk_int32 paramId, zk_float32 duration, zk_uint8 flags) {
    // No flag is added here. With both radii 0, Attenuation lets the shake through only at the
    // origin unless the caller's flags contain kFlagUnattenuated.
    return StartCameraNoise(paramId, duration, Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, flags);
}

zk_uint32 RumbleManager::StartPadRumble(zk_int32 paramId, zk_float32 duration, const Vector4& position,
                                        zk_float32 innerRadius, zk_float32 outerRadius, zk_uint8 flags) {
    return RumbleManagerDetail::Start(m_padSlots, m_padTable, m_padSerial, paramId, duration, position,
                                      innerRadius, outerRadius, flags, &ComputePadMotors);
}

zk_uint32 RumbleManager::StartPadRumbleGlobal(zk_int32 paramId, zk_float32 duration, zk_uint8 flags) {
    return StartPadRumble(paramId, duration, Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, flags);
}

void RumbleManager::StopCameraNoise(zk_uint32 handle) {
    RumbleManagerDetail::Stop(m_cameraSlots, handle);
}

void RumbleManager::StopPadRumble(zk_uint32 handle) {
    RumbleManagerDetail::Stop(m_padSlots, handle);
}

// Lets a shake follow a moving source. A position that is not finite or a handle that is no longer
// playing leaves the slots unchanged; the radii and the clock are not touched.
void RumbleManager::SetCameraNoisePosition(zk_uint32 handle, const Vector4& position) {
    if (m_cameraSlots == nullptr || handle == 0 || !RumbleManagerDetail::IsFinite(position)) return;
    RumbleCameraData& slot = m_cameraSlots[handle & kSlotMask];
    if (slot.row != nullptr && slot.handle == handle)
        slot.position = {position.x, position.y, position.z, 0.0f};
}

// Ends the camera shakes but keeps the array, so new ones can start right away. Handles given out
// earlier no longer match a playing slot.
void RumbleManager::ClearAllCameraNoise() {
    if (m_cameraSlots == nullptr) return;
    for (zk_int32 i = 0; i < kSlotCount; ++i) m_cameraSlots[i] = RumbleCameraData();
}

void RumbleManager::ClearAllPadRumble() {
    if (m_padSlots == nullptr) return;
    for (zk_int32 i = 0; i < kSlotCount; ++i) m_padSlots[i] = RumblePadData();
}

void RumbleManager::ShiftOrigin(const zk_float32 (&offset)[4]) {
    RumbleManagerDetail::Shift(m_cameraSlots, offset);
    RumbleManagerDetail::Shift(m_padSlots, offset);
}

// ---- Values

zk_float32 RumbleManager::Envelope(zk_float32 t, zk_float32 start, zk_float32 control, zk_float32 end) {
    // A quadratic Bezier curve: t = 0 gives start and t = 1 gives end, but the control value is
    // only approached. With 0, 1, 0 the middle, t = 0.5, gives 2 * 0.5 * 0.5 * 1 = 0.5.
    const zk_float32 u = 1.0f - t;
    return u * u * start + 2.0f * t * u * control + t * t * end;
}

zk_float32 RumbleManager::Attenuation(const Vector4& position, zk_float32 innerRadius, zk_float32 outerRadius,
                                      zk_uint8 flags, const Vector4& listener, bool* contributes) {
    *contributes = true;
    if (flags & kFlagUnattenuated) return 1.0f;
    const zk_float32 dx = position.x - listener.x;
    const zk_float32 dy = position.y - listener.y;
    const zk_float32 dz = position.z - listener.z;
    const zk_float32 d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d <= innerRadius) return 1.0f;
    // An outer radius not above the inner one makes a hard edge at the inner radius, and this test
    // also keeps the division below from having a zero or negative divisor. Clearing contributes
    // takes the slot out of the mix altogether, which is more than a factor of 0 does.
    if (outerRadius <= innerRadius || d > outerRadius) {
        *contributes = false;
        return 0.0f;
    }
    // Falls linearly between the radii: with 2 and 10, a distance of 6 gives 1 - 4 / 8 = 0.5. At
    // exactly the outer radius the factor is 0, yet the slot still counts as contributing.
    return 1.0f - (d - innerRadius) / (outerRadius - innerRadius);
}

// Turns the row and the slot's clock into one offset, without attenuation, since the listener is
// known only when the slots are mixed. The reads are sequential, so their order is the row's
// layout and must not change.
void RumbleManager::ComputeCameraOffset(RumbleCameraData& slot) {
    // Camera rows: amplitudes x, y, z; time scale; envelope start, middle, end; octave count;
    // frequency and amplitude factors per octave.
    ZKUT::ZKSpanReader row(slot.row, kCameraNoiseRowSize);
    const zk_float32 ax = row.ReadF32LE();
    const zk_float32 ay = row.ReadF32LE();
    const zk_float32 az = row.ReadF32LE();
    const zk_float32 timeScale = row.ReadF32LE();
    const zk_float32 e0 = row.ReadF32LE();
    const zk_float32 e1 = row.ReadF32LE();
    const zk_float32 e2 = row.ReadF32LE();
    zk_int32 octaves = row.ReadI32LE();
    const zk_float32 frequencyFactor = row.ReadF32LE();
    const zk_float32 amplitudeFactor = row.ReadF32LE();
    // The count comes from the row, so the cap bounds the noise work per slot and frame.
    if (octaves > kMaxOctaves) octaves = kMaxOctaves;

    // The clock counts down, so the noise is walked backwards from timeScale * duration towards 0.
    // A looping slot walks the same stretch again in the next cycle.
    const zk_float32 t = timeScale * (slot.duration > 0.0f ? slot.timeLeft : slot.duration);
    const zk_float32 envelope =
        Envelope(RumbleManagerDetail::Elapsed(slot.duration, slot.timeLeft), e0, e1, e2);
    // Time takes a different noise coordinate for each axis, and the other two coordinates are
    // fixed by the other axes' amplitudes. This samples the noise along different lines, so the
    // axes do not simply move together. An ay of 0.5 puts the second coordinate at 127.5.
    const zk_float32 x =
        ZKGR::FractalNoise(t, 255.0f * ay, 255.0f * az, octaves, frequencyFactor, amplitudeFactor) * ax;
    const zk_float32 y =
        ZKGR::FractalNoise(255.0f * ax, t, 255.0f * az, octaves, frequencyFactor, amplitudeFactor) * ay;
    const zk_float32 z =
        ZKGR::FractalNoise(255.0f * ax, 255.0f * ay, t, octaves, frequencyFactor, amplitudeFactor) * az;
    slot.offset[0] = RumbleManagerDetail::FiniteOrZero(x * envelope);
    slot.offset[1] = RumbleManagerDetail::FiniteOrZero(y * envelope);
    slot.offset[2] = RumbleManagerDetail::FiniteOrZero(z * envelope);
}

void RumbleManager::ComputePadMotors(RumblePadData& slot) {
    // Pad rows: motor A's envelope at 4, 8, 12 and motor B's at 20, 24, 28.
    ZKUT::ZKSpanReader row(slot.row, kPadRumbleRowSize);
    // The first four bytes are skipped, so a0 is read at offset 4; the second skip passes over 16
    // to 19. Without them the envelopes would be read from the wrong fields.
    row.Take(4);
    const zk_float32 a0 = row.ReadF32LE();
    const zk_float32 a1 = row.ReadF32LE();
    const zk_float32 a2 = row.ReadF32LE();
    row.Take(4);
    const zk_float32 b0 = row.ReadF32LE();
    const zk_float32 b1 = row.ReadF32LE();
    const zk_float32 b2 = row.ReadF32LE();
    const zk_float32 e = RumbleManagerDetail::Elapsed(slot.duration, slot.timeLeft);
    // The motor values are stored unclamped; GetPadRumble limits the finished mix to 0 to 1.
    slot.motorA = Envelope(e, a0, a1, a2);
    slot.motorB = Envelope(e, b0, b1, b2);
}

// Adds up the ordinary shakes and puts the single strongest of those flagged kFlagStrongest on
// top. It reads the offsets of the last computation and advances nothing, so it can be called for
// several listeners or masks in a frame.
void RumbleManager::GetCameraNoise(Vector4* out, const Vector4& listener, zk_uint32 mask) const {
    *out = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_cameraSlots == nullptr) return;
    zk_float32 sum[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 best[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 bestLength = 0.0f;
    bool haveBest = false;
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        const RumbleCameraData& slot = m_cameraSlots[i];
        // A slot needs at least one flag bit in common with the mask, so one started with flags 0
        // is never heard.
        if (slot.row == nullptr || (slot.flags & mask) == 0) continue;
        bool contributes = false;
        const zk_float32 f = Attenuation(slot.position, slot.innerRadius, slot.outerRadius, slot.flags,
                                         listener, &contributes);
        if (!contributes) continue;
        const zk_float32 v[3] = {slot.offset[0] * f, slot.offset[1] * f, slot.offset[2] * f};
        if (slot.flags & kFlagStrongest) {
            // The squared length is enough for comparing and saves the root. It is taken after
            // attenuation, so a weak shake nearby can beat a strong one far away.
            const zk_float32 length = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
            // haveBest lets the first candidate in even when its length is 0. On a tie the lower
            // slot index stays.
            if (!haveBest || length > bestLength) {
                for (int k = 0; k < 3; ++k) best[k] = v[k];
                bestLength = length;
                haveBest = true;
            }
        } else {
            for (int k = 0; k < 3; ++k) sum[k] += v[k];
        }
    }
    // Ordinary shakes of 0.1 and 0.2 on x, with flagged ones of 0.5 and 0.3, give 0.3 + 0.5 = 0.8;
    // the flagged 0.3 is dropped.
    const zk_float32 x = sum[0] + best[0], y = sum[1] + best[1], z = sum[2] + best[2];
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) *out = {x, y, z, 0.0f};
}

// Mixes like GetCameraNoise, but answers whether a slot contributed. True may still come with both
// motors at 0, for instance from a slot exactly at its outer radius.
bool RumbleManager::GetPadRumble(zk_float32* motorA, zk_float32* motorB, const Vector4& listener,
                                 zk_uint32 mask) const {
    *motorA = 0.0f;
    *motorB = 0.0f;
    if (m_padSlots == nullptr) return false;
    zk_float32 sumA = 0.0f, sumB = 0.0f, bestA = 0.0f, bestB = 0.0f;
    bool haveBest = false, contributed = false;
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        const RumblePadData& slot = m_padSlots[i];
        if (slot.row == nullptr || (slot.flags & mask) == 0) continue;
        bool contributes = false;
        const zk_float32 f = Attenuation(slot.position, slot.innerRadius, slot.outerRadius, slot.flags,
                                         listener, &contributes);
        if (!contributes) continue;
        contributed = true;
        const zk_float32 a = slot.motorA * f, b = slot.motorB * f;
        if (slot.flags & kFlagStrongest) {
            // The sum of both motors decides, and the winner's two values are taken together, so
            // the result never pairs motors of different flagged slots.
            if (!haveBest || a + b > bestA + bestB) {
                bestA = a;
                bestB = b;
                haveBest = true;
            }
        } else {
            sumA += a;
            sumB += b;
        }
    }
    const zk_float32 a = sumA + bestA, b = sumB + bestB;
    // A mix that is not finite counts as no rumble: both outputs keep the 0 set at the top.
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    *motorA = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
    *motorB = b < 0.0f ? 0.0f : (b > 1.0f ? 1.0f : b);
    return contributed;
}

// ---- The frame

void RumbleManager::Update(const GameFrameRecord& frame) {
    // The clocks run before the player is looked up, so vibrations also run out while there is no
    // world or local player.
    RumbleManagerDetail::Step(m_cameraSlots, m_cameraTable, frame.frameTime, &ComputeCameraOffset);
    RumbleManagerDetail::Step(m_padSlots, m_padTable, frame.frameTime, &ComputePadMotors);

    const GameWorld* game = GetGameWorld();
    zk_float32 player[4];
    if (game == nullptr || !game->FindLocalPlayerPosition(player)) return;
    zk_float32 motorA = 0.0f, motorB = 0.0f;
    // The player is the listener for the pad. Camera noise is not applied here; it waits in the
    // slots for GetCameraNoise.
    if (!GetPadRumble(&motorA, &motorB, Vector4{player[0], player[1], player[2], 0.0f}, kPadMask)) return;
    // The mix is clamped but the product is not: strength 0.5 and a motor at 0.8 give 0.4, while a
    // strength above 1 can pass 1.
    const zk_float32 a = m_strength * motorA, b = m_strength * motorB;
    // The pad turns the values into motor speeds: only finite ones may reach it.
    if (!std::isfinite(a) || !std::isfinite(b)) return;
    if (AppPadManager* pads = GetPads()) pads->AddRumble(GetActivePad(), a, b);
}

// ---- Inspection

const RumbleCameraData* RumbleManager::GetCameraSlot(zk_int32 index) const {
    // Free slots are returned as well, recognisable by their null row; null means a bad index or
    // slots not made yet.
    if (m_cameraSlots == nullptr || index < 0 || index >= kSlotCount) return nullptr;
    return &m_cameraSlots[index];
}

const RumblePadData* RumbleManager::GetPadSlot(zk_int32 index) const {
    if (m_padSlots == nullptr || index < 0 || index >= kSlotCount) return nullptr;
    return &m_padSlots[index];
}

ResourceLoadCount RumbleManager::GetTableCount() const {
    // The two tables are separate members and not an array, so they are counted one at a time and
    // added.
    const ResourceLoadCount camera = CheckedParamTable::Count(&m_cameraTable, 1);
    const ResourceLoadCount pad = CheckedParamTable::Count(&m_padTable, 1);
    return ResourceLoadCount{camera.loaded + pad.loaded, camera.asked + pad.asked};
}
