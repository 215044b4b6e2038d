-- How the husky lives when no sequence plays: for each state, how many seconds it lasts at
-- least and, by weight, which state follows. States without an entry play one cycle and go
-- back to c_Stand. The bowl states (eating, drinking, smelling) only come from sequences.

local odds = {
    { "c_Stand", 4, { c_Stand_Walk = 4, c_Sit = 3, c_Grovel = 1, tct_Stand_Shake_Tail = 1,
        tct_Stand_Scratch_Ear = 1, tct_Stand_Left_Scratch_Ear = 1, tct_Stand_Stretch = 1,
        tct_Stand_StandToSmell = 1, c_Stand_Tail = 1, c_Stand_LeftHead = 0.5, c_Stand_RightHead = 0.5,
        c_Stand_Shake = 0.5, c_Stand_Screech = 0.3, c_Stand_Lick_Screen = 0.5, c_Stand_Scratch = 0.5 } },
    { "c_Stand_Walk", 4, { c_Stand = 3, c_Stand_Run = 1, c_Stand_Walk = 1 } },
    { "c_Stand_Run", 2, { c_Stand_Walk = 2, c_Stand = 1 } },
    { "c_Sit", 5, { c_Sit = 1, tct_Sit_Breah = 2, tct_Sit_Lick_Front_Hand = 1, tct_Sit_Lick_RightFront_Hand = 1,
        c_Sit_Ear_Screech = 1, c_Sit_Sneeze1 = 0.5, c_Sit_Grimace = 0.3, c_Grovel = 2, c_Stand = 2 } },
    { "tct_Sit_Breah", 3, { c_Sit = 1 } },
    { "tct_Sit_Lick_Front_Hand", 0, { c_Sit = 1 } },
    { "tct_Sit_Lick_RightFront_Hand", 0, { c_Sit = 1 } },
    { "c_Sit_Ear_Screech", 0, { c_Sit = 1 } },
    { "c_Sit_Sneeze1", 0, { c_Sit = 1 } },
    { "c_Sit_Grimace", 0, { c_Sit = 1 } },
    { "c_Grovel", 6, { c_Grovel_Sleep = 2, tct_Grovel_Look = 2, tct_Grovel_Flat = 1, c_Supine = 1, c_Sit = 1,
        c_Stand = 2 } },
    { "c_Grovel_Sleep", 15, { c_Grovel_Sleep = 2, c_Grovel_Sleep_Ear = 1, c_Grovel = 1 } },
    { "c_Grovel_Sleep_Ear", 0, { c_Grovel_Sleep = 1 } },
    { "tct_Grovel_Look", 0, { c_Grovel = 1 } },
    { "tct_Grovel_Flat", 4, { c_Grovel = 1, c_Grovel_Sleep = 1 } },
    { "c_Supine", 4, { c_Grovel = 1 } },
}

function LoadStateTransitOdds(transitOdds)
    for _, entry in ipairs(odds) do
        local state, seconds, next = entry[1], entry[2], entry[3]
        transitOdds:InsertState(state, seconds)
        for successor, weight in pairs(next) do
            transitOdds:InsertTransition(state, successor, weight)
        end
    end
end
