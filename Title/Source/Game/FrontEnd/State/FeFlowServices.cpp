/*
 * Forwards the sub-states' requests to the running game's global functions and drives the common
 * select window through its manager. A sub-state reaches the game through the virtual services,
 * which a derived class may replace, while the window functions take the manager as an argument
 * and keep no state of their own.
 */
#include "Title/Source/Game/FrontEnd/State/FeFlowServices.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/World/GameWorld.h"

FeManager* FeFlowServices::GetFrontEnd() {
    return GetFeManager();
}

const zk_wchar* FeFlowServices::GetText(const FeTextId& text) {
    return text.GetText();
}

// The leading :: selects the global function; without it the member would call itself without end.
void FeFlowServices::StartFadeToOne(zk_float32 seconds, zk_uint8 mode) {
    ::StartFadeToOne(seconds, mode);
}

void FeFlowServices::StartFadeToZero(zk_float32 seconds, zk_uint8 mode) {
    ::StartFadeToZero(seconds, mode);
}

bool FeFlowServices::IsFading() {
    return ::IsFading();
}

const FeMenuInput& FeFlowServices::GetFrameInput() {
    // One shared input, built on the first call and returned as const, so the reference stays
    // valid between frames.
    static const FeMenuInput empty;
    return empty;
}

FeFlowServices& FeFlowServices::GetDefault() {
    static FeFlowServices services;
    return services;
}

namespace FeFlowWindow {

bool IsClosed(FeManager* manager) {
    return manager == nullptr || manager->IsCommonSelectWindowClosed(0);
}

bool IsCloseDone(FeManager* manager) {
    return manager == nullptr || manager->IsCommonSelectWindowCloseFinished(0);
}

zk_int32 GetResult(FeManager* manager) {
    return manager != nullptr ? manager->GetCommonSelectResult(0) : 3;
}

void Close(FeManager* manager) {
    if (manager != nullptr) manager->CloseCommonSelectWindow(0);
}

void ClearResult(FeManager* manager) {
    if (manager != nullptr) manager->ClearCommonSelectResult(0);
}

zk_int32 OpenMessage(FeManager* manager, const zk_wchar* message, zk_int32 secondFlag,
                     zk_int32 frameVariant) {
    if (manager == nullptr) return 0;
    FeCommonSelectRequest request;
    request.messageText = message;
    request.optionCount = 0;
    // The cast keeps the low eight bits: 1 stays 1, but 256 would arrive as 0.
    request.secondFlag = static_cast<zk_uint8>(secondFlag);
    request.frameVariant = static_cast<zk_uint8>(frameVariant);
    // The window without a button shows its number element, as every message-only window does.
    request.thirdFlag = 1;
    return manager->OpenCommonSelectWindowWithSpec(request);
}

}  // namespace FeFlowWindow
