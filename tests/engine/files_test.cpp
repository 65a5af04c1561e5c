// FileUtils: lookup order, absolute names, cache invalidation, reads, the writable directory.
#include "engine/FileUtils.h"

#include "TestLog.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

// Each test builds a small asset tree in a temporary directory, points the shared FileUtils at it,
// and checks which file a name leads to and what may be read. The tree is the pack: root is the
// default path, with common and sound as search paths in that order, and files beside root count
// as outside. Lookups return a full path or an empty string, and reads return an empty optional on
// failure. Because FileUtils is one object for the whole process, the fixture saves its paths
// before changing them and puts them back afterwards.
fs::path makeTempDir() {
    return makeTestTempDir("tovi-files");
}

// Missing parent folders are created first. The stream is a temporary, so it is flushed and closed
// by the end of the statement and the content can be read as soon as this returns.
void writeFile(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// Sets an environment variable for the life of the object, then puts back the old value.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied before the change because the
    // pointer from getenv may not survive setenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set at all, which differs from being set to an empty string
    // and is undone with unsetenv.
    std::optional<std::string> old_;
};

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir();
        root = dir / "assets";
        // The same names with different content in several folders show which folder won: a.png is
        // in root and common, b.png in common and sound, c.wav in sound alone.
        writeFile(root / "a.png", "root a");
        writeFile(root / "common" / "a.png", "common a");
        writeFile(root / "common" / "b.png", "common b");
        writeFile(root / "sound" / "b.png", "sound b");
        writeFile(root / "sound" / "c.wav", "sound c");
        fs::create_directories(root / "folder");

        // The old paths must be read before the calls below replace them.
        saved = files.searchPaths();
        savedDefault = files.defaultPath();
        files.setDefaultPath(root);
        files.clearSearchPaths();
        files.addSearchPath("common");
        files.addSearchPath("sound");
    }
    void TearDown() override {
        files.setDefaultPath(savedDefault);
        files.clearSearchPaths();
        // Added back in their saved order, since the order of the search paths decides which file
        // wins.
        for (auto& p : saved)
            files.addSearchPath(p);
        // An empty path drops a directory set by a test, so that the next call to writablePath
        // picks one from the environment again.
        files.setWritablePath({});
        fs::remove_all(dir);
    }

    FileUtils& files = FileUtils::instance();
    fs::path dir, root, savedDefault;
    std::vector<std::string> saved;
};

