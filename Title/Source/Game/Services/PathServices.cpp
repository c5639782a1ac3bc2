/*
 * Turns paths into absolute form, takes their directory, makes temporary files, and checks and
 * splits path text. MakeFullPath works in place and reports failure by clearing the string;
 * GetFullDirectory builds on it, and MakeTempFileName likewise answers an empty string on failure.
 * IsValidPath cuts the text with SplitPath and tests each piece. Scratch strings use the temporary
 * allocator, so MakeFullPath, GetFullDirectory and IsValidPath measure their input before copying
 * it.
 */
#include "Title/Source/Game/Services/PathServices.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ClassLibrary/Core/Text/ZKPathUtil.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"

namespace ZKTX {

namespace PathServicesDetail {

bool IsSeparator(zk_wchar c) { return c == u'/' || c == u'\\'; }

// The absolute form is built in copies on the thread's small temporary heap, which a few thousand
// characters exhaust. Text this far past the longest absolute form (only "." and ".." names could
// bring it back under) is refused before that work.
constexpr zk_size_t kMaxFullPathInput = 4 * kMaxPathLength;

zk_wchar Upper(zk_wchar c) { return c >= u'a' && c <= u'z' ? static_cast<zk_wchar>(c - 32) : c; }

// Only text is raised to upper case, and only a to z, so name must be given in upper case. "com1"
// equals "COM1"; "com10" does not, since text is longer.
bool EqualsNoCase(const ZKWString& text, const char* name) {
    zk_size_t i = 0;
    for (; name[i] != 0; ++i) {
        if (i >= text.size() || Upper(text[i]) != static_cast<zk_wchar>(name[i])) return false;
    }
    return i == text.size();
}

ZKWString FromUtf8(const char* text) {
    const ZKString narrow(std::char_traits<char>::length(text), text, CS_UTF8, GetStringTemporaryAllocator());
    return ZKWString(narrow);
}

// The 24 names a file may not have, whatever its extension.
constexpr const char* kReservedNames[] = {
    "AUX",  "CLOCK$", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9", "CON",  "CONFIG$",
    "LPT1", "LPT2",   "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "NUL",  "PRN",
};

bool IsValidComponent(const ZKWString& component) {
    for (zk_wchar c : component) {
        if (c == u':' || c == u'<' || c == u'>' || c == u'\\' || c == u'/' || c == u'*' || c == u'?' || c == u'|')
            return false;
    }
    // Refuses ".hidden", "name." and, with the loop below, "a..b"; an empty component passes. The
    // names "." and ".." fail here too, so a path must be written without them to be valid.
    if (!component.empty()) {
        const zk_wchar first = component.front();
        const zk_wchar last = component.back();
        if (first == u'.' || first == u' ' || last == u'.' || last == u' ') return false;
    }
    // Written as i + 1 < size because size - 1 would wrap for an empty component, the size being
    // unsigned.
    for (zk_size_t i = 0; i + 1 < component.size(); ++i) {
        if (component[i] == u'.' && component[i + 1] == u'.') return false;
    }
    return true;
}

}  // namespace PathServicesDetail

bool IsRootOnly(const zk_wchar* path) {
    if (path == nullptr || !IsRootedPath(path)) return false;
    const zk_size_t length = std::char_traits<zk_wchar>::length(path);
    for (zk_size_t i = 0; i < length; ++i) {
        // The first separator must be the last character: "title:/" is a root, "title:/a" and
        // "title:" are not.
        if (PathServicesDetail::IsSeparator(path[i])) return i + 1 == length;
    }
    return false;
}

void MakeFullPath(ZKWString& path) {
    // A zero inside the text would cut the system's view of it short: the system rejects it.
    bool usable = !path.empty();
    for (zk_wchar c : path) usable = usable && c != 0;
    if (!usable || path.size() > PathServicesDetail::kMaxFullPathInput) {
        path.clear();
        return;
    }
    ZKWString full(GetStringTemporaryAllocator());
    if (IsRootedPath(path.c_str()) || PathServicesDetail::IsSeparator(path.front())) {
        full = NormalizePath(path.c_str());
    } else {
        char directory[PATH_MAX];
        // The sum is checked before converting, since the combined text would land on the
        // temporary heap too.
        if (getcwd(directory, sizeof(directory)) == nullptr ||
            std::char_traits<char>::length(directory) + path.size() > PathServicesDetail::kMaxFullPathInput) {
            path.clear();
            return;
        }
        const ZKWString base = PathServicesDetail::FromUtf8(directory);
        const ZKWString combined = CombinePath(base.c_str(), path.c_str());
        full = NormalizePath(combined.c_str());
    }
    // The real limit applies after normalizing, as ".." names may have shortened the text.
    if (full.empty() || full.size() > kMaxPathLength) {
        path.clear();
        return;
    }
    path.assign(full.data(), full.size());
}

ZKWString GetFullDirectory(const zk_wchar* path) {
    ZKWString full(GetStringTemporaryAllocator());
    if (path != nullptr && std::char_traits<zk_wchar>::length(path) <= PathServicesDetail::kMaxFullPathInput)
        full.assign(path);
    MakeFullPath(full);
    // A null or overlong argument left full empty, and MakeFullPath keeps it so.
    if (full.empty() || !IsRootedPath(full.c_str())) return ZKWString(GetStringTemporaryAllocator());
    return GetParentDirectory(full.c_str());
}

ZKWString MakeTempFileName() {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = folder != nullptr && folder[0] != 0 ? folder : "/tmp";
    if (pattern.back() != '/') pattern.push_back('/');
    // mkstemp replaces the six X characters in place, so pattern holds the final name afterwards.
    pattern += "ZK2XXXXXX";
    // mkstemp picks an unpredictable name and creates the file exclusively, so no other process
    // can claim the name between choosing and creating it.
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) return ZKWString(GetStringTemporaryAllocator());
    // The empty file stays on disk to hold the name; the caller has to remove it.
    close(descriptor);
    return PathServicesDetail::FromUtf8(pattern.c_str());
}

