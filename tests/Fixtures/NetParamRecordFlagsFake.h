// The online parameter record's area-layout flags as a test sets them, counting the questions; it
// installs itself while it lives.
#pragma once

#include "Title/Source/Game/Online/NetParamRecordFlags.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

namespace ZKTest {

class NetParamRecordFlagsFake : public NetParamRecordFlags {
public:
    NetParamRecordFlagsFake() { NetSetParamRecordFlags(this); }
    ~NetParamRecordFlagsFake() override { NetSetParamRecordFlags(nullptr); }
    bool IsOnline() const override {
        ++onlineQuestions;
        return online;
    }
    bool IsRecordFlagSet(zk_int32 flag) const override {
        ++flagQuestions;
        return flag >= 0 && flag < 2 && flags[flag];
    }

    bool online = false;
    bool flags[2] = {false, false};
    mutable zk_int32 onlineQuestions = 0;
    mutable zk_int32 flagQuestions = 0;
};

}  // namespace ZKTest
