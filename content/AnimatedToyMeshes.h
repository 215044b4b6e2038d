#pragma once

#include <OgreMesh.h>
#include <OgreSkeleton.h>

#include <string>
#include <vector>

// The toys that move on their own: a helicopter with a turning rotor ("Play"), a spinning top that is
// wound and spins ("Idle", "Set", "Play"), a vase that breaks three ways ("Idle", "Play1" to "Play3") and a
// dragonfly ("idle", "start", "play", "stop"). Each is rigid parts bound to the bones of a small skeleton.
class AnimatedToyMeshes
{
public:
    struct Toy
    {
        const char* mesh;     // "helicopter.mesh"
        const char* skeleton; // "helicopter.skeleton"
        void (*buildMesh)(Ogre::Mesh& mesh, const std::string& skeleton);
        void (*buildSkeleton)(Ogre::Skeleton& skeleton);
        std::vector<const char*> animations;
    };

    static const std::vector<Toy>& Toys();
};
