// The reading of the game server's text push (905) and of the answers to the round-trip
// measurements (909 to 911).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Marn2ClientLib {

// Takes the server's text messages: the text (narrow, as sent), its date and time (all zero when
// the server's date is no calendar date), its language code and the number that comes with it.
class ManagementTextMessageReceiver {
public:
    virtual ~ManagementTextMessageReceiver() {}
    virtual void OnManagementTextMessage(const char* text, const ZKUT::ZKDateTime& dateTime, zk_uint32 language,
                                         zk_uint32 value5) = 0;
};

enum class ManagementTextPushResult { Delivered, NoReceiver, Unparsable };

// Parses the whole push body, calls the receiver (the caller holds the client's lock) and logs the
// message's arrival. An unparsable body is logged and dropped.
ManagementTextPushResult ReadManagementTextPush(const void* body, int size, ZKKR::ZKAllocator* allocator,
                                                ManagementTextMessageReceiver* receiver);

// The client's local time in milliseconds: the local time as a file time divided by 10,000.
zk_uint64 LocalTimeMilliseconds();

// The measured time of an answer to 909 (ping), 910 (upload) or 911 (download): now minus the
// stamp the answer returns, as a 32-bit difference; the stamp is not checked against the one
// sent. False when the body does not parse or the id is none of the three.
bool ReadMeasurementAnswer(zk_uint32 messageId, const void* body, int size, zk_uint64 nowMilliseconds,
                           ZKKR::ZKAllocator* allocator, zk_int32& elapsedMilliseconds);

}  // namespace Marn2ClientLib
