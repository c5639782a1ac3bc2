// Mapping rules and their holders. A mapper holds the rules (mapping contexts) of five kinds, each
// naming a destination virtual input and one or two physical source codes; adding a rule whose
// kind, destination and sources match an existing one overwrites it (O(rules of that kind)). A
// mapper set bundles mappers with the traits that configure their extensions.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKUI {

class ZKUserInputTraits;

class ZKUserInputMappingContext {
public:
    virtual ~ZKUserInputMappingContext() = default;
    virtual bool IsSourceAnalog() const = 0;
    virtual bool IsDestinationAnalog() const = 0;
    virtual zk_int32 GetSource(zk_int32 index) const = 0;
    virtual zk_int32 GetSourceCount() const = 0;
    virtual zk_int32 GetDestination() const = 0;
};

}  // namespace ZKUI

namespace ZKUID {

class ZKUserInputMappingContextImpl : public ZKUI::ZKUserInputMappingContext {
public:
    zk_int32 GetSource(zk_int32 index) const override { return index == 0 ? source : -1; }
    zk_int32 GetSourceCount() const override { return 1; }
    zk_int32 GetDestination() const override { return destination; }

    zk_int32 destination = -1;
    zk_int32 source = -1;
};

class A2AMappingContext : public ZKUserInputMappingContextImpl {
public:
    bool IsSourceAnalog() const override { return true; }
    bool IsDestinationAnalog() const override { return true; }
};

class A2DMappingContext : public ZKUserInputMappingContextImpl {
public:
    bool IsSourceAnalog() const override { return true; }
    bool IsDestinationAnalog() const override { return false; }
    float minimum = 0.0f;
    float maximum = 0.0f;
};

class D2DMappingContext : public ZKUserInputMappingContextImpl {
public:
    bool IsSourceAnalog() const override { return false; }
    bool IsDestinationAnalog() const override { return false; }
};

class D2AMappingContext : public ZKUserInputMappingContextImpl {
public:
    bool IsSourceAnalog() const override { return false; }
    bool IsDestinationAnalog() const override { return true; }
    float value = 0.0f;
};

class AA2DMappingContext : public ZKUserInputMappingContextImpl {
public:
    bool IsSourceAnalog() const override { return true; }
    bool IsDestinationAnalog() const override { return false; }
    zk_int32 GetSource(zk_int32 index) const override {
        return index == 0 ? source : (index == 1 ? source2 : -1);
    }
    zk_int32 GetSourceCount() const override { return 2; }
    zk_int32 source2 = -1;
    float minimum0 = 0.0f;
    float minimum1 = 0.0f;
    float maximum0 = 0.0f;
    float maximum1 = 0.0f;
};

}  // namespace ZKUID

namespace ZKUI {

// Owns its contexts; the lists keep the order in which rules were first added.
class ZKUserInputMapper {
public:
    explicit ZKUserInputMapper(ZKKR::ZKAllocator* allocator);
    ~ZKUserInputMapper();
    ZKUserInputMapper(const ZKUserInputMapper&) = delete;
    ZKUserInputMapper& operator=(const ZKUserInputMapper&) = delete;

    void AddA2A(zk_int32 destination, zk_int32 source);
    void AddD2D(zk_int32 destination, zk_int32 source);
    void AddD2A(zk_int32 destination, zk_int32 source, float value);
    // A range ending exactly at 0 ends at -0.0001 (else one starting at 0 starts at 0.0001); the
    // stored range is widened by 0.001 on both sides.
    void AddA2D(zk_int32 destination, zk_int32 source, float minimum, float maximum);
    void AddAA2D(zk_int32 destination, zk_int32 source0, zk_int32 source1, float minimum0, float maximum0,
                 float minimum1, float maximum1);
    // Four AA2D rules (negative X, positive X, negative Y, positive Y) of one stick.
    void AddStickDirections(zk_int32 positiveY, zk_int32 negativeY, zk_int32 negativeX, zk_int32 positiveX,
                            zk_int32 sourceX, zk_int32 sourceY, float low, float high, float width);

    const std::vector<ZKUID::A2AMappingContext*>& GetA2A() const { return m_a2a; }
    const std::vector<ZKUID::D2DMappingContext*>& GetD2D() const { return m_d2d; }
    const std::vector<ZKUID::D2AMappingContext*>& GetD2A() const { return m_d2a; }
    const std::vector<ZKUID::A2DMappingContext*>& GetA2D() const { return m_a2d; }
    const std::vector<ZKUID::AA2DMappingContext*>& GetAA2D() const { return m_aa2d; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    std::vector<ZKUID::A2AMappingContext*> m_a2a;
    std::vector<ZKUID::D2DMappingContext*> m_d2d;
    std::vector<ZKUID::D2AMappingContext*> m_d2a;
    std::vector<ZKUID::A2DMappingContext*> m_a2d;
    std::vector<ZKUID::AA2DMappingContext*> m_aa2d;
};

class ZKUserInputMapperSet {
public:
    void Add(ZKUserInputMapper* mapper, ZKUserInputTraits* traits, bool resetProtected);
    zk_int32 GetCount() const { return static_cast<zk_int32>(m_entries.size()); }
    // Null (false) for an index outside the set.
    ZKUserInputMapper* GetMapper(zk_int32 index) const;
    ZKUserInputTraits* GetTraits(zk_int32 index) const;
    bool IsResetProtected(zk_int32 index) const;

private:
    struct Entry {
        ZKUserInputMapper* mapper;
        ZKUserInputTraits* traits;
        bool resetProtected;
    };
    std::vector<Entry> m_entries;
};

}  // namespace ZKUI
