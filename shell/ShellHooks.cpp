// ShellHooks: the one instance, made on first use so that installers running while the
// library loads find it whatever the order of their files.
#include "shell/ShellHooks.h"

ShellHooks& shellHooks() {
    static ShellHooks hooks;
    return hooks;
}
