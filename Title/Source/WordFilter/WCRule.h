// The rules of the word filter: transformations of a text applied before its words are searched.
// The checker acts on the delete-character and to-lower rules; the others are loaded and kept so
// that their files stay readable. Each concrete class is saved and loaded through the class
// library's archives under its own class name.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace WordChecker {
namespace detail {

enum WCRuleKind : zk_int32 {
    kRulePlain = 0,
    kRuleSkipReading = 1,
    kRuleExchange = 2,
    kRuleDeleteChar = 3,
    kRuleReverse = 4,
    kRuleToLower = 5,
    kRuleAlternation = 6,
    kRuleKindCount = 7,
};

class WCRule {
public:
    virtual ~WCRule();

    ZKTX::ZKWString name;
    zk_int32 id = 0;
    zk_int32 language = 0;
    zk_float32 score = 0.0f;
    zk_int32 kind = 0;
    ZKKR::ZKAllocator* allocator = nullptr;

    // The kind this class stands for, whatever a file wrote into kind.
    zk_int32 GetClassKind() const { return m_classKind; }

protected:
    WCRule(zk_int32 classKind, ZKKR::ZKAllocator* ruleAllocator);
    // The fields every rule archives, in file order; a load whose kind is not the class's fails.
    void SerializeCommon(ZKSZ::ZKOArchive& archive);
    void SerializeCommon(ZKSZ::ZKIArchive& archive);

private:
    zk_int32 m_classKind;
};

// Declares the runtime class, the version and the two archive operations of one rule class.
#define WC_RULE_CLASS_BODY(T)                                                          \
public:                                                                                \
    ZKRF_DECLARE_RUNTIME_CLASS(T)                                                      \
    static constexpr zk_uint32 kClassVersion = 1;                                      \
    ~T() override;                                                                     \
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); } \
    virtual void GetVersion(zk_uint32& version) const { version = kClassVersion; }     \
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);       \
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

class WCPlainRule : public WCRule {
    WC_RULE_CLASS_BODY(WCPlainRule)
    explicit WCPlainRule(ZKKR::ZKAllocator* ruleAllocator = nullptr) : WCRule(kRulePlain, ruleAllocator) {}
};

class WCSkipReadingRule : public WCRule {
    WC_RULE_CLASS_BODY(WCSkipReadingRule)
    explicit WCSkipReadingRule(ZKKR::ZKAllocator* ruleAllocator = nullptr) : WCRule(kRuleSkipReading, ruleAllocator) {}
    zk_int32 count = 0;
};

class WCExchangeRule : public WCRule {
    WC_RULE_CLASS_BODY(WCExchangeRule)
    explicit WCExchangeRule(ZKKR::ZKAllocator* ruleAllocator = nullptr) : WCRule(kRuleExchange, ruleAllocator) {}
    // Appends from -> to unless the two are equal (such a pair would change nothing).
    void AddPair(const ZKTX::ZKWString& from, const ZKTX::ZKWString& to);
    std::vector<std::pair<ZKTX::ZKWString, ZKTX::ZKWString>> pairs;
};

class WCDeleteCharRule : public WCRule {
    WC_RULE_CLASS_BODY(WCDeleteCharRule)
    explicit WCDeleteCharRule(ZKKR::ZKAllocator* ruleAllocator = nullptr) : WCRule(kRuleDeleteChar, ruleAllocator) {}
    std::vector<zk_wchar> chars;
};

class WCReverseRule : public WCRule {
    WC_RULE_CLASS_BODY(WCReverseRule)
    explicit WCReverseRule(ZKKR::ZKAllocator* ruleAllocator = nullptr) : WCRule(kRuleReverse, ruleAllocator) {}
};

class WCToLowerRule : public WCRule {
    WC_RULE_CLASS_BODY(WCToLowerRule)
    explicit WCToLowerRule(ZKKR::ZKAllocator* ruleAllocator = nullptr) : WCRule(kRuleToLower, ruleAllocator) {}
};

class WCAlternationRule : public WCRule {
    WC_RULE_CLASS_BODY(WCAlternationRule)
    explicit WCAlternationRule(ZKKR::ZKAllocator* ruleAllocator = nullptr) : WCRule(kRuleAlternation, ruleAllocator) {}
    zk_int32 value = 0;
};

#undef WC_RULE_CLASS_BODY

}  // namespace detail
}  // namespace WordChecker
