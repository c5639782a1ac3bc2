/*
 * Decodes the raw data of prefab action items into calls on a StateActActionMaker, which stores
 * them as records. Action turns an operation number into a category; AppendItem filters it, starts
 * the action through Begin and hands the data to the decoder for that category. Effects, bullets
 * and animations name a source: 1 takes the values from the item itself, 2 from the object's rows
 * passed to the constructor. Item words and record words use different bit layouts, so flags are
 * unpacked here and packed again by the StateActRecords helpers. False means that no record was
 * added.
 */
#include "Title/Source/Game/StateAct/PrefabStateActActionMaker.h"

#include <cmath>
#include <cstdio>

#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Title/Source/Game/Map/Object/MapObjectParamQueries.h"
#include "Title/Source/Game/StateAct/StateActAction.h"
#include "Title/Source/Game/World/AppLog.h"

namespace PrefabStateActActionMakerImp {

// A long reason is cut to fit the buffer, since snprintf stops at its size.
void LogSkipped(zk_uint32 category, const char* why) {
    char line[160];
    std::snprintf(line, sizeof(line), "PrefabStateActActionMaker: action item %u skipped: %s", category, why);
    AppLog::Line(line);
}

zk_int32 ReadI32(const PrefabLib::PfPrefabData& data, zk_uint32 at) { return static_cast<zk_int32>(data.ReadU32(at)); }

// Low byte first, whatever the byte order of the platform: bytes 0x34 0x12 give 0x1234.
zk_uint16 ReadU16(const PrefabLib::PfPrefabData& data, zk_uint32 at) {
    return static_cast<zk_uint16>(data.ReadU8(at) | (data.ReadU8(at + 1) << 8));
}

// Fields of a parameter row, bounded by its size (0 past the end).
ZKUT::ZKSpanReader RowAt(const zk_uint8* row, zk_size_t size, zk_size_t at) {
    ZKUT::ZKSpanReader reader(row, size);
    reader.Seek(at);
    return reader;
}
zk_int32 RowI32(const zk_uint8* row, zk_size_t size, zk_size_t at) { return RowAt(row, size, at).ReadI32LE(); }
zk_uint16 RowU16(const zk_uint8* row, zk_size_t size, zk_size_t at) { return RowAt(row, size, at).ReadU16LE(); }
zk_uint8 RowU8(const zk_uint8* row, zk_size_t size, zk_size_t at) { return RowAt(row, size, at).ReadU8(); }

// A coordinate as 1/32-unit offset, held to the 16-bit range (NaN gives 0).
zk_int16 ToOffset(zk_float32 value) {
    const zk_float32 scaled = value * 32.0f;
    // Only NaN differs from itself. It has to go first: both range tests below are false for NaN,
    // and it would reach lround, which has no defined result for it.
    if (!(scaled == scaled)) return 0;
    // The limits are tested before the cast, which could not hold the value: 1.5 gives 48, but
    // 2000 scales to 64000 and is held at 32767.
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return static_cast<zk_int16>(std::lround(scaled));
}

// An angle in radians as value / 32767 * pi, taken into -pi..pi first (NaN gives 0).
zk_int16 ToAngle(zk_float32 radians) {
    constexpr zk_float32 kPi = 3.14159265358979f;
    // Infinities give 0 too, as remainder has no usable result for them.
    if (!std::isfinite(radians)) return 0;
    // The remainder is taken to the nearest whole turn, so the result keeps the shorter way round:
    // 3/2 pi becomes -1/2 pi and ends near -16384.
    const zk_float32 wrapped = std::remainder(radians, 2.0f * kPi);
    const long value = std::lround(wrapped / kPi * 32767.0f);
    // The limits are symmetric, so -32768 is never stored and Location::AngleRadians stays within
    // half a turn either way.
    return static_cast<zk_int16>(value > 32767 ? 32767 : (value < -32767 ? -32767 : value));
}

// The GD row fields items read.
constexpr zk_size_t kGdAnimationId = 0;
constexpr zk_size_t kGdLowestFrame = 4;
constexpr zk_size_t kGdHighestFrame = 6;
constexpr zk_size_t kGdLoop = 8;
constexpr zk_size_t kGdDefaultEffectDummyPolygon = 40;
constexpr zk_size_t kGdDefaultEffectTargetKind = 50;
constexpr zk_size_t kGdDefaultEffectThirdValue = 57;
// The rows an effect of source 2 reads must hold the six effect sets (through byte 63).
constexpr zk_size_t kGdEffectRowBytes = 64;
// The loop byte at offset 8 is the last field read for an animation, hence 9 bytes.
constexpr zk_size_t kGdAnimationRowBytes = 9;
// The instance row's two bullet words.
constexpr zk_size_t kInstanceBulletSecond = 4;
// The first bullet word lies behind the second, so a row that reaches the end of this one (12
// bytes) holds both.
constexpr zk_size_t kInstanceBulletFirst = 8;

}  // namespace PrefabStateActActionMakerImp

