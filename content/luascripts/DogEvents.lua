-- The husky's reactions: the first sequence, clicks on its body, dragging, touching, screen
-- borders, window tops, the bath, a failed login and the goodbye when the client closes.
-- Most events arrive without the dog, so the dog handed to DogBegin and the ticks is kept.

gDog = nil
gPet = nil
local wasAsleep = false

-- Sequence priorities: a playing sequence ignores one of lower priority.
local PRIORITY_IDLE = 1
local PRIORITY_REACTION = 2
local PRIORITY_TRICK = 3
local PRIORITY_HELD = 5
local PRIORITY_LET_GO = 6
local PRIORITY_GOODBYE = 100

local function dogOf(dog)
    if dog ~= nil then
        gDog = dog
    end
    return gDog
end

-- One sequence entry: a state for some seconds, or for a number of cycles ({ times = n }).
local function entry(name, length, extra)
    local state = { name = name }
    if type(length) == "table" then
        state.times = length.times
    else
        state.duration = length
    end
    local e = { state = state }
    for key, value in pairs(extra or {}) do
        e[key] = value
    end
    return e
end

local function once(name)
    return entry(name, { times = 1 })
end

local function play(dog, priority, entries)
    dog = dogOf(dog)
    if dog == nil then
        return false
    end
    local sequence = SequenceList()
    for _, e in ipairs(entries) do
        sequence:PushEvent(e)
    end
    sequence:SetPriority(priority)
    dog:PlaySequence(sequence)
    return true
end

local function postureOf(dog)
    return PostureOfAction(dog:GetAnimationName()) or "Stand"
end

