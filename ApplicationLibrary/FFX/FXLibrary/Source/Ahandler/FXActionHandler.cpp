/*
 * Keeps the process-wide pointer to the current preprocessor and supplies the base class's neutral
 * answers. The pointer and the release routine for prepared data change together, because records
 * have to go back the way they were made; a switch therefore goes through
 * SetActionHandlerPreprocessor.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionHandler.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandlerPreprocessor.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"

namespace FFX {

namespace FXActionHandlerDetail {
FXBasicActionHandlerPreprocessor basicPreprocessor;
FXActionHandlerPreprocessor* currentPreprocessor = &basicPreprocessor;

// The prepared records of the current preprocessor go back the way it made them.
void InstallRelease(FXActionHandlerPreprocessor* preprocessor) {
    // A null preprocessor, like one not derived from the basic class, fails the cast and installs
    // a null release routine.
    const bool basic = dynamic_cast<FXBasicActionHandlerPreprocessor*>(preprocessor) != nullptr;
    SetPreparedDataRelease(basic ? &FXBasicActionHandlerPreprocessor::ReleaseRecord : nullptr);
}
// The starting pointer is set without the setter, so this initializer installs its release
// routine. It must stay below basicPreprocessor, which the cast needs constructed.
const bool basicReleaseInstalled = (InstallRelease(currentPreprocessor), true);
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
    FXActionHandlerDetail::InstallRelease(preprocessor);
}

}  // namespace FFX
