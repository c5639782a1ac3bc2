// Builds a cloth instance's buffers from the model's cloth mapping file: a dynamic buffer over a
// new PXClothMesh (which the output's list then owns), a static one straight over the file.
// A definition whose mesh entry is missing sets the output's failure flag and gets no buffer.
#pragma once

#include "Platform/Havok/hclClothInstance.h"

class PXClothInstantiationInput;
class PXClothInstantiationOutput;

class PXClothInstantiationUtil : public hclInstantiationUtil {
public:
    PXClothInstantiationUtil(PXClothInstantiationInput* input, PXClothInstantiationOutput* output);

protected:
    hclBuffer* createBuffer(const hclBufferDefinition& definition) override;
    hclBuffer* createStaticBuffer(hclBufferDefinition& definition) override;
    void setFailed() override;

private:
    PXClothInstantiationInput* m_input;
    PXClothInstantiationOutput* m_output;
};
