// What the binder devices of both generations share: path splitting, reading the header block
// of a binder file, and the log line of a device that serves nothing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {

class ZKFileInputStream;

namespace ZKBinderDeviceSupport {

// Splits "mount:rest" at the first ':'; the rest starts after the run of ':' that ends the mount
// name (a later ':' stays in it). Every '/' of the rest becomes '\' and, with dropLeading, one
// leading '\' goes. False (outputs cleared) without a ':' or without anything after the run.
// mount may be null.
bool Split(const ZKTX::ZKWString& path, ZKTX::ZKWString* mount, ZKTX::ZKWString& rest, bool dropLeading);

// Every '/' becomes '\', in place.
void ToBackslashes(ZKTX::ZKWString& path);

// What a device derives from a binder file's path: the directory (up to and including its last
// separator, empty without one), the base name (the file name less its last four characters), and
// whether it is a ".bhd" header file (the extension compared without case). A header file's data is
// "<directory><base name>.bdt"; a one-file binder's is the path itself.
struct BinderFileParts {
    ZKTX::ZKWString directory;
    ZKTX::ZKWString baseName;
    ZKTX::ZKWString dataPath;
    bool isHeaderFile = false;
};
void SplitBinderFilePath(const ZKTX::ZKWString& path, BinderFileParts& parts);

// The copy of an operator's path a device hands out ('/' rewritten to '\') and the entry part of
// it (see Split); false when the path names no entry.
bool OperatorPath(const ZKTX::ZKWString& path, ZKTX::ZKWString& rewritten, ZKTX::ZKWString& rest, bool dropLeading);
// ContainsPath's form: the rest begins after the first ':' with one '/' or '\' skipped, every '/'
// becoming '\'. False for a path without ':'.
bool ContainedPath(const zk_wchar* path, ZKTX::ZKWString& rest);

// The header size of an open binder file (0: none can be told); the stream is left at 0.
typedef zk_uint64 (*HeaderSizeOf)(ZKFileInputStream& stream, zk_uint64 fileSize);
// A ".bhd" header file is all header.
zk_uint64 WholeFileIsHeader(ZKFileInputStream& stream, zk_uint64 fileSize);
// Reads the header block of the binder file: headerSizeOf decides its size, which must be above 0
// and within the file; one read of exactly that size into a block of the heap. Null (nothing
// kept) on any failure; otherwise size receives the block's length and the caller owns it.
zk_uint8* ReadHeaderBlock(const ZKTX::ZKWString& path, ZKKR::ZKAllocator* heap, HeaderSizeOf headerSizeOf,
                          zk_size_t& size);
// The log line of a device built over a file it cannot serve from: the header block could not be
// read (read false) or the view refused it with result.
void TraceUnservable(const char* device, const ZKTX::ZKWString& path, bool read, zk_int32 result);

}  // namespace ZKBinderDeviceSupport
}  // namespace ZKIO
