// The window's events as the game sees them: touches in y-up window coordinates, touch ids,
// the back key, background and foreground, quitting.
#include "InputRecorder.h"
#include "TestHost.h"
#include "WindowDriver.h"

#include "engine/Renderer.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tovi;
using namespace tovi::test;
using engine::TouchPhase;

namespace {

// Feeds hand-built SDL events to a WindowEvents and checks what comes out the other side: the
// touches and keys that reach listeners on the Director's dispatcher, and the calls the host gets.
// SetUp registers the listeners, which append to seen and keysSeen. A touch or key test passes its
// events to handle, runs one Director step and then compares, so the order and number of the
// results count as much as their values. The recorder tests hang an InputRecorder on the same
// input and read back what it wrote.
struct Seen {
    TouchPhase phase;
    int id;
    float x, y;
    bool operator==(const Seen&) const = default;
};

// Lets a failed comparison of seen print its entries in readable form; the phase comes out as its
// number.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{" << static_cast<int>(s.phase) << " #" << s.id << " " << s.x << "," << s.y << "}";
}

class DriverWindowEvents : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        auto touches = engine::EventListenerTouchOneByOne::create();
        // Takes the id and location out of the touch at the moment of the call, so an entry in
        // seen keeps the position its event had. Each listener holds its own copy of this lambda,
        // since the local is gone once SetUp returns.
        auto note = [this](TouchPhase phase, engine::Touch* t) {
            seen.push_back({phase, t->getId(), t->getLocation().x, t->getLocation().y});
        };
        touches->onTouchBegan = [note](engine::Touch* t, engine::Event*) {
            note(TouchPhase::Began, t);
            return true;
        };
        touches->onTouchMoved = [note](engine::Touch* t, engine::Event*) { note(TouchPhase::Moved, t); };
        touches->onTouchEnded = [note](engine::Touch* t, engine::Event*) { note(TouchPhase::Ended, t); };
        auto keys = engine::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](engine::KeyCode k, engine::Event*) { keysSeen.push_back({k, true}); };
        keys->onKeyReleased = [this](engine::KeyCode k, engine::Event*) { keysSeen.push_back({k, false}); };
        auto& dispatcher = engine::Director::instance().getEventDispatcher();
        dispatcher.addEventListenerWithFixedPriority(touches, -1);
        dispatcher.addEventListenerWithFixedPriority(keys, -1);
    }

    // SDL_Event is a union, so the type decides which member is filled in. For a motion event the
    // button argument is not used.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window, with y growing downwards: 0.5, 0.25
    // in an 800 x 600 window is pixel 400, 150, which the game sees as 400, 450.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }
    // SDL sends every window change under one event type and tells them apart by this second code.
    // A size change also needs data1 and data2, which the caller sets.
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    std::vector<Seen> seen;
    // The bool is true for a press and false for a release.
    std::vector<std::pair<engine::KeyCode, bool>> keysSeen;
};

TEST_F(DriverWindowEvents, TheLeftMouseButtonIsTouchZeroWithYUp) {
    WindowEvents events(800, 600, host);
    // The first motion comes with no button held and the last after a press of the right button
    // alone; neither these nor the right press may leave a touch. handle still returns true for
    // them, because its result says whether to go on, not whether the event was used.
    for (const SDL_Event& e :
         {mouse(SDL_MOUSEMOTION, 5, 5), mouse(SDL_MOUSEBUTTONDOWN, 10, 100), mouse(SDL_MOUSEMOTION, 20, 150),
          mouse(SDL_MOUSEBUTTONUP, 30, 200), mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
          mouse(SDL_MOUSEMOTION, 7, 7)})
        EXPECT_TRUE(events.handle(e));
    engine::Director::instance().step(1.0 / 60);
    // Height less mouse y gives the touch's y: 600 - 100 = 500, 600 - 150 = 450, 600 - 200 = 400.
    EXPECT_EQ(seen, (std::vector<Seen>{{TouchPhase::Began, 0, 10, 500},
                                       {TouchPhase::Moved, 0, 20, 450},
                                       {TouchPhase::Ended, 0, 30, 400}}));
}

