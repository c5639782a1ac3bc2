/*
 * Holds the bit sets and vectors an enemy's operator writes and its action controllers read. The
 * base answers zero vectors for whatever a kind does not store, and EnemyInput overrides those
 * queries with its own fields.
 */
#include "Title/Source/Game/Character/Input/ChrInput.h"

ChrInput::~ChrInput() = default;

const Vector4& ChrInput::ZeroVector() {
    static const Vector4 kZero = {0.0f, 0.0f, 0.0f, 0.0f};
    return kZero;
}

void ChrInput::Reset() {
    for (zk_uint32& word : stateWords) word = 0;
    direction = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

void ChrInput::FeedPad(const AppPadState* pad, zk_int32 index) {
    (void)pad;
    (void)index;
}

const zk_float32* ChrInput::GetVectorAt(zk_int32 index) const {
    (void)index;
    return &ZeroVector().x;
}

const Vector4* ChrInput::GetVector2(zk_int32 argument) const {
    (void)argument;
    return &ZeroVector();
}

const Vector4* ChrInput::GetMoveVector(zk_int32 argument) const {
    (void)argument;
    return &ZeroVector();
}

// A bit outside 0-63 is ignored, as it would land in the other set or past the array. Triggered
// bit 37 starts at word 2, so it goes to word 2 + 37/32 = 3 with mask 1 << 5.
void ChrInput::SetBitOf(zk_int32 firstWord, zk_int32 bit, bool on) {
    if (bit < 0 || bit >= 64) return;
    zk_uint32& word = stateWords[firstWord + bit / 32];
    const zk_uint32 mask = 1u << (bit % 32);
    word = on ? (word | mask) : (word & ~mask);
}

EnemyInput::~EnemyInput() = default;

void EnemyInput::Reset() {
    ChrInput::Reset();
    direction = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // The second vector, the word, the entries and the third vector keep their values across a
    // reset.
    vectors[0] = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    value = 0.0f;
}

const zk_float32* EnemyInput::GetVectorAt(zk_int32 index) const {
    if (index < 0 || index >= kEntryCount) return ChrInput::GetVectorAt(index);
    return entries[index];
}

const Vector4* EnemyInput::GetMoveVector(zk_int32 argument) const {
    (void)argument;
    return &direction;
}
