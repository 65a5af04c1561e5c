// DesktopJavaBridge: records calls; the picture path is a fresh file in the pictures folder.
#include "platform/DesktopJavaBridge.h"

#include <engine/Actions.h>
#include <engine/Director.h>
#include <engine/Image.h>
#include <engine/Label.h>
#include <engine/Log.h>
#include <engine/Sprite.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// A method is identified by its name and its JNI signature together: "()V" takes nothing and
// returns nothing, "()Ljava/lang/String;" returns a string.
struct KnownMethod {
    const char* name;
    const char* signature;
};
// What the app's helper class offers.
constexpr KnownMethod kHelperMethods[] = {
    {"showAdmobJNI", "()V"},
    {"hideAdmobJNI", "()V"},
    {"showChartBoostJNI", "()V"},
    {"showAdmobInterstitialAdJNI", "()V"},
    {"showRewardVideoJNI", "()V"},
    {"showExit", "()V"},
    {"showCommon", "()V"},
    {"onCommon", "()V"},
    {"onMore", "()V"},
    {"getSDPictures", "()Ljava/lang/String;"},
    {"savePrintScreen", "()V"},
    {"sendEmailPrintScreen", "()V"},
};

constexpr const char* kTag = "java";

// The engine timers of the reward-video schedule (no node owns them: they run whatever screen shows).
constexpr const char* kReadyTimer = "desktop-java:reward-video-ready";
constexpr const char* kCloseTimer = "desktop-java:reward-video-close";
// The video takes touches ahead of every listener of the game (whose first is at -4).
constexpr int kVideoTouchPriority = -1000;
// Above everything the game puts on the scene.
constexpr int kVideoZ = 1 << 20;

// The stand-in video's picture: a warm gradient behind a white play sign in a ring.
engine::Image videoPicture() {
    // Works from the centre (240, 150). Row 0 is (250, 150, 90) and the last row (180, 90, 200),
    // with t running from 0 to 1 between them.
    constexpr int w = 480, h = 300;
    constexpr float cx = w * 0.5f, cy = h * 0.5f;
    engine::Image image(w, h);
    for (int y = 0; y < h; ++y) {
        const float t = static_cast<float>(y) / (h - 1);
        for (int x = 0; x < w; ++x) {
            // Four bytes a pixel, row by row: x = 240, y = 150 starts at byte (150 * 480 + 240) *
            // 4 = 288960.
            unsigned char* p = &image.pixels[static_cast<size_t>((y * w + x) * 4)];
            p[0] = static_cast<unsigned char>(250 - 70 * t);
            p[1] = static_cast<unsigned char>(150 - 60 * t);
            p[2] = static_cast<unsigned char>(90 + 110 * t);
            p[3] = 255;
            const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
            const float r = std::sqrt(dx * dx + dy * dy);
            const bool ring = r > 78.0f && r < 90.0f;
            // A triangle pointing right: its half-height is (39 + 27) * 0.6 = 39.6 at the left
            // edge and shrinks to 0 at dx = 39, which keeps it inside the ring's inner radius of
            // 78.
            const bool play = dx > -27.0f && dx < 39.0f && std::abs(dy) < (39.0f - dx) * 0.6f;
            if (ring || play)
                std::fill(p, p + 3, static_cast<unsigned char>(255));
        }
    }
    return image;
}

} // namespace

// Both timer callbacks capture this and have no target node whose end would stop them, so they
// must be unscheduled here or they would run on a destroyed bridge. Without reports_ the calls
// below have started neither a timer nor a video, and the director is left alone.
DesktopJavaBridge::~DesktopJavaBridge() {
    if (!reports_)
        return;
    engine::Scheduler& scheduler = engine::Director::instance().getScheduler();
    scheduler.unschedule(kReadyTimer, nullptr);
    scheduler.unschedule(kCloseTimer, nullptr);
    if (videoTouches_)
        engine::Director::instance().getEventDispatcher().removeEventListener(videoTouches_.get());
    if (engine::Node* video = video_.get())
        video->removeFromParent();
}

// The reports are stored before the timer is set, because its callback reads them. The first ready
// report comes through the scheduler, not from inside this call.
void DesktopJavaBridge::playRewardVideos(RewardVideoReports reports) {
    reports_ = std::move(reports);
    scheduleReady(0.0f);
}

