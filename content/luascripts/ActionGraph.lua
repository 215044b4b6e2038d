-- The husky's action graph: every state, the "t_" transitions between the four postures, and
-- the edges the pet may follow. Each posture has a base state; the other states of a posture
-- are reached from their base and return to it, so every change of posture plays its "t_"
-- animation.

local families = {
    { base = "c_Stand", states = {
        "c_Stand_Walk", "c_Stand_Run", "c_Stand_Smell", "c_Stand_Eat", "c_Stand_Drink", "c_Stand_Screech",
        "c_Stand_Lick_Screen", "c_Stand_Shake_Head", "c_Stand_Scratch", "c_Stand_Shake", "c_Stand_Infolded",
        "tct_Stand_Scratch_Ear", "tct_Stand_Shake_Tail", "tct_Stand_Dispute", "tct_Stand_Stretch",
        "tct_Stand_Bigshit", "tct_Stand_Smallshit1", "tct_Stand_Smallshit0", "tct_Stand_StandToSmell",
        "c_Stand_LeftEar", "c_Stand_LeftHead", "c_Stand_RightEar", "c_Stand_RightHead",
        "c_Stand_LowHead_Screech", "c_Stand_LowHead_lick", "c_Stand_TrunHead_Screech",
        "c_Stand_LeftFrontFoot", "c_Stand_RightFrontFoot", "c_Stand_LeftBackFoot", "c_Stand_RightBackFoot",
        "c_Stand_Tail", "tct_Stand_Left_Scratch_Ear", "tct_Stand_Jump", "tct_Stand_Handstand",
        "tct_Stand_TailScreech", "c_Stand_Click_ShakeHead", "c_Stand_Click_Sneezea", "c_Stand_Click_head1",
        "c_Stand_Click_head2", "c_Stand_Click_LeftFrontFoota", "c_Stand_Click_LeftFrontFootb",
        "c_Stand_Click_RightFrontFoota", "c_Stand_Click_RightFrontFootb", "c_Stand_Fly", "c_Stand_DirectJump",
        "c_Stand_Dash", "c_Stand_Rake", "c_Stand_LeftPat", "c_Stand_RightPat" } },
    { base = "c_Sit", states = {
        "tct_Sit_Lick_Front_Hand", "tct_Sit_Breah", "c_Sit_Sneeze1", "c_Sit_Sneeze2", "c_Sit_Grimace",
        "c_Sit_Ear_Screech", "tct_Sit_Lick_RightFront_Hand", "c_Sit_Click_LeftEar", "c_Sit_Click_RightEar",
        "c_Sit_Click_ShakeHead", "c_Sit_Click_Sneezea", "c_Sit_Click_head1", "c_Sit_Click_head2",
        "c_Sit_Click_LeftFrontFoota", "c_Sit_Click_RightFrontFoota" } },
    { base = "c_Grovel", states = {
        "c_Grovel_Sleep", "c_Grovel_Sick", "c_Grovel_Sleep_Ear", "tct_Grovel_Look", "tct_Grovel_Flat",
        "c_Grovel_Click_LeftEar", "c_Grovel_Click_RightEar", "c_Grovel_Click_ShakeHead", "c_Grovel_Click_Sneezea",
        "c_Grovel_Click_head1", "c_Grovel_Click_LeftFrontFoota", "c_Grovel_Click_LeftFrontFootb",
        "c_Grovel_Click_RightFrontFoota", "c_Grovel_Click_RightFrontFootb" } },
    { base = "c_Supine", states = {} },
}

-- { transition, from posture, to posture }
local transits = {
    { "t_Stand_Sit", "c_Stand", "c_Sit" },
    { "t_Sit_Stand", "c_Sit", "c_Stand" },
    { "t_Stand_Grovel", "c_Stand", "c_Grovel" },
    { "t_Grovel_Stand", "c_Grovel", "c_Stand" },
    { "t_Sit_Grovel", "c_Sit", "c_Grovel" },
    { "t_Grovel_Sit", "c_Grovel", "c_Sit" },
    { "t_Grovel_Supine", "c_Grovel", "c_Supine" },
    { "t_Supine_Grovel", "c_Supine", "c_Grovel" },
}

-- Blend times in seconds where the default of 0.5 s is too slow.
local blendTimes = {
    c_Stand_Walk = "0.3", c_Stand_Run = "0.2", c_Stand_Dash = "0.2", c_Stand_Fly = "0.2",
    tct_Stand_Jump = "0.2", c_Stand_DirectJump = "0.2",
}
-- Sounds the animation blender plays when an animation starts (files in Content/Res/sound).
local sounds = {
    tct_Stand_Dispute = "bark.wav", c_Stand_TrunHead_Screech = "bark.wav", c_Stand_LowHead_Screech = "bark.wav",
    c_Stand_Eat = "eat.ogg", c_Stand_Drink = "drink.mp3",
}

local function blendOf(name)
    if string.sub(name, 1, 2) == "t_" then
        return "0.15"
    end
    if string.find(name, "_Click_") then
        return "0.25"
    end
    return blendTimes[name]
end

actionName = {}
edge = {}

local function addAction(name)
    local entry = { name }
    if blendOf(name) then
        table.insert(entry, { "blend", blendOf(name) })
    end
    if sounds[name] then
        table.insert(entry, { "sound", sounds[name] })
    end
    if #entry == 1 then
        table.insert(actionName, name)
    else
        table.insert(actionName, entry)
    end
end

-- c_Stand comes first: a sequence naming an unknown state starts from action 0.
for _, family in ipairs(families) do
    addAction(family.base)
end
for _, family in ipairs(families) do
    for _, state in ipairs(family.states) do
        addAction(state)
        table.insert(edge, { family.base, state })
        table.insert(edge, { state, family.base })
    end
end
for _, t in ipairs(transits) do
    addAction(t[1])
    table.insert(edge, { t[2], t[1] })
    table.insert(edge, { t[1], t[3] })
end

-- The posture ("Stand", "Sit", "Grovel" or "Supine") an action belongs to, for the event scripts.
function PostureOfAction(name)
    if string.sub(name, 1, 2) == "t_" then
        return string.match(name, "^t_%a+_(%a+)$")
    end
    return string.match(name, "^%a+_(%a+)")
end
