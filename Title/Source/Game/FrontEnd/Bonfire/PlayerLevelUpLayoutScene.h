// The level-up page's scene: layout 1 of the bonfire's layout binder, made when first asked for,
// with the two header text parts the page and its icon help write.
//
// Contract: main thread only; the binder is borrowed and outlives the scene. O(1) per call.
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class PlayerLevelUpLayoutScene : public FrontendEx::FexDynamicLayoutScene {
public:
    static constexpr zk_uint32 kLayoutNumber = 1;

    explicit PlayerLevelUpLayoutScene(FrontendEx::FexLayoutResourceProxy* bonfireBinder)
        : FrontendEx::FexDynamicLayoutScene(bonfireBinder, kLayoutNumber) {}

    // Header text part 0 or 1 (the text child of 99992720 or 99992715 under 99992700, 99992710).
    static FrontendEx::ComponentPath GetHeaderPath(zk_int32 n);
    // Both header texts; nothing while the scene cannot be made.
    void SetHeaderTexts(const FeTextId (&texts)[2]);
};
