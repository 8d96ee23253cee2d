#pragma once
// A display object that fetches a PNG image from an http(s) address (or takes
// its bytes) and shows it as its one child, a Bitmap. Events go to
// contentLoaderInfo on the frame loop, never inside load(). The network engine
// keeps the loader alive while its request runs. Create it with make_shared.

#include <cstdint>
#include <memory>
#include <string>

#include "display/ByteArray.h"
#include "display/DisplayObjectContainer.h"
#include "display/LoaderContext.h"
#include "display/LoaderInfo.h"
#include "display/URLRequest.h"

namespace display {

class Loader : public DisplayObjectContainer {
public:
    Loader();
    ~Loader() override;

    void load(const URLRequest& request, const LoaderContext* context = nullptr);
    // Decodes the bytes; the events follow on the next frame.
    void loadBytes(const ByteArray& bytes, const LoaderContext* context = nullptr);
    // Drops the content (and abandons a running load).
    void unload();
    void close();

    std::shared_ptr<DisplayObject> get_content() const { return contentLoaderInfo->content; }
    const std::shared_ptr<LoaderInfo>& get_contentLoaderInfo() const { return contentLoaderInfo; }

    const std::shared_ptr<LoaderInfo> contentLoaderInfo;

    std::string className() const override { return "Loader"; }

private:
    void finish(const std::string& bytes, const std::string& url);
    void failIO(const std::string& text);
    uint64_t _transfer = 0;
    uint64_t _serial = 0;  // a newer load makes older deferred results void
};

}  // namespace display
