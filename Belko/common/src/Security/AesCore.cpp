/*
 * Adapts the class library's AES key expansion and block routine to a schedule that carries its
 * own round count, so encryption needs no key length.
 */
#include "Belko/common/src/Security/AesCore.h"

#include "ClassLibrary/IO/Crypto/ZKRijndaelAlgorithm.h"

namespace Belko {
namespace Security {

int AesSetEncryptKey(const zk_uint8* key, zk_uint32 length, AesKeySchedule* schedule) {
    zk_uint32 keyBytes = 0;
    const zk_int32 rounds = ZKCR::AES::RoundsForKeySize(length, &keyBytes);
    if (rounds == 0 || key == nullptr || schedule == nullptr) return 1;
    ZKCR::AES::ExpandEncryptionKey(key, keyBytes, rounds, schedule->roundKeys);
    // Ten rounds give 160 and fourteen give 224, which still fits a byte; AesEncryptBlock divides
    // by 16 to get the count back.
    schedule->info[0] = static_cast<zk_uint8>(16 * rounds);
    schedule->info[1] = schedule->info[2] = schedule->info[3] = 0;
    return 0;
}

int AesEncryptBlock(const zk_uint8* input, zk_uint8* output, const AesKeySchedule* schedule) {
    if (input == nullptr || output == nullptr || schedule == nullptr) return 1;
    const zk_uint8 info = schedule->info[0];
    if (info != 160 && info != 192 && info != 224) return 1;
    ZKCR::AES::EncryptBlockWithRoundKeys(schedule->roundKeys, info / 16, input, output);
    return 0;
}

}  // namespace Security
}  // namespace Belko
