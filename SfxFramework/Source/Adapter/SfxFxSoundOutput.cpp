/*
 * Keeps one process-wide pointer to the sound output; Install replaces it without deleting the
 * previous one.
 */
#include "SfxFramework/Source/Adapter/SfxFxSoundOutput.h"

namespace SfxFxSoundOutputDetail {
SfxFxSoundOutput* g_installed = nullptr;
}

void SfxFxSoundOutput::Install(SfxFxSoundOutput* output) { SfxFxSoundOutputDetail::g_installed = output; }

SfxFxSoundOutput* SfxFxSoundOutput::GetInstalled() { return SfxFxSoundOutputDetail::g_installed; }
