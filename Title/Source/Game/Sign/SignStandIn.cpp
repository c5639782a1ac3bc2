/*
 * The holder is built on the first call, then shared.
 */
#include "Title/Source/Game/Sign/SignStandIn.h"

SignFeatureStandIn& GetSignFeatureStandIn() {
    static SignFeatureStandIn features;
    return features;
}
