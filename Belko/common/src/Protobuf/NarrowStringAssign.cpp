/*
 * Copies one string's characters into another, converting them first when the encodings differ,
 * and does nothing when both are the same object.
 */
#include "Belko/common/src/Protobuf/NarrowStringAssign.h"

namespace KWProtobufExtension {

void AssignNarrow(ZKTX::ZKString& target, const ZKTX::ZKString& source) {
    if (&target == &source) return;
    if (source.GetEncoding() == target.GetEncoding()) {
        target.assign(source.data(), source.size());
        return;
    }
    const ZKTX::ZKString converted(source, target.GetEncoding());
    target.assign(converted.data(), converted.size());
}

}  // namespace KWProtobufExtension
