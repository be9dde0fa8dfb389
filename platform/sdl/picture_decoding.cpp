#include "platform/sdl/picture_decoding.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/image_codec.h"

namespace zorano::sdl {

namespace {
bool opaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    const bool converted = s->format->format != SDL_PIXELFORMAT_RGBA32;
    SDL_Surface* rgba = converted ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : s;
    if (!rgba) return false;
    bool all = true;
    for (int y = 0; y < rgba->h && all; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) {
                all = false;
                break;
            }
    }
    if (converted) SDL_FreeSurface(rgba);
    return all;
}
}  // namespace

// A copy of a picture at `density` of its size, filtered; the picture itself when that fails.
SDL_Surface* shrunk(SDL_Surface* s, float density) {
    const int w = std::max(1, static_cast<int>(std::lround(s->w * density)));
    const int h = std::max(1, static_cast<int>(std::lround(s->h * density)));
    SDL_Surface* from = s->format->BytesPerPixel == 4
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* to =
        from ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, from->format->format) : nullptr;
    const bool ok = to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    if (from && from != s) SDL_FreeSurface(from);
    if (!ok) {
        if (to) SDL_FreeSurface(to);
        return s;
    }
    SDL_FreeSurface(s);
    return to;
}

// An opaque picture without its alpha channel: faded (a curtain, a fade-in) it blends with one
// alpha for the whole picture, much faster than with one per pixel; else the picture itself.
SDL_Surface* withoutAlphaWhenOpaque(SDL_Surface* s) {
    if (!s->format->Amask || !opaque(s)) return s;
    SDL_Surface* solid = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    if (!solid) return s;
    SDL_FreeSurface(s);
    return solid;
}

// ---- big pictures decoded straight to the size they are held at ----------------------------

namespace {
// What decodeShrunkPng() holds while it reads: plain memory, volatile because libpng leaves by
// longjmp and what was set after the setjmp must be read back as it is.
struct PngRead {
    std::FILE* volatile file = nullptr;
    png_structp volatile png = nullptr;
    png_infop volatile info = nullptr;
    png_bytep volatile row = nullptr;
    std::uint32_t* volatile sums = nullptr;  // per held pixel: r*a, g*a, b*a, a, count
    std::uint32_t* volatile bins = nullptr;  // per column of the picture: where its sums start
    SDL_Surface* volatile out = nullptr;
};

void finish(PngRead& r, bool keepOut) {
    png_structp png = r.png;
    png_infop info = r.info;
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (r.file) std::fclose(r.file);
    std::free(r.row);
    std::free(r.sums);
    std::free(r.bins);
    if (!keepOut && r.out) SDL_FreeSurface(r.out);
    r.file = nullptr;
    r.png = nullptr;
    r.info = nullptr;
    r.row = nullptr;
    r.sums = nullptr;
    r.bins = nullptr;
    r.out = nullptr;
}
}  // namespace

