#include "app/window/SceneNonFiniteGuard.h"

#include <OGRE/OgreAxisAlignedBox.h>
#include <OGRE/OgreBone.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMovableObject.h>
#include <OGRE/OgreParticle.h>
#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonInstance.h>
#include <OGRE/OgreTagPoint.h>
#include <OGRE/OgreUserObjectBindings.h>

#include <cmath>

namespace
{
const char* const kBoundsWaitMark = "SceneNonFiniteGuard.boundsWait";

bool Finite(const Ogre::Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const Ogre::Quaternion& q)
{
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

/// Whether the object's bounds, placed in the world as the engine places them, come to numbers: bounds at no
/// number, a node above it at no number, or bounds so large that the placing overflows would each end the
/// engine's bounds update.
bool WorldBoundsSound(Ogre::MovableObject& object)
{
    const Ogre::AxisAlignedBox& box = object.getBoundingBox();
    if (!box.isFinite())
        return true; // empty or endless bounds are placed without sums
    const Ogre::Vector3 centre = box.getCenter();
    const Ogre::Vector3 half = box.getHalfSize();
    if (!Finite(centre) || !Finite(half))
        return false;
    const Ogre::Affine3& m = object._getParentNodeFullTransform();
    for (int row = 0; row < 3; ++row)
    {
        float placedCentre = m[row][3];
        float placedHalf = 0.0f;
        for (int col = 0; col < 3; ++col)
        {
            placedCentre += m[row][col] * centre[col];
            placedHalf += std::fabs(m[row][col]) * half[col];
        }
        if (!std::isfinite(placedCentre) || !std::isfinite(placedHalf))
            return false;
    }
    return true;
}

/// Ends the system's particles that stand at no number (they go at its next update); how many there were.
int EndLostParticles(Ogre::ParticleSystem& system)
{
    int lost = 0;
    for (size_t i = 0; i < system.getNumParticles(); ++i)
    {
        Ogre::Particle* particle = system.getParticle(i);
        if (Finite(particle->mPosition) && Finite(particle->mDirection))
            continue;
        particle->mPosition = Ogre::Vector3::ZERO;
        particle->mDirection = Ogre::Vector3::ZERO;
        particle->mTimeToLive = 0.f;
        ++lost;
    }
    return lost;
}
bool NodeFinite(const Ogre::Node& node)
{
    return Finite(node.getPosition()) && Finite(node.getOrientation()) && Finite(node.getScale());
}

/// Sets the entity's bones at no number back to their rest pose, and the points that hold what it carries
/// (a toy in the mouth) back onto their bones; what was mended, one line each.
void MendSkeleton(Ogre::Entity& entity, std::vector<std::string>& mended)
{
    if (!entity.hasSkeleton())
        return;
    Ogre::SkeletonInstance* skeleton = entity.getSkeleton();
    for (unsigned short i = 0; i < skeleton->getNumBones(); ++i)
    {
        Ogre::Bone* bone = skeleton->getBone(i);
        if (NodeFinite(*bone))
            continue;
        bone->reset();
        mended.push_back("bone '" + bone->getName() + "' of '" + entity.getName() +
                         "' was not at a number; set back to its rest pose");
    }
    for (Ogre::MovableObject* carried : entity.getAttachedObjects())
    {
        Ogre::Node* hold = carried->getParentNode();
        if (!hold || NodeFinite(*hold))
            continue;
        hold->setPosition(Ogre::Vector3::ZERO);
        hold->setOrientation(Ogre::Quaternion::IDENTITY);
        hold->setScale(Ogre::Vector3::UNIT_SCALE);
        mended.push_back("the hold of '" + carried->getName() + "' on '" + entity.getName() +
                         "' was not at a number; set back onto its bone");
    }
}
/// Whether the node's place in the world can be undone: a node shrunk to nothing (a scale of 0, a turn of no
/// length) cannot, and a particle system on it would take its particles' bounds back through that undoing.
bool Invertible(const Ogre::Affine3& m)
{
    const Ogre::Affine3 inverse = m.inverse();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            if (!std::isfinite(inverse[row][col]))
                return false;
    return true;
}
} // namespace

std::vector<Ogre::SceneNode*> SceneNonFiniteGuard::Walk(Ogre::SceneNode* root)
{
    std::vector<Ogre::SceneNode*> nodes;
    if (!root)
        return nodes;
    nodes.push_back(root);
    // The list is its own stack: every node is appended after its parent and visited in that order.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (Ogre::Node* child : nodes[i]->getChildren())
            nodes.push_back(static_cast<Ogre::SceneNode*>(child));
    return nodes;
}

std::vector<std::string> SceneNonFiniteGuard::Mend(const std::vector<Ogre::SceneNode*>& nodes)
{
    std::vector<std::string> mended;
    for (Ogre::SceneNode* node : nodes)
    {
        if (!NodeFinite(*node))
        {
            node->setPosition(Ogre::Vector3::ZERO);
            node->setOrientation(Ogre::Quaternion::IDENTITY);
            node->setScale(Ogre::Vector3::UNIT_SCALE);
            // Its place in the world is needed before the frame's own update: emitters on it give their
            // particles that place when the particles advance.
            node->_update(true, true);
            mended.push_back("scene node '" + node->getName() + "' was not at a number; set back to its parent");
        }
        // Taken off while walking the node's list would skip its neighbour: gather first.
        std::vector<Ogre::MovableObject*> broken;
        for (Ogre::MovableObject* object : node->getAttachedObjects())
        {
            if (object->getMovableType() == Ogre::ParticleSystemFactory::FACTORY_TYPE_NAME)
                MendParticles(*static_cast<Ogre::ParticleSystem*>(object), mended);
            if (object->getMovableType() == Ogre::EntityFactory::FACTORY_TYPE_NAME)
                MendSkeleton(*static_cast<Ogre::Entity*>(object), mended);
            if (!WorldBoundsSound(*object))
                broken.push_back(object);
        }
        for (Ogre::MovableObject* object : broken)
        {
            node->detachObject(object);
            mended.push_back("object '" + object->getName() + "' (" + object->getMovableType() +
                             ") has bounds that come to no number; taken off node '" + node->getName() + "'");
        }
    }
    for (const std::string& line : mended)
        if (logged_.insert(line).second)
            if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
                log->logMessage("SceneNonFiniteGuard: " + line, Ogre::LML_CRITICAL);
    return mended;
}

void SceneNonFiniteGuard::MendParticles(Ogre::ParticleSystem& system, std::vector<std::string>& mended)
{
    if (EndLostParticles(system) > 0)
        mended.push_back("particle system '" + system.getName() + "' had particles at no number; they are ended");
    // Particles in the world have their bounds taken back to their node's space: on a node shrunk to nothing
    // that comes to no number, so the bounds wait (as they were) until the node has a size again.
    // That the bounds wait is marked on the system itself: a mark kept here by the system's address would pass
    // to a new system made where a destroyed one was.
    const bool stuck = !system.getKeepParticlesInLocalSpace() && !Invertible(system._getParentNodeFullTransform());
    Ogre::UserObjectBindings& marks = system.getUserObjectBindings();
    const bool waiting = marks.getUserAny(kBoundsWaitMark).has_value();
    if (stuck && !waiting)
    {
        marks.setUserAny(kBoundsWaitMark, Ogre::Any(true));
        system.setBoundsAutoUpdated(false);
        mended.push_back("particle system '" + system.getName() +
                         "' stands on a node shrunk to nothing; its bounds wait");
    }
    else if (!stuck && waiting)
    {
        marks.eraseUserAny(kBoundsWaitMark);
        system.setBoundsAutoUpdated(true);
    }
}
