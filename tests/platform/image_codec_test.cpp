// PNG decoding and encoding on libpng: pixels survive a round trip whatever the colour type,
// and bytes that are not a PNG or exceed the limits are refused before pixels are allocated.
#include "platform/image_codec.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>

namespace zorano {
namespace {

// A PNG written straight from libpng in another colour type than RGBA.
std::string greyPng(int width, int height, std::uint8_t value) {
    png_image image;
    // libpng expects the structure zeroed before the version is set; stray values in its other
    // fields could make the calls fail.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_GRAY;
    // One grey byte per pixel with no padding, which matches the row stride of 0 passed below.
    std::string pixels(static_cast<std::size_t>(width * height), static_cast<char>(value));
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed; the second call does the writing.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    // The second call stores the number of bytes it wrote, so the string is trimmed to the real
    // end.
    out.resize(size);
    return out;
}

TEST(ImageCodec, PixelsSurviveARoundTrip) {
    // Four different alphas, with colour under the fully transparent pixel: premultiplying or
    // dropping hidden colour would change the bytes.
    Picture p{2, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40}};
    const auto bytes = encodePng(p);
    ASSERT_TRUE(bytes);
    const DecodeResult back = decodePng(*bytes);
    ASSERT_TRUE(back.picture) << back.error;
    EXPECT_EQ(back.picture->width, 2);
    EXPECT_EQ(back.picture->height, 2);
    EXPECT_EQ(back.picture->rgba, p.rgba);

    const DecodeResult grey = decodePng(greyPng(3, 1, 0x40));
    ASSERT_TRUE(grey.picture) << grey.error;
    // Three grey pixels come back as four bytes each, with the grey value repeated in the colour
    // channels.
    EXPECT_EQ(grey.picture->rgba.size(), 12u);
    EXPECT_EQ(grey.picture->rgba[0], grey.picture->rgba[1]);
    EXPECT_EQ(grey.picture->rgba[3], 0xFF);  // opaque
}

TEST(ImageCodec, RefusesWhatIsNotAUsablePicture) {
    // Large enough that taking 20 bytes off the end goes past the 12-byte closing chunk and
    // damages the pixel data.
    const std::string good = greyPng(8, 8, 1);
    const PictureLimits small{.maxWidth = 4, .maxHeight = 4, .maxBytes = 1000};
    struct Case {
        const char* what;
        std::string bytes;
        PictureLimits limits;
        const char* reason;
    };
    // The last row is not a PNG either, yet must be refused for its 1001 bytes: the size is
    // checked before the signature.
    const Case cases[] = {
        {"nothing", "", {}, "not a PNG"},
        {"a web page", "<html></html>", {}, "not a PNG"},
        {"a signature and nothing else", good.substr(0, 8), {}, "unreadable PNG"},
        {"cut off in the pixels", good.substr(0, good.size() - 20), {}, "unreadable PNG"},
        {"wider than allowed", greyPng(5, 1, 0), small, "larger than 4x4"},
        {"taller than allowed", greyPng(1, 5, 0), small, "larger than 4x4"},
        {"more bytes than allowed", std::string(1001, 'x'), small, "more than 1000"},
    };
    for (const Case& c : cases) {
        const DecodeResult r = decodePng(c.bytes, c.limits);
        EXPECT_FALSE(r.picture) << c.what;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
    }
    // Exactly 4x4 passes, so the limits are inclusive.
    EXPECT_TRUE(decodePng(greyPng(4, 4, 0), small).picture);
}

TEST(ImageCodec, EncodesOnlyConsistentPictures) {
    EXPECT_FALSE(encodePng(Picture{}));
    // Four RGBA pixels need 16 bytes; with 15 an encoder would read past the end of the vector.
    EXPECT_FALSE(encodePng(Picture{2, 2, std::vector<std::uint8_t>(15)}));
}

}  // namespace
}  // namespace zorano
