/*
 * Gives the activity record its single program-wide instance through Loki's singleton holder.
 */
#include "behaviour/CDogActionState.h"

#include <loki/Singleton.h>

CDogActionState& CDogActionState::Instance()
{
    return Loki::SingletonHolder<CDogActionState>::Instance();
}
