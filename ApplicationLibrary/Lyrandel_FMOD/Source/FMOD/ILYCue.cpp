/*
 * Keeps a cue's event name in a fixed, zero-filled buffer and one counted reference on its
 * emitter, which SetEmitter swaps and the destructor drops.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/ILYCue.h"

#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYEmitter.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKLY {

ILYCue::ILYCue() : emitter(nullptr), userValue(0), eventSystemId(-1), started(0), group(kNoGroup), positionApplied(0) { std::memset(name, 0, sizeof(name)); }

ILYCue::~ILYCue() { ZKUT::DropRef(emitter); }

ZKRF::ZKRuntimeClass* ILYCue::GetRuntimeClass() { return ZKRF::GetRuntimeClassOf<ILYCue>(); }

void ILYCue::SetName(const char* text) {
    std::memset(name, 0, sizeof(name));
    // A null text leaves the cue with an empty name, because the old one is already cleared.
    if (text == nullptr) return;
    std::strncpy(name, text, sizeof(name) - 1);
}

zk_uint32 ILYCue::GetNameLength() const { return static_cast<zk_uint32>(strnlen(name, sizeof(name))); }

void ILYCue::SetEmitter(ILYEmitter* value) { ZKUT::HoldRef(emitter, value); }

}  // namespace ZKLY
