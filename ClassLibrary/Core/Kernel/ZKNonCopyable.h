// The base of objects that must not be copied.
#pragma once

namespace ZKUT {

// Empty base that forbids copying; derived objects may be destroyed through it. Costs one
// virtual table pointer.
class ZKNonCopyable {
public:
    ZKNonCopyable() = default;
    ZKNonCopyable(const ZKNonCopyable&) = delete;
    ZKNonCopyable& operator=(const ZKNonCopyable&) = delete;
    virtual ~ZKNonCopyable() {}
};

}  // namespace ZKUT
