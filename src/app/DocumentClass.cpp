/*
 * Puts a new document into its container, has Main fill it, then dispatches ADDED_TO_STAGE itself,
 * once the children exist.
 */
#include "app/DocumentClass.h"

#include "display/DisplayObjectContainer.h"
#include "display/Event.h"

std::shared_ptr<DocumentClass> DocumentClass::create(const std::shared_ptr<display::DisplayObjectContainer>& container) {
    auto document = std::make_shared<DocumentClass>();
    container->addChild(document);
    Main::build(document);
    display::Event added(display::Event::ADDED_TO_STAGE);
    document->dispatchEvent(added);
    return document;
}
