// Stand-in for: particle type registries
// The start-up registrations of the particle type registries and the particle library's emitters
// and movements: each start-up counts a registration round and answers success; each shutdown
// counts a finalisation. Delete when the particle type registries land.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

// Registers the built-in creators on the instance heap; true when every registration succeeded.
bool FXRegisterStartupCreators(ZKKR::ZKAllocator* instanceHeap);
void FXFinalizeStartupCreators();
// Registration rounds and finalisations so far.
zk_int32 FXGetStartupCreatorRounds();
zk_int32 FXGetStartupCreatorFinalizations();

}  // namespace FFX