void DesktopJavaBridge::scheduleReady(float delay) {
    // A pending report starts over (scheduling a pending key would keep its elapsed time).
    engine::Scheduler& scheduler = engine::Director::instance().getScheduler();
    scheduler.unschedule(kReadyTimer, nullptr);
    // Interval 0 with 0 repeats makes this a single shot after the delay. The reports are looked
    // up when it fires, so the ones set last are used.
    scheduler.schedule(
        [this](float) {
            if (reports_ && reports_->ready)
                reports_->ready();
        },
        nullptr, kReadyTimer, 0.0f, 0, delay, false);
}

// Runs from the close timer's start to closeVideo. That pending timer doubles as the mark that a
// video is playing, so the check has to come before the listener is replaced: otherwise the first
// listener would stay registered and go on swallowing touches.
void DesktopJavaBridge::showVideo() {
    engine::Director& director = engine::Director::instance();
    if (director.getScheduler().isScheduled(kCloseTimer, nullptr))
        return; // one video at a time
    // Set before the scene is looked up: with no running scene nothing is drawn, yet touches are
    // still held and the closed report still comes after kVideoSeconds.
    director.getScheduler().schedule([this](float) { closeVideo(); }, nullptr, kCloseTimer, 0.0f, 0,
                                     kVideoSeconds, false);

    videoTouches_ = engine::EventListenerTouchOneByOne::create();
    videoTouches_->setSwallowTouches(true);
    // Returning true claims the touch, which is what lets the swallowing listener keep it from
    // those with a later priority.
    videoTouches_->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    videoTouches_->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    videoTouches_->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    videoTouches_->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    director.getEventDispatcher().addEventListenerWithFixedPriority(videoTouches_.get(), kVideoTouchPriority);

    engine::Scene* scene = director.getRunningScene();
    if (!scene)
        return;
    const engine::Size win = director.getWinSize();
    engine::RefPtr<engine::Layer> video = engine::Layer::create();
    video->setName(kVideoNodeName);
    engine::RefPtr<engine::Sprite> picture = engine::Sprite::createWithImage(videoPicture());
    picture->setName("picture");
    picture->setPosition(win.width * 0.5f, win.height * 0.5f);
    // Covers the window whatever its shape, keeping the ring round.
    const engine::Size size = picture->getContentSize();
    // The larger ratio covers the window and the excess hangs over the edges: for a 960 x 1200
    // window the ratios are 2 and 4, so the picture is drawn 1920 x 1200.
    picture->setScale(std::max(win.width / size.width, win.height / size.height));
    video->addChild(picture.get());
    engine::RefPtr<engine::Label> caption = engine::Label::create("Reward video", 40.0f);
    caption->setName("caption");
    caption->setPosition(win.width * 0.5f, win.height * 0.86f);
    video->addChild(caption.get());
    // A bar along the bottom fills up while the video plays.
    engine::RefPtr<engine::Sprite> bar =
        engine::Sprite::createWithImage(engine::Image(1, 1, 255, 255, 255, 255));
    bar->setName("progress");
    // Anchored at its left edge, the bar grows only to the right. Its image is one pixel, so the
    // scale is its size in points, and it reaches the full window width in kVideoSeconds, the same
    // time as the close timer.
    bar->setAnchorPoint({0.0f, 0.5f});
    bar->setPosition(0.0f, 12.0f);
    bar->setScale(0.0f, 8.0f);
    bar->runAction(engine::ScaleTo::create(kVideoSeconds, win.width, 8.0f).get());
    video->addChild(bar.get());
    scene->addChild(video.get(), kVideoZ);
    video_ = video.get();
}

// The listener and the layer go first and the next ready report is scheduled before closed is
// called, so the closed handler already finds touches released and the following video on its way.
void DesktopJavaBridge::closeVideo() {
    if (videoTouches_) {
        engine::Director::instance().getEventDispatcher().removeEventListener(videoTouches_.get());
        videoTouches_ = nullptr;
    }
    if (engine::Node* video = video_.get())
        video->removeFromParent();
    video_ = nullptr;
    scheduleReady(kVideoReadyAfterClose);
    if (reports_ && reports_->closed)
        reports_->closed();
}

