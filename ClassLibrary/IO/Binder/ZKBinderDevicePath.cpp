/*
 * Cuts paths into the pieces a binder device needs, keeping no state between calls. Split parts
 * the mount from the entry path and passes the rest through ToBackslashes; SplitBinderFilePath
 * works on the binder file's own path with the shared path helpers. Output strings are emptied
 * before the input is read, so the input must not be one of them.
 */
#include "ClassLibrary/IO/Binder/ZKBinderDevicePath.h"

#include "ClassLibrary/IO/ZKFileEnumerator.h"

namespace ZKIO {
namespace ZKBinderDevicePath {

void ToBackslashes(ZKTX::ZKWString& path) {
    for (zk_wchar& c : path)
        if (c == u'/') c = u'\\';
}

bool Split(const ZKTX::ZKWString& path, ZKTX::ZKWString* mount, ZKTX::ZKWString& rest, bool dropLeading) {
    rest.clear();
    if (mount != nullptr) mount->clear();
    const zk_size_t colon = path.find(u':');
    if (colon == ZKTX::ZKWString::npos) return false;
    zk_size_t start = colon;
    while (start < path.size() && path[start] == u':') ++start;
    if (start >= path.size()) return false;
    if (mount != nullptr) mount->assign(path.data(), colon);
    rest.assign(path.data() + start, path.size() - start);
    // Converting first lets the test below catch a leading '/' too: "m::/a/b" gives "\a\b", then
    // "a\b".
    ToBackslashes(rest);
    if (dropLeading && !rest.empty() && rest[0] == u'\\') rest.erase(0, 1);
    return true;
}

void SplitBinderFilePath(const ZKTX::ZKWString& path, BinderFileParts& parts) {
    parts.directory.clear();
    parts.baseName.clear();
    const zk_wchar* text = nullptr;
    zk_size_t length = 0;
    if (GetPathDirectory(path, text, length) != nullptr) parts.directory.assign(text, length);
    const zk_wchar* fileName = GetPathFileName(path);
    ZKTX::ZKWString name(path.GetAllocator());
    if (fileName != nullptr)
        name.assign(fileName);
    else
        name.assign(path);
    // The length test keeps the subtraction from wrapping; a name of four characters or fewer
    // leaves the base name empty.
    if (name.size() > 4) parts.baseName.assign(name.data(), name.size() - 4);
    const zk_wchar* extension = GetPathExtension(path);
    parts.isHeaderFile = false;
    if (extension != nullptr) {
        const char16_t* expected = u".bhd";
        zk_size_t i = 0;
        for (; extension[i] != 0 && expected[i] != 0; ++i) {
            zk_wchar c = extension[i];
            if (c >= u'A' && c <= u'Z') c = static_cast<zk_wchar>(c - u'A' + u'a');
            if (c != expected[i]) break;
        }
        // Both strings must end together: ".bh" and ".bhdx" each leave a character over.
        parts.isHeaderFile = extension[i] == 0 && expected[i] == 0;
    }
}

}  // namespace ZKBinderDevicePath
}  // namespace ZKIO
