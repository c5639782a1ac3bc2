/*
 * Completes the status once ConsumeHeader accepts the response; when it returns false, OnResponse
 * leaves without calling Finish.
 */
#include "Belko/common/src/Marn2/RequestStatusForDefault.h"

namespace Marn2ClientLib {

const char RequestStatusForDefault::kStatusName[] = "RequestStatusForDefault";

const char* RequestStatusForDefault::GetStatusName() const {
    return kStatusName;
}

void RequestStatusForDefault::OnResponse(const zk_uint8** data, zk_uint32* size) {
    if (!ConsumeHeader(data, size)) return;
    Finish();
}

}  // namespace Marn2ClientLib
