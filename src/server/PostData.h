#pragma once
// The body of a POST: raw bytes (an image, a sound) or named form fields.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace server {

class PostData {
public:
    std::vector<uint8_t> bytes;
    // Form fields in order, sent under their names as they stand.
    std::vector<std::pair<std::string, std::string>> urlVars;
    bool isBinary = false;

    static std::shared_ptr<PostData> fromBytes(std::vector<uint8_t> bytes);
    static std::shared_ptr<PostData> fromUrlVars(std::vector<std::pair<std::string, std::string>> vars);

    // "name=value&..." with both sides percent-encoded.
    std::string formText() const;
};

}  // namespace server