// Copying the rows copies pointers, not bytes: the row memory must stay valid while items are
// appended.
PrefabStateActActionMaker::PrefabStateActActionMaker(StateActActionMaker* maker, const PrefabStateActObjectRows& rows)
    : m_maker(maker), m_rows(rows) {}

zk_int32 PrefabStateActActionMaker::Action(zk_int32 operation, zk_int32 zero, const void* item, zk_uint32 eventId,
                                           const void* arguments) {
    (void)zero;
    (void)eventId;
    (void)arguments;
    // Operation 8 becomes 5008, an animation; operation 2 becomes 5001, which AppendItem refuses,
    // so the answer is 0.
    if (operation < 1 || operation > 16) return 0;
    // Operations 1 and 2 carry categories 5000 and 5001 (5002 has no operation); from 3 on the
    // operation is the category's last digits.
    const zk_uint32 category = operation <= 2 ? kPush + static_cast<zk_uint32>(operation) - 1u
                                              : 5000u + static_cast<zk_uint32>(operation);
    PrefabLib::PfPrefabData data;
    // Touch and protection items read no data, so they add their record even with a null item.
    if (item != nullptr) data = static_cast<const PrefabLib::PfPrefabAttribute*>(item)->GetData();
    return AppendItem(category, data) ? 1 : 0;
}

// Asks the maker for an action once, at the first accepted category; later items rely on
// HasAction, so a failed start is not retried from here.
bool PrefabStateActActionMaker::Begin() {
    if (m_maker == nullptr) return false;
    if (!m_started) {
        // Set before the attempt, so IsStarted is true even if the action could not be allocated.
        m_started = true;
        if (!m_maker->Begin(StateActActionMaker::kDefaultCount)) return false;
    }
    return m_maker->HasAction();
}

// The category is checked before Begin and the data after it. An item refused for its data has
// therefore already begun the action, which may end up without records.
bool PrefabStateActActionMaker::AppendItem(zk_uint32 category, const PrefabLib::PfPrefabData& data) {
    using namespace PrefabStateActActionMakerImp;
    // The judge's answer and the two unused categories are no part of an action.
    if (category == kJudge || category == kUnused5004 || category == kUnused5009) return false;
    if (category < kPush || category > kFadeIn || category == 5002) return false;
    if (!Begin()) return false;
    switch (category) {
        case kPush:
            return AppendPush(data);
        case kEffect:
            return AppendEffect(data);
        case kMinimumDuration:
            // A break, here and for the pose and the key guide, leads to the log line below the
            // switch; the other cases return by themselves.
            if (data.size < 4) break;
            return m_maker->AppendMinimumDuration(data.ReadF32(0));
        case kTouch:
            return m_maker->AppendTouch();
        case kBullet:
            return AppendBullet(data);
        case kAnimation:
            return AppendAnimation(data);
        case kFadeOut:
        case kFadeIn:
            return AppendFade(category, data);
        case kSound:
            return AppendSound(data);
        case kPose:
            if (data.size < 8) break;
            return m_maker->AppendPose(ReadI32(data, 0), ReadI32(data, 4));
        case kProtection:
            return m_maker->AppendProtection();
        case kLocation:
            return AppendLocation(data);
        case kKeyGuide:
            if (data.size < 8) break;
            return m_maker->AppendKeyGuide(ReadI32(data, 0), ReadI32(data, 4));
        default:
            return false;
    }
    LogSkipped(category, "data too short");
    return false;
}

