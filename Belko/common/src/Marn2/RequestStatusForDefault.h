// The status of a request whose answer is not read: it completes on the response header and drops
// the body. Statuses live on the library's main allocator and go with their last reference.
#pragma once

#include "Belko/common/src/Marn2Sv/RequestStatus.h"

namespace Marn2ClientLib {

class RequestStatusForDefault : public Marn2Sv::RequestStatusEntityBase {
public:
    // One constant text per status class: the request manager's type test compares its address.
    static const char kStatusName[];

    const char* GetStatusName() const override;
    void OnResponse(const zk_uint8** data, zk_uint32* size) override;
};

}  // namespace Marn2ClientLib
