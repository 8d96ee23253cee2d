#pragma once
// The document object: the Main that the program entry puts on the stage.

#include <memory>

#include "app/Main.h"

namespace display {
class DisplayObjectContainer;
}

class DocumentClass : public Main {
public:
    // Adds the document to `container` first, so that it is on the stage
    // while the tree is built, then builds it and tells it it was added.
    static std::shared_ptr<DocumentClass> create(const std::shared_ptr<display::DisplayObjectContainer>& container);

    std::string className() const override { return "DocumentClass"; }
};
