// One regulation file difference as the server's update push hands it to the game.
#pragma once

#include "Belko/common/src/Marn2/Marn2ClientLibrary.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"

namespace Marn2ClientLib {

struct RegulationDiffData {
    RegulationDiffData();

    zk_uint32 file_id;
    zk_uint32 version;
    ZKTX::ZKString name;
    Marn2Vector<zk_uint8> data;
    ZKUT::ZKDateTime start_time;  // 2000-01-01 00:00:00.000 local until filled
    ZKUT::ZKDateTime end_time;    // 2100-01-01 00:00:00.000 local until filled
};

}  // namespace Marn2ClientLib
