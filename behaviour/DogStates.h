/*
 * Declares one state type per entry of the state list. Each type derives from DogStateBase with
 * itself as the template argument and carries its case number as kCase.
 */
#pragma once
#include "behaviour/DogStateBase.h"
#include "behaviour/DogStateNames.h"

// The 82 animation states, one type each, named after their animation.
#define HL_DECLARE_DOG_STATE(number, name)                                                                             \
    struct name : DogStateBase<name>                                                                                   \
    {                                                                                                                  \
        static constexpr int kCase = number;                                                                           \
        explicit name(my_context context) : DogStateBase<name>(context) {}                                             \
    };
// The constructor only forwards the machine's context to DogStateBase. The expansion yields 82
// types, from c_Stand_Walk to c_Stand_RightPat.
HL_DOG_STATES(HL_DECLARE_DOG_STATE)
#undef HL_DECLARE_DOG_STATE
