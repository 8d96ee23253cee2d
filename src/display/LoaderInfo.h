#pragma once
// What a Loader loaded and the events of the load: "init" and "complete" when
// the image is ready, "ioError" when it could not be fetched or decoded,
// "securityError" for an address the network policy refuses.

#include <memory>
#include <string>

#include "display/EventDispatcher.h"

namespace display {

class DisplayObject;
class Loader;

class LoaderInfo : public EventDispatcher {
public:
    std::shared_ptr<DisplayObject> content;
    std::weak_ptr<Loader> loader;
    std::string url;
    size_t bytesLoaded = 0;
    size_t bytesTotal = 0;
    int width = 0;
    int height = 0;

    std::shared_ptr<Loader> get_loader() const { return loader.lock(); }
    const std::shared_ptr<DisplayObject>& get_content() const { return content; }
    std::string className() const override { return "LoaderInfo"; }
};

}  // namespace display
