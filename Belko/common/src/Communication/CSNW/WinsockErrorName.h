// Names of Winsock error codes for the online client's log lines.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace CSNWD {

// The Winsock constant's name as wide text, or "<unknown>" for a code the client does not name.
const zk_wchar* GetWinsockErrorName(zk_int32 code);

}  // namespace CSNWD
