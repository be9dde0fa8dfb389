#pragma once
// Pictures as pixels: PNG bytes decoded into 8-bit RGBA and encoded back, on libpng. The game
// never trusts a picture's bytes: a file or download that is not a PNG, is cut off, or is larger
// than the limits is refused with a reason, and nothing is allocated for its pixels.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorano {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

struct PictureLimits {
    int maxWidth = 4096;
    int maxHeight = 4096;
    std::size_t maxBytes = 16 * 1024 * 1024;  // of the encoded file
};

struct DecodeResult {
    std::optional<Picture> picture;
    std::string error;  // why there is no picture
};

// PNG bytes to RGBA pixels (any PNG colour type and bit depth is converted).
DecodeResult decodePng(std::string_view bytes, const PictureLimits& limits = {});

// RGBA pixels to PNG bytes; nothing when the picture is empty or inconsistent.
std::optional<std::string> encodePng(const Picture& picture);

}  // namespace zorano
