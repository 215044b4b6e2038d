-- The physical parameters of each toy body, one table per toy named after the toy (the physics scene
-- loads the table of the toy whose body it makes, and makes the body from "<toy>.mesh").
-- The play area: the camera looks along -x at the pet; the floor is at y = FloorPos, the pet stands
-- at x = 0 and thrown toys fly away from the camera (x < 0) between the side walls.
--   Type                 body kind: 0 ball, 1 ball the pet's proxy stops, 2 flying disk, 3 cube
--   Gravity              the scene's gravity
--   StaticFriction, DynamicFriction, Restitution   the surface of every body
--   BallMass             read and kept, but every body is made with a mass of 5 whatever it says
--   BallScale            the scale of the body's node (the ball and the disk are modelled at their size in the
--                        pet's mouth, in the husky's model space, whose scale in the scene is 1.8; the others at
--                        unit size)
--   BallZRotate          x, y, z of the orientation a reset gives the body (its w is BallScale)
--   BallForce            the strength of a push
--   BallResetPos         where the body waits before a throw; a held body moves on the plane x = its x
--   ResetDir, minLinearVelocity, minAngularVelocity   kept for the toys
--   maxLinearVelocity    a full-window flick of the mouse throws at this velocity, per axis
--   maxAngularVelocity   a full-window sideways flick spins the body at 20 times this
--   FloorPos             the floor's height
--   ShapeSize            the collision shape: a box's edges, a sphere's radius (x)
--   TimeScale            the frame time is divided by it before each step

ball = {
    Type = 0,
    Gravity = { 0, -9.8, 0 },
    StaticFriction = 0.6,
    DynamicFriction = 0.4,
    Restitution = 0.6,
    BallMass = 5,
    BallScale = 1.8,
    BallZRotate = { 0, 0, 0 },
    BallForce = 200,
    BallResetPos = { 0.6, -0.4, -0.9 },
    ResetDir = { 0, -1, 0 },
    minLinearVelocity = { -2, 0, -2 },
    minAngularVelocity = { 0, 0, 0 },
    maxLinearVelocity = { -30, 12, 12 },
    maxAngularVelocity = { 2, 2, 2 },
    FloorPos = -0.9,
    ShapeSize = { 0.15, 0.15, 0.15 },
    TimeScale = 1.1,
}

flydisk = {
    Type = 2,
    Gravity = { 0, -4.9, 0 },
    StaticFriction = 0.5,
    DynamicFriction = 0.3,
    Restitution = 0.2,
    BallMass = 2,
    BallScale = 1.8,
    BallZRotate = { 0, 0, 0 },
    BallForce = 120,
    BallResetPos = { 0.6, -0.3, -0.9 },
    ResetDir = { 0, -1, 0 },
    minLinearVelocity = { -2, 0, -2 },
    minAngularVelocity = { 0, 0, 0 },
    maxLinearVelocity = { -25, 8, 10 },
    maxAngularVelocity = { 0, 6, 0 },
    FloorPos = -0.9,
    ShapeSize = { 0.4, 0.03, 0.4 },
    TimeScale = 1.1,
}

cube = {
    Type = 3,
    Gravity = { 0, -9.8, 0 },
    StaticFriction = 0.8,
    DynamicFriction = 0.6,
    Restitution = 0.1,
    BallMass = 5,
    BallScale = 0.3,
    BallZRotate = { 0, 0, 0 },
    BallForce = 300,
    BallResetPos = { 0.6, -0.3, -0.9 },
    ResetDir = { 0, -1, 0 },
    minLinearVelocity = { -2, 0, -2 },
    minAngularVelocity = { 0, 0, 0 },
    maxLinearVelocity = { -20, 10, 10 },
    maxAngularVelocity = { 2, 2, 2 },
    FloorPos = -0.9,
    ShapeSize = { 0.3, 0.3, 0.3 },
    TimeScale = 1.1,
}

-- The spinning top: a box round the cone, on a floor a little lower than the pet's feet, so that a top
-- resting on it counts as standing on the floor (below y = -0.9) and spins on.
spiralToy = {
    Type = 3,
    Gravity = { 0, -9.8, 0 },
    StaticFriction = 0.4,
    DynamicFriction = 0.2,
    Restitution = 0.2,
    BallMass = 2,
    BallScale = 0.5,
    BallZRotate = { 0, 0, 0 },
    BallForce = 200,
    BallResetPos = { 0.6, -0.3, -0.9 },
    ResetDir = { 0, -1, 0 },
    minLinearVelocity = { -2, 0, -2 },
    minAngularVelocity = { 0, 0, 0 },
    maxLinearVelocity = { -20, 10, 10 },
    maxAngularVelocity = { 2, 2, 2 },
    FloorPos = -1.05,
    ShapeSize = { 0.22, 0.16, 0.22 },
    TimeScale = 1.1,
}

-- The vase: heavy and hardly bouncing; it rests below y = -1, so a vase that reaches the floor breaks.
vase = {
    Type = 3,
    Gravity = { 0, -9.8, 0 },
    StaticFriction = 0.8,
    DynamicFriction = 0.6,
    Restitution = 0.05,
    BallMass = 6,
    BallScale = 0.5,
    BallZRotate = { 0, 0, 0 },
    BallForce = 300,
    BallResetPos = { 0.6, -0.3, -0.9 },
    ResetDir = { 0, -1, 0 },
    minLinearVelocity = { -2, 0, -2 },
    minAngularVelocity = { 0, 0, 0 },
    maxLinearVelocity = { -20, 10, 10 },
    maxAngularVelocity = { 2, 2, 2 },
    FloorPos = -1.3,
    ShapeSize = { 0.22, 0.3, 0.22 },
    TimeScale = 1.1,
}
