/*
 * Clamped arithmetic on one heap-held value, with Set as the only route by which a value changes
 * after construction, so each change also moves the old value into previous. Add, AddSteps,
 * CountDown and Reset go through it, and Clamp reads the bound shared by all instances. The value
 * may be null if its allocation gave nothing, so the methods that use it test for that first.
 * CountDown works only after SetRunning, and it ends the run itself once the value is used up.
 */
#include "Title/Source/Game/Item2/InventoryCountdown.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace InventoryCountdownBound {

constexpr zk_uint32 kBoundOffset = 204;
constexpr zk_uint32 kFirstStepOffset = 200;
constexpr zk_uint32 kFurtherStepOffset = 202;
constexpr zk_float64 kEpsilon = 1.0 / 8388608.0;  // 2^-23

// One bound for the whole process, as the game keeps it: found once, never refreshed.
struct State {
    bool computed = false;
    zk_float32 bound = 0.0f;
};
State& Get() {
    static State state;
    return state;
}

const zk_uint8* PlayerCommonRow() {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    return characters != nullptr ? static_cast<const zk_uint8*>(characters->GetPlayerCommonParam()) : nullptr;
}

// While the row is missing, computed stays false and 0 is returned, so the next call looks again.
// The subtraction is done in double before narrowing: a limit of 1 gives 1 - 2^-23, about
// 0.9999999.
zk_float32 Bound() {
    State& state = Get();
    if (!state.computed) {
        if (const zk_uint8* row = PlayerCommonRow()) {
            const zk_float32 limit = static_cast<zk_float32>(ZKUT::LoadLittleEndian32(row + kBoundOffset));
            state.bound = static_cast<zk_float32>(static_cast<zk_float64>(limit) - kEpsilon);
            state.computed = true;
        }
    }
    return state.bound;
}

}  // namespace InventoryCountdownBound

namespace ICB = InventoryCountdownBound;

zk_float32 InventoryCountdown::GetBound() {
    return ICB::Bound();
}

void InventoryCountdown::ResetBoundForTesting() {
    ICB::Get() = ICB::State{};
}

zk_float32 InventoryCountdown::Clamp(zk_float64 value) {
    const zk_float32 x = static_cast<zk_float32>(value);
    const zk_float32 bound = ICB::Bound();
    if (x < -bound) return -bound;
    if (x > bound) return bound;
    return x;
}

InventoryCountdown::InventoryCountdown(ZKKR::ZKAllocator* allocator, ItemParamCursor* cursor)
    : m_allocator(allocator), m_cursor(cursor) {
    m_value = m_allocator != nullptr ? new (m_allocator) CountdownValue() : new CountdownValue();
    if (m_value != nullptr) m_value->current = Clamp(0.0);
}

// The release must take the same branch as the constructor, since an object built on an allocator
// has to go back to that allocator.
InventoryCountdown::~InventoryCountdown() {
    if (m_allocator != nullptr) ZKKR::DeleteObject(m_value, m_allocator);
    else delete m_value;
}

void InventoryCountdown::Set(zk_float64 value) {
    if (m_value == nullptr) return;
    m_value->previous = m_value->current;
    m_value->current = Clamp(value);
}

// Because this goes through Set, the old value survives as previous: 12 becomes current 0,
// previous 12. The running flag is cleared even without a value record.
void InventoryCountdown::Reset() {
    if (m_value != nullptr) {
        Set(Clamp(0.0));
        m_value->word = 0;
        m_value->halfWord = 0;
        m_value->byte = 0;
    }
    m_flags = static_cast<zk_uint8>(m_flags & ~kRunning);
}

bool InventoryCountdown::HasValue() const {
    return GetValue() > 0.0f;
}

zk_float32 InventoryCountdown::GetValue() const {
    return m_value != nullptr ? m_value->current : 0.0f;
}

void InventoryCountdown::GetValues(zk_float32& current, zk_float32& previous) const {
    current = m_value != nullptr ? m_value->current : 0.0f;
    previous = m_value != nullptr ? m_value->previous : 0.0f;
}

// From zero or below the step replaces the value, so an overshoot left by CountDown is not
// deducted from the next amount.
void InventoryCountdown::Add(zk_float32 amount) {
    if (m_value == nullptr) return;
    const zk_float32 step = Clamp(amount);
    if (m_value->current <= 0.0f) Set(step);
    else Set(static_cast<zk_float64>(m_value->current) + step);
}

// Each step is its own Set, so previous ends as the value before the last step, not before the
// call. With a first step of 60, a further step of 30 and a large enough bound, three steps from 0
// give 60, 90, 120 and leave previous at 90.
void InventoryCountdown::AddSteps(zk_int32 steps) {
    const zk_uint8* row = ICB::PlayerCommonRow();
    if (m_value == nullptr || row == nullptr || steps <= 0) return;
    const zk_float64 first = ZKUT::LoadLittleEndian16(row + ICB::kFirstStepOffset);
    const zk_float64 further = ZKUT::LoadLittleEndian16(row + ICB::kFurtherStepOffset);
    for (zk_int32 i = 0; i < steps; ++i) {
        if (m_value->current <= 0.0f) Set(Clamp(first));
        else Set(static_cast<zk_float64>(m_value->current) + Clamp(further));
    }
}

void InventoryCountdown::CountDown(zk_float32 elapsed) {
    if (m_value == nullptr || !IsRunning()) return;
    // The result may fall below zero (0.5 less 0.75 leaves -0.25); the test after it then stops
    // the run in the same call.
    if (m_value->current > 0.0f) Set(static_cast<zk_float64>(m_value->current) - Clamp(elapsed));
    if (m_value->current <= 0.0f) m_flags = static_cast<zk_uint8>(m_flags & ~kRunning);
}
