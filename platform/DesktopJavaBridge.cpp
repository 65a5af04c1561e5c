// DesktopJavaBridge: records calls; the picture path is a fresh file in the pictures folder.
#include "platform/DesktopJavaBridge.h"

#include <cstdio>
#include <cstdlib>

namespace {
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
} // namespace

bool DesktopJavaBridge::known(std::string_view className, std::string_view method,
                              std::string_view signature) const {
    if (className != kJavaHelperClass || missing_.count(method))
        return false;
    for (const KnownMethod& m : kHelperMethods)
        if (method == m.name && signature == m.signature)
            return true;
    return false;
}

bool DesktopJavaBridge::callStaticVoid(std::string_view className, std::string_view method,
                                       std::string_view signature) {
    if (!known(className, method, signature))
        return false;
    calls_.emplace_back(method);
    if (method == "savePrintScreen" || method == "sendEmailPrintScreen")
        std::printf("%.*s: the picture is in %s\n", static_cast<int>(method.size()), method.data(),
                    pictures_.string().c_str());
    return true;
}

std::optional<std::string> DesktopJavaBridge::callStaticString(std::string_view className,
                                                               std::string_view method,
                                                               std::string_view signature) {
    if (!known(className, method, signature))
        return std::nullopt;
    calls_.emplace_back(method);
    if (method != "getSDPictures" || emptyPath_)
        return std::string();
    std::error_code ec;
    std::filesystem::create_directories(pictures_, ec);
    std::filesystem::path file;
    do {
        file = pictures_ / ("tovi-care-" + std::to_string(++pictureCount_) + ".png");
    } while (std::filesystem::exists(file, ec));
    return std::filesystem::absolute(file).string();
}

std::vector<std::string> DesktopJavaBridge::takeCalls() {
    std::vector<std::string> out;
    out.swap(calls_);
    return out;
}

std::filesystem::path DesktopJavaBridge::defaultPicturesDir() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg)
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / "Pictures";
    return std::filesystem::temp_directory_path() / "tovi-care-pictures";
}
