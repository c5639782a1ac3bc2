#include "Title/Source/Network/Server/NetSvrQuery.h"

namespace NetSvrQuery {

constexpr zk_int32 kPhantomTypeOfCharacterType[20] = {0, 2, 4, 1, 3, 11, 12, 5, 5, 6, 6, 14, 15, 10, 9, 7, 13, 8, -1, -1};

zk_int32 PhantomType(zk_int32 characterType) {
    if (characterType < 0 || characterType >= 20) return kNoPhantomType;
    return kPhantomTypeOfCharacterType[characterType];
}

}  // namespace NetSvrQuery
