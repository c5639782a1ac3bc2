// Reads arbitrary bytes as a packfile of custom mesh shapes: check, size query, in-place load
// (every array of the shapes checked against the image), then the material lookup for keys of
// every subpart and a few past them, and a ray against every loaded shape. Nothing may read
// outside the input or the block.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Platform/Havok/hkPackfile.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"

namespace HavokMeshFuzz {
volatile uint8_t g_sink;

void Probe(const hkpShape* shape) {
    const hkpShape* mesh = shape;
    if (shape->getType() == hkcdShapeType::MOPP) mesh = static_cast<const hkpBvTreeShape*>(shape)->getShapeCollection();
    const hkpTriangleMeshShape* triangles = dynamic_cast<const hkpTriangleMeshShape*>(mesh);
    if (triangles == nullptr) return;
    for (int32_t part = 0; part <= triangles->getNumTrianglesSubparts() + 1 && part < 64; ++part) {
        uint8_t record[4] = {0, 0, 0, 0};
        if (GetShapeMeshMaterial(shape, triangles->makeShapeKey(part, 0), record)) g_sink = record[1];
    }
    uint8_t record[4];
    if (GetShapeMeshMaterial(shape, 0xFFFFFFFFu, record)) g_sink = record[1];
    // The shape in a world, hit by a ray straight down through the origin.
    hkpWorldCinfo info;
    info.setBroadPhaseWorldSize(1000.0f);
    hkpWorld* world = new hkpWorld(info);
    hkpRigidBodyCinfo body;
    body.m_shape = shape;
    body.m_motionType = hkpMotion::MOTION_FIXED;
    hkpRigidBody* rigid = new hkpRigidBody(body);
    world->addEntity(rigid);
    rigid->removeReference();
    hkpWorldRayCastInput ray;
    ray.m_from = {0.5f, 100.0f, 0.5f, 0.0f};
    ray.m_to = {0.5f, -100.0f, 0.5f, 0.0f};
    hkpWorldRayCastOutput out;
    world->castRay(ray, out);
    g_sink = out.hasHit() ? 1 : 0;
    world->removeReference();
}
}  // namespace HavokMeshFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace HavokMeshFuzz;
    if (size > (1u << 20)) return 0;
    RegisterCustomMeshShapeClasses();
    std::vector<std::uint8_t> image(data, data + size);
    std::uint32_t loaded = hkPackfileGetLoadedSize(image.data(), image.size());
    if ((hkPackfileCheck(image.data(), image.size()) == hkPackfile::kOk) != (loaded != 0)) std::abort();
    if (loaded == 0) return 0;
    std::vector<std::uint8_t> storage(loaded + 16);
    void* block = reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(storage.data()) + 15) & ~std::uintptr_t(15));
    hkPackfileContents* contents = hkPackfileLoadInPlace(block, loaded, image.data(), image.size());
    if (contents == nullptr) return 0;  // a refused shape payload
    for (std::int32_t i = 0; i < contents->getNumObjects(); ++i)
        if (const hkpShape* shape = dynamic_cast<const hkpShape*>(static_cast<hkReferencedObject*>(contents->m_objects[i])))
            Probe(shape);
    hkPackfileUnload(contents);
    return 0;
}
