// Path helpers shared by the binder devices and their operators.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKIO {
namespace ZKBinderDevicePath {

// Splits "mount:rest" at the first ':'; the rest starts after the run of ':' that ends the mount
// name (a later ':' stays in it). Every '/' of the rest becomes '\' and, with dropLeading, one
// leading '\' goes. False (outputs cleared) without a ':' or without anything after the run.
// mount may be null.
bool Split(const ZKTX::ZKWString& path, ZKTX::ZKWString* mount, ZKTX::ZKWString& rest, bool dropLeading);

// Every '/' becomes '\', in place.
void ToBackslashes(ZKTX::ZKWString& path);

// The parts of a binder file's path that a device derives from it: the directory (up to and
// including its last separator, empty without one) and the base name (the file name less its last
// four characters). isHeaderFile: the extension is ".bhd", compared without case.
struct BinderFileParts {
    ZKTX::ZKWString directory;
    ZKTX::ZKWString baseName;
    bool isHeaderFile = false;
};
void SplitBinderFilePath(const ZKTX::ZKWString& path, BinderFileParts& parts);

}  // namespace ZKBinderDevicePath
}  // namespace ZKIO
