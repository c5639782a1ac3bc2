/*
 * Sorts load result codes into the groups a client acts on, and finds the info behind an event's
 * key through the installed service.
 */
#include "ClassLibrary/Resource/ZKResourceLoadEvent.h"

namespace ZKRS {

const char* GetLoadResultText(zk_int32 result) {
    switch (result) {
#define ZKRS_LOAD_RESULT_TEXT(name, value, text) \
    case value:                                  \
        return text;
        ZKRS_LOAD_RESULT_LIST(ZKRS_LOAD_RESULT_TEXT)
#undef ZKRS_LOAD_RESULT_TEXT
    default:
        return "unknown result";
    }
}

bool IsLoadSucceeded(zk_int32 result) { return result == kLoadResultComplete || result == kLoadResultNoData; }

bool IsLoadCancelled(zk_int32 result) { return result == kLoadResultCancelled || result == kLoadResultCancelledByFlag; }

// Progress codes such as 2 and 3 are positive but not successes, so they are not final. -252 ends
// the request, while -247 does not, as the buffer may still come.
bool IsLoadFinal(zk_int32 result) {
    return IsLoadSucceeded(result) || (result < 0 && result != kLoadResultBufferUnavailable);
}

ZKResourceInfo* ZKResourceLoadEvent::FindInfo(const ZKResourceKey& key) {
    if (key.path == nullptr) return nullptr;
    ZKResourceInfoService* service = GetResourceInfoService();
    return service != nullptr ? service->FindResourceInfo(key) : nullptr;
}

}  // namespace ZKRS
