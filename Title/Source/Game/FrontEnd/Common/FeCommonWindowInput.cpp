/*
 * Gathers one frame's pad, pointer, phase and title readings into a plain value, and finds, moves
 * and hit-tests layout elements. The Frame that Read returns is what PointerOn tests against, and
 * an element from FindPath can go straight to MoveTo or PointerOn, since both accept null. Nothing
 * is kept between calls.
 */
#include "Title/Source/Game/FrontEnd/Common/FeCommonWindowInput.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FePointerState.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace FeCommonWindowInput {

FeManager* ManagerOr(FeManager* manager) { return manager != nullptr ? manager : GetFeManager(); }

Frame Read(FeManager* manager) {
    Frame frame;
    FeManager* fe = ManagerOr(manager);
    if (fe == nullptr) return frame;
    // Without a pad state only pressed and held stay zero; the pointer, phase and title fields are
    // still filled in below.
    if (const AppPadState* pad = fe->GetCurrentInputState()) {
        frame.pressed = pad->pressed;
        frame.held = pad->buttons;
    }
    const FePointerState* pointer = fe->GetPointerState();
    // The bit is masked, not shifted, so a press reads as 0x2000 rather than 1: test these fields
    // against zero.
    frame.pointerPressed = pointer->GetPressedWord() & kPointerPressed;
    frame.pointerMoved = pointer->GetRepeatWord() & kPointerMoved;
    frame.pointerX = pointer->GetPositionWords()[0];
    frame.pointerY = pointer->GetPositionWords()[1];
    if (FeManagerHost* host = fe->GetHost()) frame.phase = host->GetPhase();
    frame.titleActive = fe->IsTitleActive();
    return frame;
}

FeComponentBase* FindPath(const FeSceneBase& scene, const zk_uint32* path, zk_uint32 length) {
    const FeLayoutSceneLinked* layout = scene.GetLayoutScene();
    if (layout == nullptr || path == nullptr || length == 0 || length > 10) return nullptr;
    return layout->FindComponentByPath(path, length);
}

FeComponentBase* FindPath(const FeSceneBase& scene, std::initializer_list<zk_uint32> path) {
    return FindPath(scene, path.begin(), static_cast<zk_uint32>(path.size()));
}

void MoveTo(FeComponentBase* element, zk_float32 x, zk_float32 y) {
    if (element == nullptr) return;
    // Built from identity, so the matrix carries no rotation or scale and its z offset is 0.
    FeMatrix34 translation = FeMatrix34::Identity();
    translation.m[0][3] = x;
    translation.m[1][3] = y;
    element->SetLocalMatrix(translation, true);
}

bool PointerOn(const FeComponentBase* element, const Frame& frame) {
    return element != nullptr && element->HitTest(frame.pointerX, frame.pointerY);
}

}  // namespace FeCommonWindowInput
