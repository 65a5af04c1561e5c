// ToviPrintScreenManager: takes the picture of the screen that the screenshot panel shows,
// and hands it to the Java side for the gallery or for mailing. The picture lives in one
// window-sized canvas, made on the first capture and reused by every later one. The file is
// written once per capture, at exactly the path the Java side chose; the Java action is asked
// 0.3 s after each request, so that the file is on disk by then. A write that fails asks for
// no action, and the next request writes again.
// Depends on: the layers (what is drawn), the Java bridge, the director (after-frame tasks).
#pragma once

#include <engine/RenderTexture.h>

#include <memory>
#include <string>
#include <vector>

class ToviPrintScreenManager {
public:
    // What happens after the picture is written.
    enum Action : int { ACTION_NONE = 0, ACTION_SAVE = 1, ACTION_EMAIL = 3 };

    static ToviPrintScreenManager* getInstance();

    // Draws the background, main and UI layers (not the button, effect and mini-game layers)
    // into the canvas and returns it; the next request writes this picture again.
    engine::RenderTexture* printScreen();
    // Ask for the gallery (savePrintScreen) or for mailing (sendEmailPrintScreen).
    void savePrintScreen();
    void sendEmailPrintScreen();
    // Writes the picture if this capture has not been written yet, then asks for the current
    // action 0.3 s later, unless the write failed. An empty path from the Java side stops
    // everything: the next request asks again.
    void beginSavePrintScreen();
    // Calls the Java method of that action.
    void savePrintScreening(int action);

    engine::RenderTexture* getCanvas() const { return canvas_.get(); }
    bool getSaved() const { return saved_; }
    int getAction() const { return action_; }

    // Absolute paths of the files written since the last take, in order (for the state line).
    const std::vector<std::string>& getWrittenPictures() const { return written_; }
    std::vector<std::string> takeWrittenPictures();

private:
    // How the write that a request waits for went. Shared by the write and the requests that
    // rely on it, since a new capture may start before they end.
    enum class Write { Pending, Done, Failed, None };

    ToviPrintScreenManager() = default;
    void writePicture(const std::string& path);

    engine::RefPtr<engine::RenderTexture> canvas_;
    std::shared_ptr<Write> write_;
    bool saved_ = false;
    int action_ = ACTION_NONE;
    std::vector<std::string> written_;
};
