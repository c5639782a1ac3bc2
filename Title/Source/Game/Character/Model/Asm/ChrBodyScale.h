// The five body proportion values of one character, taken from its ChrEditParamBodyScale row by a
// type id. Value 0 also scales the head of the face bones; a bone parameter entry picks one of the
// five for its bone. Values of 0 mean no scaling (every factor made from them is 1).
//
// Contract: main thread only; the values are read directly by the poses.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterManager;

class ChrBodyScale {
public:
    static constexpr zk_int32 kValueCount = 5;

    ChrBodyScale() = default;
    virtual ~ChrBodyScale() = default;

    // The values become 0; with a character manager, the row's five words are copied when the row
    // exists and the type id is stored either way. Always true. Null: the game manager's.
    bool Init(zk_int32 typeId, const CharacterManager* characters = nullptr);
    // False (nothing changes) without a character manager; otherwise the row's words when it
    // exists and the type id in any case; true only when the row existed.
    bool SetType(zk_int32 typeId, const CharacterManager* characters = nullptr);

    zk_int32 GetType() const { return m_typeId; }
    zk_float32 GetValue(zk_int32 index) const {
        return index >= 0 && index < kValueCount ? m_values[index] : 0.0f;
    }
    const zk_float32 (&GetValues() const)[kValueCount] { return m_values; }

private:
    bool CopyRow(zk_int32 typeId, const CharacterManager& characters);

    zk_int32 m_typeId = 0;
    zk_float32 m_values[kValueCount] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};
