/*
 * Copies an entry by linking its effect to the other's current instance; the copy constructor
 * relies on the assignment for all its work.
 */
#include "Title/Source/Game/Character/ChrDamageEffectEntry.h"

ChrDamageEffectEntry::ChrDamageEffectEntry(const ChrDamageEffectEntry& other) { *this = other; }

ChrDamageEffectEntry& ChrDamageEffectEntry::operator=(const ChrDamageEffectEntry& other) {
    if (this == &other) return *this;
    id = other.id;
    effect.Link(other.effect.GetInstance());
    for (int i = 0; i < 3; ++i) {
        words[i] = other.words[i];
        bytes[i] = other.bytes[i];
    }
    return *this;
}
