#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionHandler.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandlerPreprocessor.h"

namespace FFX {

namespace FXActionHandlerDetail {
FXBasicActionHandlerPreprocessor basicPreprocessor;
FXActionHandlerPreprocessor* currentPreprocessor = &basicPreprocessor;
}  // namespace FXActionHandlerDetail

void* FXActionHandlerPreprocessor::CreateActionData(FXEnvironmentAllocator*, zk_uint32, FXParamList*) {
    return nullptr;
}
void* FXActionHandlerPreprocessor::CreateEffectData(FXEnvironmentAllocator*, zk_uint32, FXParamList*) {
    return nullptr;
}
bool FXActionHandlerPreprocessor::IsEntityAction(zk_uint32) { return true; }
bool FXActionHandlerPreprocessor::IsSpawnAction(zk_uint32) { return true; }
void FXActionHandlerPreprocessor::QueryEffectType(FXEffectInstance*, bool* handled, bool* result) {
    if (handled != nullptr) *handled = false;
    if (result != nullptr) *result = true;
}

FXActionHandlerPreprocessor* GetActionHandlerPreprocessor() { return FXActionHandlerDetail::currentPreprocessor; }
void SetActionHandlerPreprocessor(FXActionHandlerPreprocessor* preprocessor) {
    FXActionHandlerDetail::currentPreprocessor = preprocessor;
}

}  // namespace FFX
