/*
 * Connects the three cluster appearance classes to the effect library by registering each kind
 * number with its reader, creator and resource callback. The single-kind functions make one
 * registration each and return the library's answer, and RegisterSfxClusterAppearances runs them
 * in sequence. No state is kept here beyond the constant table of kinds.
 */
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearances.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceBillboard.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceMultiTextureBillboard.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearancePointSprite.h"

namespace SfxFxClusterAppearancesDetail {

// The registrations take their numbers from the kKind constants of the parameter blocks, not from
// this table, so a new or changed kind has to be entered in both.
constexpr zk_int32 kKinds[kSfxFxClusterAppearanceKindCount] = {15000, 15001, 15002};

}  // namespace SfxFxClusterAppearancesDetail

const zk_int32* SfxFxClusterAppearanceKinds() {
    return SfxFxClusterAppearancesDetail::kKinds;
}

bool SfxFxRegisterBillboardClusterAppearance() {
    return FFX::FXRegisterClusterAppearance(BillboardParamBlock::kKind,
                                            &SfxFxClusterAppearance_Billboard::ReadParams,
                                            &SfxFxClusterAppearance_Billboard::Create,
                                            &SfxFxClusterAppearance_Billboard::SetUpResources, nullptr);
}

bool SfxFxRegisterMultiTextureBillboardClusterAppearance() {
    return FFX::FXRegisterClusterAppearance(MultiTextureBillboardParamBlock::kKind,
                                            &SfxFxClusterAppearance_MultiTextureBillboard::ReadParams,
                                            &SfxFxClusterAppearance_MultiTextureBillboard::Create,
                                            &SfxFxClusterAppearance_MultiTextureBillboard::SetUpResources, nullptr);
}

bool SfxFxRegisterPointSpriteClusterAppearance() {
    return FFX::FXRegisterClusterAppearance(PointSpriteParamBlock::kKind, &SfxFxClusterAppearance_PointSprite::ReadParams,
                                            &SfxFxClusterAppearance_PointSprite::Create,
                                            &SfxFxClusterAppearance_PointSprite::SetUpResources, nullptr);
}

// The results are dropped, so a caller that needs to know about a refusal has to use the
// single-kind functions.
void RegisterSfxClusterAppearances() {
    // A refused kind keeps the entry that took it first; the next kinds still register.
    SfxFxRegisterBillboardClusterAppearance();
    SfxFxRegisterMultiTextureBillboardClusterAppearance();
    SfxFxRegisterPointSpriteClusterAppearance();
}
