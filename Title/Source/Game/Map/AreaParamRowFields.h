// The fields of a map's AreaParam row (the table "param:/AreaParam.param" of MapParamContainer,
// rows keyed by the decimal map id AA*1000000 + BB*10000 + CC*100 + DD) that code reads, read with
// ReadRow. The container only keeps an AreaParam table whose rows hold every field listed here
// (kRowSize).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace AreaParamRow {
// Non-zero: a floor of the map that is a plain collision part counts as flagged for the observer.
inline constexpr ParamRowField<zk_uint8> kFloorFlag{0};
// What a player entering the map takes into its state record: three words, a flag byte, two floats
// and a word.
inline constexpr ParamRowField<zk_int32> kEntryWords{4};
inline constexpr zk_int32 kEntryWordCount = 3;
inline constexpr ParamRowField<zk_uint8> kEntryFlag{16};
// Non-zero: the map turns vow displays to the map's own and chooses the map's phantom effect.
inline constexpr ParamRowField<zk_uint8> kVowDisplay{17};
// Non-zero: the material every hit on a special collision (hit kind 40) of the map has.
inline constexpr ParamRowField<zk_uint8> kSpecialHitMaterial{18};
// The follow-camera parameter id the map names.
inline constexpr ParamRowField<zk_int32> kFollowCameraParamId{20};
inline constexpr ParamRowField<zk_float32> kEntryValue28{28};
inline constexpr ParamRowField<zk_float32> kEntryValue32{32};
inline constexpr ParamRowField<zk_int32> kEntryWord36{36};
// Every row must hold this many bytes.
inline constexpr zk_size_t kRowSize = kEntryWord36.End();
}  // namespace AreaParamRow
