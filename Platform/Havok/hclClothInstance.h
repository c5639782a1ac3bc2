// Cloth instances made from a set-up: their simulated cloths (Verlet particles held together by
// distance constraints), named states, transform sets fed from bones, buffers made through the
// instantiation hooks, collidables, actions and teleports.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Havok/hclClothContainer.h"
#include "Platform/Havok/hkBase.h"

class hclClothInstance;
class hclWorld;

// Transforms an instance reads from animation. The input holds one world matrix per transform;
// the output is what the instance's bone operators (16, 17) made of it after a step, and equals
// the input without them.
class hclTransformSet : public hkReferencedObject {
public:
    explicit hclTransformSet(int32_t numTransforms);
    int32_t getNumTransforms() const { return static_cast<int32_t>(m_transforms.size()); }
    hkMatrix4* getTransforms() { return m_transforms.data(); }
    const hkMatrix4* getTransforms() const { return m_transforms.data(); }
    hkMatrix4* getOutputTransforms() { return m_outputTransforms.data(); }
    const hkMatrix4* getOutputTransforms() const { return m_outputTransforms.data(); }
    // Tells the instances that read the set that its input changed (copied to the output).
    void transformsChanged();
    int32_t getChangeCount() const { return m_changes; }

private:
    std::vector<hkMatrix4> m_transforms;
    std::vector<hkMatrix4> m_outputTransforms;
    int32_t m_changes = 0;
};

// Vertex data of an instance: element slots over memory the buffer's maker owns, and triangles.
class hclBuffer : public hkReferencedObject {
public:
    struct Slot {
        void* m_data = nullptr;
        int32_t m_numElements = 0;
        int32_t m_stride = 0;
        uint32_t m_flags = 0;
    };
    hclBuffer();

    Slot m_slots[hclBufferLayout::kMaxSlots];
    int32_t m_numSlots = 0;
    // The slot of each element (-1: absent).
    int8_t m_elementSlot[hclBufferLayout::NUM_ELEMENTS]{-1, -1, -1, -1};
    const void* m_triangleData = nullptr;
    int32_t m_numTriangles = 0;
    uint32_t m_type = 0;
};

// One simulated cloth of an instance: particle positions now and one step before, normals when
// the cloth has triangles, and the forces of the last step's actions.
class hclSimClothInstance {
public:
    explicit hclSimClothInstance(const hclSimClothData* data);
    const hclSimClothData* getSimClothData() const { return m_data; }
    int32_t getNumParticles() const { return static_cast<int32_t>(m_positions.size()); }
    hkVector4* getPositions() { return m_positions.data(); }
    const hkVector4* getPositions() const { return m_positions.data(); }
    const hkVector4* getPreviousPositions() const { return m_previousPositions.data(); }
    bool hasNormals() const { return !m_normals.empty(); }
    // Null without normals.
    const hkVector4* getNormals() const { return m_normals.empty() ? nullptr : m_normals.data(); }
    float getParticleMass(int32_t i) const { return m_data->m_particles[i].m_mass; }
    float getTotalMass() const { return m_data->m_totalMass; }
    const hkVector4* getLastForces() const { return m_forces.data(); }
    hkAabb getAabb() const;
    // Collision with the physics world's bodies, switched by the bridge.
    bool isWorldCollisionEnabled() const { return m_worldCollision; }
    bool collidesWithCharacters() const { return m_collideWithCharacters; }

private:
    friend class hclClothInstance;
    friend class hclPhysicsClothWorld;
    const hclSimClothData* m_data;
    std::vector<hkVector4> m_positions;
    std::vector<hkVector4> m_previousPositions;
    std::vector<hkVector4> m_normals;
    std::vector<hkVector4> m_forces;
    bool m_worldCollision = false;
    bool m_collideWithCharacters = false;
};

// Work done on every simulated cloth of an instance during the step, before integration: adds to
// forces (one per particle).
class hclAction : public hkReferencedObject {
public:
    hclAction();
    virtual void apply(hclSimClothInstance& cloth, float dt, hkVector4* forces) = 0;
};

// A wind of one direction whose speed swings between a minimum and a maximum at a frequency, with
// turbulence that bends the direction. Each particle is pushed by its share of the total mass
// times the wind speed against its velocity, weighted by how squarely its normal faces the wind.
class hclSimpleWindAction : public hclAction {
public:
    explicit hclSimpleWindAction(const hkVector4& direction = hkVector4{0.0f, 0.0f, 0.0f, 0.0f});
    void setWindDirection(const hkVector4& direction) { m_direction = direction; }
    const hkVector4& getWindDirection() const { return m_direction; }
    void setWindParams(float minSpeed, float maxSpeed, float frequency, float turbulence);
    float getMinSpeed() const { return m_minSpeed; }
    float getMaxSpeed() const { return m_maxSpeed; }
    float getFrequency() const { return m_frequency; }
    float getTurbulence() const { return m_turbulence; }
    void addTime(float dt) { m_time += dt; }
    float getTime() const { return m_time; }
    // The wind at the action's time (direction times speed).
    hkVector4 getCurrentWind() const;
    void apply(hclSimClothInstance& cloth, float dt, hkVector4* forces) override;

private:
    hkVector4 m_direction;
    float m_minSpeed = -1.0f;
    float m_maxSpeed = 5.0f;
    float m_frequency = 0.5f;
    float m_turbulence = 3.0f;
    float m_time = 0.0f;
};

