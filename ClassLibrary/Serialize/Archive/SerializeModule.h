// Start-up registration of the serialisation framework (see ZKStartupRegistration.h for the order).
#pragma once

namespace ZKSZ {

// Enters the two archive classes into the registry by type, unnamed, so that a reflected
// "_Serialize"(ZKIArchive&, version) accepts a loading archive passed as an untyped argument.
// Runs once; after ZKRF::RegisterReflectionModule and before any class that serialises.
void RegisterSerializeModule();

}  // namespace ZKSZ
