// A progress display of the title (layout scenes 12 and 13): a gauge and a percentage that show
// the progress value the title flow writes, on the scene's next update. Bar 1 drives its layout's
// root; bar 2 the object at its base part.
//
// Contract: main thread only; O(1) per update. Without a layout nothing is shown.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeSceneProgressBar : public FrontendEx::FexScene {
public:
    static constexpr zk_uint32 kNumberId = 17010014;
    static constexpr zk_uint32 kSignId = 17010015;
    static constexpr zk_uint32 kTextId = 99990002;
    static constexpr zk_uint32 kLabelClose = 101;

    // basePart 0: the layout's root is the gauge.
    explicit FeSceneProgressBar(zk_uint32 basePart = 0);

    void Update(zk_float32 dt) override;
    // Plays label 101 after the base close.
    void Close() override;

    // Clamped to [0, 1] on use.
    zk_float32 progress = 0.0f;
    const FrontendEx::ComponentPath& GetBasePath() const { return m_basePath; }

    // The whole percentage a progress shows: truncated, clamped to 0-100.
    static zk_int32 Percentage(zk_float32 progress);

private:
    FrontendEx::ComponentPath m_basePath;
};
