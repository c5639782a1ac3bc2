#include "Title/Source/Game/Demo/DemoModule.h"

#include "Title/Source/Game/Demo/MqbCutEvaluator.h"

void RegisterTitleDemoModule() { MqbCutEvaluator::ComputeAxisMatrix(); }
