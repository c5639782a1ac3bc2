// The shop's icon help: the in-game icon help over the shop's page, which gives the shop its input
// back when it closes (the shop suspends its own input while the help shows).
//
// Contract: main thread only; as FeGroupInGameIconHelp.
#pragma once

#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameIconHelp.h"

class FeGroupNpcMenuShopIconHelp : public FeGroupInGameIconHelp {
public:
    using FeGroupInGameIconHelp::FeGroupInGameIconHelp;

    // The parent's input-suspend request cleared, then the icon help's own closing.
    void OnClose() override;
};
