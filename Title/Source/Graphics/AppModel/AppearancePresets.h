// The renderer's appearance presets: for an appearance id, the kind of look the model takes
// (a kind byte 0..4, 0 meaning plain) and the alpha of its tint. Characters drawn as network
// phantoms ask for the preset of the id they show (ChrPhantomAppearanceCtrl); the renderer fills
// the table, tests fill it with the ids they need.
//
// One process-wide table of at most kCapacity ids, held in place (no allocation). Find is a scan
// of the ids set, O(kCapacity). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct AppearancePreset {
    zk_int32 id = 0;
    // 0 plain, 1..4 the renderer's preset kinds.
    zk_uint8 kind = 0;
    zk_float32 alpha = 1.0f;
};

class AppearancePresets {
public:
    static constexpr zk_int32 kCapacity = 64;
    static constexpr zk_uint8 kMaxKind = 4;

    // The preset of the id, or null when the table has none.
    static const AppearancePreset* Find(zk_int32 id);
    // Sets (or replaces) the preset of the id. False, and the table unchanged, for a kind above
    // kMaxKind or when the table is full and the id is new.
    static bool Set(zk_int32 id, zk_uint8 kind, zk_float32 alpha);
    // False when the id had no preset.
    static bool Remove(zk_int32 id);
    static void Clear();
    static zk_int32 GetCount();
};
