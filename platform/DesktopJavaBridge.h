// DesktopJavaBridge: the native stand-in of the Java side on a desktop and in tests.
// It records every call in order, can behave as if a method did not exist, and answers
// the picture path with a new file name in its pictures folder; the picture actions say on
// standard error where that picture is. In the window it also plays
// reward videos as an ad network would (playRewardVideos); headless it never reports one by
// itself: the driver's `java` command does.
#pragma once

#include "platform/DesktopNotices.h"
#include "platform/JavaBridge.h"

#include <engine/EventDispatcher.h>
#include <engine/Node.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class DesktopJavaBridge : public JavaBridge {
public:
    // The two reports of the Java side, as the host wires them (to ToviSDKManager).
    struct RewardVideoReports {
        std::function<void()> ready;  // onRewardVideoSuccess
        std::function<void()> closed; // onRewardVideoClose
    };
    // How long the stand-in video shows, and how long after a close the next one is ready.
    static constexpr float kVideoSeconds = 3.0f;
    static constexpr float kVideoReadyAfterClose = 5.0f;
    // The name of the video's node, a direct child of the running scene while it shows.
    static constexpr const char* kVideoNodeName = "reward_video";

    ~DesktopJavaBridge() override;

    bool callStaticVoid(std::string_view className, std::string_view method,
                        std::string_view signature) override;
    std::optional<std::string> callStaticString(std::string_view className, std::string_view method,
                                                std::string_view signature) override;

    void setMissing(std::string method) { missing_.insert(std::move(method)); }
    void setEmptyPath(bool empty) { emptyPath_ = empty; }
    void setPicturesDir(std::filesystem::path dir) { pictures_ = std::move(dir); }
    const std::filesystem::path& picturesDir() const { return pictures_; }

    // Methods called (and not skipped) since the last take, in order.
    std::vector<std::string> takeCalls();
    const std::vector<std::string>& calls() const { return calls_; }

    // The user's pictures folder: $XDG_PICTURES_DIR, else ~/Pictures.
    static std::filesystem::path defaultPicturesDir();

    // From now on reward videos play as a player meets them, on the engine clock (so a replay
    // sees the same times): a video is reported ready at the next frame and kVideoReadyAfterClose
    // seconds after each close; "showRewardVideoJNI" covers the window with a stand-in video
    // that takes every touch for kVideoSeconds, then removes it and reports the close.
    void playRewardVideos(RewardVideoReports reports);
    // The stand-in video's node while it shows, else null.
    engine::Node* showingVideo() const { return video_.get(); }

    // From now on the stand-in also shows, in the window, what the Java side shows a player
    // (DesktopNotices): the picture sent, the exit question ("showExit"; `quit` is called when
    // the player chooses to quit), the common panel ("showCommon", "onCommon") and the
    // more-games page ("onMore"). Without it (headless) it shows nothing.
    void showNotices(std::function<void()> quit) {
        notices_ = std::make_unique<DesktopNotices>(std::move(quit));
    }
    const DesktopNotices* notices() const { return notices_.get(); }

private:
    bool known(std::string_view className, std::string_view method, std::string_view signature) const;
    void scheduleReady(float delay);
    void showVideo();
    void closeVideo();
    // The last answered picture path if a file is there, else empty.
    std::string writtenPicture() const;
    // One line on standard error: where the picture is, if it was written.
    void reportPicture(std::string_view method) const;
    // In the window, what the Java side would show for that method.
    void showNotice(std::string_view method);

    std::set<std::string, std::less<>> missing_;
    bool emptyPath_ = false;
    std::filesystem::path pictures_ = defaultPicturesDir();
    std::vector<std::string> calls_;
    int pictureCount_ = 0;
    std::string lastPicture_; // the path of the last "getSDPictures" answer
    std::optional<RewardVideoReports> reports_;
    engine::WeakRef<engine::Node> video_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> videoTouches_;
    std::unique_ptr<DesktopNotices> notices_;
};
