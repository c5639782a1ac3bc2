// One announcement of the operators as the client hands it to the game.
#pragma once

#include "Belko/common/src/Marn2/Marn2ClientLibrary.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"

namespace Marn2ClientLib {

struct AnnounceMessage {
    AnnounceMessage();

    ZKTX::ZKString first_text;
    ZKTX::ZKString second_text;
    ZKUT::ZKDateTime date;  // 2000-01-01 00:00:00.000 local until filled
};

}  // namespace Marn2ClientLib
