#pragma once

#include <string>
#include <vector>

// The three coats of the husky ("dog_hsq", "dog_hsq2", "dog_hsq3") and the other materials of
// the sample content. A coat is a small gradient texture from the dark saddle colour over the
// coat colour to white; the mesh picks a place on the gradient per vertex.
class CoatMaterials
{
public:
    struct Coat
    {
        const char* material;
        float saddle[3];
        float coat[3];
        float white[3];
    };

    static const std::vector<Coat>& Coats();
    static std::string TextureName(const Coat& coat);

    // Writes the coat textures (PNG through the engine's image codec) and "dog_hsq.material"
    // into the folder.
    static void Write(const std::string& folder);
};
