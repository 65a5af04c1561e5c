// The six layers are process-wide singletons: made on first getInstance(), held for the
// life of the process (the scene also holds each once it is added), never re-created.
#pragma once

#include <engine/Ref.h>

template <class LayerType> LayerType* makeLayerSingleton() {
    auto layer = engine::make<LayerType>();
    // The static pointer's own reference: the layer lives until the process ends.
    layer->retain();
    return layer.get();
}
