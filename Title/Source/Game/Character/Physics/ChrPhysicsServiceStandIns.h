// Stand-in for: characters in play — physics service
// The game manager's physics service as the characters use it: a registration taken at set-up and
// handed back at finalisation. The stand-in counts the registrations out and logs
// "ChrPhysicsService.<Hook>" in the shared GameCallLog.
//
// Delete when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The game manager's physics service as the characters use it: a registration taken at set-up and
// handed back at finalisation. The stand-in counts the registrations out.
zk_uint32 AcquireChrPhysicsRegistration();

void ReleaseChrPhysicsRegistration(zk_uint32 registration);

zk_int32 GetChrPhysicsRegistrationsOut();
