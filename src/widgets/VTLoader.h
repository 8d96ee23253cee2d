#pragma once
// One image request of the shared image loader: the framework's image loader
// plus the URL, tag and cache flag the request was made with.

#include <string>

#include "display/Loader.h"

namespace util {

class VTLoader : public display::Loader {
public:
    std::string url;
    std::string tag;
    bool cache = false;

    VTLoader(std::string url, std::string tag, bool cache);
    std::string className() const override { return "VTLoader"; }
};

}  // namespace util
