/*
 * Builds the text names of sound cues by packing numbers into decimal fields behind a category
 * letter. Every name goes through SoundID::Format or SetName, which keep it terminated within its
 * fixed buffer. Some builders first consult a parameter row, through FindRow for tables held by
 * the sound playback or FindHitRow for the hit table passed in, and a missing or short row counts
 * as absent. Builders with a valid argument report there whether to play; on refusal some leave
 * the old name and others write the dummy name, so callers must test valid and not the name.
 */
#include "Title/Source/Game/Sound/SoundID.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Sound/SoundObject.h"

namespace Sound {

SoundID::SoundID(zk_int32 kind, zk_int32 number) {
    static constexpr char kLetters[] = "smacpoz";
    // Nine digits are a minimum width: 42 gives "s000000042" for kind 0, while a ten-digit number
    // makes the name longer.
    if (kind >= 0 && kind <= 6) Format("%c%09d", kLetters[kind], number);
}

SoundID::~SoundID() = default;

void SoundID::SetName(const char* text) {
    if (text == nullptr) return;
    zk_size_t n = 0;
    while (n < kNameSize - 1 && text[n] != '\0') ++n;
    // memmove allows text to point into this object's own name. The tail is zeroed so that nothing
    // of a longer earlier name remains.
    std::memmove(m_name, text, n);
    std::memset(m_name + n, 0, kNameSize - n);
}

void SoundID::Format(const char* format, ...) {
    char text[kNameSize];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // A formatting error gives the empty name instead of an undefined buffer.
    if (written < 0) text[0] = '\0';
    std::memset(m_name, 0, kNameSize);
    SetName(text);
}

}  // namespace Sound

namespace AppSoundIDDetail {

// Prefix table of the prefixed builders; null for an index outside it.
const char* Prefix(zk_int32 index) {
    static constexpr const char* kPrefixes[3] = {"c", "h", "c"};
    return index >= 0 && index < 3 ? kPrefixes[index] : nullptr;
}

// The row of the id in the sound parameter table of the slot when it owns `size` bytes (at least
// one), else null; absent too without a sound manager or a loaded table.
const zk_uint8* FindRow(zk_uint32 slot, zk_int64 id, zk_size_t size) {
    // Ids outside 32 bits are refused before the cast; 4294967296 would otherwise find row 0.
    if (id < 0 || id > 0xFFFFFFFFll) return nullptr;
    Sound::SoundPlayback* sounds = Sound::GetSoundPlayback();
    ResourceObject* resource = sounds != nullptr ? sounds->GetParamTable(slot) : nullptr;
    // The cast gives null for a missing resource and for one of another type, so both end as an
    // absent row.
    auto* file = dynamic_cast<ParamFileResourceObject*>(resource);
    if (file == nullptr || file->GetMemory().GetData() == nullptr) return nullptr;
    const ParamTable table(file->GetMemory().GetData(), file->GetMemory().GetSize());
    const void* row = table.FindRow(static_cast<zk_uint32>(id));
    const zk_size_t needed = size == 0 ? 1 : size;
    // The local table is gone when the caller reads the row, so the pointer relies on the file's
    // memory staying loaded. The builders read it at once and do not keep it.
    return row != nullptr && table.GetRowBytes(row) >= needed ? static_cast<const zk_uint8*>(row) : nullptr;
}

// A row of the hit table that owns its 34 bytes, or null.
const zk_uint8* FindHitRow(const ParamTable& table, zk_int64 id) {
    if (id < 0 || id > 0xFFFFFFFFll) return nullptr;
    const void* row = table.FindRow(static_cast<zk_uint32>(id));
    return row != nullptr && table.GetRowBytes(row) >= AppSoundID::kHitRowSize ? static_cast<const zk_uint8*>(row)
                                                                               : nullptr;
}

// The hit entries already reported as dummies. The count is capped so that broken data cannot
// grow it without bound; past the cap nothing more is reported.
constexpr zk_size_t kMaxReportedDummies = 256;
std::vector<zk_uint64>& ReportedDummies() {
    static std::vector<zk_uint64> reported;
    return reported;
}

}  // namespace AppSoundIDDetail

AppSoundID::~AppSoundID() = default;

void AppSoundID::SetKindId(zk_int32 kind, zk_int32 number) {
    static constexpr char kLetters[] = "amy";
    // The kind numbers differ from those of the SoundID constructor: kind 0 is "a" here and "s"
    // there.
    if (kind >= 0 && kind <= 2) Format("%c%09d", kLetters[kind], number);
}

void AppSoundID::SetMusicId(zk_int32 number) { Format("m%09d", number); }