// Layout: strength at 0, point mode at 4, x, y and z from 8 to 19, which makes 20 bytes. The mode
// moves to the last place in the record.
bool PrefabStateActActionMaker::AppendPush(const PrefabLib::PfPrefabData& data) {
    using namespace PrefabStateActActionMakerImp;
    if (data.size < 20) {
        LogSkipped(kPush, "data too short");
        return false;
    }
    const zk_int32 pointMode = ReadI32(data, 4);
    // Only the hit point (0) and a local offset (3) have a place to push at.
    if (pointMode != 0 && pointMode != 3) return false;
    return m_maker->AppendPush(data.ReadF32(0), data.ReadF32(8), data.ReadF32(12), data.ReadF32(16), pointMode);
}

// Layout: control word at 0, second set index at 4, dummy polygon at 8, third value at 12, start
// value at 16, stop value at 20. The words at 8 and 12 count only for source 1, the one at 4 only
// for a kept effect of source 2.
bool PrefabStateActActionMaker::AppendEffect(const PrefabLib::PfPrefabData& data) {
    using namespace PrefabStateActActionMakerImp;
    using StateActRecords::Effect;
    if (data.size < 24) {
        LogSkipped(kEffect, "data too short");
        return false;
    }
    // Example: 0x2005 has bit 0 set (keep), source 2, target kind 0 and set index 2, so it asks
    // for the row's set 2 to be kept under the id -16380.
    const zk_uint32 control = data.ReadU32(0);
    const bool keep = (control & 1u) != 0;
    const zk_uint32 source = (control >> 1) & 3u;
    const zk_uint32 targetKind = (control >> 3) & 0x1Fu;
    const zk_uint32 startVariant = (control >> 8) & 3u;
    const zk_uint32 stopMode = (control >> 10) & 3u;
    // Takes all the upper bits unmasked, so an oversized index is refused below instead of being
    // wrapped to a valid set.
    const zk_uint32 setIndex = control >> 12;
    const zk_int32 secondSetIndex = ReadI32(data, 4);
    const zk_float32 startValue = data.ReadF32(16);
    const zk_float32 stopValue = data.ReadF32(20);

    if (source == 1) {
        // The item's own effect is never kept.
        if (keep) return false;
        return m_maker->AppendEffect(Effect::Control(false, true, startVariant, stopMode, targetKind), kOwnEffectId,
                                     ReadI32(data, 8), 0, ReadI32(data, 12), startValue, stopValue);
    }
    if (source != 2) return false;
    const zk_uint8* row = m_rows.gdRow;
    const zk_size_t rowSize = m_rows.gdRowSize;
    // One size check serves both branches below: the default effect's last byte, at 57, also lies
    // within the 64 bytes.
    if (row == nullptr || rowSize < kGdEffectRowBytes) {
        LogSkipped(kEffect, "no effect sets in the object's row");
        return false;
    }
    if (keep) {
        MapGdEffectSet set;
        // Set indexes above 5 name no set.
        if (setIndex > 5 || !GetGdEffectSet(row, rowSize, static_cast<zk_int32>(setIndex), &set)) return false;
        // The second set is optional: if its lookup fails, its dummy polygon is 0 and the effect
        // is still added.
        MapGdEffectSet second;
        const zk_int32 secondDummyPolygon =
            GetGdEffectSet(row, rowSize, secondSetIndex, &second) ? second.dummyPoly : 0;
        // Target values -1 and -2 select kinds 0 and 1, any other value kind 2. The value itself
        // is still passed on as the record's third value.
        const zk_uint32 kind = set.targetValue == -1 ? 0u : (set.targetValue == -2 ? 1u : 2u);
        // Sets 0 to 5 give ids -16382 to -16377, clear of kOwnEffectId, so HasEffect can tell a
        // kept set from an item's own effect by its id.
        const zk_int16 id = static_cast<zk_int16>(static_cast<zk_int32>(setIndex) + kSetEffectIdBase);
        return m_maker->AppendEffect(Effect::Control(true, set.flag == 0, startVariant, stopMode, kind), id,
                                     set.dummyPoly, secondDummyPolygon, set.targetValue, startValue, stopValue);
    }
    // Without keep there is just the row's default effect, which has its own offsets and is
    // addressed as set 0.
    if (setIndex != 0) return false;
    const zk_int32 dummyPolygon = RowI32(row, rowSize, kGdDefaultEffectDummyPolygon);
    // -1 marks a row without a default effect.
    if (dummyPolygon == -1) return false;
    const zk_uint32 kind = RowU8(row, rowSize, kGdDefaultEffectTargetKind);
    return m_maker->AppendEffect(Effect::Control(false, false, startVariant, stopMode, kind), kOwnEffectId,
                                 dummyPolygon, 0, RowU8(row, rowSize, kGdDefaultEffectThirdValue), startValue,
                                 stopValue);
}

