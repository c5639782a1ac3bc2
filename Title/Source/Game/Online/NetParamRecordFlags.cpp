/*
 * Answers the two record flags and the online state from the network managers, unless a caller has
 * installed another source, which then takes the queries instead.
 */
#include "Title/Source/Game/Online/NetParamRecordFlags.h"

#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetParamContainer.h"

namespace NetParamRecordFlagsDetail {

class GameFlags : public NetParamRecordFlags {
public:
    bool IsOnline() const override { return NetIsOnlineSetUp(); }
    bool IsRecordFlagSet(zk_int32 flag) const override {
        // This test has to come first: the index below sends 0 to byte 0 and anything else to byte
        // 2, so flag 5 would read byte 2.
        if (flag != 0 && flag != 1) return false;
        const NetParamContainer* params = NetGetParamContainer();
        return params != nullptr && params->GetParamRecord().bytes[flag == 0 ? 0 : 2] != 0;
    }
};

const GameFlags g_game;
const NetParamRecordFlags* g_installed = nullptr;

}  // namespace NetParamRecordFlagsDetail

void NetSetParamRecordFlags(const NetParamRecordFlags* flags) { NetParamRecordFlagsDetail::g_installed = flags; }

const NetParamRecordFlags* NetGetParamRecordFlags() {
    using namespace NetParamRecordFlagsDetail;
    return g_installed != nullptr ? g_installed : &g_game;
}
