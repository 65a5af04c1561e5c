// StateHooks: the calls state/ makes into higher folders (see platform/Hook.h for the rule);
// wireGame() fills them with the lock manager's calls.
#pragma once

#include "platform/Hook.h"

struct StateHooks {
    // economy (ToviLockManager): a reward video became ready; the lock badges change picture.
    Hook<void()> onRewardVideoReady{"state.onRewardVideoReady"};
    // economy (ToviLockManager): a reward video was closed; the lock manager settles what it
    // was watched for.
    Hook<void()> onRewardVideoClosed{"state.onRewardVideoClosed"};
};

// The one instance, made on first use.
StateHooks& stateHooks();
