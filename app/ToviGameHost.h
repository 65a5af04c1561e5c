// ToviGameHost: the game as the driver sees it. It seeds the settings store, sets up the
// desktop stand-in of the Java side, starts the game, names its roots for scripts and
// reports the state line, each field from the part of the game that owns it.
#pragma once

#include "GameHost.h"

#include <memory>

class ToviApp;
class DesktopJavaBridge;

namespace tovi {

class ToviGameHost : public GameHost {
public:
    ToviGameHost();
    // Tears the game down (tearDownGame()) and puts back the Java stand-in and the clock that
    // configure() replaced: a host made next starts a game as in a new process.
    ~ToviGameHost() override;

    void configure(const DriverOptions& options) override;
    void launch() override;
    engine::Node* resolveRoot(std::string_view root) override;
    engine::Node* uiNodeOf(engine::Node* view) override;
    nlohmann::ordered_json state() override;
    void onStateReported() override;
    bool javaCallback(std::string_view name) override;
    void enterBackground() override;
    void enterForeground() override;
    void walkHome() override;
    bool quitRequested() const override { return quitRequested_; }
    std::string autoplayScript() const override;
    std::vector<std::pair<std::string, std::string>> storedValues() override;
    void setJavaReports(std::function<void(std::string name)> deliver) override;

private:
    // A report the Java side made by itself: to the driver when it takes them, else to the game.
    void reportJava(const std::string& name);

    std::unique_ptr<ToviApp> app_;
    DesktopJavaBridge* java_ = nullptr;
    size_t audioCallsSeen_ = 0;
    bool quitRequested_ = false;
    std::function<void(std::string name)> javaReports_;
};

// The autoplay: app/autoplay.txt, built into the program.
extern const char* const kToviAutoplayScript;

} // namespace tovi