// What the instantiation hooks work for; the game derives its own records.
class hclInstantiationInput {
public:
    virtual ~hclInstantiationInput() = default;
};
class hclInstantiationOutput {
public:
    virtual ~hclInstantiationOutput() = default;
};

// Makes an instance's buffers through hooks: every buffer definition of the set-up in order,
// static ones through createStaticBuffer on the instance's own copy of the definition (which
// the hook may rewrite), others through createBuffer; each buffer made is stored at its
// definition's index; a definition that gets no buffer marks the run failed.
class hclInstantiationUtil : public hkReferencedObject {
public:
    hclInstantiationUtil();
    // True when every definition got its buffer.
    bool instantiate(hclClothInstance& instance);

protected:
    virtual hclBuffer* createBuffer(const hclBufferDefinition& definition) = 0;
    virtual hclBuffer* createStaticBuffer(hclBufferDefinition& definition) = 0;
    // The instance takes its own reference; the creation reference is dropped.
    virtual void storeBuffer(hclClothInstance& instance, int32_t index, hclBuffer* buffer);
    virtual void setFailed() = 0;
};

// A cloth made from a set-up. It starts in no state (-1) at the identity placement.
class hclClothInstance : public hkReferencedObject {
public:
    explicit hclClothInstance(const hclClothData* setup);
    ~hclClothInstance() override;

    const hclClothData* getClothData() const { return m_setup; }
    hclWorld* getWorld() const { return m_world; }

    // States of the set-up by index; an index outside the set-up is refused (false).
    bool setState(int32_t state);
    int32_t getCurrentState() const { return m_state; }
    bool isSimulating() const;

    int32_t getNumSimClothInstances() const { return static_cast<int32_t>(m_simCloths.size()); }
    hclSimClothInstance* getSimClothInstance(int32_t i) const { return m_simCloths[i].get(); }

    // One per transform-set definition; the instance holds a reference.
    int32_t getNumTransformSets() const { return static_cast<int32_t>(m_transformSets.size()); }
    void setTransformSet(int32_t index, hclTransformSet* set);
    hclTransformSet* getTransformSet(int32_t index) const;

    // One per buffer definition; the instance holds a reference. The definitions are the
    // instance's own copies (static buffer hooks rewrite them).
    int32_t getNumBuffers() const { return static_cast<int32_t>(m_buffers.size()); }
    void setBuffer(int32_t index, hclBuffer* buffer);
    hclBuffer* getBuffer(int32_t index) const;
    hclBufferDefinition& getBufferDefinition(int32_t index) { return m_bufferDefinitions[index]; }

    // Held once each, order kept.
    void addCollidable(hclCollidable* collidable);
    void removeCollidable(hclCollidable* collidable);
    int32_t getNumCollidables() const { return static_cast<int32_t>(m_collidables.size()); }
    hclCollidable* getCollidable(int32_t i) const { return m_collidables[i]; }
    void addAction(hclAction* action);
    void removeAction(hclAction* action);
    int32_t getNumActions() const { return static_cast<int32_t>(m_actions.size()); }

    // Moves the cloth rigidly from placement `from` to `to`: every particle keeps its place
    // relative to the placement; with reset the particles also lose their velocity. The
    // instance's placement becomes `to`.
    void teleport(const hkMatrix4& from, const hkMatrix4& to, bool reset);
    const hkMatrix4& getPlacement() const { return m_placement; }

    // One step of dt (the world calls it): animated places from the transform sets, the actions
    // of the world and the instance, Verlet integration with gravity, the distance constraints,
    // the collidables and the world's bodies, then normals, buffers and bone outputs.
    void step(float dt, const hkVector4& gravity, const std::vector<hclAction*>& worldActions);
    int32_t getStepCount() const { return m_steps; }

private:
    friend class hclWorld;
    const hclClothData* m_setup;
    hclWorld* m_world = nullptr;
    int32_t m_state = -1;
    std::vector<std::unique_ptr<hclSimClothInstance>> m_simCloths;
    std::vector<hclTransformSet*> m_transformSets;
    std::vector<hclBuffer*> m_buffers;
    std::vector<hclBufferDefinition> m_bufferDefinitions;
    std::vector<hclCollidable*> m_collidables;
    std::vector<hclAction*> m_actions;
    hkMatrix4 m_placement;
    int32_t m_steps = 0;
};