// Source and keep take one byte each. Source 1 then needs 12 bytes, as its two words stand at 4
// and 8; source 2 needs nothing more from the item.
bool PrefabStateActActionMaker::AppendBullet(const PrefabLib::PfPrefabData& data) {
    using namespace PrefabStateActActionMakerImp;
    if (data.size < 2) {
        LogSkipped(kBullet, "data too short");
        return false;
    }
    const zk_uint8 source = data.ReadU8(0);
    const bool keep = data.ReadU8(1) == 1;
    if (source == 1) {
        if (data.size < 12) {
            LogSkipped(kBullet, "data too short");
            return false;
        }
        return m_maker->AppendBullet(ReadI32(data, 4), ReadI32(data, 8), keep);
    }
    if (source != 2) return false;
    if (m_rows.instanceRow == nullptr || m_rows.instanceRowSize < kInstanceBulletFirst + 4) {
        LogSkipped(kBullet, "no bullet in the object's instance row");
        return false;
    }
    return m_maker->AppendBullet(RowI32(m_rows.instanceRow, m_rows.instanceRowSize, kInstanceBulletFirst),
                                 RowI32(m_rows.instanceRow, m_rows.instanceRowSize, kInstanceBulletSecond), keep);
}

// Layout: animation id at 0, mode word at 4, play value at 8. Source 2 uses just the source bits
// of the mode word and takes id, loop flag and frames from the row.
bool PrefabStateActActionMaker::AppendAnimation(const PrefabLib::PfPrefabData& data) {
    using namespace PrefabStateActActionMakerImp;
    using StateActRecords::Animation;
    if (data.size < 12) {
        LogSkipped(kAnimation, "data too short");
        return false;
    }
    // Example: 0x19 means loop, start mode 2 and source 1. The record's mode word has no source
    // bits, so ModeWord packs the same choice as 5.
    const zk_uint32 mode = data.ReadU32(4);
    const zk_uint32 source = (mode >> 4) & 3u;
    if (source == 1) {
        const zk_int32 id = ReadI32(data, 0);
        const bool loop = (mode & 1u) != 0;
        const zk_uint32 startMode = (mode >> 2) & 3u;
        const zk_float32 playValue = data.ReadF32(8);
        if (startMode == Animation::kStartRandom)
            return m_maker->AppendRandomAnimation(id, loop, (mode >> 7) & 0x3FFu, (mode >> 17) & 0x3FFu, playValue);
        return m_maker->AppendAnimation(id, Animation::ModeWord(loop, startMode, 0, 0), playValue);
    }
    if (source != 2) return false;
    const zk_uint8* row = m_rows.gdRow;
    const zk_size_t rowSize = m_rows.gdRowSize;
    if (row == nullptr || rowSize < kGdAnimationRowBytes) {
        LogSkipped(kAnimation, "no animation in the object's row");
        return false;
    }
    const zk_int32 id = RowI32(row, rowSize, kGdAnimationId);
    const bool loop = RowU8(row, rowSize, kGdLoop) != 0;
    const zk_uint16 highest = RowU16(row, rowSize, kGdHighestFrame);
    // The highest frame alone decides: with 0 there the animation starts from its beginning,
    // whatever the lowest frame says.
    if (highest != 0)
        return m_maker->AppendRandomAnimation(id, loop, RowU16(row, rowSize, kGdLowestFrame), highest, 0.0f);
    return m_maker->AppendAnimation(id, Animation::ModeWord(loop, Animation::kStartFromStart, 0, 0), 0.0f);
}

