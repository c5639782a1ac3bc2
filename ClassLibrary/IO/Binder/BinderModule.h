// The binder devices' module: start-up registration.
#pragma once

namespace ZKIOD {

// Installs the creation of the binder image providers in the file-device manager
// (ZKIOD::SetBinderImageProviderHooks), so a manager built afterwards asks the BND3 provider, then
// the BND4 provider, to mount image files. Call it on the start-up thread before the manager's
// first use. A second call does nothing new.
void RegisterBinderModule();

}  // namespace ZKIOD
