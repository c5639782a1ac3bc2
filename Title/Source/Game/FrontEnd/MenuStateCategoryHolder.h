// One menu-state category a menu mode or HUD scene keeps switched on, balanced: switching on while
// it holds one first switches the category off once, so holding again never raises its counter
// twice; switching off while it holds none does nothing. 20 means none.
//
// Contract: main thread only; O(1). Every switch acts only while the front-end manager exists;
// the holder records its state either way. Each holder is always used with one category.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeManager;

class MenuStateCategoryHolder {
public:
    static constexpr zk_int32 kNone = 20;

    // Through the game's front-end manager; the other form through the one given (null: none).
    void Set(zk_int32 category, bool on);
    void Set(FeManager* manager, zk_int32 category, bool on);
    zk_int32 Get() const { return m_category; }
    bool Holds() const { return m_category != kNone; }

private:
    zk_int32 m_category = kNone;
};
