/*
 * Resets an order record fully or in part and switches single bits, dropping numbers outside the
 * range before they reach the shift.
 */
#include "Title/Source/Game/Character/Ai/ChrAiOrderRecord.h"

void ChrAiOrderRecord::Init() {
    *this = ChrAiOrderRecord{};
}

void ChrAiOrderRecord::Clear() {
    bits = 0;
    for (zk_int32 i = 0; i < 3; ++i) vectors[i] = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

void ChrAiOrderRecord::SetBit(zk_int32 bit, bool on) {
    if (bit < 0 || bit >= kBitCount) return;
    const zk_uint32 mask = 1u << bit;
    bits = on ? (bits | mask) : (bits & ~mask);
}