local function pick(choices)
    if type(choices) == "string" then
        return choices
    end
    return choices[CRandom(1, #choices)]
end

-- What a click on each body part plays, by posture: a gesture the user can see at a glance, with a sound
-- where one fits. After the reaction the dog rests in the posture's base state.
local tailReaction = { Stand = { "c_Stand_Tail", "tct_Stand_TailScreech" }, Sit = "tct_Stand_TailScreech",
    Grovel = "tct_Grovel_Look", Supine = "c_Grovel_Click_head1" }

local clickReactions = {
    nose = { Stand = "c_Stand_Click_Sneezea", Sit = { "c_Sit_Click_Sneezea", "c_Sit_Sneeze2" },
        Grovel = "c_Grovel_Click_Sneezea", Supine = "c_Grovel_Click_Sneezea" },
    head = { Stand = { "c_Stand_Click_head2", "c_Stand_TrunHead_Screech" },
        Sit = { "c_Sit_Click_head2", "c_Sit_Click_head1" }, Grovel = "c_Grovel_Click_head1",
        Supine = "c_Grovel_Click_head1" },
    neck = { Stand = "c_Stand_Click_head1", Sit = "c_Sit_Click_head1", Grovel = "c_Grovel_Click_head1",
        Supine = "c_Grovel_Click_head1" },
    left_ear = { Stand = "c_Stand_LeftEar", Sit = "c_Sit_Click_LeftEar", Grovel = "c_Grovel_Click_LeftEar",
        Supine = "c_Grovel_Click_LeftEar" },
    right_ear = { Stand = "c_Stand_RightEar", Sit = "c_Sit_Click_RightEar", Grovel = "c_Grovel_Click_RightEar",
        Supine = "c_Grovel_Click_RightEar" },
    back = { Stand = "c_Stand_Shake", Sit = "c_Sit_Click_ShakeHead", Grovel = "c_Grovel_Click_ShakeHead",
        Supine = "c_Grovel_Click_ShakeHead" },
    belly = { Stand = "c_Supine", Sit = "c_Supine", Grovel = "c_Supine", Supine = "c_Supine" },
    left_front_foot = { Stand = { "c_Stand_Click_LeftFrontFoota", "c_Stand_Click_LeftFrontFootb" },
        Sit = "c_Sit_Click_LeftFrontFoota",
        Grovel = { "c_Grovel_Click_LeftFrontFoota", "c_Grovel_Click_LeftFrontFootb" },
        Supine = "c_Grovel_Click_LeftFrontFoota" },
    right_front_foot = { Stand = { "c_Stand_Click_RightFrontFoota", "c_Stand_Click_RightFrontFootb" },
        Sit = "c_Sit_Click_RightFrontFoota",
        Grovel = { "c_Grovel_Click_RightFrontFoota", "c_Grovel_Click_RightFrontFootb" },
        Supine = "c_Grovel_Click_RightFrontFoota" },
    left_back_foot = { Stand = "c_Stand_LeftBackFoot", Sit = "c_Sit_Click_head1", Grovel = "tct_Grovel_Look",
        Supine = "c_Supine" },
    right_back_foot = { Stand = "c_Stand_RightBackFoot", Sit = "c_Sit_Click_head1", Grovel = "tct_Grovel_Look",
        Supine = "c_Supine" },
    tail1 = tailReaction,
    tail2 = tailReaction,
    tail3 = tailReaction,
}

-- The voice of a reaction, by body part; the other parts react silently.
local clickSounds = {
    nose = "yip.wav", head = "bark.wav", neck = "yip.wav", left_ear = "yip.wav", right_ear = "yip.wav",
    belly = "yip.wav", tail1 = "bark.wav", tail2 = "bark.wav", tail3 = "bark.wav",
}

local restOf = { Stand = "c_Stand", Sit = "c_Sit", Grovel = "c_Grovel", Supine = "c_Grovel" }

-- The first entry of a reaction: the gesture, and the voice a moment after it starts.
local function reactionEntry(part, reaction)
    local extra = nil
    if clickSounds[part] ~= nil then
        extra = { sound = { name = clickSounds[part], delay = 0.2 } }
    end
    return entry(reaction, { times = 1 }, extra)
end

local function reactToClick(part)
    local dog = dogOf(nil)
    if dog == nil then
        return
    end
    local reaction = pick(clickReactions[part][postureOf(dog)])
    local rest = restOf[PostureOfAction(reaction)] or "c_Stand"
    play(dog, PRIORITY_REACTION, { reactionEntry(part, reaction), entry(rest, 2) })
end

for part in pairs(clickReactions) do
    _G["event_" .. part] = function(dog)
        dogOf(dog)
        reactToClick(part)
    end
end

function DogBegin(dog)
    play(dog, PRIORITY_IDLE, { once("tct_Stand_Stretch"), once("tct_Stand_Shake_Tail"), entry("c_Sit", 3) })
end

function event_close(dog)
    play(dog, PRIORITY_GOODBYE, { once("tct_Stand_Shake_Tail"), once("c_Sit_Click_LeftFrontFoota") })
end

function event_LoginFailed(dog)
    play(dog, PRIORITY_REACTION, { once("c_Sit_Grimace"), entry("c_Sit", 2) })
end

function tick_random_end(dog, pet, animation)
    dogOf(dog)
    if pet ~= nil then
        gPet = pet
    end
end

-- A new status record: a pet that has just fallen asleep lies down to sleep.
function update_dog(dog, pet)
    dog = dogOf(dog)
    gPet = pet
    local asleep = pet ~= nil and pet.sSleep ~= 0
    if asleep and not wasAsleep then
        play(dog, PRIORITY_IDLE, { entry("c_Grovel_Sleep", 30) })
    end
    wasAsleep = asleep
end

function doubleClickPet(dog)
    play(dog, PRIORITY_TRICK, { once("tct_Stand_Jump"), once("tct_Stand_Shake_Tail"), entry("c_Stand", 1) })
end

function catchPet(dog)
    play(dog, PRIORITY_HELD, { entry("c_Stand_Fly", 600) })
end

function releasePet(dog)
    play(dog, PRIORITY_LET_GO, { once("c_Stand_Shake"), entry("c_Stand", 1) })
end

function touchPet(dog)
    play(dog, PRIORITY_REACTION, { once("tct_Stand_Shake_Tail"), once("c_Sit_Click_head2"), entry("c_Sit", 3) })
end

function event_TouchBorder(dog)
    play(dog, PRIORITY_REACTION, { once("c_Stand_TrunHead_Screech"), entry("c_Stand", 1) })
end

function event_OverBorder(dog)
    play(dog, PRIORITY_REACTION, { entry("c_Stand_Lick_Screen", 3), entry("c_Stand", 1) })
end

function event_LeaveBorder(dog)
    play(dog, PRIORITY_REACTION, { once("tct_Stand_Shake_Tail"), entry("c_Stand", 1) })
end

-- Walking along the top of a window: face the way to go and walk the window along.
local function walkAlong(dog, direction, seconds)
    local yaw = direction < 0 and 180 or 0
    play(dog, PRIORITY_IDLE, {
        entry("c_Stand", 0.5, { dogRotate = { dest = Vector3(0, yaw, 0) } }),
        entry("c_Stand_Walk", seconds, { screen = { dest = Vector2(direction * 60 * seconds, 0), duration = seconds } }),
        entry("c_Stand", 1),
    })
end

local function facingLeft(dog)
    local direction = dog:GetDogDirection()
    return math.abs(direction.y) > 90
end

function event_AttachToWindowTop(dog)
    play(dog, PRIORITY_IDLE, { once("tct_Stand_Shake_Tail"), entry("c_Sit", 2) })
end

function event_WindowRight(dog)
    walkAlong(dog, -1, 3)
end

function event_WindowLeft(dog)
    walkAlong(dog, 1, 3)
end

function event_WindowEveryTime(dog)
    dog = dogOf(dog)
    if dog ~= nil then
        walkAlong(dog, facingLeft(dog) and -1 or 1, 2)
    end
end

function event_WindowLongTime(dog)
    play(dog, PRIORITY_IDLE, { entry("c_Sit", 4), once("tct_Sit_Breah") })
end

-- The bath: washing the head, the body, and shaking the water off at the end.
function event_aWash_head(dog)
    play(dog, PRIORITY_REACTION, { entry("c_Stand_Click_head1", 2), entry("c_Stand", 1) })
end

function event_aWash_body(dog)
    play(dog, PRIORITY_REACTION, { entry("c_Stand", 2) })
end

function event_aWash_fin(dog)
    play(dog, PRIORITY_TRICK, { entry("c_Stand_Shake", { times = 2 }), entry("c_Stand", 1) })
end

-- Tables other parts of the client read. The husky wears items on these bones; no items,
-- toys or care-effect files are declared by the sample content.
bone = { "Bip02 Head", "Bip02 Neck", "Bip02 Spine1", "Bone20" }
item = {}
paritcle = {}
toy = {}
