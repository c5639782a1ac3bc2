/*
 * Records the request when both characters exist, and itself changes neither of them.
 */
#include "Title/Source/Game/FaceGen/ChrFaceDataStandIn.h"

#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

void CopyChrFaceData(const CharacterCtrlBase* from, CharacterCtrlBase* to) {
    if (from != nullptr && to != nullptr) ChrStandInLog("ChrFaceData", "Copy");
}
