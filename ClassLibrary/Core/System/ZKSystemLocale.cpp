#include "ClassLibrary/Core/System/ZKSystemLocale.h"

#include <cstdlib>
#include <cstring>

namespace ZKSY {

namespace {

// Locale texts and the Windows locale ids they stand for. An entry without a territory is the
// language's primary locale, taken when the territory is missing or not listed.
struct LocaleEntry {
    const char* name;
    zk_uint32 id;
};

constexpr LocaleEntry kLocales[] = {
    {"ar", 1025},     {"ar_SA", 1025},  {"ar_IQ", 2049},  {"ar_EG", 3073},  {"ar_LY", 4097},  {"ar_DZ", 5121},
    {"ar_MA", 6145},  {"ar_TN", 7169},  {"ar_OM", 8193},  {"ar_YE", 9217},  {"ar_SY", 10241}, {"ar_JO", 11265},
    {"ar_LB", 12289}, {"ar_KW", 13313}, {"ar_AE", 14337}, {"ar_BH", 15361}, {"ar_QA", 16385}, {"bg", 1026},
    {"ca", 1027},     {"zh", 2052},     {"zh_TW", 1028},  {"zh_CN", 2052},  {"zh_HK", 3076},  {"zh_SG", 4100},
    {"zh_MO", 5124},  {"cs", 1029},     {"da", 1030},     {"de", 1031},     {"de_DE", 1031},  {"de_CH", 2055},
    {"de_AT", 3079},  {"de_LU", 4103},  {"de_LI", 5127},  {"el", 1032},     {"en", 1033},     {"en_US", 1033},
    {"en_GB", 2057},  {"en_AU", 3081},  {"en_CA", 4105},  {"en_NZ", 5129},  {"en_IE", 6153},  {"en_ZA", 7177},
    {"en_JM", 8201},  {"en_BZ", 10249}, {"en_TT", 11273}, {"en_ZW", 12297}, {"en_PH", 13321}, {"en_IN", 16393},
    {"en_MY", 17417}, {"en_SG", 18441}, {"es", 1034},     {"es_ES", 1034},  {"es_MX", 2058},  {"es_GT", 4106},
    {"es_CR", 5130},  {"es_PA", 6154},  {"es_DO", 7178},  {"es_VE", 8202},  {"es_CO", 9226},  {"es_PE", 10250},
    {"es_AR", 11274}, {"es_EC", 12298}, {"es_CL", 13322}, {"es_UY", 14346}, {"es_PY", 15370}, {"es_BO", 16394},
    {"es_SV", 17418}, {"es_HN", 18442}, {"es_NI", 19466}, {"es_PR", 20490}, {"es_US", 21514}, {"fi", 1035},
    {"fr", 1036},     {"fr_FR", 1036},  {"fr_BE", 2060},  {"fr_CA", 3084},  {"fr_CH", 4108},  {"fr_LU", 5132},
    {"fr_MC", 6156},  {"he", 1037},     {"hu", 1038},     {"is", 1039},     {"it", 1040},     {"it_IT", 1040},
    {"it_CH", 2064},  {"ja", 1041},     {"ko", 1042},     {"nl", 1043},     {"nl_NL", 1043},  {"nl_BE", 2067},
    {"nb", 1044},     {"no", 1044},     {"nn", 2068},     {"pl", 1045},     {"pt", 2070},     {"pt_PT", 2070},
    {"pt_BR", 1046},  {"rm", 1047},     {"ro", 1048},     {"ro_RO", 1048},  {"ro_MD", 2072},  {"ru", 1049},
    {"ru_RU", 1049},  {"ru_MD", 2073},  {"hr", 1050},     {"sr", 3098},     {"sk", 1051},     {"sq", 1052},
    {"sv", 1053},     {"sv_SE", 1053},  {"sv_FI", 2077},  {"th", 1054},     {"tr", 1055},     {"ur", 1056},
    {"id", 1057},     {"uk", 1058},     {"be", 1059},     {"sl", 1060},     {"et", 1061},     {"lv", 1062},
    {"lt", 1063},     {"fa", 1065},     {"vi", 1066},     {"eu", 1069},     {"hsb", 1070},    {"mk", 1071},
    {"fo", 1080},     {"hi", 1081},     {"mt", 1082},     {"gd", 1084},     {"yi", 1085},     {"ms", 1086},
};

const LocaleEntry* FindLocale(const char* name, zk_size_t length) {
    for (const LocaleEntry& entry : kLocales)
        if (std::strlen(entry.name) == length && std::strncmp(entry.name, name, length) == 0) return &entry;
    return nullptr;
}

struct LanguageName {
    zk_uint16 primary;
    const zk_wchar* name;
};

constexpr LanguageName kLanguages[] = {
    {6, u"Danish"},   {7, u"German"},     {10, u"Spanish"}, {11, u"Finnish"},   {12, u"French"},
    {16, u"Italian"}, {17, u"Japanese"},  {18, u"Korean"},  {19, u"Dutch"},     {20, u"Norwegian"},
    {21, u"Polish"},  {22, u"Portuguese"}, {25, u"Russian"}, {29, u"Swedish"},
};

// Region rows: single ids and inclusive ranges.
struct RegionRange {
    zk_uint32 first;
    zk_uint32 last;
    const zk_wchar* name;
};

constexpr RegionRange kRegions[] = {
    {1041, 1041, u"Japan"},   {1042, 1042, u"Korea"},     {1028, 1028, u"China"},    {2052, 2052, u"China"},
    {3076, 3076, u"China"},   {4100, 4100, u"China"},     {1033, 1033, u"America"},  {1046, 1046, u"America"},
    {2058, 2058, u"America"}, {3084, 3084, u"America"},   {4105, 4105, u"America"},  {4106, 4106, u"America"},
    {5130, 5130, u"America"}, {6154, 6154, u"America"},   {7178, 7178, u"America"},  {8201, 8201, u"America"},
    {8202, 8202, u"America"}, {9226, 9226, u"America"},   {10249, 10249, u"America"}, {10250, 10250, u"America"},
    {11273, 11273, u"America"}, {11274, 11274, u"America"}, {12298, 12298, u"America"}, {13322, 13322, u"America"},
    {14346, 14346, u"America"}, {15370, 15370, u"America"}, {16394, 16394, u"America"}, {17418, 17418, u"America"},
    {18442, 18442, u"America"}, {19466, 19466, u"America"}, {20490, 20490, u"America"}, {1025, 1025, u"Asia"},
    {1037, 1037, u"Asia"},    {1054, 1057, u"Asia"},      {1065, 1066, u"Asia"},     {1081, 1081, u"Asia"},
    {1086, 1086, u"Asia"},    {2049, 2049, u"Asia"},      {8193, 8193, u"Asia"},     {9217, 9217, u"Asia"},
    {10241, 10241, u"Asia"},  {11265, 11265, u"Asia"},    {12289, 12289, u"Asia"},   {13313, 13313, u"Asia"},
    {14337, 14337, u"Asia"},  {15361, 15361, u"Asia"},    {16385, 16385, u"Asia"},   {3081, 3081, u"Oceania"},
    {5129, 5129, u"Oceania"}, {1026, 1027, u"Europe"},    {1029, 1032, u"Europe"},   {1034, 1036, u"Europe"},
    {1038, 1040, u"Europe"},  {1043, 1045, u"Europe"},    {1047, 1053, u"Europe"},   {1058, 1063, u"Europe"},
    {1069, 1071, u"Europe"},  {1080, 1080, u"Europe"},    {1082, 1082, u"Europe"},   {1084, 1085, u"Europe"},
    {2055, 2055, u"Europe"},  {2057, 2057, u"Europe"},    {2060, 2060, u"Europe"},   {2064, 2064, u"Europe"},
    {2067, 2067, u"Europe"},  {2070, 2070, u"Europe"},    {2072, 2073, u"Europe"},   {2077, 2077, u"Europe"},
    {3079, 3079, u"Europe"},  {3098, 3098, u"Europe"},    {4103, 4103, u"Europe"},   {4108, 4108, u"Europe"},
    {5127, 5127, u"Europe"},  {5132, 5132, u"Europe"},    {6153, 6153, u"Europe"},
};

}  // namespace

zk_uint32 LocaleIdFromText(const char* text) {
    if (text == nullptr) return kDefaultLocaleId;
    // The locale proper ends at the character set or the modifier.
    zk_size_t length = std::strcspn(text, ".@");
    if (length == 0) return kDefaultLocaleId;
    if (const LocaleEntry* entry = FindLocale(text, length)) return entry->id;
    const zk_size_t language = std::strcspn(text, "_.@");
    if (language < length) {
        if (const LocaleEntry* entry = FindLocale(text, language)) return entry->id;
    }
    return kDefaultLocaleId;
}

zk_uint32 GetSystemLocaleId() { return LocaleIdFromText(std::getenv("LANG")); }

const zk_wchar* GetLanguageName(zk_uint16 languageId) {
    const zk_uint16 primary = languageId & 0x3FF;
    if (primary == 4) {
        const zk_uint16 sub = languageId >> 10;
        if (sub == 1) return u"Chinese_T";
        if (sub == 2) return u"Chinese_S";
        return u"English";
    }
    for (const LanguageName& entry : kLanguages)
        if (entry.primary == primary) return entry.name;
    return u"English";
}

const zk_wchar* GetRegionName(zk_uint32 localeId) {
    for (const RegionRange& range : kRegions)
        if (localeId >= range.first && localeId <= range.last) return range.name;
    return u"RestWorldAll";
}

}  // namespace ZKSY
