// StateHooks: the one instance, made on first use so that installers running while the
// library loads find it whatever the order of their files.
#include "state/StateHooks.h"

StateHooks& stateHooks() {
    static StateHooks hooks;
    return hooks;
}