// A PNG read row by row into `scale` of its size, each held pixel the average of the picture's
// pixels it covers (weighted by their alpha, so that see-through edges keep their colour): the
// picture never stands in memory at its full size. Null when libpng cannot read it this way
// (an interlaced file, a broken one): the caller decodes it whole.
SDL_Surface* decodeShrunkPng(const std::filesystem::path& file, float scale) {
    PngRead r;
    r.file = std::fopen(file.c_str(), "rb");
    if (!r.file) return nullptr;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (!r.info) {
        finish(r, false);
        return nullptr;
    }
    if (setjmp(png_jmpbuf(r.png))) {
        finish(r, false);
        return nullptr;
    }
    png_init_io(r.png, r.file);
    png_read_info(r.png, r.info);
    const png_uint_32 w = png_get_image_width(r.png, r.info);
    const png_uint_32 h = png_get_image_height(r.png, r.info);
    const int colour = png_get_color_type(r.png, r.info);
    if (png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE || w == 0 || h == 0) {
        finish(r, false);
        return nullptr;
    }
    // Every kind of PNG as 8-bit RGBA.
    png_set_strip_16(r.png);
    png_set_packing(r.png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
    if (colour == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(r.png);
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r.png);
    png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);  // no effect when it has alpha already
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != w * 4) {
        finish(r, false);
        return nullptr;
    }
    const int ow = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int oh = std::max(1, static_cast<int>(std::lround(h * scale)));
    r.out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_RGBA32);
    r.row = static_cast<png_bytep>(std::malloc(w * 4));
    r.sums = static_cast<std::uint32_t*>(std::calloc(static_cast<std::size_t>(ow) * 5, 4));
    r.bins = static_cast<std::uint32_t*>(std::malloc(w * sizeof(std::uint32_t)));
    if (!r.out || !r.row || !r.sums || !r.bins) {
        finish(r, false);
        return nullptr;
    }
    for (png_uint_32 x = 0; x < w; ++x)
        r.bins[x] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(x) * ow / w * 5);
    auto flush = [&](int oy) {  // one held row from the sums, which start over
        auto* dst = static_cast<std::uint8_t*>(r.out->pixels) + oy * r.out->pitch;
        for (int ox = 0; ox < ow; ++ox) {
            std::uint32_t* p = r.sums + ox * 5;
            const std::uint32_t alpha = p[3], count = std::max<std::uint32_t>(p[4], 1);
            for (int c = 0; c < 3; ++c)
                dst[ox * 4 + c] = static_cast<std::uint8_t>(alpha ? p[c] / alpha : 0);
            dst[ox * 4 + 3] = static_cast<std::uint8_t>(alpha / count);
            std::fill(p, p + 5, 0u);
        }
    };
    int held = 0;  // the held row the sums are for
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(r.png, r.row, nullptr);  // (r.png and r.row are read once a row)
        const int oy = static_cast<int>(static_cast<std::uint64_t>(y) * oh / h);
        if (oy != held) flush(held), held = oy;
        const png_bytep row = r.row;
        std::uint32_t* const sums = r.sums;
        const std::uint32_t* const bins = r.bins;
        for (png_uint_32 x = 0; x < w; ++x) {
            const png_bytep px = row + x * 4;
            std::uint32_t* p = sums + bins[x];
            const std::uint32_t a = px[3];
            p[0] += px[0] * a, p[1] += px[1] * a, p[2] += px[2] * a, p[3] += a, ++p[4];
        }
    }
    flush(held);
    png_read_end(r.png, nullptr);
    SDL_Surface* out = r.out;
    finish(r, true);
    return out;
}

// A content picture through the same decoder and limits as a downloaded one: a file that is not
// a PNG, is damaged or is larger than the limits gives no surface, and `why` says why.
SDL_Surface* decoded(const std::filesystem::path& file, std::string& why) {
    const PictureLimits limits;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > limits.maxBytes) {
        why = ec ? ec.message()
                 : "the file has more than " + std::to_string(limits.maxBytes) + " bytes";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        why = "cannot read the file";
        return nullptr;
    }
    DecodeResult result = decodePng(bytes, limits);
    if (!result.picture) {
        why = result.error;
        return nullptr;
    }
    Picture& p = *result.picture;
    bool seeThrough = false;
    for (std::size_t i = 3; i < p.rgba.size() && !seeThrough; i += 4) seeThrough = p.rgba[i] != 255;
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(p.rgba.data(), p.width, p.height, 32,
                                                           p.width * 4, SDL_PIXELFORMAT_RGBA32);
    // A copy that owns its pixels; one with no see-through pixel has no alpha channel.
    SDL_Surface* own =
        view ? SDL_ConvertSurfaceFormat(
                   view, seeThrough ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB888, 0)
             : nullptr;
    if (view) SDL_FreeSurface(view);
    return own;
}

}  // namespace zorano::sdl
