// PlatformHooks: the calls platform/ makes into higher folders (see platform/Hook.h for the
// rule); wireGame() fills them with state/'s answers.
#pragma once

#include "platform/Hook.h"

struct PlatformHooks {
    // state (ToviSDKManager): the Java side reports that a reward video is ready.
    Hook<void()> onRewardVideoSuccess{"platform.onRewardVideoSuccess"};
    // state (ToviSDKManager): the Java side reports that the reward video was closed.
    Hook<void()> onRewardVideoClose{"platform.onRewardVideoClose"};
};

// The one instance, made on first use.
PlatformHooks& platformHooks();
