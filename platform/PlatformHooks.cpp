// PlatformHooks: the one instance, made on first use so that installers running while the
// library loads find it whatever the order of their files.
#include "platform/PlatformHooks.h"

PlatformHooks& platformHooks() {
    static PlatformHooks hooks;
    return hooks;
}
