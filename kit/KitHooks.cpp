// KitHooks: the one instance.
#include "kit/KitHooks.h"

KitHooks& kitHooks() {
    static KitHooks hooks;
    return hooks;
}
