/*
 * Keeps one process-wide pointer to the installed source without owning it; a later install simply
 * replaces it.
 */
#include "SfxFramework/Source/Adapter/SfxFxModelSource.h"

namespace SfxFxModelSourceDetail {
SfxFxModelSource* g_installed = nullptr;
}

void SfxFxModelSource::Install(SfxFxModelSource* source) {
    SfxFxModelSourceDetail::g_installed = source;
}

SfxFxModelSource* SfxFxModelSource::GetInstalled() {
    return SfxFxModelSourceDetail::g_installed;
}
