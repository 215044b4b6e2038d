#pragma once
#include <string>

// The pet's 82 animation states with their dispatch case numbers, in case order. Each name is at the
// same time the state's class, its skeleton animation and its action in the scripts' action graph.
#define HL_DOG_STATES(X)                                                                                               \
    X(1, c_Stand_Walk)                                                                                                 \
    X(2, c_Stand_Run)                                                                                                  \
    X(3, c_Stand_Smell)                                                                                                \
    X(4, c_Stand_Eat)                                                                                                  \
    X(5, c_Stand_Drink)                                                                                                \
    X(6, c_Stand_Screech)                                                                                              \
    X(7, c_Stand_Lick_Screen)                                                                                          \
    X(8, c_Stand_Shake_Head)                                                                                           \
    X(9, c_Stand_Scratch)                                                                                              \
    X(10, c_Grovel_Sleep)                                                                                              \
    X(11, c_Grovel_Sick)                                                                                               \
    X(12, c_Grovel_Sleep_Ear)                                                                                          \
    X(13, c_Sit)                                                                                                       \
    X(14, c_Stand)                                                                                                     \
    X(15, c_Grovel)                                                                                                    \
    X(16, c_Stand_Shake)                                                                                               \
    X(17, c_Supine)                                                                                                    \
    X(18, c_Stand_Infolded)                                                                                            \
    X(19, tct_Stand_Scratch_Ear)                                                                                       \
    X(20, tct_Stand_Shake_Tail)                                                                                        \
    X(21, tct_Stand_Dispute)                                                                                           \
    X(22, tct_Stand_Stretch)                                                                                           \
    X(23, tct_Stand_Bigshit)                                                                                           \
    X(24, tct_Stand_Smallshit1)                                                                                        \
    X(25, tct_Stand_Smallshit0)                                                                                        \
    X(26, tct_Stand_StandToSmell)                                                                                      \
    X(27, tct_Sit_Lick_Front_Hand)                                                                                     \
    X(28, tct_Grovel_Look)                                                                                             \
    X(29, tct_Sit_Breah)                                                                                               \
    X(30, c_Stand_LeftEar)                                                                                             \
    X(31, c_Stand_LeftHead)                                                                                            \
    X(32, c_Stand_RightEar)                                                                                            \
    X(33, c_Stand_RightHead)                                                                                           \
    X(34, c_Stand_LowHead_Screech)                                                                                     \
    X(35, c_Stand_LowHead_lick)                                                                                        \
    X(36, c_Stand_TrunHead_Screech)                                                                                    \
    X(37, c_Stand_LeftFrontFoot)                                                                                       \
    X(38, c_Stand_RightFrontFoot)                                                                                      \
    X(39, c_Stand_LeftBackFoot)                                                                                        \
    X(40, c_Stand_RightBackFoot)                                                                                       \
    X(41, c_Stand_Tail)                                                                                                \
    X(42, tct_Stand_Left_Scratch_Ear)                                                                                  \
    X(43, tct_Stand_Jump)                                                                                              \
    X(44, tct_Stand_Handstand)                                                                                         \
    X(45, tct_Stand_TailScreech)                                                                                       \
    X(46, c_Sit_Sneeze1)                                                                                               \
    X(47, c_Sit_Sneeze2)                                                                                               \
    X(48, c_Sit_Grimace)                                                                                               \
    X(49, c_Sit_Ear_Screech)                                                                                           \
    X(50, tct_Sit_Lick_RightFront_Hand)                                                                                \
    X(51, tct_Grovel_Flat)                                                                                             \
    X(52, c_Stand_Click_ShakeHead)                                                                                     \
    X(53, c_Stand_Click_Sneezea)                                                                                       \
    X(54, c_Stand_Click_head1)                                                                                         \
    X(55, c_Stand_Click_head2)                                                                                         \
    X(56, c_Stand_Click_LeftFrontFoota)                                                                                \
    X(57, c_Stand_Click_LeftFrontFootb)                                                                                \
    X(58, c_Stand_Click_RightFrontFoota)                                                                               \
    X(59, c_Stand_Click_RightFrontFootb)                                                                               \
    X(60, c_Sit_Click_LeftEar)                                                                                         \
    X(61, c_Sit_Click_RightEar)                                                                                        \
    X(62, c_Sit_Click_ShakeHead)                                                                                       \
    X(63, c_Sit_Click_Sneezea)                                                                                         \
    X(64, c_Sit_Click_head1)                                                                                           \
    X(65, c_Sit_Click_head2)                                                                                           \
    X(66, c_Sit_Click_LeftFrontFoota)                                                                                  \
    X(67, c_Sit_Click_RightFrontFoota)                                                                                 \
    X(68, c_Grovel_Click_LeftEar)                                                                                      \
    X(69, c_Grovel_Click_RightEar)                                                                                     \
    X(70, c_Grovel_Click_ShakeHead)                                                                                    \
    X(71, c_Grovel_Click_Sneezea)                                                                                      \
    X(72, c_Grovel_Click_head1)                                                                                        \
    X(73, c_Grovel_Click_LeftFrontFoota)                                                                               \
    X(74, c_Grovel_Click_LeftFrontFootb)                                                                               \
    X(75, c_Grovel_Click_RightFrontFoota)                                                                              \
    X(76, c_Grovel_Click_RightFrontFootb)                                                                              \
    X(77, c_Stand_Fly)                                                                                                 \
    X(78, c_Stand_DirectJump)                                                                                          \
    X(79, c_Stand_Dash)                                                                                                \
    X(80, c_Stand_Rake)                                                                                                \
    X(81, c_Stand_LeftPat)                                                                                             \
    X(82, c_Stand_RightPat)

/// The number of animation states.
constexpr int kDogStateCount = 82;
/// The case number that leads to the transit state rather than to an animation state.
constexpr int kTransitCase = 0;

/// The name of the state with that case number (1 to 82); empty for any other number.
std::string DogStateName(int caseNumber);
/// The case number of the first state, in case order, whose name equals the text exactly; 0 when none.
int FindDogStateCase(const std::string& name);
