// One number the sound layer feeds into the event system: a level of a mixer or multichannel
// matrix. Fixed parameters keep the file's value; RPC parameters follow a game value through a
// curve and report a change only when that value changed, so owners recompute only then.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLY {

struct LYRpcEntry;

class LYParameter {
public:
    virtual ~LYParameter() {}
    // True when the value changed; the argument is unused.
    virtual bool Update(zk_float32 /*value*/) { return false; }
    virtual zk_float32 GetValue() { return value; }
    virtual zk_uint8 GetCurveKind() { return 0; }
    virtual bool IsDrivenBy(const LYRpcEntry* /*entry*/) { return false; }

protected:
    zk_float32 value = 0.0f;
};

class LYFixedParameter : public LYParameter {
public:
    explicit LYFixedParameter(zk_float32 level) { value = level; }
};

class LYRPCParameter : public LYParameter {
public:
    // curve: a curve record of an accepted RPC settings file; entry: the RPC table's entry.
    LYRPCParameter(const zk_uint8* curve, const LYRpcEntry* entry);
    bool Update(zk_float32 value) override;
    zk_uint8 GetCurveKind() override { return curve[3]; }
    bool IsDrivenBy(const LYRpcEntry* other) override { return other == entry; }

private:
    const zk_uint8* curve;
    const LYRpcEntry* entry;
};

}  // namespace ZKLY
