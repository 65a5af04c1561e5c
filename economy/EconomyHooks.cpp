// EconomyHooks: the one instance, made on first use so that installers running while the
// library loads find it whatever the order of their files.
#include "economy/EconomyHooks.h"

EconomyHooks& economyHooks() {
    static EconomyHooks hooks;
    return hooks;
}
