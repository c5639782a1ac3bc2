// The online features' small questions about the game's own tables.
//
// Contract: any thread; O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace NetSvrQuery {
inline constexpr zk_int32 kNoPhantomType = -1;
// The phantom type the server knows for a character type (0-19); -1 for the two types it has
// none for and for any index outside the table.
zk_int32 PhantomType(zk_int32 characterType);
}  // namespace NetSvrQuery