bool PrefabStateActActionMaker::AppendFade(zk_uint32 category, const PrefabLib::PfPrefabData& data) {
    using namespace PrefabStateActActionMakerImp;
    if (data.size < 8) {
        LogSkipped(category, "data too short");
        return false;
    }
    const zk_float32 duration = data.ReadF32(0);
    const zk_uint32 mask = data.ReadU32(4);
    const bool fadeIn = category == kFadeIn;
    // Values below 16 fade everything with one duration. From 16 on, the low four bits pick
    // channels: 0x15 has bits 0 and 2 set, so channels 0 and 2 get the duration and 1 and 3 get
    // -1.
    if (mask < 16) return fadeIn ? m_maker->AppendFadeIn(duration) : m_maker->AppendFadeOut(duration);
    zk_float32 durations[4];
    for (zk_uint32 i = 0; i < 4; ++i) durations[i] = (mask & (1u << i)) != 0 ? duration : -1.0f;
    return fadeIn ? m_maker->AppendFadeIn(durations) : m_maker->AppendFadeOut(durations);
}

bool PrefabStateActActionMaker::AppendSound(const PrefabLib::PfPrefabData& data) {
    using namespace PrefabStateActActionMakerImp;
    if (data.size < 10) {
        LogSkipped(kSound, "data too short");
        return false;
    }
    // Read as signed, so 0xFFFF is -1 and is refused. The check also keeps the value within the 8
    // bits that the record has for it.
    const zk_int16 positionKind = static_cast<zk_int16>(ReadU16(data, 0));
    if (positionKind < 0 || positionKind > 2) return false;
    const bool keep = static_cast<zk_int16>(ReadU16(data, 8)) == 1;
    return m_maker->AppendSound(positionKind, keep, ReadU16(data, 2), ReadI32(data, 4));
}

bool PrefabStateActActionMaker::AppendLocation(const PrefabLib::PfPrefabData& data) {
    using namespace PrefabStateActActionMakerImp;
    using StateActRecords::Location;
    if (data.size < 20) {
        LogSkipped(kLocation, "data too short");
        return false;
    }
    // Example: 0x0A0A has bit 0 clear (the item gives its place), state 5, trigger mode 1 and
    // shape 1.
    const zk_uint32 flags = data.ReadU32(16);
    const zk_uint32 state = (flags >> 1) & 0xFFu;
    const zk_uint32 triggerMode = (flags >> 9) & 3u;
    const zk_uint32 shape = flags >> 11;
    zk_float32 sizes[3] = {0.0f, 0.0f, 0.0f};
    // Each shape has its own size fields: shape 0 at 20, shape 1 at 24 and 28, shape 2 at 32, 36
    // and 40. The size needed is the end of the last one.
    zk_uint32 needed = 0;
    if (shape == 0) {
        needed = 24;
        sizes[0] = data.ReadF32(20);
    } else if (shape == 1) {
        needed = 32;
        sizes[0] = data.ReadF32(24);
        sizes[1] = data.ReadF32(28);
    } else if (shape == 2) {
        needed = 44;
        for (zk_uint32 i = 0; i < 3; ++i) sizes[i] = data.ReadF32(32 + 4 * i);
    } else {
        // The shape must be refused here, because Location::Flags keeps four bits of it and would
        // turn 16 into shape 0.
        LogSkipped(kLocation, "unknown shape");
        return false;
    }
    if (data.size < needed) {
        LogSkipped(kLocation, "data too short");
        return false;
    }
    // With bit 0 set the item gives no place of its own: the volume stands at the block origin,
    // unturned.
    zk_int16 offsets[3] = {0, 0, 0};
    zk_int16 angle = 0;
    if ((flags & 1u) == 0) {
        for (zk_uint32 i = 0; i < 3; ++i) offsets[i] = ToOffset(data.ReadF32(4 * i));
        angle = ToAngle(data.ReadF32(12));
    }
    // Bit 0 is not passed on; zero offsets and a zero angle already express it.
    return m_maker->AppendLocation(Location::Flags(shape, triggerMode, state), offsets, angle, sizes);
}
