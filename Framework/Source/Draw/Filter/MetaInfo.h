// Tunable-parameter metadata: filters, lights and shadow scenes describe their tunable members
// (label, type, range, display kind, initial value, change callback) under named groups while the
// draw scene sets them up; editors, the filter-parameter machinery and the restore-to-initial
// operation read the final groups.
//
// Contract: registration, clearing and restoring run on the main thread; the final lists do not
// change while frames are drawn. Every object an entry points at lives on the registry's
// allocator; a failed allocation drops the entry and frees what it had taken.
#pragma once

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"

enum MetaInfoTypeCode : zk_int32 {
    kMetaInfoInt8 = 1,
    kMetaInfoInt16 = 2,
    kMetaInfoInt32 = 3,
    kMetaInfoInt64 = 4,
    kMetaInfoUInt8 = 5,
    kMetaInfoUInt16 = 6,
    kMetaInfoUInt32 = 7,
    kMetaInfoUInt64 = 8,
    kMetaInfoFloat = 9,
    kMetaInfoDouble = 10,
    kMetaInfoBool = 11,
    kMetaInfoVector2 = 12,
    kMetaInfoVector3 = 13,
    kMetaInfoVector4 = 14,
    kMetaInfoColor32 = 15,
};

enum MetaInfoDisplayKind : zk_int32 {
    kMetaInfoDisplayValue = 0,
    kMetaInfoDisplayColor = 1,
    kMetaInfoDisplayColorA2 = 2,
    kMetaInfoDisplayColorA8 = 3,
    kMetaInfoDisplayChoice = 4,
    kMetaInfoDisplayYawPitch = 5,
};

enum MetaInfoEntryKind : zk_int32 {
    kMetaInfoEntryParameter = 0,
    kMetaInfoEntryLabel = 1,
    kMetaInfoEntrySeparator = 2,
    kMetaInfoEntryMonitor = 3,
    kMetaInfoEntryMonitor2 = 4,
};

class MetaInfoRangeBase {
public:
    virtual ~MetaInfoRangeBase() = default;
};

// The range of a value (or of one component): editors show value * scale and store value.
template <class T>
class MetaInfoParam : public MetaInfoRangeBase {
public:
    MetaInfoParam() = default;
    MetaInfoParam(T minimumValue, T maximumValue, T stepValue, zk_float32 scaleValue = 1.0f)
        : minimum(minimumValue), maximum(maximumValue), step(stepValue), scale(scaleValue) {}
    T minimum{};
    T maximum{};
    T step{};
    zk_float32 scale = 1.0f;
};

class MetaInfoBase {
public:
    virtual ~MetaInfoBase() = default;
    virtual void* GetTarget() const = 0;
    virtual zk_int32 GetTypeCode() const = 0;
    virtual zk_int32 GetDisplayKind() const = 0;
    virtual zk_uint8 GetCount() const = 0;
    // The embedded range, or null (bool).
    virtual const MetaInfoRangeBase* GetRange() const = 0;
};

// A registration descriptor, built on the registering code's stack.
template <class T, class U, zk_int32 TypeCode, zk_int32 Display, zk_uint8 Count>
class MetaInfo : public MetaInfoBase {
public:
    MetaInfo(T* targetValue, U minimum, U maximum, U step, zk_float32 scale = 1.0f)
        : target(targetValue), range(minimum, maximum, step, scale) {}
    void* GetTarget() const override { return target; }
    zk_int32 GetTypeCode() const override { return TypeCode; }
    zk_int32 GetDisplayKind() const override { return Display; }
    zk_uint8 GetCount() const override { return Count; }
    const MetaInfoRangeBase* GetRange() const override { return &range; }
    T* target;
    MetaInfoParam<U> range;
};

template <zk_int32 Display>
class MetaInfo<bool, bool, kMetaInfoBool, Display, 1> : public MetaInfoBase {
public:
    explicit MetaInfo(bool* targetValue) : target(targetValue) {}
    void* GetTarget() const override { return target; }
    zk_int32 GetTypeCode() const override { return kMetaInfoBool; }
    zk_int32 GetDisplayKind() const override { return Display; }
    zk_uint8 GetCount() const override { return 1; }
    const MetaInfoRangeBase* GetRange() const override { return nullptr; }
    bool* target;
};

