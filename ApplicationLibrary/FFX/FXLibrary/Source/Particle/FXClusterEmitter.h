// The base of the eight cluster emitters: each places a cluster's newborn particles (position,
// velocity as direction times speed, birth time) behind its live ones when the cluster's update
// asks for them. An emitter reads its converted parameter block, which the converted effect owns
// and every cluster made from it shares read-only; the emitter itself lives on the cluster's
// allocator and is destroyed with it (FXDestroyComponent). One cluster update at a time.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix34;

namespace FFX {

struct FXClusterDrawData;
struct FXParamBlock;

class FXClusterEmitter {
public:
    FXClusterEmitter() = default;
    explicit FXClusterEmitter(const FXParamBlock* block) : m_block(block) {}
    virtual ~FXClusterEmitter() = default;
    // The cluster moved particle from into the freed index to.
    virtual void MoveParticle(zk_int32 to, zk_int32 from) = 0;
    // Writes the newborn particles at indices count, count + 1, ... of the data's arrays, with the
    // block's runtime values for this update; the number written (up to the free places).
    virtual zk_int32 Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) = 0;
    // No emitter answers this query; the cluster never asks it.
    virtual bool Query(zk_int32 a, zk_int32 b) const {
        (void)a, (void)b;
        return false;
    }
    // The cluster's stored particles were moved by m.
    virtual void Relocate(FXClusterDrawData* data, const Matrix34& m) = 0;

    const FXParamBlock* GetBlock() const { return m_block; }

protected:
    FXClusterEmitter(const FXClusterEmitter&) = default;
    FXClusterEmitter& operator=(const FXClusterEmitter&) = default;

    const FXParamBlock* m_block = nullptr;
};

}  // namespace FFX
