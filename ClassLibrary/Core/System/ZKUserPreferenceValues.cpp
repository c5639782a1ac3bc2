#include "ClassLibrary/Core/System/ZKUserPreferenceValues.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/System/ZKSystemLocale.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"

namespace ZKUserPreferenceValuesDetail {

using ZKUP::PreferenceType;
using ZKUP::ZKRegistryImpl;

struct LanguageRow {
    zk_uint16 primary;
    zk_int32 number;
};
constexpr LanguageRow kLanguageRows[] = {
    {9, 0},   {17, 1},  {7, 2},   {12, 3},  {10, 4},  {16, 5},  {18, 6},  {4, 7},   {22, 9},
    {21, 10}, {25, 11}, {19, 12}, {11, 13}, {29, 14}, {6, 15},  {20, 16}, {31, 19},
};
constexpr zk_int32 kRegionNumbers[] = {100, 51, 22, 32, 29, 48, 54, 98, 18, 82, 80, 86, 72, 30, 88, 23, 73, 12, 33, 96};
constexpr zk_int32 kUnknownRegion = 108;
constexpr zk_uint32 kMaxLoginNameLength = 256;
constexpr zk_uint32 kSignedOutNameSize = 514;

// The common shape of a provider of a fixed-size value: a null buffer asks for the size; a call
// of another type or with too little room writes nothing and answers false; otherwise the value
// is written and the answer is `result`.
template <class T>
bool Provide(PreferenceType ownType, PreferenceType type, void* buffer, zk_uint32* size, T value, bool result) {
    if (buffer == nullptr) {
        *size = sizeof(T);
        return true;
    }
    if (type != ownType || *size < sizeof(T)) return false;
    std::memcpy(buffer, &value, sizeof(T));
    *size = sizeof(T);
    return result;
}

bool UserIndex(ZKRegistryImpl& registry, const char*, PreferenceType type, void* buffer, zk_uint32* size) {
    return Provide<zk_int32>(ZKUP::kPreferenceInt32, type, buffer, size, registry.GetUserIndex(), true);
}

bool SigninStatus(ZKRegistryImpl& registry, const char*, PreferenceType type, void* buffer, zk_uint32* size) {
    return Provide<zk_int32>(ZKUP::kPreferenceInt32, type, buffer, size, registry.GetSigninStatus(), true);
}

bool SystemLanguage(zk_int32& number) {
    return ZKUP::LanguageNumberOf(ZKSY::LanguageIdOf(ZKSY::GetSystemLocaleId()), number);
}

bool Language(ZKRegistryImpl&, const char*, PreferenceType type, void* buffer, zk_uint32* size) {
    zk_int32 number = 0;
    const bool known = SystemLanguage(number);
    return Provide<zk_int32>(ZKUP::kPreferenceInt32, type, buffer, size, number, known);
}

bool Region(ZKRegistryImpl&, const char*, PreferenceType type, void* buffer, zk_uint32* size) {
    zk_int32 number = 0;
    const bool known = SystemLanguage(number);
    return Provide<zk_int32>(ZKUP::kPreferenceInt32, type, buffer, size,
                             known ? ZKUP::RegionNumberOf(number) : kUnknownRegion, known);
}

template <zk_int32 Value>
bool Integer(ZKRegistryImpl&, const char*, PreferenceType type, void* buffer, zk_uint32* size) {
    return Provide<zk_int32>(ZKUP::kPreferenceInt32, type, buffer, size, Value, false);
}

template <zk_uint8 Value>
bool Boolean(ZKRegistryImpl&, const char*, PreferenceType type, void* buffer, zk_uint32* size) {
    return Provide<zk_uint8>(ZKUP::kPreferenceBool, type, buffer, size, Value, false);
}

bool FloatZero(ZKRegistryImpl&, const char*, PreferenceType type, void* buffer, zk_uint32* size) {
    return Provide<float>(ZKUP::kPreferenceFloat, type, buffer, size, 0.0f, false);
}

// Keys the platform has no value for: any read zeroes what the caller gave and answers nothing.
bool Nothing(ZKRegistryImpl&, const char*, PreferenceType, void* buffer, zk_uint32* size) {
    if (buffer != nullptr) std::memset(buffer, 0, *size);
    *size = 0;
    return false;
}

bool Motto(ZKRegistryImpl& registry, const char* key, PreferenceType type, void* buffer, zk_uint32* size) {
    if (buffer != nullptr && type != ZKUP::kPreferenceWide) return false;
    return Nothing(registry, key, type, buffer, size);
}

bool OnlineName(ZKRegistryImpl& registry, const char*, PreferenceType type, void* buffer, zk_uint32* size) {
    const bool signedIn = registry.GetSigninStatus() != ZKUP::kSignedOut;
    std::u16string name;
    if (buffer == nullptr) {
        if (!signedIn)
            *size = kSignedOutNameSize;
        else
            *size = ZKUP::GetLoginName(name) ? static_cast<zk_uint32>(2 * (name.size() + 1) + 2) : 2;
        return true;
    }
    // Room for at least the terminator, or nothing is written.
    if (type != ZKUP::kPreferenceWide || *size < 2) return false;
    if (!signedIn || !ZKUP::GetLoginName(name)) {
        std::memset(buffer, 0, *size);
        *size = 0;
        return signedIn;
    }
    const zk_uint32 copied = std::min<zk_uint32>(static_cast<zk_uint32>(name.size()), *size / 2 - 1);
    zk_wchar* out = static_cast<zk_wchar*>(buffer);
    std::memcpy(out, name.data(), copied * sizeof(zk_wchar));
    out[copied] = 0;
    *size = 2 * copied + 2;
    return true;
}

constexpr ZKUP::BuiltinPreference kBuiltins[] = {
    {"User.OnlineName", &OnlineName},
    {"User.UserIndex", &UserIndex},
    {"User.SigninStatus", &SigninStatus},
    {"User.Language", &Language},
    {"User.Region", &Region},
    {"User.Presence", &Nothing},
    {"User.Achievement", &Nothing},
    {"User.Controller.Vibration", &Boolean<1>},
    {"User.Motto", &Motto},
    {"User.Reputation", &FloatZero},
    {"User.TitlesPlayed", &Integer<0>},
    {"User.GamerZone", &Integer<0>},
    {"User.Voice.Muted", &Boolean<0>},
    {"User.Voice.ThruSpeakers", &Integer<0>},
    {"User.Voice.Volume", &Integer<100>},
    {"User.Controller.Sensitivity", &Integer<1>},
    {"User.GameDifficulty", &Integer<1>},
    {"User.PreferredColor1", &Integer<0>},
    {"User.PreferredColor2", &Integer<0>},
    {"User.Action.AutoAim", &Boolean<1>},
    {"User.Action.AutoCenter", &Boolean<0>},
    {"User.Action.MovementStick", &Integer<0>},
    {"User.Action.YAxisInversion", &Boolean<0>},
    {"User.Action.Transmission", &Integer<0>},
    {"User.Action.CameraLocation", &Integer<0>},
    {"User.Action.BrakeControl", &Integer<0>},
    {"User.Action.AccelControl", &Integer<0>},
    {"User.Privilege.MultiplayerSessions", &Boolean<1>},
    {"User.Privilege.Communications", &Boolean<1>},
    {"User.Privilege.CommunicationsFriendsOnly", &Boolean<1>},
    {"User.Privilege.ProfileViewing", &Boolean<1>},
    {"User.Privilege.ProfileViewingFriendsOnly", &Boolean<1>},
    {"User.Privilege.UserCreatedContent", &Boolean<1>},
    // Spelled as the platform spells it; callers use this text.
    {"User.Privilege.UserCreatedContentFriendsOny", &Boolean<1>},
    {"User.Privilege.PurchaseContents", &Boolean<1>},
    {"User.Privilege.Presence", &Boolean<1>},
    {"User.Privilege.PresenceFriendsOnly", &Boolean<1>},
    {"User.Privilege.TradeContents", &Boolean<1>},
};
static_assert(sizeof(kBuiltins) / sizeof(kBuiltins[0]) == ZKUP::kBuiltinPreferenceCount);

}  // namespace ZKUserPreferenceValuesDetail

