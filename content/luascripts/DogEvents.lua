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
-- where one fits. Where a posture's own gesture for a part is too small to notice (a head tilt while standing
-- is hardly more than the breathing at rest), the dog changes its posture for it. After the reaction the dog
-- rests in the base state of the reaction's posture.
local tailReaction = { Stand = { "c_Stand_Tail", "tct_Stand_TailScreech" }, Sit = "tct_Stand_TailScreech",
    Grovel = "c_Stand_Tail", Supine = "c_Grovel_Click_head1" }

local clickReactions = {
    nose = { Stand = "c_Sit_Click_Sneezea", Sit = "c_Stand_Click_Sneezea", Grovel = "c_Sit_Click_Sneezea",
        Supine = "c_Grovel_Click_Sneezea" },
    head = { Stand = { "c_Sit_Click_head2", "c_Sit_Click_head1" }, Sit = "c_Stand_Click_head2",
        Grovel = "c_Sit_Click_head2", Supine = "c_Grovel_Click_head1" },
    neck = { Stand = "c_Sit_Click_head1", Sit = "c_Stand_Click_head1", Grovel = "c_Sit_Click_head1",
        Supine = "c_Grovel_Click_head1" },
    left_ear = { Stand = "c_Sit_Click_LeftEar", Sit = "c_Grovel_Click_LeftEar", Grovel = "c_Sit_Click_LeftEar",
        Supine = "c_Grovel_Click_LeftEar" },
    right_ear = { Stand = "c_Sit_Click_RightEar", Sit = "c_Grovel_Click_RightEar", Grovel = "c_Sit_Click_RightEar",
        Supine = "c_Grovel_Click_RightEar" },
    back = { Stand = { "c_Grovel_Click_ShakeHead", "tct_Grovel_Flat" }, Sit = "c_Stand_Shake",
        Grovel = "c_Sit_Click_ShakeHead", Supine = "c_Grovel_Click_ShakeHead" },
    belly = { Stand = "c_Supine", Sit = "c_Supine", Grovel = "c_Supine", Supine = "c_Grovel_Click_head1" },
    left_front_foot = { Stand = "c_Sit_Click_LeftFrontFoota", Sit = "c_Stand_Click_LeftFrontFootb",
        Grovel = "c_Sit_Click_LeftFrontFoota", Supine = "c_Grovel_Click_LeftFrontFoota" },
    right_front_foot = { Stand = "c_Sit_Click_RightFrontFoota", Sit = "c_Stand_Click_RightFrontFootb",
        Grovel = "c_Sit_Click_RightFrontFoota", Supine = "c_Grovel_Click_RightFrontFoota" },
    left_back_foot = { Stand = "tct_Grovel_Look", Sit = "c_Stand_LeftBackFoot", Grovel = "c_Sit_Click_head1",
        Supine = "tct_Grovel_Look" },
    right_back_foot = { Stand = "tct_Grovel_Look", Sit = "c_Stand_RightBackFoot", Grovel = "c_Sit_Click_head1",
        Supine = "tct_Grovel_Look" },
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

-- The client calls one reaction for all three tail segments.
function event_tail(dog)
    dogOf(dog)
    reactToClick("tail1")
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

-- The turn about the upright axis, in degrees between -180 and 180, that makes the dog face `yaw`.
local function turnToward(dog, yaw)
    local turn = (yaw - dog:GetDogDirection().y) % 360
    if turn > 180 then
        turn = turn - 360
    end
    return turn
end

-- A stand that turns the dog to face `yaw`. The player turns a dog at a "speed" for the stand's length, which
-- for a single cycle is a tenth of a second; a turn to a "dest" would stop half way, as the player gives it a
-- cycle more than the stand lasts.
local TURN_SECONDS = 0.1
local function standTurning(dog, yaw)
    return entry("c_Stand", { times = 1 }, { dogRotate = { speed = turnToward(dog, yaw) / TURN_SECONDS } })
end

-- Walking along the top of a window: face the way to go and walk the window along.
local function walkAlong(dog, direction, seconds)
    dog = dogOf(dog)
    if dog == nil then
        return
    end
    local yaw = direction < 0 and 180 or 0
    play(dog, PRIORITY_IDLE, {
        standTurning(dog, yaw),
        entry("c_Stand_Walk", seconds, { screen = { dest = Vector2(direction * 60 * seconds, 0), duration = seconds } }),
        entry("c_Stand", 1),
    })
end

-- The way the pet walks on a window top: the walk looks out for the left end once the pet is set down and
-- after the right end, for the right end after the left one, so the pet goes that way in between; walking
-- the way it happens to face could take it past an end the walk is not looking out for, off the window.
local windowTopDirection = -1

function event_AttachToWindowTop(dog)
    windowTopDirection = -1
    play(dog, PRIORITY_IDLE, { once("tct_Stand_Shake_Tail"), entry("c_Sit", 2) })
end

function event_WindowRight(dog)
    windowTopDirection = -1
    walkAlong(dog, windowTopDirection, 3)
end

function event_WindowLeft(dog)
    windowTopDirection = 1
    walkAlong(dog, windowTopDirection, 3)
end

function event_WindowEveryTime(dog)
    walkAlong(dog, windowTopDirection, 2)
end

function event_WindowLongTime(dog)
    play(dog, PRIORITY_IDLE, { entry("c_Sit", 4), once("tct_Sit_Breah") })
end

-- The bath: washing the head, the body, and shaking the water off at the end. A touch of the head or the tail
-- while it is washed is answered in the posture the dog has: lying or sitting, it stays where the user rubs it
-- instead of getting up under the cleanser.
local washHeadGesture = { Stand = "c_Stand_Click_head1", Sit = "c_Sit_Click_head1", Grovel = "c_Grovel_Click_head1" }
local postureBase = { Stand = "c_Stand", Sit = "c_Sit", Grovel = "c_Grovel", Supine = "c_Supine" }

local function washReaction(dog, gestures)
    dog = dogOf(dog)
    if dog == nil then
        return
    end
    local posture = postureOf(dog)
    local base = postureBase[posture] or "c_Stand"
    local gesture = gestures[posture]
    if gesture ~= nil then
        play(dog, PRIORITY_REACTION, { entry(gesture, 2), entry(base, 1) })
    else
        play(dog, PRIORITY_REACTION, { entry(base, 2) })
    end
end

function event_aWash_head(dog)
    washReaction(dog, washHeadGesture)
end

function event_aWash_body(dog)
    washReaction(dog, {})
end

function event_aWash_fin(dog)
    play(dog, PRIORITY_TRICK, { entry("c_Stand_Shake", { times = 2 }), entry("c_Stand", 1) })
end

-- Care: feeding and drinking from the pages, the shortcut bar and the particle editor. The bowl states set
-- out the bowl and play the crumbs or the beads while they last, and take them away when they end.
local CARE_SECONDS = 6

function event_aEat1(dog)
    play(dog, PRIORITY_TRICK, { entry("c_Stand_Eat", CARE_SECONDS), once("tct_Stand_Shake_Tail"), entry("c_Stand", 1) })
end

function event_aDrink1(dog)
    play(dog, PRIORITY_TRICK, { entry("c_Stand_Drink", CARE_SECONDS), once("tct_Stand_Shake_Tail"), entry("c_Stand", 1) })
end

-- The editor's bath test: the pet shakes itself dry as after a bath, so the rebuilt bath effects can be
-- watched; the bath itself with its tool bar starts from the pages' "clean" command.
function event_aWash(dog)
    play(dog, PRIORITY_TRICK, { entry("c_Stand", 1), entry("c_Stand_Shake", { times = 2 }), entry("c_Stand", 1) })
end

-- Excretion: the care widget watches these animations and shows the droppings or the stream.
function event_sBigshit(dog)
    play(dog, PRIORITY_TRICK, { once("tct_Stand_Bigshit"), entry("c_Stand", 1) })
end

function event_sSmallshit1(dog)
    play(dog, PRIORITY_TRICK, { once("tct_Stand_Smallshit1"), entry("c_Stand", 1) })
end

function event_sSmallshit0(dog)
    play(dog, PRIORITY_TRICK, { once("tct_Stand_Smallshit0"), entry("c_Stand", 1) })
end

-- Tables other parts of the client read. The husky wears items on these bones (a category is
-- a place in this list, from 0); each item is its id, its mesh and the files the mesh needs.
-- The sample content has a hat for the head (category 0, item 1), which the shop lets the user
-- try on. No toys or care-effect files are declared here.
bone = { "Bip02 Head", "Bip02 Neck", "Bip02 Spine1", "Bone20" }
item = {
    { "1", "maozi.mesh", "model/maozi.mesh" },
}
paritcle = {}
toy = {}
