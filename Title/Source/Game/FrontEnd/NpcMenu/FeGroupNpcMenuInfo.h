// The cost panel beside the NPC service menus: the currency line and the material line of the
// entry under the cursor. Each line's label and value parts play the line's animation (103
// normal, 152 short) and take their texts in the line's look child (99993010 normal, 99993015
// short), so both parts always show the same look.
//
// Contract: main thread only; the scene is borrowed for the panel's life. O(1) per call.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Item/FeCostLine.h"

namespace FrontendEx {
class FexLayoutSceneProxy;
}

class FeGroupNpcMenuInfo : public FeGroupBase {
public:
    static constexpr zk_uint32 kRoot = 99992546;
    static constexpr zk_uint32 kPanel = 99992544;
    static constexpr zk_uint32 kCurrencyLabel = 99992608;
    static constexpr zk_uint32 kCurrencyValue = 99992609;
    static constexpr zk_uint32 kMaterialLabel = 99992610;
    static constexpr zk_uint32 kMaterialValue = 99992611;
    static constexpr zk_uint32 kOpenAnimation = 102;
    static constexpr zk_uint32 kCloseAnimation = 104;

    explicit FeGroupNpcMenuInfo(FrontendEx::FexLayoutSceneProxy* scene) : m_scene(scene) {}

    // The panel part plays 102 on opening and 104 on closing.
    void OnOpen() override;
    void OnClose() override;
    // The two lines the item dialog computed for the entry under the cursor.
    void SetCostLines(const FeCostLine& currency, const FeCostLine& material);
    void SetCurrencyLine(const FeCostLine& line);
    void SetMaterialLine(const FeCostLine& line);

private:
    void WriteLine(const FeCostLine& line, zk_uint32 labelPart, zk_uint32 valuePart);
    void PlayPanel(zk_uint32 animation);

    FrontendEx::FexLayoutSceneProxy* m_scene;
};
