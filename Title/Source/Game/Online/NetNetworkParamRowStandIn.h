// Stand-in for: online services — the online parameters' current block and area rows
// Until the online parameters land, the current parameter block of a published registry is row 0
// of "param:/NetworkParam.param" as the regulation holds it: the table is asked for once a
// registry is published and its first row copied once it loads. The area rows of
// "param:/NetworkAreaParam.param" are the registry's parameter container's when it has one, else
// this table's, asked for at the same time. Delete when the online parameters keep their own
// blocks and the registry always holds its container.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct NetParamBlock;

// Once a frame: asks for the table and copies its row.
void NetFollowNetworkParamRow();
// Lets the table go and forgets the row.
void NetReleaseNetworkParamRow();
// The row's block once it has loaded, else null.
NetParamBlock* NetGetNetworkParamRowBlock();
// The flag byte (byte 24) of a map's area row, the default row (id 0) for a map without one;
// false while there is no such row.
bool NetGetNetworkAreaFlags(zk_uint32 mapId, zk_uint8& flags);
// The map ids of the area rows (the default row left out), in table order.
void NetListNetworkAreaMaps(std::vector<zk_uint32>& out);