TEST_F(FileUtilsTest, FindsANameUnderTheDefaultPathFirstThenUnderEachSearchPathInOrder) {
    struct Case {
        const char* name;
        fs::path expected; // relative to the asset root; empty when not found
    };
    // A folder and an empty name both count as not found, although root / "folder" exists on disk.
    const Case cases[] = {
        {"a.png", "a.png"},
        {"b.png", "common/b.png"},
        {"c.wav", "sound/c.wav"},
        {"common/b.png", "common/b.png"},
        {"missing.png", ""},
        {"folder", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The empty case is handled apart because root / "" would give the root's own path with a
        // trailing separator, not an empty string.
        std::string expected = c.expected.empty() ? "" : (root / c.expected).string();
        EXPECT_EQ(files.fullPathForFilename(c.name), expected) << c.name;
        EXPECT_EQ(files.isFileExist(c.name), !expected.empty()) << c.name;
    }
}

TEST_F(FileUtilsTest, AnAbsoluteNameIsReturnedAsItIsOnlyWhenTheFileExistsInsideThePack) {
    const std::string inside = (root / "sound" / "c.wav").string();
    EXPECT_EQ(files.fullPathForFilename(inside), inside);
    EXPECT_EQ(files.fullPathForFilename((root / "sound" / "none.wav").string()), "");
    const std::string outside = (dir / "elsewhere" / "x.png").string();
    // The file really exists, so the empty answer comes from where it lies and not from its
    // absence.
    writeFile(outside, "x");
    EXPECT_EQ(files.fullPathForFilename(outside), "") << "a picture outside the pack is not the game's";
}

TEST_F(FileUtilsTest, ANameThatClimbsOutOfThePackIsNotFound) {
    writeFile(dir / "secret.png", "s");
    // Each name climbs to the real file beside the pack: root/common/../../secret.png, for
    // example, is dir/secret.png.
    for (const char* name : {"../secret.png", "common/../../secret.png", "sound/../../secret.png"})
        EXPECT_EQ(files.fullPathForFilename(name), "") << name;
    // The ".." is resolved in the answer too: it is root/a.png, not root/common/../a.png.
    EXPECT_EQ(files.fullPathForFilename("common/../a.png"), (root / "a.png").string()) << "inside the pack";
}

TEST_F(FileUtilsTest, AnAbsoluteSearchPathIsNotTakenRelativeToTheDefaultPath) {
    writeFile(dir / "extra" / "d.plist", "d");
    // This folder lies beside root, so its file is found only because the folder was itself added
    // as a search path.
    files.addSearchPath((dir / "extra").string());
    EXPECT_EQ(files.fullPathForFilename("d.plist"), (dir / "extra" / "d.plist").string());
}

TEST_F(FileUtilsTest, ChangingThePathsChangesTheAnswersAlreadyGiven) {
    // This first lookup gives an answer that could be remembered; each change of paths below must
    // replace it.
    ASSERT_EQ(files.fullPathForFilename("b.png"), (root / "common" / "b.png").string());

    files.clearSearchPaths();
    // Only root is left to search, and b.png lies in its subfolders alone.
    EXPECT_EQ(files.fullPathForFilename("b.png"), "");

    files.addSearchPath("sound");
    EXPECT_EQ(files.fullPathForFilename("b.png"), (root / "sound" / "b.png").string());

    files.setDefaultPath(root / "common");
    EXPECT_EQ(files.fullPathForFilename("a.png"), (root / "common" / "a.png").string());
}

TEST_F(FileUtilsTest, AFileThatAppearsAfterALookupFailedIsFound) {
    // The failed lookup comes first on purpose: if a miss were remembered, the file written next
    // would stay hidden.
    ASSERT_EQ(files.fullPathForFilename("late.json"), "");
    writeFile(root / "sound" / "late.json", "{}");
    EXPECT_EQ(files.fullPathForFilename("late.json"), (root / "sound" / "late.json").string());
}

TEST_F(FileUtilsTest, ReadsWholeFilesFoundThroughTheSearchPaths) {
    // The length of 10 is given because the data holds zero bytes; without it the string would end
    // after four characters.
    const std::string binary("\x89PNG\0\r\n\x1a\0\xff", 10);
    writeFile(root / "common" / "bytes.bin", binary);

    auto bytes = files.readFile("bytes.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);
    EXPECT_EQ(files.readText("c.wav"), "sound c");
    EXPECT_EQ(files.readText("a.png"), "root a");

    EXPECT_FALSE(files.readFile("missing.bin"));
    EXPECT_FALSE(files.readText("folder"));
}

TEST_F(FileUtilsTest, ASymbolicLinkIsFollowedOnlyWhereItStaysInsideThePack) {
    writeFile(dir / "secret.png", "s");
    writeFile(dir / "elsewhere" / "x.png", "x");
    fs::create_symlink(dir / "secret.png", root / "common" / "out.png");
    fs::create_symlink(dir / "elsewhere", root / "escape");
    fs::create_symlink(root / "a.png", root / "common" / "in.png");
    // A relative link target is taken from the folder that holds the link, so this one leads from
    // root/sound to root/common.
    fs::create_symlink("../common", root / "sound" / "again");
    struct Case {
        std::string name;
        fs::path expected; // relative to the asset root; empty when not found
    };
    // A link that stays inside is answered with the link's own path, not its target's: again/b.png
    // gives root/sound/again/b.png, though the bytes are those of common/b.png.
    const Case cases[] = {
        {"out.png", ""},
        {"escape/x.png", ""},
        {(root / "common" / "out.png").string(), ""},
        {"in.png", "common/in.png"},
        {"again/b.png", "sound/again/b.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected.empty() ? "" : (root / c.expected).string())
            << c.name;
    }
    EXPECT_FALSE(files.readFile("out.png")) << "the link's target is not the game's file";
}

TEST_F(FileUtilsTest, WhatIsNotARegularFileIsRefusedWithoutWaitingOrReading) {
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a reader that did not check the kind of file first would hang the test.
    ASSERT_EQ(mkfifo((root / "common" / "pipe.json").c_str(), 0644), 0);
    const fs::path fifo = root / "common" / "pipe.json";
    struct Case {
        fs::path file;
        const char* why;
    };
    const Case cases[] = {
        {fifo, "it is a FIFO"},
        {"/dev/zero", "it is a device"},
        {root / "folder", "it is a folder"},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_FALSE(FileUtils::readPath(c.file, problem)) << c.file;
        EXPECT_NE(problem.find(c.why), std::string::npos) << c.file << ": " << problem;
    }

    // Capture starts after the direct readPath calls, so the single line expected is the one from
    // readText. It names the full path, not the short name asked for.
    LogCapture log;
    EXPECT_FALSE(files.readText("pipe.json"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(fifo.string() + ": it is a FIFO, not a regular file"), std::string::npos)
        << log.lines()[0];
}

TEST_F(FileUtilsTest, AReadStopsAtItsBoundWhateverTheFileClaimsToBe) {
    writeFile(root / "seventeen.txt", std::string(17, 'x'));
    struct Case {
        fs::path file;
        FileUtils::ReadBounds bounds;
        bool read;
    };
    // The bound is inclusive: 17 bytes fit a limit of 17 and fail a limit of 16. With the flag
    // false, /dev/zero is no longer refused for being a device, so the 1 << 20 byte limit is what
    // ends the read.
    const Case cases[] = {
        {root / "seventeen.txt", {17, true}, true},
        {root / "seventeen.txt", {16, true}, false},
        // A reader that takes pipes is still held to its bound, even by a stream without end.
        {"/dev/zero", {1 << 20, false}, false},
    };
    for (const auto& c : cases) {
        std::string problem;
        const auto data = FileUtils::readPath(c.file, problem, c.bounds);
        EXPECT_EQ(data.has_value(), c.read) << c.file << " " << c.bounds.maxBytes;
        if (!c.read) {
            EXPECT_NE(problem.find("larger than"), std::string::npos) << problem;
        }
    }
}

TEST_F(FileUtilsTest, ALinkAFifoOrADeviceIsNeverTheGamesOwnFile) {
    writeFile(dir / "own", "x");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink(dir / "own", dir / "link");
    EXPECT_EQ(FileUtils::whyNotOwnFile(dir / "own"), "");
    // An empty answer means no objection, and a file that does not exist yet raises none.
    EXPECT_EQ(FileUtils::whyNotOwnFile(dir / "none"), "");
    EXPECT_EQ(FileUtils::whyNotOwnFile(dir / "fifo"), "it is a FIFO, not a regular file");
    // The link's target is a regular file that passes on its own, so the refusal shows that the
    // link itself is examined, not what it points to.
    EXPECT_EQ(FileUtils::whyNotOwnFile(dir / "link"), "it is a symbolic link, not a regular file");
    EXPECT_EQ(FileUtils::whyNotOwnFile(dir), "") << "an opener refuses a folder at once";
}

TEST_F(FileUtilsTest, TheWritablePathFollowsTheUserDataDirectoryAndIsCreated) {
    // A directory set explicitly would take precedence over the environment, so it is cleared
    // first.
    files.setWritablePath({});
    {
        ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
        EXPECT_EQ(files.writablePath(), dir / "xdg" / "tovi-care");
        EXPECT_TRUE(fs::is_directory(dir / "xdg" / "tovi-care"));
    }
    {
        // With XDG_DATA_HOME unset the path falls back to .local/share under HOME. Nothing resets
        // FileUtils between the two blocks, so the answer has to follow the environment as it is
        // at each call.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", (dir / "home").c_str());
        EXPECT_EQ(files.writablePath(), dir / "home" / ".local" / "share" / "tovi-care");
        EXPECT_TRUE(fs::is_directory(dir / "home" / ".local" / "share" / "tovi-care"));
    }
    // An explicit path is used as given, with no application folder added, and its missing parent
    // is created along with it.
    files.setWritablePath(dir / "data" / "run1");
    EXPECT_EQ(files.writablePath(), dir / "data" / "run1");
    EXPECT_TRUE(fs::is_directory(dir / "data" / "run1"));
}

} // namespace
