/*
 * Draws a progress value as a gauge, a whole number and a percent sign on each update, all found
 * relative to one base path. The value is only read here; whoever owns the scene writes it.
 */
#include "Title/Source/Game/FrontEnd/Title/FeSceneProgressBar.h"

#include <string>

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"

FeSceneProgressBar::FeSceneProgressBar(zk_uint32 basePart) {
    // Part 0 leaves the path empty, which Update takes as the layout's root.
    if (basePart != 0) m_basePath = FrontendEx::ComponentPath{basePart};
}

zk_int32 FeSceneProgressBar::Percentage(zk_float32 value) {
    // Written as a negated comparison so that NaN also gives 0. A value of 0.999 shows 99, and 100
    // appears only from 1.0 on.
    if (!(value > 0.0f)) return 0;
    const zk_int32 whole = value >= 1.0f ? 100 : static_cast<zk_int32>(value * 100.0f);
    return whole < 0 ? 0 : whole > 100 ? 100 : whole;
}

void FeSceneProgressBar::Update(zk_float32 dt) {
    (void)dt;
    if (GetLayoutScene() == nullptr) return;
    // A NaN counts as no progress.
    const zk_float32 clamped = progress > 1.0f ? 1.0f : progress > 0.0f ? progress : 0.0f;
    using FrontendEx::ComponentPath;
    using FrontendEx::SceneObjProxy;
    const bool hasBase = !m_basePath.IsEmpty();
    const ComponentPath base = hasBase ? m_basePath : ComponentPath::Self();
    SceneObjProxy gauge(this, base);
    // The frame ratio runs against the progress: 0.25 done sets 0.75.
    gauge.Frame.SetRatio(1.0f - clamped);
    const std::u16string number = [&] {
        std::u16string text;
        for (char c : std::to_string(Percentage(clamped))) text.push_back(static_cast<char16_t>(c));
        return text;
    }();
    SceneObjProxy(this, ComponentPath::Concat(base, ComponentPath{kNumberId, kTextId})).Text.SetText(number.c_str());
    SceneObjProxy(this, ComponentPath::Concat(base, ComponentPath{kSignId, kTextId})).Text.SetText(u"\uFF05");
}

void FeSceneProgressBar::Close() {
    FexScene::Close();
    PlayAnimation(kLabelClose, 0);
}
