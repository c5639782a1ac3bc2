// The icons of the local player's active special effects (HUD slot 5): up to 32 icon slots, as
// many as the layout has, each showing one id of the front end's active-effect icon list (icon
// kind 15) and hidden while its id is 0.
//
// Contract: main thread only; a frame is O(slots) plus the list's collection; an icon is asked of
// the icon manager only when its slot's id changes. The source (null: the local player's) is
// borrowed.
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeEffectIconSource;

class FeSceneSpecialEffectIcon : public FrontendEx::FexScene {
public:
    static constexpr zk_int32 kSlotCount = 32;
    static constexpr zk_uint32 kHolder = 99992544;
    static constexpr zk_uint32 kFirstIcon = 99992544;
    static constexpr zk_int32 kIconKind = 15;

    explicit FeSceneSpecialEffectIcon(const FeEffectIconSource* source = nullptr) : m_source(source) {}

    // Set-up: every icon slot hides; the slots that exist are counted.
    void Close() override;
    void Update(zk_float32 dt) override;

    zk_int32 GetSlotCount() const { return m_slotCount; }
    // The id a slot shows (0: hidden).
    zk_int32 GetShownId(zk_int32 slot) const { return slot >= 0 && slot < kSlotCount ? m_shown[slot] : 0; }

private:
    const FeEffectIconSource* m_source;
    zk_int32 m_slotCount = 0;
    zk_int32 m_shown[kSlotCount] = {};
};