// The frame keeps its 800 x 600 when the window is resized: it shows scaled to fit, centred,
// and the mouse and the fingers land where the frame shows under them.
TEST_F(DriverWindowEvents, InAResizedWindowTouchesLandWhereTheFrameShowsUnderThem) {
    struct Case {
        int width, height;      // the window's new size
        int mouseX, mouseY;     // a click there, in window pixels
        float fingerX, fingerY; // a finger there, normalised over the window
        Seen mouse, finger;     // where they land in the frame
    };
    // The frame's scale is the smaller of the two ratios, and the rest of the window is split into
    // equal bars. At 1000 x 600 the scale is 1 with bars of 100 at the sides, so mouse x 110 lands
    // at 10. At 400 x 600 it is 0.5 and the frame is 300 high with bars of 150, so mouse y 200 is
    // 50 into the frame, 100 unscaled, and 600 - 100 = 500.
    const Case cases[] = {
        {1600, 1200, 20, 200, 0.5f, 0.25f, {TouchPhase::Began, 0, 10, 500}, {TouchPhase::Began, 1, 400, 450}},
        {1000, 600, 110, 100, 0.1f, 0.5f, {TouchPhase::Began, 0, 10, 500}, {TouchPhase::Began, 1, 0, 300}},
        {400, 600, 5, 200, 1.0f, 0.25f, {TouchPhase::Began, 0, 10, 500}, {TouchPhase::Began, 1, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // A fresh object for each case starts again from 800 x 600, so no case depends on the
        // window size of the one before.
        WindowEvents events(800, 600, host);
        SDL_Event resized = window(SDL_WINDOWEVENT_SIZE_CHANGED);
        resized.window.data1 = c.width;
        resized.window.data2 = c.height;
        seen.clear();
        for (const SDL_Event& e :
             {resized, mouse(SDL_MOUSEBUTTONDOWN, c.mouseX, c.mouseY),
              mouse(SDL_MOUSEBUTTONUP, c.mouseX, c.mouseY), finger(SDL_FINGERDOWN, 5, c.fingerX, c.fingerY),
              finger(SDL_FINGERUP, 5, c.fingerX, c.fingerY)})
            events.handle(e);
        engine::Director::instance().step(1.0 / 60);
        // Mouse down, mouse up, finger down and finger up make four entries, so the two Began
        // entries stand at 0 and 2. The assertion ends the test before a shorter vector could be
        // indexed past its end.
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0], c.mouse);
        EXPECT_EQ(seen[2], c.finger);
    }
}

TEST_F(DriverWindowEvents, EachFingerIsATouchOfItsOwn) {
    WindowEvents events(800, 600, host);
    // SDL's finger ids are arbitrary, while the game's start at 1, as 0 is the mouse. Finger 77
    // becomes 1 and 91 becomes 2; once 77 lifts, its number is free and finger 12 gets 1.
    for (const SDL_Event& e :
         {finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 91, 0.0f, 1.0f),
          finger(SDL_FINGERUP, 77, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 12, 1.0f, 0.0f)})
        events.handle(e);
    engine::Director::instance().step(1.0 / 60);
    EXPECT_EQ(seen, (std::vector<Seen>{{TouchPhase::Began, 1, 400, 450},
                                       {TouchPhase::Began, 2, 0, 0},
                                       {TouchPhase::Ended, 1, 400, 450},
                                       {TouchPhase::Began, 1, 800, 600}}));
}

TEST_F(DriverWindowEvents, EscapeAndTheAndroidBackKeyAreTheBackKeyReleased) {
    WindowEvents events(800, 600, host);
    // Only the two releases count: Escape going down gives nothing, and the letter key gives
    // nothing either.
    for (const SDL_Event& e : {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE),
                               key(SDL_KEYUP, SDLK_a), key(SDL_KEYUP, SDLK_AC_BACK)})
        events.handle(e);
    engine::Director::instance().step(1.0 / 60);
    using K = engine::KeyCode;
    EXPECT_EQ(keysSeen, (std::vector<std::pair<K, bool>>{{K::Back, false}, {K::Back, false}}));
}

