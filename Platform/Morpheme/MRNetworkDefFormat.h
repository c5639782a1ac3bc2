// Our network definition format (bundle asset type 10). Little-endian; every count is followed
// by its fixed-size records; names are offsets into the string table (0xFFFFFFFF: unnamed).
//
//   header      "MNDF", u32 version (1)
//   strings     u32 size, then size bytes of zero-terminated names, then zero padding to 4
//   rigs        u32 count; per rig: u32 bone count; per bone (36 bytes): u32 name, i32 parent
//               (-1, or a lower bone index), f32 position x y z, f32 rotation x y z w
//   nodes       u32 count (1 to 0xFFFF; node 0 is the state machine); per node (52 bytes):
//               u8 type, u8 loop, u16 definition flags, u16 parent, u16 0, u32 name,
//               f32 default[4], i32 default integer, u16 first event track, u16 event track count,
//               u16 blend child 0, u16 blend child 1, u16 blend weight parameter, u16 0,
//               f32 weight min, f32 weight max (a blend's children are animation sources or
//               blends, nested at most MaxBlendDepth blends deep)
//   messages    u32 count; per message: u32 name, u32 id
//   states      u32 count (at least 1), u16 default state, u16 0; per state: u16 node, u16 0
//   transitions u32 count; per transition (24 bytes): u16 from (0xFFFF any), u16 to, u8 kind,
//               3 bytes 0, u32 message id, u16 parameter node, u16 0, f32 threshold, f32 duration
//   tracks      u32 count; per track (20 bytes): u8 kind, 3 bytes 0, u32 user data,
//               u32 runtime id, u32 first event, u32 event count
//   events      u32 count; per event (12 bytes): f32 start, f32 duration, u32 user data
//               (a node names at most MaxNodeEvents tracks, and its tracks hold at most
//               MaxNodeEvents events in all: tracks and events may be shared, and every update
//               walks each playing node's events once per loop it played)
//   sets        u32 set count (1 to 0xFFFF), u32 source count, source count x u16 node (every
//               animation-source node once, ascending), zero padding to 4; per set: u32 rig index,
//               source count x u32 animation index
#pragma once

#include <cstdint>

namespace MR {
namespace NetworkDefFormat {

inline constexpr uint32_t Magic = 0x46444E4Du;  // "MNDF"
inline constexpr uint32_t Version = 1;
inline constexpr uint32_t NoName = 0xFFFFFFFFu;
inline constexpr uint32_t BoneRecordSize = 36;
inline constexpr uint32_t NodeRecordSize = 52;
inline constexpr uint32_t MessageRecordSize = 8;
inline constexpr uint32_t StateRecordSize = 4;
inline constexpr uint32_t TransitionRecordSize = 24;
inline constexpr uint32_t TrackRecordSize = 20;
inline constexpr uint32_t EventRecordSize = 12;
inline constexpr uint32_t MaxNodeEvents = 4096;
inline constexpr uint32_t MaxBlendDepth = 4;

}  // namespace NetworkDefFormat
}  // namespace MR
