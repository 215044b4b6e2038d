-- The rope and the soap bubble: their rows of the table "toy", their physical parameters and their hooks.
-- (Loaded after Toys.lua, which makes the table "toy".)
table.insert(toy, {"rope", "model/sphere.2m.mesh", "model/football.mesh", "model/baseball.mesh"})
table.insert(toy, {"Balloon", "pupfold/bubble.obj", "pupfold/bubble.bmp"})

-- The rope (type word "rope"): Type 4 makes the physics world build a rope; BallScale sizes the knob
-- at its held end.
rope = {
    Type = 4,
    Gravity = { 0, -9.8, 0 },
    StaticFriction = 0.6,
    DynamicFriction = 0.5,
    Restitution = 0.1,
    BallMass = 1,
    BallScale = 0.07,
    BallZRotate = { 0, 0, 0 },
    BallForce = 20,
    BallResetPos = { 0.6, -0.4, -0.9 },
    ResetDir = { 0, -1, 0 },
    minLinearVelocity = { -2, 0, -2 },
    minAngularVelocity = { 0, 0, 0 },
    maxLinearVelocity = { -10, 6, 6 },
    maxAngularVelocity = { 0, 0, 0 },
    FloorPos = -0.9,
    ShapeSize = { 0.1, 0.1, 0.1 },
    TimeScale = 1.1,
}

-- The soap bubble (type word "Balloon"): a light gravity, so that it drifts down slowly.
Balloon = {
    Type = 5,
    Gravity = { 0, -1.0, 0 },
    StaticFriction = 0.5,
    DynamicFriction = 0.5,
    Restitution = 0.1,
    BallMass = 1,
    BallScale = 1,
    BallZRotate = { 0, 0, 0 },
    BallForce = 10,
    BallResetPos = { 0.6, -0.4, -0.9 },
    ResetDir = { 0, -1, 0 },
    minLinearVelocity = { 0, 0, 0 },
    minAngularVelocity = { 0, 0, 0 },
    maxLinearVelocity = { -5, 5, 5 },
    maxAngularVelocity = { 0, 0, 0 },
    FloorPos = -0.9,
    ShapeSize = { 0.3, 0.3, 0.3 },
    TimeScale = 1.1,
}

-- Seconds the pet keeps the rope at home before it has had enough.
ropePlaySeconds = 4
ropePlayTime = 0

function rope_start(t)
    ropePlayTime = 0
    t.PickUpTime = 0.4
    t.PickUpRange = 2.0
    t.LostRange = 8.0
    t.NearRange = 2.0
end
function rope_select(t) t:PlayAnimation("c_Stand_Run", 0.1, true) end
function rope_selectAction(t) t:PlayAnimation("c_Stand", 0.2, true) end
function rope_persuit(t) t:PlayAnimation("c_Stand_Run", 0.1, true) end
function rope_comeBack(t) t:PlayAnimation("c_Stand_Run", 0.1, true) end
function rope_wait(t) t:PlayAnimation("c_Stand", 0.3, true) end
-- The rope stays in play at home: the pet tugs at it until it is tired.
function rope_isTired(t)
    if t.Energy < 50 then return true end
    return false
end
function rope_pickUpAction(t) end
function rope_tired(t)
    t:PlayAnimation("c_Grovel_Sleep", 0.3, true)
    return false
end
function rope_stop(t) t:Trace("rope: game over", "light green") end

-- The pet blows on the bubble each time it reaches it; after enough blows the bubbles burst and the
-- game is over.
function Balloon_start(t)
    t.PickUpTime = 0.1
    t.PickGapTime = 0.1
    t.PickUpRange = 3.0
    t.HitRange = 3.0
    t.PlayRange = 3.0
    t.NearRange = 1.0
    t.LostRange = 12.0
    t.StrengthX = 0.5
    t.StrengthY = 0.5
end
function Balloon_select(t) t:PlayAnimation("c_Stand_Run", 0.1, true) end
function Balloon_selectAction(t) t:PlayAnimation("c_Stand", 0.2, true) end
function Balloon_persuit(t) t:PlayAnimation("c_Stand_Run", 0.1, true) end
function Balloon_pickUp(t)
    t.PickUpTime = 0.1
    t:PlayAnimation("c_Stand", 0.1, true)
end
function Balloon_tired(t)
    t:PlayAnimation("c_Grovel_Sleep", 0.3, true)
    return false
end
function Balloon_stop(t) t:Trace("Balloon: game over", "light green") end