typedef MetaInfo<bool, bool, kMetaInfoBool, 0, 1> MetaInfoBool;
typedef MetaInfo<zk_float32, zk_float32, kMetaInfoFloat, 0, 1> MetaInfoFloat;
typedef MetaInfo<zk_int32, zk_int32, kMetaInfoInt32, 0, 1> MetaInfoInt;
typedef MetaInfo<zk_uint8, zk_uint8, kMetaInfoUInt8, 0, 1> MetaInfoUChar;
typedef MetaInfo<zk_uint32, zk_uint32, kMetaInfoUInt32, 0, 1> MetaInfoUInt;
typedef MetaInfo<ZKMT::ZK_VECTOR3AL, zk_float32, kMetaInfoVector3, 0, 3> MetaInfoVector3;
typedef MetaInfo<ZKMT::ZK_VECTOR4AL, zk_float32, kMetaInfoVector4, 0, 3> MetaInfoVector4;
typedef MetaInfo<ZKMT::ZK_COLOR_32, zk_uint8, kMetaInfoColor32, 1, 1> MetaInfoVectorColor32;
typedef MetaInfo<ZKMT::ZK_VECTOR4AL, zk_float32, kMetaInfoVector4, 1, 1> MetaInfoZKVector4ALColor;
typedef MetaInfo<ZKMT::ZK_VECTOR4AL, zk_float32, kMetaInfoVector4, 2, 1> MetaInfoZKVector4ALColor_A2;
typedef MetaInfo<ZKMT::ZK_VECTOR4AL, zk_float32, kMetaInfoVector4, 3, 1> MetaInfoZKVector4ALColor_A8;
typedef MetaInfo<ZKMT::ZK_VECTOR2AL, zk_float32, kMetaInfoVector2, 5, 1> MetaInfoZKVector2ALYawPitch;

// The registered value of a member: Restore writes it back.
class MetaInfoInitBase {
public:
    virtual ~MetaInfoInitBase() = default;
    // Writes the registered value back into the member (nothing for a value kept elsewhere).
    virtual void Restore() {}
    virtual const void* GetInitialValue() const = 0;
};

template <class T>
class MetaInfoInit : public MetaInfoInitBase {
public:
    explicit MetaInfoInit(T* targetValue) : target(targetValue) { std::memcpy(&value, targetValue, sizeof(T)); }
    void Restore() override { std::memcpy(target, &value, sizeof(T)); }
    const void* GetInitialValue() const override { return &value; }
    T* target;
    T value;
};

class MetaInfoComboBase {
public:
    virtual ~MetaInfoComboBase() = default;
};

struct MetaInfoChoice {
    const zk_wchar* label;
    zk_int32 value;
};

// A copy of a choice list (labels copied too).
template <class T>
class MetaInfoCombo : public MetaInfoComboBase {
public:
    struct Choice {
        std::basic_string<zk_wchar> label;
        T value;
    };
    std::vector<Choice> choices;
    zk_int32 count = 0;
    zk_int32 number = 0;
};

class MetaInfoCallbackObjectBase {
public:
    virtual ~MetaInfoCallbackObjectBase() = default;
    virtual void Invoke() = 0;
    virtual bool HasArgument() const { return false; }
};

template <class C>
class MetaInfoCallbackObject : public MetaInfoCallbackObjectBase {
public:
    typedef void (C::*Function)();
    MetaInfoCallbackObject(C* objectValue, Function functionValue) : object(objectValue), function(functionValue) {}
    void Invoke() override { (object->*function)(); }
    bool HasArgument() const override { return false; }
    C* object;
    Function function;
};

template <class C, class A = zk_uint32>
class MetaInfoCallbackObject_1 : public MetaInfoCallbackObjectBase {
public:
    typedef void (C::*Function)(A);
    MetaInfoCallbackObject_1(C* objectValue, Function functionValue, A argumentValue)
        : object(objectValue), function(functionValue), argument(argumentValue) {}
    void Invoke() override { (object->*function)(argument); }
    bool HasArgument() const override { return true; }
    C* object;
    Function function;
    A argument;
};

struct MetaInfoEntry {
    const char* name = nullptr;
    void* target = nullptr;
    MetaInfoRangeBase* range = nullptr;
    MetaInfoComboBase* choices = nullptr;
    MetaInfoCallbackObjectBase* callback = nullptr;
    MetaInfoInitBase* initial = nullptr;
    zk_int32 type = 0;
    zk_int32 display = 0;
    zk_int32 mask = 0;
    zk_uint8 flag = 0;
    zk_uint8 count = 0;
    zk_int32 kind = 0;
    zk_int32 extra = 0;
};

