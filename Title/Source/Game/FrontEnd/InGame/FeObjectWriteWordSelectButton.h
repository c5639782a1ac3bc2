// One cell of the message word select: a slot button whose text (or, without text, its frame)
// turns opaque white while focused and clear otherwise.
//
// Contract: main thread only; O(1).
#pragma once

#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"

class FeObjectWriteWordSelectButton : public FeObjectButton {
public:
    static constexpr zk_uint32 kFocusedColour = 0xFFFFFFFFu;
    static constexpr zk_uint32 kUnfocusedColour = 0x00000000u;

    // The text component of the cell (may be none: then the frame takes the colour).
    FeObjectWriteWordSelectButton(zk_int32 id, zk_uint32 column, zk_uint32 row, FeGroupBase* linkedGroup,
                                  const FeSlotEntry* entry, FeComponentBase* text)
        : FeObjectButton(id, column, row, linkedGroup, entry), m_text(text) {}

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Colours the text or frame for the focus state.
    void ApplyFocusColour(bool focused) const;

private:
    FeComponentBase* m_text;
};
