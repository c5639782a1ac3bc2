// The descriptor of one session channel: which data it carries, on which port, and the sizes its
// streams and socket are given. Plain data, copied whole.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct JTDataType {
    static constexpr zk_uint32 kNoId = 0x80000000u;
    static constexpr zk_uint32 kControlId = 0x80000001u;
    static constexpr zk_uint32 kLibraryKind = 0x1001u;

    JTDataType() : id(kNoId), kind(0), port(0), options(0), receiveSize(0), sendSize(0), thirdSize(0), reserved(0) {}
    JTDataType(zk_uint32 typeId, zk_uint32 typeKind, zk_uint16 typePort, zk_uint32 typeOptions, zk_uint32 receive,
               zk_uint32 send, zk_uint32 third)
        : id(typeId),
          kind(typeKind),
          port(typePort),
          options(typeOptions),
          receiveSize(receive),
          sendSize(send),
          thirdSize(third),
          reserved(0) {}

    bool IsValid() const { return kind != 0 && id != kNoId; }

    // The library's control channel and the one data channel the game declares.
    static JTDataType Control() { return JTDataType(kControlId, kLibraryKind, 10010, 4, 2048, 2048, 4096); }
    static JTDataType GameData() { return JTDataType(0, kLibraryKind, 102, 0x40000020u, 0x4000, 0x4000, 0x10000); }

    zk_uint32 id;
    zk_uint32 kind;
    zk_uint16 port;
    zk_uint32 options;
    zk_uint32 receiveSize;
    zk_uint32 sendSize;
    zk_uint32 thirdSize;
    zk_uint32 reserved;
};
