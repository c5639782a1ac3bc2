#include "ClassLibrary/Resource/ResourceName.h"

namespace ResourceName {

zk_uint32 Hash(const zk_wchar* name) {
    zk_uint32 h = 0;
    if (name == nullptr) return h;
    for (; *name != 0; ++name) h = h * 137u + FoldAscii(*name);
    return h;
}

zk_int32 CompareNoCase(const zk_wchar* a, const zk_wchar* b) {
    if (a == nullptr) a = u"";
    if (b == nullptr) b = u"";
    for (;; ++a, ++b) {
        const zk_int32 ca = FoldAscii(*a);
        const zk_int32 cb = FoldAscii(*b);
        if (ca != cb || ca == 0) return ca - cb;
    }
}

zk_size_t Length(const zk_wchar* name) {
    zk_size_t length = 0;
    if (name != nullptr)
        while (name[length] != 0) ++length;
    return length;
}

}  // namespace ResourceName
