// What the application gives the session library to receive the voice of the chat members.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKJT {

class JTExternalVoiceListener {
public:
    virtual ~JTExternalVoiceListener() {}
    // Decoded sound of the member at memberIndex of the active chat. Called on "Tessaline Main"
    // with the voice chat's lock held: the listener must not call back into the voice chat. The
    // result is not looked at.
    virtual zk_int32 OnVoice(zk_int32 memberIndex, const void* data, zk_uint32 size) = 0;
};

}  // namespace ZKJT
