#pragma once

class PxActor;
class PxScene;

/// Numbers the rope nodes of a scene after the rope was built: the layer's own rope-node records, visited
/// from the last actor to the first, get a running index, and each shape of such an actor gets a shape
/// record (owned by the shape). Foreign user data and other actors are not touched.
class UserDataNumbering
{
public:
    static void AddUserDataToActors(PxScene& scene);
    /// The actor's shapes, last to first, get records with the indices 0, 1, 2 ...
    static void AddUserDataToShapes(PxActor& actor);
};
