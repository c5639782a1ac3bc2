// The operating-system side of the class library's wide path functions: whether a path is only its
// root, absolute forms, temporary file names, and the file-system validity check.
//
// The root of a path (IsRootedPath, GetPathRoot) is the text functions' own; these build on it.
// Absolute forms follow this machine's file system: a path with a drive or mount prefix, or one
// that begins with a separator, is absolute as it stands (normalised); any other path is taken
// relative to the working directory, which has no prefix, so its root stays empty. Results are
// wide strings on the calling thread's temporary heap. Every function is safe on any thread.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKTX {

// The longest path the absolute form may have (a buffer of 261 code units with its terminator).
constexpr zk_size_t kMaxPathLength = 260;

// A prefix and nothing after it ("E:\", "title:/").
bool IsRootOnly(const zk_wchar* path);
// The path made absolute in place; empty when it can not be (empty, embedded zero, an absolute
// form longer than kMaxPathLength, or text over four times that limit before normalising).
void MakeFullPath(ZKWString& path);
// The directory part of the absolute form when that has a prefix, else empty.
ZKWString GetFullDirectory(const zk_wchar* path);
// Creates a new empty file in the temporary folder ($TMPDIR, else /tmp) under an unpredictable
// name beginning with "ZK2" and answers its path; empty when no file could be made.
ZKWString MakeTempFileName();
// Length, forbidden characters, blank or dot at a component's ends, "..", and reserved device
// names as the last component's base name.
bool IsValidPath(const zk_wchar* path);

// A position in a text being split: the text, the separators, and the code units left.
struct PathSplitCursor {
    const zk_wchar* text;
    const zk_wchar* separators;
    zk_size_t remaining;
};
typedef std::vector<ZKWString> PathComponentList;
// Appends the non-empty runs between separators (a zero also ends the text) to list.
void SplitPath(PathSplitCursor& cursor, PathComponentList& list);

}  // namespace ZKTX
