/*
 * Hands out the installed source of collide facts, or a shared default that gives the same state
 * for every character.
 */
#include "Title/Source/Game/Character/Core/ChrMapObjCollideStandIn.h"

ChrMapObjCollideSource::~ChrMapObjCollideSource() = default;

ChrMapObjCollideState ChrMapObjCollideSource::Read(const CharacterCtrl* character) const {
    (void)character;
    return ChrMapObjCollideState();
}

namespace ChrMapObjCollideStandIn {
// Borrowed, not owned: an installed source has to stay alive until another one or null replaces
// it.
const ChrMapObjCollideSource* g_source = nullptr;
}

void SetChrMapObjCollideSource(const ChrMapObjCollideSource* source) { ChrMapObjCollideStandIn::g_source = source; }

const ChrMapObjCollideSource& GetChrMapObjCollideSource() {
    static const ChrMapObjCollideSource fallback;
    return ChrMapObjCollideStandIn::g_source != nullptr ? *ChrMapObjCollideStandIn::g_source : fallback;
}
