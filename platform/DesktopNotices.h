// DesktopNotices: what the Java side would show a player, drawn in the window by the desktop
// stand-in. Pictures rather than words, since the player is a child; the only text is the saved
// picture's path, for the grown-up.
//   - a brief notice that a picture went to the gallery or the mail, with the picture itself;
//   - the exit question: stay (a play sign) or quit (the power sign);
//   - placeholders of the common panel and of the more-games page, closed by a cross.
// A notice is a layer on top of the running scene; the question and the placeholders take every
// touch while they show, the picture notice none. One of those modal notices shows at a time.
// Depends on: the engine's scene, actions, touch listeners, sprites and labels.
#pragma once

#include <engine/EventDispatcher.h>
#include <engine/Node.h>

#include <functional>
#include <string>

class DesktopNotices {
public:
    // The modal notices, by what asked for them.
    enum class Modal { None, Exit, Common, MoreGames };
    // How long the picture notice shows before it fades, and its fade.
    static constexpr float kPictureSeconds = 2.5f;
    static constexpr float kFadeSeconds = 0.4f;
    // The names of the notice layers, direct children of the running scene.
    static constexpr const char* kPictureNoticeName = "desktop_picture_notice";
    static constexpr const char* kModalName = "desktop_notice";

    // `quit` is called when the player chooses to quit.
    explicit DesktopNotices(std::function<void()> quit) : quit_(std::move(quit)) {}
    ~DesktopNotices();
    DesktopNotices(const DesktopNotices&) = delete;
    DesktopNotices& operator=(const DesktopNotices&) = delete;

    // The picture at `path` (empty or unreadable: none) went to the gallery, or to the mail.
    void showPictureSent(const std::string& path, bool mailed);
    // Shows that modal notice; asking again for the one that shows closes it, as the back key
    // closes a dialog on a device.
    void showModal(Modal modal);
    Modal showing() const { return modal_; }

private:
    void closeModal();
    void onTap(engine::Vec2 location);

    std::function<void()> quit_;
    Modal modal_ = Modal::None;
    engine::WeakRef<engine::Node> modalLayer_;
    engine::WeakRef<engine::Node> pictureNotice_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touches_;
};
