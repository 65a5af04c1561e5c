// Review pictures beyond the contact sheets: the patients assembled from their separate parts
// at the positions docs/assets.md gives, read back from the written pack. They show that the
// parts line up, and they are the reference for whoever lays out the screens.
#pragma once

#include <string>

namespace tovi::art {

// Writes REVIEW_DIR/assembled.png from the pictures under ASSET_DIR. False when a part is missing.
bool writeAssembled(const std::string& assetDir, const std::string& reviewDir);

} // namespace tovi::art
