/*
 * Registers the newest face generation manager in one global pointer, answers limit queries from a
 * constant table, and only logs a face copy between two non-null characters.
 */
#include "Title/Source/Game/FaceGen/FaceGenStandIn.h"

#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

namespace FaceGenStandInDetail {
FaceGenManager* g_instance = nullptr;
constexpr zk_int8 kCoefficientLimits[FaceGenManager::kCoefficientLimitCount] = {-50, 50, 0, 0, -125, 125};
}  // namespace FaceGenStandInDetail

FaceGenManager::FaceGenManager(ZKKR::ZKAllocator* faceGenHeap) : GameStandIn("FaceGenManager") {
    (void)faceGenHeap;
    FaceGenStandInDetail::g_instance = this;
}

FaceGenManager::~FaceGenManager() {
    // The comparison matters when managers overlap: destroying an older one must leave a newer
    // registration in place.
    if (FaceGenStandInDetail::g_instance == this) FaceGenStandInDetail::g_instance = nullptr;
}

FaceGenManager* FaceGenManager::GetInstance() { return FaceGenStandInDetail::g_instance; }

zk_int8 FaceGenManager::GetCoefficientLimit(zk_uint32 index) const {
    // Out-of-range indices yield 0, which entries 2 and 3 also hold, so 0 alone doesn't signal a
    // bad index.
    return index < kCoefficientLimitCount ? FaceGenStandInDetail::kCoefficientLimits[index] : 0;
}

void CopyChrFaceData(const CharacterCtrlBase* from, CharacterCtrlBase* to) {
    if (from != nullptr && to != nullptr) ChrStandInLog("ChrFaceData", "Copy");
}
