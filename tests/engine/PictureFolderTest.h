// PictureFolderTest: a fresh director and texture cache, with a temporary folder of the test's
// own as the asset root, where the test writes the pictures it loads by name. TearDown undoes
// all of it, so no picture, failed name or asset root carries over to the next test.
#pragma once

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/TextureCache.h"

#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

class PictureFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        engine::TextureCache::instance().clear();
        dir = makeTestTempDir("tovi-pictures");
        savedDefault_ = engine::FileUtils::instance().defaultPath();
        engine::FileUtils::instance().setDefaultPath(dir);
    }
    void TearDown() override {
        engine::Director::reset();
        engine::TextureCache::instance().clear();
        engine::FileUtils::instance().setDefaultPath(savedDefault_);
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;

private:
    std::filesystem::path savedDefault_;
};
