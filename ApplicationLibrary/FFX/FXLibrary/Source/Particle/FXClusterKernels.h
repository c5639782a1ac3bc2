// The per-particle work of the cluster movements, four particles per step over a cluster's
// structure-of-arrays pool (16-byte aligned float arrays sized to whole groups of four; lanes
// past the live count are computed and stored like the others), and the process-wide sources
// they read: the gravity direction and the framework's wind provider. Each kernel is O(groups)
// and allocation-free; the sources are set by the framework at start-up and only read after.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

struct Matrix34;

namespace FFX {

struct FXParamRecord;

// A point force field of the framework's wind source.
struct FXWindField {
    Vector4 position;
    zk_float32 radius;  // the squared reach
    zk_float32 strength;
};

// The framework's wind source, in its slot order. The framework's base answers zero, null and a
// zero vector.
class FXWindProvider {
public:
    virtual Vector4 QueryWind() = 0;
    virtual const FXWindField* GetWindField(zk_int32 fieldId) = 0;
    virtual const Vector4& GetWind(zk_int32 windId) = 0;

protected:
    ~FXWindProvider() = default;
};

void SetFrameworkContext(void* context);
void* GetFrameworkContext();
// Stores the provider (null: none) and returns it.
FXWindProvider* SetWindProvider(FXWindProvider* provider);
FXWindProvider* GetWindProvider();
// (0, -1, 0, 0).
void GetGravityDirection(Vector4* out);

// The groups a live count spans: (count + 3) / 4.
inline zk_int32 FXParticleGroupCount(zk_int32 count) { return count > 0 ? (count + 3) / 4 : 0; }

// Gravity-direction acceleration, wind drift, an optional point force field (field id not 0) and
// the speed change along the motion, over dt = now - previous. input: the per-particle curve
// input (null: the x array). A null provider means no drift and no field.
void FXAccelerateParticles(zk_float32* x, zk_float32* y, zk_float32* z, zk_float32* vx, zk_float32* vy, zk_float32* vz,
                           zk_int32 groups, const zk_float32* birth, const zk_float32* input, const zk_float32* values,
                           zk_float32 now, zk_float32 previous, const Matrix34& reference, zk_int32 windId,
                           const FXParamRecord* acceleration, const FXParamRecord* speedChange,
                           const FXParamRecord* speedChangeScale, zk_int32 fieldId, zk_float32 windFactor,
                           FXWindProvider* provider, const Vector4& gravity);
// Turns every velocity by two random angles within +-spread degrees (the calling thread's
// generator seeds the lanes).
void FXSpreadParticleDirections(zk_float32* vx, zk_float32* vy, zk_float32* vz, zk_int32 groups, zk_float32 spread);
// Blends every particle towards where the frame motion moves it, by the follow curve at its age.
void FXFollowParticles(zk_float32* x, zk_float32* y, zk_float32* z, zk_float32* vx, zk_float32* vy, zk_float32* vz,
                       zk_int32 groups, const zk_float32* birth, const zk_float32* input, const zk_float32* values,
                       zk_float32 now, const Matrix34& motion, const FXParamRecord* follow);

}  // namespace FFX
