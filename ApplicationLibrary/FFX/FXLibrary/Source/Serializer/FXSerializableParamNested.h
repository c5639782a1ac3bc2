// The parts of parameter records that hold a further, complete parameter record (FXSerializable-
// Param by value): random variations with a sequence base (codes 80, 82, 84, 86: the inner record,
// then the rate) and runtime sequences (codes 88 to 95: after their keys, the variable id, a flag
// byte and, when the flag is set, the multiplier's record). A nested record may hold any code; its
// parameter is made straight into the holder's field, so a failed read leaves the holder with what
// was read so far.
//
// Records nest at most kMaxDepth levels below the outermost one: a deeper record ends the run with
// status 7 before its code is read or written, so a file cannot exhaust the stack. The level also
// carries the owner of the outermost record to the nested wrappers.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKSZ {
class ZKArchive;
}  // namespace ZKSZ

namespace FFX {

class FXObjectType;
class FXParam;

class FXSerializableParamNested {
public:
    static constexpr zk_int32 kMaxDepth = 16;

    // One parameter record being read or written on this thread, for the record's lifetime.
    // Entering a level beyond kMaxDepth below the outermost aborts the run (nothing is entered).
    class Level {
    public:
        Level(ZKSZ::ZKArchive& archive, FXObjectType* owner);
        ~Level();
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        FXObjectType* m_previousOwner;
    };
    // The owner the record being read or written on this thread was attached with.
    static FXObjectType* GetCurrentOwner();

    // Codes 80, 82, 84, 86 after the type code, T the variation's class; one body per direction
    // (Archive is ZKSZ::ZKIArchive or ZKSZ::ZKOArchive). Writing a variation without a base aborts
    // the save: no record reads back as one.
    template <class T, class Archive>
    static void RandomSequenceBody(Archive& archive, FXParam* param, zk_uint32 version);
    // What follows a runtime sequence's keys (codes 88 to 95), T the sequence's class.
    template <class T, class Archive>
    static void RuntimeTail(Archive& archive, FXParam* param);
};

}  // namespace FFX
