/*
 * Moves the request's details into public fields; starts no load itself.
 */
#include "widgets/VTLoader.h"

namespace util {

VTLoader::VTLoader(std::string url_, std::string tag_, bool cache_)
    : display::Loader(), url(std::move(url_)), tag(std::move(tag_)), cache(cache_) {}

}  // namespace util
