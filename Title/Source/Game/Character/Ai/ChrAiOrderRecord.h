// The output of an AI's thinking that its manipulator turns into the character's input: 24 order
// bits, four vectors (the fourth unused), the action, sub-action and map-object words, the map
// object's value and what comes with order bit 15. Plain data, owned by its AI; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class ChrAiOrderRecord {
public:
    static constexpr zk_int32 kBitCount = 24;
    // The vectors the manipulator's move query answers: the default, kind 1 and kind 5.
    static constexpr zk_int32 kVectorMove = 0;
    static constexpr zk_int32 kVectorKind1 = 1;
    static constexpr zk_int32 kVectorKind5 = 2;
    // The words: the action id, the sub-action id and the map object's entity handle word; the
    // fourth word is the value that comes with that map object.
    static constexpr zk_int32 kWordAction = 0;
    static constexpr zk_int32 kWordSubAction = 1;
    static constexpr zk_int32 kWordMapObject = 2;

    // As the AI is initialised: bits 0, vectors zero, words 0, the fourth word -1.
    void Init();
    // As the AI is reset: the bits and the first three vectors zero; the words keep their values,
    // which the manipulator reads only together with their bits.
    void Clear();
    // The third and fourth words (the map object and its value).
    void SetTwoWords(zk_int32 mapObject, zk_int32 value) {
        words[kWordMapObject] = mapObject;
        fourthWord = value;
    }
    // Bits 0-23; any other number sets nothing and tests false.
    void SetBit(zk_int32 bit, bool on = true);
    bool TestBit(zk_int32 bit) const { return bit >= 0 && bit < kBitCount && ((bits >> bit) & 1u) != 0; }

    zk_uint32 bits = 0;
    Vector4 vectors[4] = {};
    zk_int32 words[3] = {0, 0, 0};
    zk_int32 fourthWord = -1;
    // What comes with order bit 15: a flag (0 or 1) and a value.
    zk_int32 extraFlag = 0;
    zk_float32 extraValue = 0.0f;
};
