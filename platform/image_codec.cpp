/*
 * Turns PNG bytes into 8-bit RGBA pixels and back with libpng's simplified API. Both directions
 * fill a zeroed png_image and then make two calls: decoding reads the header, checks the size and
 * only then reads pixels, while encoding first asks how many bytes are needed and then writes
 * them. Nothing is kept between calls. A refusal is a returned value: decodePng gives a reason,
 * encodePng an empty optional.
 */
#include "platform/image_codec.h"

#include <png.h>

#include <cstring>

namespace zorano {

namespace {
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}  // namespace

DecodeResult decodePng(std::string_view bytes, const PictureLimits& limits) {
    if (bytes.size() > limits.maxBytes) {
        return {std::nullopt, "the picture has " + std::to_string(bytes.size()) +
                                  " bytes, more than " + std::to_string(limits.maxBytes)};
    }
    // The length is tested first so that memcmp never reads past the end of a short or empty
    // input.
    if (bytes.size() < sizeof kPngSignature ||
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
        return {std::nullopt, "not a PNG picture"};
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        std::string why = image.message;
        png_image_free(&image);
        return {std::nullopt, "unreadable PNG: " + why};
    }
    // The header alone says how large the pixels would be: refuse before allocating them.
    if (image.width == 0 || image.height == 0 ||
        image.width > static_cast<png_uint_32>(limits.maxWidth) ||
        image.height > static_cast<png_uint_32>(limits.maxHeight)) {
        std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
        png_image_free(&image);
        return {std::nullopt, "the picture is " + size + ", larger than " +
                                  std::to_string(limits.maxWidth) + "x" +
                                  std::to_string(limits.maxHeight)};
    }
    // Set after the header is read, which fills in the file's own format; this asks libpng to
    // convert to RGBA. PNG_IMAGE_SIZE below depends on it: a 2x3 picture needs 2 * 3 * 4 = 24
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        return {std::nullopt, "unreadable PNG: " + why};
    }
    // A warning (a bad ancillary chunk, say) still gives the whole picture.
    png_image_free(&image);
    return {std::move(picture), {}};
}

std::optional<std::string> encodePng(const Picture& picture) {
    // libpng takes the pixel count from width and height alone, so a shorter buffer would be read
    // past its end. Widening before the multiplication keeps large sizes from overflowing int.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) *
                                   static_cast<std::size_t>(picture.height) * 4) {
        return std::nullopt;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and only stores the needed byte count in size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    out.resize(size);
    png_image_free(&image);
    return out;
}

}  // namespace zorano
