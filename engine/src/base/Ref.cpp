// Reference counting and the liveness flag behind weak handles.
#include "engine/Ref.h"

namespace engine {

Ref::~Ref() {
    --live_;
    if (alive_)
        *alive_ = false;
}

void Ref::destroy() {
    delete this;
}

const std::shared_ptr<bool>& Ref::aliveFlag() const {
    if (!alive_)
        alive_ = std::make_shared<bool>(true);
    return alive_;
}

} // namespace engine