TEST_F(DriverWindowEvents, FocusSendsTheAppToTheBackgroundAndBackOnce) {
    WindowEvents events(800, 600, host);
    events.handle(window(SDL_WINDOWEVENT_FOCUS_LOST));
    // The repeated loss must not reach the host again, so host.calls holds a single "background".
    events.handle(window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(engine::Director::instance().isAnimating());
    events.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(engine::Director::instance().isAnimating());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(DriverWindowEvents, FramesCaughtUpAfterASlowOneRunTheirLogicAndOnlyTheLastIsDrawn) {
    // Counts the frames begun and draws nothing, which is enough to tell a frame that was drawn
    // from one that only ran its logic.
    struct CountingRenderer : engine::Renderer {
        void beginFrame() override { ++drawn; }
        void endFrame() override {}
        void drawTriangles(engine::Texture*, const engine::Vertex*, size_t, engine::BlendMode) override {}
        int drawn = 0;
    } renderer;
    auto& director = engine::Director::instance();
    director.setRenderer(&renderer);
    int timerCalls = 0;
    // With an interval of 0 the timer fires once a frame, so timerCalls counts the frames whose
    // logic ran.
    director.getScheduler().schedule([&](float) { ++timerCalls; }, nullptr, "every frame", 0.0f,
                                     engine::Scheduler::kForever, 0.0f, false);
    const double before = director.getTotalTime();
    runOwedFrames(5);
    EXPECT_EQ(timerCalls, 5);
    EXPECT_NEAR(director.getTotalTime() - before, 5.0 / 60, 1e-9);
    EXPECT_EQ(renderer.drawn, 1);
    // With no frame owed nothing is drawn, so the count stays at 1.
    runOwedFrames(0);
    EXPECT_EQ(renderer.drawn, 1);
    // The timer refers to timerCalls and the director to renderer, both locals of this test, so
    // both are detached before it returns.
    director.getScheduler().unschedule("every frame", nullptr);
    director.setRenderer(nullptr);
}

TEST_F(DriverWindowEvents, ClosingTheWindowQuits) {
    WindowEvents events(800, 600, host);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A false result is how handle says that the run is over.
    EXPECT_FALSE(events.handle(quit));
}

// What the window's events become is written down with the frame each arrives in, in the lines
// the script language replays.
TEST_F(DriverWindowEvents, ARecorderWritesEachEventWithTheFrameItArrivesIn) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "window-recording.txt";
    std::ostringstream problems;
    {
        // Declared before events, so it is destroyed after it and outlives the input that points
        // to it. The block also closes the recording before the file is read back.
        InputRecorder recorder(file, problems);
        WindowEvents events(800, 600, host);
        events.input().setRecorder(&recorder);
        DriverOptions options;
        options.width = 800;
        options.height = 600;
        recorder.start(options, true, {{"coin", "5"}});
        // One frame has run before the first events, so they are written at frame 2. Two more
        // steps follow them, which puts the next group at frame 4.
        engine::Director::instance().step(1.0 / 60);
        for (const SDL_Event& e :
             {mouse(SDL_MOUSEBUTTONDOWN, 10, 100), finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f)})
            events.handle(e);
        engine::Director::instance().step(1.0 / 60);
        engine::Director::instance().step(1.0 / 60);
        for (const SDL_Event& e : {mouse(SDL_MOUSEBUTTONUP, 11, 100), key(SDL_KEYUP, SDLK_ESCAPE),
                                   window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED)})
            events.handle(e);
        // A known callback is accepted and recorded; an unknown one returns false and leaves no
        // line.
        EXPECT_TRUE(events.input().java("onRewardVideoSuccess"));
        EXPECT_FALSE(events.input().java("onNothing"));
        engine::Director::instance().step(1.0 / 60);
        events.input().setRecorder(nullptr);
        recorder.finish();
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "# A session of tovi-care, recorded; tovi-care --headless --script FILE replays it.\n"
              "options --size 800x600 --java-shows\n"
              "options --store coin=5\n"
              "at 2 down 10,500\n"
              "at 2 down 200,300 1\n"
              "at 4 up 11,500\n"
              "at 4 key back\n"
              "at 4 background\n"
              "at 4 foreground\n"
              "at 4 java onRewardVideoSuccess\n"
              "frame 4\n");
    EXPECT_EQ(problems.str(), "");
    // Two options lines, seven events and the closing frame line make ten; the leading comment is
    // not counted.
    EXPECT_EQ(ScriptRunner::parse(text.str()).size(), 10u);
}

TEST_F(DriverWindowEvents, ARecordingThatCannotBeWrittenIsReportedOnceAndTheSessionGoesOn) {
    std::ostringstream problems;
    InputRecorder recorder("/no/such/folder/recording.txt", problems);
    WindowEvents events(800, 600, host);
    events.input().setRecorder(&recorder);
    events.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 100));
    recorder.finish();
    engine::Director::instance().step(1.0 / 60);
    // The text is compared whole, so a second message from the touch or from finish would fail
    // here.
    EXPECT_EQ(problems.str(), "cannot write the recording /no/such/folder/recording.txt\n");
    EXPECT_EQ(seen, (std::vector<Seen>{{TouchPhase::Began, 0, 10, 500}}));
}

} // namespace
