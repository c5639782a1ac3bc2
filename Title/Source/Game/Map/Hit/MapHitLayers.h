// The collision layers of a collision part's two bodies, chosen by the part's collision kind byte
// and its alternate byte. The layer numbers are the physics world's collision filter layers.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapHitLayers {
public:
    // Which body the layer is for.
    enum Role : zk_int32 {
        kLowAlone = 0,      // the low-detail body while there is no high body
        kHigh = 1,          // the high-detail body
        kLowWithHigh = 2,   // the low-detail body while the high body exists
    };
    // Kinds 1-8, 10, 20, 50, 60: 14; 11: 15; 30, 31: 16; 40: 17, for every role. Any other kind:
    // low alone 12 (13 with the alternate byte), high 9, low with high 10 (11 with the alternate
    // byte).
    static zk_int32 GetLayer(zk_int32 kind, bool alternate, Role role);
    // The kind's contact listener: 0 for kinds 1-8, 10, 20, 50, 60, 1 for 30, 2 for 40, -1 none.
    static zk_int32 GetContactListenerIndex(zk_int32 kind);
};