void AppSoundID::SetFId(zk_int32 number) { Format("f%09d", number); }

void AppSoundID::SetSId(zk_int32 number, zk_int32 offset) {
    // Widened before the addition so that the sum cannot overflow 32 bits.
    Format("s%09lld", static_cast<long long>(number) + offset);
}

void AppSoundID::SetVoiceId(zk_int32 a, zk_int32 b, zk_int32 c) { Format("v%02d%02d%08d", a, b, c); }

void AppSoundID::SetFootId(zk_uint8& valid, zk_int32 footId, zk_int32 material, zk_int32 step,
                           zk_int32 prefixIndex) {
    using namespace AppSoundIDDetail;
    const char* prefix = Prefix(prefixIndex);
    if (material == 1 || prefix == nullptr) {
        valid = 0;
        return;
    }
    valid = 1;
    // Foot id 1 is looked up as row 0. Without a row, or with a mode other than 0 and 1, the id
    // stays as it is.
    zk_int64 id = footId == 1 ? 0 : footId;
    // Bytes 0-1: the replacement foot id; byte 2: the mode.
    if (const zk_uint8* row = FindRow(kFootParam, id, 3)) {
        if (row[2] == 0) {
            id = 0;
        } else if (row[2] == 1) {
            id = static_cast<zk_int64>(row[0] | (row[1] << 8));
        }
    }
    // Foot id 12, step 2 and material 5 give 12 * 100000 + 2 * 1000 + 5 = 1202005, so "c001202005"
    // for prefix index 0.
    Format("%s%09lld", prefix, static_cast<long long>(id * 100000 + static_cast<zk_int64>(step) * 1000 + material));
}

void AppSoundID::SetMotionId(zk_uint8& valid, zk_uint8& extra, zk_int32 base, zk_int32 number, zk_int32 prefixIndex,
                             bool noBase, zk_int32 type) {
    const char* prefix = AppSoundIDDetail::Prefix(prefixIndex);
    extra = 0;
    if (prefix == nullptr) {
        valid = 0;
        return;
    }
    valid = 1;
    zk_int64 value = number;
    if (type >= 1 && type <= 10) {
        value += 10 * type;
    } else if (type == 11) {
        value += 110;
        extra = 1;
    }
    // Base 21, number 3 and type 4 give 3 + 40 + 2100000 + 6000 = 2106043. Type 11 continues the
    // steps of ten with 110 but also sets extra.
    value += (noBase ? 0 : static_cast<zk_int64>(base)) * 100000 + 6000;
    Format("%s%09lld", prefix, static_cast<long long>(value));
}

void AppSoundID::SetEquipmentId(zk_uint8& valid, zk_int32 base, zk_int32 number, zk_int32 offset, bool plus1000,
                                zk_int32 prefixIndex, bool baseOff, bool check, zk_int32 specialRowId, bool force) {
    using namespace AppSoundIDDetail;
    valid = 1;
    const char* prefix = Prefix(prefixIndex);
    // Prefix indices 0 and 2 share the letter "c", but index 2 accepts only numbers 6000 to 7999,
    // tested before offset and plus1000 are added. The size 0 passed to FindRow still asks for one
    // byte, as only the row's existence matters.
    if (prefix == nullptr || (check && FindRow(kSpecialEquipmentParam, specialRowId, 0) == nullptr) ||
        (prefixIndex == 2 && (number < 6000 || number > 7999))) {
        valid = 0;
        SetDummy();
        return;
    }
    if (baseOff || base == 0) {
        // Without a base, numbers 8002 and 8003 are silent unless forced; other numbers go on with
        // base 0.
        if (!force && (number == 8002 || number == 8003)) {
            valid = 0;
            SetDummy();
            return;
        }
        base = 0;
    }
    const zk_int64 value = static_cast<zk_int64>(base) * 100000 + number + offset + (plus1000 ? 1000 : 0);
    Format("%s%09lld", prefix, static_cast<long long>(value));
}

zk_int32 AppSoundID::SetObjectId(zk_int32 type, zk_int32 objectId, zk_int32 extra) {
    using namespace AppSoundIDDetail;
    zk_int64 value = static_cast<zk_int64>(objectId) * 1000;
    if (type == 0) {
        // Byte 0: the break sound number; only 1 to 12 are used.
        if (const zk_uint8* row = FindRow(kObjectBreakParam, objectId, 1)) {
            // A usable break number replaces the whole value: object 3021 with byte 7 gives
            // "o000000007", and without one "o003021000".
            if (row[0] >= 1 && row[0] <= 12) value = row[0];
        }
    } else if (type >= 1 && type <= 8) {
        value += type;
    } else if (type == 100) {
        value += extra;
    } else {
        return 0;
    }
    const zk_int32 result = static_cast<zk_int32>(value);
    Format("o%09d", result);
    return result;
}

