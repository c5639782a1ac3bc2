// Stand-in for: online services — the online parameters' current block
// Until the online parameters land, the current parameter block of a published registry is row 0
// of "param:/NetworkParam.param" as the regulation holds it: the table is asked for once a
// registry is published and its first row copied once it loads. Delete when the online parameters
// keep their own blocks.
#pragma once

struct NetParamBlock;

// Once a frame: asks for the table and copies its row.
void NetFollowNetworkParamRow();
// Lets the table go and forgets the row.
void NetReleaseNetworkParamRow();
// The row's block once it has loaded, else null.
NetParamBlock* NetGetNetworkParamRowBlock();
