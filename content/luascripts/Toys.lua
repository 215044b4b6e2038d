-- The toys the pet fetches: the table "toy" (one row per toy name: the name, then the content files it
-- needs) and the hooks of each toy, named <toy name><suffix>. Every hook receives the toy (class CToy);
-- a missing hook falls back to a plain pet animation in the client.
toy = {
    {"ball", "model/ball.mesh"},
    {"flydisk", "model/flydisk.mesh"},
    {"cube", "model/cube.mesh"},
    {"car", "model/car.mesh"},
    {"helicopter", "model/helicopter.mesh", "model/helicopter.skeleton"},
    {"spiralToy", "model/spiralToy.mesh", "model/spiralToy.skeleton"},
    {"vase", "model/vase.mesh", "model/vase.skeleton"},
    {"dragonFly", "model/zhuqingting.mesh", "model/zhuqingting.skeleton"},
}

-- The car (type word "car") is driven with the game pad; the pet chases it until it is tired.

-- Seconds the pet plays with a toy it brought home before the game ends.
toyPlaySeconds = 3
-- Energy a pushed toy costs per second of chasing; below 50 the pet is tired of it.
toyPushCost = 2

toyPlayTime = 0

local function fetchHooks(name, pushed)
    _G[name .. "_start"] = function(t)
        toyPlayTime = 0
        t.PickUpTime = 0.5
        t.PickUpRange = 1.2
        t.LostRange = 3.0
        t.NearRange = 2.0
    end
    _G[name .. "_select"] = function(t) t:PlayAnimation("c_Stand_Run", 0.1, true) end
    _G[name .. "_selectAction"] = function(t) t:PlayAnimation("c_Stand", 0.2, true) end
    _G[name .. "_persuit"] = function(t) t:PlayAnimation("c_Stand_Run", 0.1, true) end
    _G[name .. "_comeBack"] = function(t) t:PlayAnimation("c_Stand_Run", 0.1, true) end
    _G[name .. "_wait"] = function(t) t:PlayAnimation("c_Stand", 0.3, true) end
    _G[name .. "_playing"] = function(t)
        toyPlayTime = toyPlayTime + t.DeltaTime
        t:PlayAnimation("c_Stand", 0.3, true)
        return toyPlayTime >= toyPlaySeconds
    end
    _G[name .. "_tired"] = function(t)
        t:PlayAnimation("c_Grovel_Sleep", 0.3, true)
        return false
    end
    _G[name .. "_stop"] = function(t) t:Trace(name .. ": game over", "light green") end
    if pushed then
        -- A pushed toy is pushed from where the pet stops running, so its reach covers the near range.
        local start = _G[name .. "_start"]
        _G[name .. "_start"] = function(t)
            start(t)
            t.PickUpRange = 2.5
            t.HitRange = 2.5
        end
        _G[name .. "_persuitAction"] = function(t) t.Energy = t.Energy - toyPushCost * t.DeltaTime end
    end
end

fetchHooks("ball", false)
fetchHooks("flydisk", false)
fetchHooks("cube", true)
fetchHooks("car", true)

-- The helicopter (type word "helicopter") is driven like the car, hovering where "_start" puts it.
fetchHooks("helicopter", true)
local helicopterStart = helicopter_start
function helicopter_start(t)
    helicopterStart(t)
    t.ToyPos = Vector3(-3, 0.2, -1)
end

-- The spinning top (type word "spiralToy"): hold the left button on the pet to wind it, let go, throw it;
-- the pet chases the spinning top and nudges it round until it is tired.
fetchHooks("spiralToy", true)

-- The vase (type word "vase"): thrown, it falls to the floor and breaks, which scares the pet and ends
-- the game a second later.
fetchHooks("vase", true)

-- The dragonfly (type word "dragonFly") needs no hooks: it lands on the pet's head, flies round it for
-- five minutes and lands again, telling the scripts when.
dragonFlyFlying = false
dragonFlyCycles = 0
function event_preFly(dog)
    dragonFlyFlying = true
    dragonFlyCycles = 0
end
function event_flyBegin(dog) dragonFlyCycles = dragonFlyCycles + 1 end
function event_flyEnd(dog) dragonFlyFlying = false end
