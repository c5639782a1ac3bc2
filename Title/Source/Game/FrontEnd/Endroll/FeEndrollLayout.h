// The staff roll drawn on its layout: 16 text slots per column (left [99992544, 99992608 + n,
// 99990002], right [99992544, 99992624 + n, 99990002]) and one component per picture kind
// ([99992544, 99992542 + kind] for kinds 2-7). A block of text is measured in the column's first
// slot (the height of its text bounds); a picture kind's height is its fixed height, else its
// component's. A slot moves with its row (a text field takes no matrix). Label 102 plays as the roll opens and 104 as it closes.
//
// Contract: main thread only. The scene proxy is borrowed; without a scene or a component every
// call does nothing and every measure answers 0. Each call is one path look-up.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeComponentBase;

namespace FrontendEx {
class FexLayoutSceneProxy;
}

class FeEndrollLayout {
public:
    static constexpr zk_uint32 kRoot = 99992544;
    static constexpr zk_uint32 kLeftSlots = 99992608;
    static constexpr zk_uint32 kRightSlots = 99992624;
    static constexpr zk_uint32 kSlotText = 99990002;
    static constexpr zk_int32 kSlots = 16;
    static constexpr zk_uint32 kOpenLabel = 102;
    static constexpr zk_uint32 kCloseLabel = 104;
    // The longest text a slot takes (a ring entry's 191 units).
    static constexpr zk_uint32 kSlotTextLength = 191;

    explicit FeEndrollLayout(FrontendEx::FexLayoutSceneProxy* scene) : m_scene(scene) {}

    zk_int32 Measure(const std::u16string& text, zk_int32 kind) const;
    void ShowSlot(zk_int32 column, zk_int32 n, const std::u16string& text, zk_float32 x, zk_float32 y) const;
    void HideSlot(zk_int32 column, zk_int32 n) const;
    void ShowComponent(zk_int32 kind, zk_float32 x, zk_float32 y) const;
    void HideAll() const;
    // Plays the label on the scene (restarting it for the opening label).
    void PlayLabel(zk_uint32 label) const;

    // The slot n (0-15) of column 0 or 1, the component of a picture kind (2-7); null otherwise.
    FeComponentBase* FindSlot(zk_int32 column, zk_int32 n) const;
    // The slot's row ([99992544, 99992608 + n] or [99992544, 99992624 + n]): what moves the slot.
    FeComponentBase* FindSlotRow(zk_int32 column, zk_int32 n) const;
    FeComponentBase* FindComponent(zk_int32 kind) const;

private:
    FrontendEx::FexLayoutSceneProxy* m_scene;
};
