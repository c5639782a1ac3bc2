/*
 * Builds the component paths of the level-up page's two header texts and writes both through them,
 * once the scene is there.
 */
#include "Title/Source/Game/FrontEnd/Bonfire/PlayerLevelUpLayoutScene.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"

FrontendEx::ComponentPath PlayerLevelUpLayoutScene::GetHeaderPath(zk_int32 n) {
    // Only the lowest bit of n counts, so 2 gives part 0's path again.
    return FrontendEx::ComponentPath{99992700, 99992710, (n & 1) == 0 ? 99992720u : 99992715u,
                                     FrontendEx::SceneObjProxy::kCaptionId};
}

void PlayerLevelUpLayoutScene::SetHeaderTexts(const FeTextId (&texts)[2]) {
    if (GetScene() == nullptr) return;
    for (zk_int32 n = 0; n < 2; ++n) FrontendEx::SceneObjProxy(this, GetHeaderPath(n)).Text.SetTextId(texts[n]);
}
