// ToviMain: the bootstrap. It adds the asset search paths, makes the one scene of the run,
// reads the stored state and stacks the six layers; ToviApp is the application object
// the platform's start hook makes.
#pragma once

class ToviMain {
public:
    void onRun();
};

class ToviApp {
public:
    ToviApp();
    // Called when the engine has finished launching: the frame interval, the bootstrap and
    // the first screen change.
    bool applicationDidFinishLaunching();
    // The frame loop stops in the background and starts again on return; nothing else.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
