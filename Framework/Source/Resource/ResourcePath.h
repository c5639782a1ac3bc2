// Small splitters for the file names the resource code handles. All work on zero-terminated wide
// text in place, with '/' and '\' both separating components; none allocates except
// GetFileBaseName, which grows the caller's string on that string's own heap.
//
// The "file-name part" is what FindFileNamePart answers: the last component of the path, with any
// separators that trail it.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"

// The last '.' when no separator follows it; else null (also for a null path).
const zk_wchar* FindFileExtension(const zk_wchar* path);
// As FindFileExtension, but an empty string in place of null.
const zk_wchar* GetFileExtension(const zk_wchar* path);
// The start of the last component, trailing separators ignored ("a\b\\" gives "b\\"); the whole
// text when it holds no separator or nothing but separators; null for a null path.
const zk_wchar* FindFileNamePart(const zk_wchar* path);
// True when the file-name part's extension equals extension (given with its dot), ignoring ASCII
// case. False for a null path or extension.
bool HasFileExtension(const zk_wchar* path, const zk_wchar* extension);
// Cuts path at its extension's dot; true when there was one to cut.
bool StripFileExtension(zk_wchar* path);
// Copies the file-name part without its extension into buffer, at most capacity - 1 characters,
// and terminates it. Nothing is written when capacity is 0 or buffer is null.
void CopyFileBaseName(const zk_wchar* path, zk_wchar* buffer, zk_size_t capacity);
// The first '.' of the file-name part, or null.
const zk_wchar* FindFirstDotInFileName(const zk_wchar* path);
// Assigns the file-name part without its extension to name (empty for a null path).
void GetFileBaseName(const zk_wchar* path, ZKTX::ZKWString& name);