// The class, the name and the signature must all match, and a name listed in missing_ is refused
// even if it is in the table. Asking for getSDPictures with "()V" is therefore unknown.
bool DesktopJavaBridge::known(std::string_view className, std::string_view method,
                              std::string_view signature) const {
    if (className != kJavaHelperClass || missing_.count(method))
        return false;
    for (const KnownMethod& m : kHelperMethods)
        if (method == m.name && signature == m.signature)
            return true;
    return false;
}

// False means there is no such method, and such a call leaves no record and has no effect.
bool DesktopJavaBridge::callStaticVoid(std::string_view className, std::string_view method,
                                       std::string_view signature) {
    if (!known(className, method, signature))
        return false;
    // Recorded before anything is acted on, so a request for a video while one is playing is still
    // listed although showVideo ignores it.
    calls_.emplace_back(method);
    if (method == "showRewardVideoJNI" && reports_)
        showVideo();
    if (method == "savePrintScreen" || method == "sendEmailPrintScreen")
        reportPicture(method);
    if (notices_)
        showNotice(method);
    return true;
}

// nullopt means the method is unknown, while an empty string means it was called but has no path
// to give. With emptyPath_ set, no number is used up and lastPicture_ keeps its value.
std::optional<std::string> DesktopJavaBridge::callStaticString(std::string_view className,
                                                               std::string_view method,
                                                               std::string_view signature) {
    if (!known(className, method, signature))
        return std::nullopt;
    calls_.emplace_back(method);
    if (method != "getSDPictures" || emptyPath_)
        return std::string();
    std::error_code ec;
    // The error code form does not throw on failure: the path is handed out even if the folder
    // could not be made.
    std::filesystem::create_directories(pictures_, ec);
    std::filesystem::path file;
    // A name that anything holds is taken, a link that leads nowhere included.
    do {
        // The count goes up on every try and is never set back here, so a path handed out but not
        // yet written is not given twice. From a count of 0, with files 1 and 2 present, the
        // result is tovi-care-3.png.
        file = pictures_ / ("tovi-care-" + std::to_string(++pictureCount_) + ".png");
    } while (std::filesystem::exists(std::filesystem::symlink_status(file, ec)));
    // Made absolute so that a later change of the working directory does not alter which file is
    // meant.
    lastPicture_ = std::filesystem::absolute(file).string();
    return lastPicture_;
}

// Handing out a path does not create the file, so the last path counts only once something exists
// there; until then the result is empty.
std::string DesktopJavaBridge::writtenPicture() const {
    std::error_code ec;
    return !lastPicture_.empty() && std::filesystem::exists(lastPicture_, ec) ? lastPicture_ : std::string();
}

void DesktopJavaBridge::reportPicture(std::string_view method) const {
    // Standard error: standard output holds only what the script prints.
    const std::string picture = writtenPicture();
    engine::logInfo(kTag, std::string(method) + (picture.empty() ? ": no picture has been written"
                                                                 : ": the picture is in " + picture));
}

// Needs notices_ to be set, which the caller checks. Methods outside these branches, such as the
// ad calls, show no notice.
void DesktopJavaBridge::showNotice(std::string_view method) {
    if (method == "savePrintScreen" || method == "sendEmailPrintScreen")
        notices_->showPictureSent(writtenPicture(), method == "sendEmailPrintScreen");
    else if (method == "showExit")
        notices_->showModal(DesktopNotices::Modal::Exit);
    else if (method == "showCommon" || method == "onCommon")
        notices_->showModal(DesktopNotices::Modal::Common);
    else if (method == "onMore")
        notices_->showModal(DesktopNotices::Modal::MoreGames);
}

// The swap leaves the record empty, so each call is handed over once.
std::vector<std::string> DesktopJavaBridge::takeCalls() {
    std::vector<std::string> out;
    out.swap(calls_);
    return out;
}

std::filesystem::path DesktopJavaBridge::defaultPicturesDir() {
    // A variable that is set but empty counts as unset and falls through to the next choice. With
    // only HOME=/home/me the result is /home/me/Pictures.
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg)
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / "Pictures";
    return std::filesystem::temp_directory_path() / "tovi-care-pictures";
}