struct MetaInfoGroup {
    std::vector<MetaInfoEntry>* entries = nullptr;
    const char* name = nullptr;
    zk_uint8 flag = 0;
};

struct MetaInfoEntryRef {
    zk_int32 group = -1;
    zk_int32 entry = -1;
    bool valid = false;
};

class MetaInfoRegistry {
public:
    // allocator null: the system heap.
    explicit MetaInfoRegistry(ZKKR::ZKAllocator* allocator);
    ~MetaInfoRegistry();
    MetaInfoRegistry(const MetaInfoRegistry&) = delete;
    MetaInfoRegistry& operator=(const MetaInfoRegistry&) = delete;

    void BeginRegistration(ZKKR::ZKAllocator* temporaryAllocator);
    bool AddGroup(zk_int32* outIndex, const char* name);
    MetaInfoEntryRef AddParameter(zk_int32 group, const char* label, const MetaInfoBase& descriptor, zk_int32 mask,
                                  zk_uint8 flag, zk_int32 extra);
    MetaInfoEntryRef AddComboParameter(zk_int32 group, const char* label, zk_int32* target, zk_int32 choiceCount,
                                       const MetaInfoChoice* choices, zk_int32 mask);
    void AddLabel(zk_int32 group, const char* text, zk_int32 mask, bool labelFlag);
    void AddSeparator(zk_int32 group, zk_int32 mask);
    void AddMonitor(zk_int32 group, const char* text, const zk_float32* value, zk_int32 mask, zk_int32 form);
    void SetGroupFlag(zk_int32 group);
    template <class C>
    void SetCallback(const MetaInfoEntryRef& ref, C* object, void (C::*function)()) {
        MetaInfoEntry* entry = PendingEntry(ref);
        if (entry == nullptr) return;
        void* block = m_allocator->Allocate(sizeof(MetaInfoCallbackObject<C>));
        if (block == nullptr) return;
        StoreCallback(entry, new (block) MetaInfoCallbackObject<C>(object, function));
    }
    template <class C>
    void SetCallbackWithArgument(const MetaInfoEntryRef& ref, C* object, void (C::*function)(zk_uint32),
                                 zk_uint32 argument) {
        MetaInfoEntry* entry = PendingEntry(ref);
        if (entry == nullptr) return;
        void* block = m_allocator->Allocate(sizeof(MetaInfoCallbackObject_1<C>));
        if (block == nullptr) return;
        StoreCallback(entry, new (block) MetaInfoCallbackObject_1<C>(object, function, argument));
    }
    void EndRegistration();

    // Copies the first entry whose group name and entry name equal the texts (byte-wise, groups
    // and entries in order; nameless entries never match).
    bool FindEntry(MetaInfoEntry* out, const char* groupName, const char* entryName) const;
    // Writes every registered initial value back into its member.
    void RestoreInitialValues();
    // RestoreInitialValues on the registry of the application's draw system (nothing without one).
    static void RestoreAllInitialValues();
    // Where RestoreAllInitialValues finds the application's registry (until the draw system owns
    // it, the application sets it here).
    static void SetApplicationRegistry(MetaInfoRegistry* registry);
    static MetaInfoRegistry* GetApplicationRegistry();
    void Clear();

    bool IsRegistering() const { return m_registering; }
    const std::vector<MetaInfoGroup>& GetGroups() const { return m_groups; }

private:
    MetaInfoEntry* PendingEntry(const MetaInfoEntryRef& ref);
    void StoreCallback(MetaInfoEntry* entry, MetaInfoCallbackObjectBase* callback);
    char* CopyName(const char* text);
    MetaInfoEntryRef Append(zk_int32 group, const MetaInfoEntry& entry);
    void DestroyEntry(MetaInfoEntry& entry);

    ZKKR::ZKAllocator* m_allocator;
    bool m_registering = false;
    ZKKR::ZKAllocator* m_temporaryAllocator = nullptr;
    std::vector<MetaInfoGroup>* m_pendingGroups = nullptr;
    std::vector<MetaInfoGroup> m_groups;
};
