// DesktopJavaBridge: the native stand-in of the Java side on a desktop and in tests.
// It records every call in order, can behave as if a method did not exist, and answers
// the picture path with a new file name in its pictures folder.
#pragma once

#include "platform/JavaBridge.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

class DesktopJavaBridge : public JavaBridge {
public:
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

private:
    bool known(std::string_view className, std::string_view method, std::string_view signature) const;

    std::set<std::string, std::less<>> missing_;
    bool emptyPath_ = false;
    std::filesystem::path pictures_ = defaultPicturesDir();
    std::vector<std::string> calls_;
    int pictureCount_ = 0;
};
