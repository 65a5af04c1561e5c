// StateHooks: the one instance.
#include "state/StateHooks.h"

StateHooks& stateHooks() {
    static StateHooks hooks;
    return hooks;
}