bool IsValidPath(const zk_wchar* path) {
    if (path == nullptr) return false;
    // Longer than the limit even without a prefix colon: invalid, and never copied.
    if (std::char_traits<zk_wchar>::length(path) > kMaxPathLength + 1) return false;
    ZKWString copy(GetStringTemporaryAllocator());
    copy.assign(path);
    // The prefix colon would fail the component test, so it is taken out: "title:/a" is checked as
    // "title/a". A second colon still fails. This is also why the first length test allows one
    // more character.
    if (IsRootedPath(copy.c_str())) copy.erase(copy.find(u':'), 1);
    if (copy.size() > kMaxPathLength) return false;

    PathComponentList components;
    const zk_wchar separators[] = {u'/', u'\\', 0};
    PathSplitCursor cursor{copy.c_str(), separators, copy.size()};
    SplitPath(cursor, components);
    for (const ZKWString& component : components) {
        if (!PathServicesDetail::IsValidComponent(component)) return false;
    }

    // Only the last name is compared, without its extension, so "a/con.txt" is refused.
    const ZKWString base = GetBaseNameWithoutExtension(copy.c_str());
    for (const char* name : PathServicesDetail::kReservedNames) {
        if (PathServicesDetail::EqualsNoCase(base, name)) return false;
    }
    return true;
}

// Appends to list and moves the cursor past what it read, stopping at a zero or when remaining
// runs out. Runs of separators and those at the ends give no component: "a//b/" gives "a" and "b".
void SplitPath(PathSplitCursor& cursor, PathComponentList& list) {
    auto isSeparator = [&cursor](zk_wchar c) {
        for (const zk_wchar* s = cursor.separators; *s != 0; ++s)
            if (*s == c) return true;
        return false;
    };
    while (cursor.remaining > 0 && *cursor.text != 0) {
        while (cursor.remaining > 0 && *cursor.text != 0 && isSeparator(*cursor.text)) {
            ++cursor.text;
            --cursor.remaining;
        }
        const zk_wchar* start = cursor.text;
        while (cursor.remaining > 0 && *cursor.text != 0 && !isSeparator(*cursor.text)) {
            ++cursor.text;
            --cursor.remaining;
        }
        if (cursor.text != start)
            list.emplace_back(static_cast<zk_size_t>(cursor.text - start), start, CS_UTF16, GetStringTemporaryAllocator());
    }
}

}  // namespace ZKTX
