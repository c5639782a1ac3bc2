#include "Framework/Source/Resource/ResourcePath.h"

#include "ClassLibrary/Core/Text/ZKPathUtil.h"
#include "ClassLibrary/Resource/ResourceName.h"

namespace ResourcePath {

bool IsSeparator(zk_wchar c) { return c == u'/' || c == u'\\'; }

// Characters of the file-name part that precede its extension.
zk_size_t BaseNameLength(const zk_wchar* name) {
    const zk_wchar* dot = FindFileExtension(name);
    return dot != nullptr ? static_cast<zk_size_t>(dot - name) : ResourceName::Length(name);
}

}  // namespace ResourcePath

const zk_wchar* FindFileExtension(const zk_wchar* path) {
    return path == nullptr ? nullptr : ZKTX::FindExtension(path);
}

const zk_wchar* GetFileExtension(const zk_wchar* path) {
    const zk_wchar* dot = FindFileExtension(path);
    return dot != nullptr ? dot : u"";
}

// Unlike ZKTX::FindFileName, which answers null for a bare name and an empty tail for a path that
// ends in a separator, resource names ask for the last named component in both cases: "a\b\"
// names "b", and "b" names itself.
const zk_wchar* FindFileNamePart(const zk_wchar* path) {
    if (path == nullptr) return nullptr;
    zk_size_t end = ResourceName::Length(path);
    while (end > 0 && ResourcePath::IsSeparator(path[end - 1])) --end;
    while (end > 0 && !ResourcePath::IsSeparator(path[end - 1])) --end;
    return path + end;
}

bool HasFileExtension(const zk_wchar* path, const zk_wchar* extension) {
    if (path == nullptr || extension == nullptr) return false;
    const zk_wchar* dot = FindFileExtension(FindFileNamePart(path));
    return dot != nullptr && ResourceName::EqualNoCase(dot, extension);
}

bool StripFileExtension(zk_wchar* path) {
    const zk_wchar* dot = FindFileExtension(path);
    if (dot == nullptr) return false;
    path[dot - path] = 0;
    return true;
}

void CopyFileBaseName(const zk_wchar* path, zk_wchar* buffer, zk_size_t capacity) {
    if (buffer == nullptr || capacity == 0) return;
    zk_size_t count = 0;
    if (path != nullptr) {
        const zk_wchar* name = FindFileNamePart(path);
        count = ResourcePath::BaseNameLength(name);
        if (count > capacity - 1) count = capacity - 1;
        for (zk_size_t i = 0; i < count; ++i) buffer[i] = name[i];
    }
    buffer[count] = 0;
}

const zk_wchar* FindFirstDotInFileName(const zk_wchar* path) {
    const zk_wchar* name = FindFileNamePart(path);
    if (name == nullptr) return nullptr;
    for (; *name != 0; ++name)
        if (*name == u'.') return name;
    return nullptr;
}

void GetFileBaseName(const zk_wchar* path, ZKTX::ZKWString& name) {
    if (path == nullptr) {
        name.clear();
        return;
    }
    const zk_wchar* part = FindFileNamePart(path);
    name.assign(part, ResourcePath::BaseNameLength(part));
}