namespace ZKUP {

bool LanguageNumberOf(zk_uint16 languageId, zk_int32& number) {
    const zk_uint16 primary = languageId & 0x3FF;
    const zk_uint16 sub = languageId >> 10;
    for (const auto& row : ZKUserPreferenceValuesDetail::kLanguageRows) {
        if (row.primary != primary) continue;
        number = row.number;
        if (primary == 9 && sub == 2) number = 18;
        if (primary == 4 && (sub == 2 || sub == 4)) number = 8;
        if (primary == 22 && sub == 1) number = 17;
        return true;
    }
    number = 0;
    return false;
}

zk_int32 RegionNumberOf(zk_int32 languageNumber) {
    const auto& regions = ZKUserPreferenceValuesDetail::kRegionNumbers;
    if (languageNumber < 0 || languageNumber >= static_cast<zk_int32>(sizeof(regions) / sizeof(regions[0])))
        return ZKUserPreferenceValuesDetail::kUnknownRegion;
    return regions[languageNumber];
}

bool GetLoginName(std::u16string& name) {
    std::string narrow;
    const char* user = std::getenv("USER");
    if (user != nullptr && user[0] != 0) {
        narrow = user;
    } else {
        long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(bufferSize > 0 ? static_cast<zk_size_t>(bufferSize) : 16384);
        passwd entry;
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
            found->pw_name == nullptr)
            return false;
        narrow = found->pw_name;
    }
    std::vector<zk_wchar> wide(narrow.size() + 1);
    zk_int32 length = static_cast<zk_int32>(narrow.size());
    const zk_int32 units =
        ZKTX::DecodeToWide(ZKTX::CS_UTF8, wide.data(), static_cast<zk_int32>(wide.size()), narrow.data(), length);
    if (units <= 0 || static_cast<zk_uint32>(units) > ZKUserPreferenceValuesDetail::kMaxLoginNameLength) return false;
    name.assign(wide.data(), static_cast<zk_size_t>(units));
    return true;
}

const BuiltinPreference* GetBuiltinPreferences() { return ZKUserPreferenceValuesDetail::kBuiltins; }

bool RefuseBuiltinWrite(ZKRegistryImpl&, const char*, PreferenceType, const void*, zk_uint32) { return false; }

}  // namespace ZKUP
