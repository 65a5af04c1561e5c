// The six layers are singletons: made on first getInstance(), held until the game is torn down
// (GameSingletons; the scene also holds each once it is added).
#pragma once

#include <engine/Ref.h>

template <class LayerType> LayerType* makeLayerSingleton() {
    auto layer = engine::make<LayerType>();
    // The singleton's own reference, which GameSingletons::destroyAll() releases.
    layer->retain();
    return layer.get();
}
