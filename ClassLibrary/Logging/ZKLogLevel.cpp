#include "ClassLibrary/Logging/ZKLogLevel.h"

#include <limits>

namespace ZKLG {

namespace ZKLogLevelDetail {

struct DisplayName {
    zk_int32 threshold;
    const char* narrow;
    const zk_wchar* wide;
};

// By the highest threshold the value reaches, most severe first; the last entry takes any value.
constexpr DisplayName kDisplayNames[] = {
    {ZKLogLevel::FATAL, "FATAL", u"FATAL"},   {ZKLogLevel::ERROR, "ERROR", u"ERROR"},
    {ZKLogLevel::WARN, "WARN", u"WARN"},      {ZKLogLevel::NOTICE, "NOTICE", u"NOTICE"},
    {ZKLogLevel::INFO, "INFO", u"INFO"},      {std::numeric_limits<zk_int32>::min(), "DEBUG", u"DEBUG"},
};

const DisplayName& Find(zk_int32 value) {
    const DisplayName* name = kDisplayNames;
    while (value < name->threshold) ++name;
    return *name;
}

}  // namespace ZKLogLevelDetail

const char* ZKLogLevel::GetDisplayName(zk_int32 value) { return ZKLogLevelDetail::Find(value).narrow; }

const zk_wchar* ZKLogLevel::GetWideDisplayName(zk_int32 value) { return ZKLogLevelDetail::Find(value).wide; }

}  // namespace ZKLG
