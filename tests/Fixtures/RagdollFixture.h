// Ragdoll packfiles for tests and benchmarks.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {
// Three bones in a vertical chain (bodies at y 1, 2 and 3, like the reference pose of a chain
// skeleton), ragdoll constraints 0-1 and 1-2, and mappers both ways to a four-bone animation
// skeleton pairing bones 0-2. leafMotion: the kit motion type of bone 2's body in the data.
// mappedRagdollBones: when not 3, the animation-to-ragdoll mapper targets a chain skeleton of that
// many bones instead of the ragdoll's own (a malformed file).
std::vector<zk_uint8> MakeThreeBoneRagdollPackfile(zk_uint32 leafMotion = 1, zk_uint32 mappedRagdollBones = 3);
}  // namespace ZKTest