void AppSoundID::SetResidentId(zk_uint8& valid, zk_int32 characterId, zk_int32 residentNumber) {
    valid = 0;
    // Zero must leave early, or it would match a zero byte in the row.
    if (residentNumber == 0) return;
    const zk_uint8* row = AppSoundIDDetail::FindRow(kResidentParam, characterId, 4);
    if (row == nullptr) return;
    for (zk_int32 i = 0; i < 4; ++i) {
        if (row[i] == residentNumber) {
            valid = 1;
            // Character 250 with resident 7 gives "c025010007".
            Format("c%04d100%02d", characterId, residentNumber);
            return;
        }
    }
}

void AppSoundID::SetBrokenEquipmentId(zk_int32 type) {
    // Types 0 to 4 give 260 to 264; any other type gives number 0.
    Format("s%09u", type >= 0 && type <= 4 ? 260u + static_cast<zk_uint32>(type) : 0u);
}

void AppSoundID::SetCharacterCommonId(bool flag) { Format("c%09u", flag ? 0u : 7777u); }

void AppSoundID::SetHitId(zk_uint8& valid, const ParamTable& table, zk_int32 kind, zk_int32 row, zk_int32 firstIndex,
                          zk_int32 secondIndex, bool override4, bool override5) {
    using namespace AppSoundIDDetail;
    if (override4) {
        kind = 4;
    } else if (override5) {
        kind = 5;
    }
    valid = 1;
    const zk_int64 base = (static_cast<zk_int64>(kind) * 10 + row) * 1000;
    // Tested before the zero indices, so an unloaded table is never answered with a valid dummy.
    if (!table.IsLoaded()) {
        valid = 0;
        SetDummy();
        return;
    }
    if (firstIndex == 0 || secondIndex == 0) {
        SetDummyHit(base, firstIndex, secondIndex);
        return;
    }
    // Each index names one byte of a 34-byte row.
    const auto inRow = [](zk_int32 index) { return index >= 1 && index <= static_cast<zk_int32>(kHitRowSize); };
    const zk_uint8* rowBase = inRow(firstIndex) && inRow(secondIndex) ? FindHitRow(table, base) : nullptr;
    if (rowBase == nullptr) {
        valid = 0;
        SetDummy();
        return;
    }
    // The lookup takes two steps: the first index picks byte h in row base, then the second index
    // picks byte o in row base + h. A zero in either byte ends in the reported dummy, which stays
    // valid.
    const zk_uint8 h = rowBase[firstIndex - 1];
    if (h != 0) {
        const zk_uint8* rowH = FindHitRow(table, base + h);
        if (rowH == nullptr) {
            valid = 0;
            SetDummy();
            return;
        }
        const zk_uint8 o = rowH[secondIndex - 1];
        if (o != 0) {
            // The value 1 in either byte marks the combination as silent, unlike 0, which still
            // plays the dummy.
            if (h == 1 || o == 1) {
                valid = 0;
                SetDummy();
            } else {
                // Kind 2, row 1, h 3 and o 12 give (1 + 20 + 300) * 10000 + 12 = 3210012, so
                // "z003210012".
                const zk_int64 value = (static_cast<zk_int64>(row) + static_cast<zk_int64>(kind) * 10 + h * 100) * 10000 + o;
                Format("z%09lld", static_cast<long long>(value));
            }
            return;
        }
    }
    SetDummyHit(base, firstIndex, secondIndex);
}

void AppSoundID::SetDummyHit(zk_int64 rowId, zk_int32 firstIndex, zk_int32 secondIndex) {
    using namespace AppSoundIDDetail;
    // The name is set before the duplicate check, since a repeated entry still needs its dummy
    // name and only the trace is skipped.
    SetDummy();
    // One line per hit entry: the row id with both indices, as the data's author would look it up.
    const zk_uint64 key = (static_cast<zk_uint64>(rowId) << 32) ^ (static_cast<zk_uint64>(static_cast<zk_uint16>(firstIndex)) << 16) ^
                          static_cast<zk_uint16>(secondIndex);
    std::vector<zk_uint64>& reported = ReportedDummies();
    for (zk_uint64 seen : reported)
        if (seen == key) return;
    if (reported.size() >= kMaxReportedDummies) return;
    reported.push_back(key);
    ZKKR::Trace("%s (row %lld, %d, %d)\n", kDummyHitText, static_cast<long long>(rowId), firstIndex, secondIndex);
}
