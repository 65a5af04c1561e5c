// EconomyHooks: the one instance.
#include "economy/EconomyHooks.h"

EconomyHooks& economyHooks() {
    static EconomyHooks hooks;
    return hooks;
}
