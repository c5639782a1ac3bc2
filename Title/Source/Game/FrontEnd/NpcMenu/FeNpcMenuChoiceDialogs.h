// The choice popups of two NPC services, as command-select jobs on the menu window:
// - the attribute change: the ten attributes with their costs (the look of a cost the player
//   cannot pay), the first enabled one under the cursor; choosing one sets it as the chosen
//   attribute and runs the change's plan, leaving the popup clears the choice;
// - the spell decrement: the two consumables with their names, held counts and descriptions, each
//   enabled while one is held; choosing one runs the use's plan.
// The plans run through FeMakeNpcMenuPlanJob with the factory and hooks given, which must outlive
// the popup (they are the menu's own).
//
// Contract: main thread only; jobs are made on the front end's dynamic heap (none without it).
// O(entries).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FrontendEx {
class FexMenuWindow;
class FexCommandSelectJob;
class FexCommandSelectResourceProxy;
}  // namespace FrontendEx
class FeInventoryJobFactory;
class FeNpcMenuPlanHooks;
class FeGroupNpcMenuChangeAttribute;
class FeGroupNpcMenuSpellDecrementState;
struct FeServiceItemFacts;

// The cost texts of the attribute entries, and the decrement's texts.
namespace FeNpcMenuChoiceTexts {
inline constexpr zk_int32 kAttributeTitleCategory = 0;
inline constexpr zk_int32 kAttributeTitle = 19999;
inline constexpr zk_int32 kDecrementTitle = 120102;
inline constexpr zk_int32 kDecrementHelp = 129901;
inline constexpr zk_int32 kItemNames = 8;
inline constexpr zk_int32 kItemDescriptions = 10;
}  // namespace FeNpcMenuChoiceTexts

// None for an item the service ignores. resource: the popup's layout source (null: the toolkit's
// default one).
ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> FeMakeAttributeChoiceDialog(
    FeGroupNpcMenuChangeAttribute& menu, const FeServiceItemFacts& item, zk_uint32 currency,
    FrontendEx::FexMenuWindow* window, const FeInventoryJobFactory& factory, FeNpcMenuPlanHooks* hooks,
    const ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectResourceProxy>& resource);

// None for an item the service ignores or when neither consumable is held (the caution of
// OnItemDecided applies then).
ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> FeMakeSpellDecrementChoiceDialog(
    const FeGroupNpcMenuSpellDecrementState& menu, const FeServiceItemFacts& item, zk_int32 firstHeld,
    zk_int32 secondHeld, FrontendEx::FexMenuWindow* window, const FeInventoryJobFactory& factory,
    FeNpcMenuPlanHooks* hooks, const ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectResourceProxy>& resource);
