#include "ClassLibrary/Logging/ZKLogLevel.h"

namespace ZKLG {

const char* ZKLogLevel::GetDisplayName(zk_int32 value) {
    if (value >= FATAL) return "FATAL";
    if (value >= ERROR) return "ERROR";
    if (value >= WARN) return "WARN";
    if (value >= NOTICE) return "NOTICE";
    if (value >= INFO) return "INFO";
    return "DEBUG";
}

const zk_wchar* ZKLogLevel::GetWideDisplayName(zk_int32 value) {
    if (value >= FATAL) return u"FATAL";
    if (value >= ERROR) return u"ERROR";
    if (value >= WARN) return u"WARN";
    if (value >= NOTICE) return u"NOTICE";
    if (value >= INFO) return u"INFO";
    return u"DEBUG";
}

}  // namespace ZKLG
