// The online client's AES names over the system's one AES block function: the encryption key
// schedule in the form the CWC routines keep in their context, and one-block encryption. Only the
// forward cipher exists; CWC needs no inverse. A block costs the table rounds (10, 12 or 14).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Belko {
namespace Security {

// Room for 60 round-key words, then an information word whose first byte is 16 times the number
// of rounds: 160, 192 or 224 once keyed, 0 while nothing is expanded.
struct AesKeySchedule {
    zk_uint32 roundKeys[60];
    zk_uint8 info[4];
};

// 0 when the schedule was built; 1 for a length other than 16, 24, 32 (bytes) or 128, 192, 256
// (bits), or a missing key or schedule (the schedule is then left as it was).
int AesSetEncryptKey(const zk_uint8* key, zk_uint32 length, AesKeySchedule* schedule);

// Enciphers one 16-byte block (input and output may be the same); 0 on success, 1 when the
// schedule's round count byte is none of 160, 192, 224 or a pointer is missing.
int AesEncryptBlock(const zk_uint8* input, zk_uint8* output, const AesKeySchedule* schedule);

}  // namespace Security
}  // namespace Belko
