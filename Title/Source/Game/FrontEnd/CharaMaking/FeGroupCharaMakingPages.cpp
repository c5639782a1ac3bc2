/*
 * Plays animation 102 on the frame part when the left list opens, and 104 after the base list's
 * own close.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingPages.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"

void FeGroupCharaMakingLeftList::OnOpen() {
    FrontendEx::SceneObjProxy(m_layout, {kFramePart}).Frame.PlayAnimation(102, 0, 0.0f);
}

void FeGroupCharaMakingLeftList::OnClose() {
    FexGroupList::OnClose();
    FrontendEx::SceneObjProxy(m_layout, {kFramePart}).Frame.PlayAnimation(104, 0, 0.0f);
}
