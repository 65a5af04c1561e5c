// KitHooks: the one instance, made on first use so that installers running while the
// library loads find it whatever the order of their files.
#include "kit/KitHooks.h"

KitHooks& kitHooks() {
    static KitHooks hooks;
    return hooks;
}
