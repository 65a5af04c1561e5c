// Picture: how a node that shows one picture (a sprite, a progress bar) takes it: the texture,
// the name it goes by ("<canvas>" / "<image>" for textures made in code) and the node's content
// size, which is the picture's.
// Depends on: Node, Texture, TextureCache.
#pragma once

#include "engine/Node.h"
#include "engine/Texture.h"

#include <string>
#include <string_view>

namespace engine::detail {

// Shows `picture` (null: nothing) on `node`, whose picture lives in `texture` and `fileName`.
void setPicture(Node& node, RefPtr<Texture>& texture, std::string& fileName, Texture* picture);
// Shows the cache's picture of `name`, which keeps the name the caller gave; false, with
// everything left as it was, when the file cannot be loaded (the cache reports it).
bool loadPicture(Node& node, RefPtr<Texture>& texture, std::string& fileName, std::string_view name);

} // namespace engine::detail
