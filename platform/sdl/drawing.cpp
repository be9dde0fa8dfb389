#include "platform/sdl/drawing.h"

#include <SDL_image.h>
#include <png.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <numbers>
#include <optional>
#include <span>
#include <unordered_map>

#include "platform/animator.h"
#include "platform/draw_limits.h"
#include "platform/engine.h"
#include "platform/image_codec.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/rig.h"
#include "platform/rtl_text.h"
#include "platform/sdl/ink_drawing.h"

namespace zorano::sdl {

namespace {
constexpr float kPixelsPerUnit = 100;  // of a sprite's picture
constexpr SDL_Color kBackground{244, 236, 214, 255};
constexpr SDL_Color kInk{40, 40, 40, 255};
constexpr SDL_Color kHint{135, 135, 135, 255};  // an empty input field's hint

// The one font stack of both editions: a text's own font; then the content's Latin font
// (fonts/latin.ttf, the letters and signs the game shows); then the fonts of the machine, for
// texts whose font the content lacks (Persian first) and for the labels of placeholders
// (Latin: the names of missing pictures). The browser has only the content's.
const char* const kSystemFonts[] = {
    "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
const char* const kLabelFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
};
const std::string kLabelFont = "/label";  // never a content font name (those hold no "/")

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(drawlimits::clampFinite(v, 0, 1) * 255));
}

// A friendly pale colour per name, so that neighbouring placeholders can be told apart.
SDL_Color paleColour(const std::string& name) {
    std::size_t h = std::hash<std::string>{}(name);
    auto part = [&](int shift) { return static_cast<std::uint8_t>(170 + ((h >> shift) & 63)); };
    return {part(0), part(8), part(16), 255};
}

// The logical-order text to shape for display, no longer than any cut after shaping keeps
// (shaping never adds code points), so that shaping a huge text costs no more than a short one.
std::string shapedForDisplay(std::string_view logical) {
    return displayOrder(drawlimits::firstCodepoints(logical, 2 * drawlimits::kLongestText));
}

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

// The largest rectangle of a picture's proportions inside the box, centred in it.
SDL_FRect fitted(SDL_FRect box, int w, int h) {
    if (w <= 0 || h <= 0 || box.w <= 0 || box.h <= 0) return box;
    const float k = std::min(box.w / w, box.h / h);
    const float fw = w * k, fh = h * k;
    return {box.x + (box.w - fw) / 2, box.y + (box.h - fh) / 2, fw, fh};
}

// Calls `f` with each code point of UTF-8 `text` and the bytes it takes.
template <class F>
void forEachCodepoint(const std::string& text, F&& f) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        std::uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        f(cp, std::string_view(text).substr(i, n));
        i += n;
    }
}

// Texts reach the font shaped and in visual order. Reversed, a lam that follows an alef in
// reading order stands before it, and the font would merge the two into its lam-alef ligature
// (a wrong letter); a zero-width non-joiner between them keeps them apart.
std::string withoutLigatures(const std::string& text) {
    auto lam = [](std::uint32_t c) { return c >= 0xFEDD && c <= 0xFEE0; };
    auto alef = [](std::uint32_t c) {
        return (c >= 0xFE81 && c <= 0xFE88) || c == 0xFE8D || c == 0xFE8E;
    };
    std::string out;
    out.reserve(text.size());
    std::uint32_t previous = 0;
    forEachCodepoint(text, [&](std::uint32_t cp, std::string_view bytes) {
        if (lam(previous) && alef(cp)) out += "\u200C";
        out += bytes;
        previous = cp;
    });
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

// A rectangle of window pixels, finite and within the pixels drawing takes.
SDL_FRect boundedRect(SDL_FRect r) {
    using drawlimits::clampFinite, drawlimits::kLargestPixel;
    return {clampFinite(r.x, -kLargestPixel, kLargestPixel),
            clampFinite(r.y, -kLargestPixel, kLargestPixel),
            clampFinite(r.w, -kLargestPixel, kLargestPixel),
            clampFinite(r.h, -kLargestPixel, kLargestPixel)};
}

SDL_FRect drawable(const DrawItem& item) {
    return boundedRect({item.x, item.y, item.w, item.h});
}

// A copy within a pixel of its texture's own size is made at that size on whole pixels: the
// software renderer copies it as it is, instead of scaling all of it through a scratch picture
// each time a part of it is drawn again (a 1800x480 board held at 1296x346, drawn 345.6 high).
SDL_FRect unscaledWhenClose(SDL_FRect dst, SDL_Texture* texture) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return dst;
    if (std::fabs(dst.w - static_cast<float>(w)) >= 1 ||
        std::fabs(dst.h - static_cast<float>(h)) >= 1)
        return dst;
    const float cx = dst.x + dst.w / 2, cy = dst.y + dst.h / 2;
    return {std::round(cx - w / 2.0f), std::round(cy - h / 2.0f), static_cast<float>(w),
            static_cast<float>(h)};
}

// The angle an item is copied at: 0 for one far larger than the game area, which a turn copies
// through a scratch picture of its own size.
double turn(const DrawItem& item, const GameArea& area) {
    if (!std::isfinite(item.angle) || item.angle == 0) return 0;
    const SDL_FRect r = drawable(item);
    const double covered = static_cast<double>(std::fabs(r.w)) * std::fabs(r.h);
    const double limit = drawlimits::kLargestTurnedArea * std::max(1, area.w) *
                         static_cast<double>(std::max(1, area.h));
    return covered > limit ? 0 : std::fmod(static_cast<double>(item.angle), 360.0);
}

// `dst` cut to `clip`, and in `src` the part of texture `t` that shows there (to the nearest
// texel); false when nothing of it shows.
bool visiblePart(SDL_FRect& dst, SDL_Rect& src, const SDL_Rect& clip, SDL_Texture* t) {
    int tw = 0, th = 0;
    if (dst.w <= 0 || dst.h <= 0 || SDL_QueryTexture(t, nullptr, nullptr, &tw, &th) != 0)
        return false;
    const float x0 = std::max(dst.x, static_cast<float>(clip.x));
    const float y0 = std::max(dst.y, static_cast<float>(clip.y));
    const float x1 = std::min(dst.x + dst.w, static_cast<float>(clip.x + clip.w));
    const float y1 = std::min(dst.y + dst.h, static_cast<float>(clip.y + clip.h));
    if (x1 <= x0 || y1 <= y0) return false;
    auto texel = [](float at, float from, float size, int texels) {
        return std::clamp(static_cast<int>(std::lround((at - from) / size * texels)), 0, texels);
    };
    const int sx0 = std::min(texel(x0, dst.x, dst.w, tw), tw - 1);
    const int sy0 = std::min(texel(y0, dst.y, dst.h, th), th - 1);
    src = {sx0, sy0, std::max(1, texel(x1, dst.x, dst.w, tw) - sx0),
           std::max(1, texel(y1, dst.y, dst.h, th) - sy0)};
    dst = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool isUi(const GameObject& o) {
    return o.get<Image>() || o.get<Text>() || o.get<Button>() || o.get<Slider>() ||
           o.get<InputField>() || o.get<VideoPlayer>();
}
}  // namespace

GameArea letterbox(int windowWidth, int windowHeight) {
    GameArea a{0, 0, std::max(windowWidth, 1), std::max(windowHeight, 1)};
    // The screen adaptation rule: r = (width / height) / (16 / 9); under 1, a centred band.
    const double r = (static_cast<double>(a.w) / a.h) / (16.0 / 9.0);
    if (r >= 1) return a;
    // Whole pixels of the band never make it narrower than 16:9 (1000x650: 562, not 562.5
    // rounded up), so that the game's own letterbox for narrow screens sees no sliver to take.
    a.h = std::max(1, a.w * 9 / 16);
    a.y = (windowHeight - a.h) / 2;
    return a;
}

Drawing::Drawing(SDL_Renderer* renderer, const ContentFolder& content)
    : renderer_(renderer), content_(content) {
    if (!TTF_WasInit()) TTF_Init();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Drawing::~Drawing() {
    dropReadAhead();
    for (auto& [k, t] : pictures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (brush_) SDL_DestroyTexture(brush_);
}

std::optional<SDL_Point> Drawing::pictureSize(const std::filesystem::path& file) {
    if (auto it = pictures_.find(file.string()); it != pictures_.end()) {
        if (!it->second.texture) return std::nullopt;
        return SDL_Point{it->second.w, it->second.h};
    }
    if (auto known = headerSizes_.find(file.string()); known != headerSizes_.end())
        return known->second;
    // A PNG's size stands in its first chunk: the picture itself loads when it is drawn.
    unsigned char head[24] = {};
    std::ifstream in(file, std::ios::binary);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.read(reinterpret_cast<char*>(head), sizeof head) &&
        std::equal(std::begin(kSignature), std::end(kSignature), head) &&
        std::equal(head + 12, head + 16, "IHDR")) {
        auto number = [&](int at) {
            return static_cast<int>((std::uint32_t{head[at]} << 24) | (head[at + 1] << 16) |
                                    (head[at + 2] << 8) | head[at + 3]);
        };
        const PictureLimits limits;
        if (number(16) > 0 && number(20) > 0 && number(16) <= limits.maxWidth &&
            number(20) <= limits.maxHeight)
            return headerSizes_[file.string()] = SDL_Point{number(16), number(20)};
    }
    const Texture* t = picture(file);  // not a PNG, or an odd one: the decoder says
    if (!t) return std::nullopt;
    return SDL_Point{t->w, t->h};
}

void Drawing::dropHidden(DrawList& list) const {
    const GameArea& a = list.area;
    for (std::size_t i = list.items.size(); i-- > 0;) {
        const DrawItem& item = list.items[i];
        if (item.kind != DrawItem::Kind::picture || item.angle != 0 || item.a != 255 ||
            item.r != 255 || item.g != 255 || item.b != 255)
            continue;
        auto it = pictures_.find(item.key);
        if (it == pictures_.end() || !it->second.texture || !it->second.opaque) continue;
        if (item.x <= a.x && item.y <= a.y && item.x + item.w >= a.x + a.w &&
            item.y + item.h >= a.y + a.h) {
            list.items.erase(list.items.begin(), list.items.begin() + static_cast<long>(i));
            return;
        }
    }
}

float Drawing::heldScale(int w, int h, SDL_FPoint drawn) const {
    // A picture drawn smaller than its own size is held at the size it is first drawn, so that
    // it is copied without scaling (a scaled copy that blends costs many times a plain one),
    // but never below the window's density: one that starts small (a pop) grows sharp. A big
    // one whose size is not known yet is held at the window's density.
    const bool big = static_cast<long>(w) * h > kShrinkAbovePixels;
    const float fit = std::max(drawn.x / static_cast<float>(w), drawn.y / static_cast<float>(h));
    if (fit <= 0) return big ? exactDensity_ : 1;
    const float scale = std::max(fit, exactDensity_);
    return scale < 0.98f ? scale : 1;
}

const Drawing::Texture* Drawing::picture(const std::filesystem::path& file, SDL_FPoint drawn) {
    auto [it, fresh] = pictures_.try_emplace(file.string());
    it->second.used = generation_;
    if (fresh) {
        // A big PNG whose size is known from its header is read straight to the size it is
        // held at; any other picture is decoded whole, then shrunk.
        SDL_Surface* s = nullptr;
        std::string why;
        int w = 0, h = 0;  // its size in the scene stays the picture's own
        if (auto known = headerSizes_.find(file.string()); known != headerSizes_.end()) {
            w = known->second.x, h = known->second.y;
            const float scale = heldScale(w, h, drawn);
            s = readAhead(file.string(), scale);
            if (!s && scale < 1 && static_cast<long>(w) * h > kShrinkAbovePixels)
                s = decodeShrunkPng(file, scale);
        }
        if (!s && (s = decoded(file, why))) {
            w = s->w, h = s->h;
            const float scale = heldScale(w, h, drawn);
            if (scale < 1) s = shrunk(s, scale);
        }
        if (s) {
            s = withoutAlphaWhenOpaque(s);
            it->second = {SDL_CreateTextureFromSurface(renderer_, s), w, h, 0, !s->format->Amask};
            it->second.bytes = static_cast<std::size_t>(s->w) * s->h * 4;
            SDL_FreeSurface(s);
        }
        if (!it->second.texture)
            devlog::warning("content: cannot read the picture " + file.string() + ": " +
                            (why.empty() ? std::string(SDL_GetError()) : why));
    }
    return it->second.texture ? &it->second : nullptr;
}

TTF_Font* Drawing::font(const std::string& name, int px) {
    auto [f, fresh] = fontFiles_.try_emplace(name);
    if (fresh) {
        // A font file that does not open counts as missing: the next one is tried.
        auto opens = [&](const std::string& file) {
            return std::filesystem::exists(file) && fontFile(file, px) != nullptr;
        };
        std::optional<std::filesystem::path> file;
        if (name != kLabelFont) {
            file = content_.font(name);
            if ((!file || !opens(file->string())) && !name.empty()) file = content_.font("");
            if (file && !opens(file->string())) file.reset();
        }
        if (file) {
            f->second = file->string();
        } else if (name == kLabelFont) {
            if (auto latin = content_.font("latin"); latin && opens(latin->string()))
                f->second = latin->string();
            for (const char* system : kLabelFonts)
                if (f->second.empty() && opens(system)) f->second = system;
        } else {
            for (const char* system : kSystemFonts)
                if (opens(system)) {
                    f->second = system;
                    break;
                }
            devlog::info("content: no font \"" + name + "\" that opens, drawing with " +
                         (f->second.empty() ? std::string("none") : f->second));
        }
    }
    if (f->second.empty()) return nullptr;
    return fontFile(f->second, px);
}

TTF_Font* Drawing::fontFile(const std::string& file, int px) {
    px = std::clamp(px, 4, 400);
    fontUsed_[{file, px}] = generation_;
    auto [it, opened] = fonts_.try_emplace({file, px}, nullptr);
    if (opened) {
        it->second = TTF_OpenFont(file.c_str(), px);
        if (!it->second)
            devlog::warning("content: cannot open the font " + file + ": " + TTF_GetError());
        else
            TTF_SetFontDirection(it->second, TTF_DIRECTION_LTR);  // drawn as stored
    }
    return it->second;
}

std::string Drawing::fileFor(const std::string& name, int px, const std::string& text) {
    const std::string& own = fontFiles_[name];
    auto covers = [&](TTF_Font* f) {
        bool all = f != nullptr;
        forEachCodepoint(text, [&](std::uint32_t cp, std::string_view) {
            // Joiners, marks of direction and blanks draw nothing of their own.
            if (all && cp >= 0x21 && !(cp >= 0x200B && cp <= 0x200F))
                all = TTF_GlyphIsProvided32(f, cp) != 0;
        });
        return all;
    };
    if (covers(fontFile(own, px))) return own;
    if (auto latin = content_.font("latin");
        latin && std::filesystem::exists(*latin) && covers(fontFile(latin->string(), px)))
        return latin->string();
    for (const auto& list : {std::span(kSystemFonts), std::span(kLabelFonts)})
        for (const char* system : list)
            if (std::filesystem::exists(system) && covers(fontFile(system, px))) return system;
    return own;  // none has them all: the text's own font, with its gaps
}

void Drawing::addText(DrawList& out, const std::string& fontName, int px, const std::string& whole,
                      SDL_FRect box, TextAlign align, bool wrap, SDL_Color color, bool world) {
    if (whole.empty() || px <= 0) return;
    if (!font(fontName, px)) return;
    // The text's budget: lines that break no wider than a few game areas, and no more than the
    // game area can show in letters of this size (a line that does not wrap: across it).
    const int wrapWidth =
        wrap && box.w >= 1 ? std::min(drawlimits::pixels(box.w), 4 * std::max(area_.w, 1)) : 0;
    const drawlimits::TextBudget budget = drawlimits::textBudget(px, area_.w, area_.h);
    const std::string stored = drawlimits::cutText(
        whole, budget.codepoints, budget.lines, wrapWidth > 0 ? budget.codepoints : budget.columns);
    std::string key = fontName + "|" + std::to_string(px) + "|" +
                      std::to_string(static_cast<int>(align)) + "|" + std::to_string(wrapWidth) +
                      "|" + stored;
    auto [it, fresh] = texts_.try_emplace(key);
    if (fresh) {  // the font for its letters and the lam-alef guard, once per text
        const std::string text = withoutLigatures(stored);
        TTF_Font* f = fontFile(fileFor(fontName, px, text), px);
        if (f)
            TTF_SetFontWrappedAlign(f, align == TextAlign::left    ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == TextAlign::right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                   : TTF_WRAPPED_ALIGN_CENTER);
        if (SDL_Surface* s =
                f ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255}, wrapWidth)
                  : nullptr) {
            it->second = {SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h, 0};
            it->second.bytes = static_cast<std::size_t>(s->w) * s->h * 4;
            SDL_FreeSurface(s);
        }
    }
    Texture& t = it->second;
    t.used = generation_;
    if (!t.texture) return;
    DrawItem item{DrawItem::Kind::text, key};
    item.w = static_cast<float>(t.w);
    item.h = static_cast<float>(t.h);
    if (box.w <= 0)
        item.x = box.x - item.w / 2;
    else if (align == TextAlign::left)
        item.x = box.x;
    else if (align == TextAlign::right)
        item.x = box.x + box.w - item.w;
    else
        item.x = box.x + (box.w - item.w) / 2;
    item.y = box.h <= 0 ? box.y - item.h / 2 : box.y + (box.h - item.h) / 2;
    item.x = std::round(item.x);
    item.y = std::round(item.y);
    item.r = color.r, item.g = color.g, item.b = color.b, item.a = color.a;
    item.world = world;
    out.items.push_back(std::move(item));
}

void Drawing::addPlaceholder(DrawList& out, SDL_FRect rect, float angle, const std::string& label,
                             float alpha, bool world) {
    SDL_Color fill = paleColour(label);
    DrawItem box{DrawItem::Kind::fill, "", rect.x, rect.y, rect.w, rect.h, angle};
    box.r = fill.r, box.g = fill.g, box.b = fill.b, box.a = byte(alpha);
    box.world = world;
    out.items.push_back(box);
    DrawItem edge = box;
    edge.kind = DrawItem::Kind::frame;
    edge.r = edge.g = edge.b = 90;
    out.items.push_back(edge);
    const int px = static_cast<int>(drawlimits::clampFinite(rect.h / 5, 10, 28, 10));
    SDL_Color ink = kInk;
    ink.a = byte(alpha);
    addText(out, kLabelFont, px, label, {rect.x + rect.w / 2, rect.y + rect.h / 2, 0, 0},
            TextAlign::center, false, ink, world);
}

void Drawing::build(Engine& engine, GameArea area, const Overlay& overlay, DrawList& out,
                    std::vector<UiTarget>& targets) {
    ++generation_;
    // Big pictures are held at the window's density (a 1920x1080 background at 1280x720 in a
    // 720-pixel-high window): a window whose density changes loads them again.
    const float density = std::min(1.0f, std::round(area.h / kCanvasHeight * 16) / 16);
    if (density > 0 && density != density_) {
        for (auto& [k, t] : pictures_)
            if (t.texture) SDL_DestroyTexture(t.texture);
        pictures_.clear();
        density_ = density;
    }
    exactDensity_ = std::min(1.0f, area.h / kCanvasHeight);
    out.area = area;
    area_ = area;
    out.items.clear();
    targets.clear();

    Camera& camera = engine.camera();
    const Rect vp = camera.viewportRect();
    out.camX = area.x + drawlimits::pixels(vp.x * area.w);
    out.camW = drawlimits::pixels(vp.width * area.w);
    out.camH = drawlimits::pixels(vp.height * area.h);
    out.camY = area.y + area.h - drawlimits::pixels(vp.y * area.h) - out.camH;
    const float ppu = drawlimits::clampFinite(
        camera.orthographicSize() > 0 ? area.h * vp.height / (2 * camera.orthographicSize())
                                      : kPixelsPerUnit,
        1e-3f, drawlimits::kLargestExtent, kPixelsPerUnit);
    auto toWindow = [&](Vec3 world) {
        Vec3 s = camera.worldToScreen(world);
        return SDL_FPoint{area.x + s.x, area.y + area.h - s.y};
    };

    // Poses: each object's motion on top of its parents' (objects come parents first).
    std::vector<GameObject*> objects = engine.objects();
    std::unordered_map<const GameObject*, Pose> poses;
    poses.reserve(objects.size());
    auto warnUnknown = [&](const std::string& name) {
        if (unknownMotions_.insert(name).second)
            devlog::warning("window: no motion is called \"" + name +
                            "\" (see docs/scene-format.md); the picture stands still");
    };

    struct WorldSprite {
        int order;
        float depth;
        std::size_t index;
        GameObject* object;
        std::string sprite;  // "" with a rig that names none: the object's own name labels it
        Color color;
    };
    std::vector<WorldSprite> sprites;
    std::vector<GameObject*> ui;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i];
        if (!o->activeInHierarchy()) continue;
        Pose parent = o->parent() ? poses[o->parent()] : Pose{};
        poses[o] = compose(parent, ownPose(*o, warnUnknown));
        auto* sr = o->get<SpriteRenderer>();
        auto* rig = o->get<Rig>();
        if (sr && sr->enabled() && !sr->sprite().empty()) {
            sprites.push_back(
                {sr->sortingOrder(), o->transform().position().z, i, o, sr->sprite(), sr->color()});
        } else if (rig && !sr) {
            sprites.push_back({rig->sortingOrder(), o->transform().position().z, i, o,
                               rig->sprite(), Color::white()});
        }
        if (isUi(*o)) ui.push_back(o);
    }
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const WorldSprite& a, const WorldSprite& b) {
                         if (a.order != b.order) return a.order < b.order;
                         if (a.depth != b.depth) return a.depth > b.depth;  // farther first
                         return a.index < b.index;
                     });

    for (const WorldSprite& s : sprites) {
        const Pose& pose = poses[s.object];
        if (pose.alpha <= 0) continue;
        Vec3 scale = s.object->transform().lossyScale();
        Vec3 at = s.object->transform().position() + Vec3{pose.dx, pose.dy, 0};
        SDL_FPoint c = toWindow(at);
        std::optional<std::filesystem::path> file;
        std::optional<SDL_Point> pixels;
        if (!s.sprite.empty())
            if ((file = content_.sprite(s.sprite))) pixels = pictureSize(*file);
        Vec2 units{1, 1};
        if (pixels) {
            units = {pixels->x / kPixelsPerUnit, pixels->y / kPixelsPerUnit};
        } else if (auto* box = s.object->get<BoxCollider2D>()) {
            units = box->size();
        }
        float w = std::abs(units.x * scale.x) * pose.scale * ppu;
        float h = std::abs(units.y * scale.y) * pose.scale * ppu;
        const SDL_FRect r = boundedRect({c.x - w / 2, c.y - h / 2, w, h});
        if (pixels) {
            DrawItem item{DrawItem::Kind::picture, file->string(), r.x, r.y, r.w, r.h, pose.angle};
            item.r = byte(s.color.r), item.g = byte(s.color.g), item.b = byte(s.color.b);
            item.a = byte(s.color.a * pose.alpha);
            item.world = true;
            out.items.push_back(std::move(item));
        } else {
            addPlaceholder(out, r, pose.angle, s.sprite.empty() ? s.object->name() : s.sprite,
                           s.color.a * pose.alpha, true);
        }
    }

    // The canvas: 1080 units high, centred, y up.
    const float unit = area.h / kCanvasHeight;
    const Vec2 canvas{area.w / unit, kCanvasHeight};
    auto canvasRect = [&](Rect r) {  // canvas units (lower left, size) to window pixels
        return SDL_FRect{area.x + area.w / 2.0f + r.x * unit,
                         area.y + area.h / 2.0f - (r.y + r.height) * unit, r.width * unit,
                         r.height * unit};
    };
    for (GameObject* o : ui) {
        const Pose& pose = poses[o];
        if (pose.alpha <= 0) continue;
        auto* image = o->get<Image>();
        auto* text = o->get<Text>();
        auto* button = o->get<Button>();
        auto* slider = o->get<Slider>();
        auto* field = o->get<InputField>();
        auto* video = o->get<VideoPlayer>();
        auto* layout = o->get<Layout>();
        const bool pressed = button && button->id() == overlay.pressedButton;

        // An image's picture, drawn at its own size unless the image gives one; it keeps its
        // proportions inside any other box (a caption drawn on a button never squeezes).
        std::optional<SDL_Point> art;  // its size in pixels
        std::optional<std::filesystem::path> artFile;
        if (image && image->enabled() && !image->sprite().empty())
            if ((artFile = content_.sprite(image->sprite()))) art = pictureSize(*artFile);
        Vec2 size = image    ? image->size()
                    : slider ? Vec2{400, 40}
                    : field  ? Vec2{500, 80}
                             : Vec2{100, 100};
        if (image && (size.x <= 0 || size.y <= 0))
            size =
                art ? Vec2{static_cast<float>(art->x), static_cast<float>(art->y)} : Vec2{100, 100};
        Rect r;
        if (layout) {
            r = layout->placed(canvas);
            r.x += pose.dx * kPixelsPerUnit;
            r.y += pose.dy * kPixelsPerUnit;
        } else {
            Vec3 p = o->transform().position();
            Vec3 sc = o->transform().lossyScale();
            float w = std::abs(size.x * sc.x) * pose.scale,
                  h = std::abs(size.y * sc.y) * pose.scale;
            r = {p.x + pose.dx * kPixelsPerUnit - w / 2, p.y + pose.dy * kPixelsPerUnit - h / 2, w,
                 h};
        }
        if (pressed) {  // the pressed look: a little smaller and darker
            r = {r.x + r.width * 0.03f, r.y + r.height * 0.03f, r.width * 0.94f, r.height * 0.94f};
        }
        SDL_FRect box = boundedRect(canvasRect(r));
        const float shade = pressed ? 0.7f : 1.0f;

        if (video && video->isPlaying()) {
            SDL_FRect full =
                layout ? box : canvasRect({-canvas.x / 2, -canvas.y / 2, canvas.x, canvas.y});
            auto poster = content_.videoPoster(video->url());
            const Texture* t = poster ? picture(*poster, {full.w, full.h}) : nullptr;
            if (t) {
                DrawItem item{
                    DrawItem::Kind::picture, poster->string(), full.x, full.y, full.w, full.h};
                out.items.push_back(std::move(item));
            } else {
                addPlaceholder(out, full, 0, video->url(), 1, false);
            }
            if (video->frameCount() > 0) {  // the time running, as a bar along the bottom
                float f = clamp01(static_cast<float>(video->frame()) / video->frameCount());
                DrawItem bar{DrawItem::Kind::fill, "", full.x, full.y + full.h - 8, full.w * f, 8};
                bar.r = 250, bar.g = 250, bar.b = 250, bar.a = 200;
                out.items.push_back(bar);
            }
        }
        if (image && image->enabled()) {
            Color c = image->color();
            if (image->sprite().empty()) {
                DrawItem fill{DrawItem::Kind::fill, "", box.x, box.y, box.w, box.h};
                fill.r = byte(c.r * shade), fill.g = byte(c.g * shade), fill.b = byte(c.b * shade);
                fill.a = byte(c.a * pose.alpha);
                out.items.push_back(fill);
            } else if (art) {
                SDL_FRect fit = fitted(box, art->x, art->y);
                DrawItem item{DrawItem::Kind::picture,
                              artFile->string(),
                              fit.x,
                              fit.y,
                              fit.w,
                              fit.h,
                              pose.angle};
                item.r = byte(c.r * shade), item.g = byte(c.g * shade), item.b = byte(c.b * shade);
                item.a = byte(c.a * pose.alpha);
                out.items.push_back(std::move(item));
            } else {
                addPlaceholder(out, box, pose.angle, image->sprite(), c.a * pose.alpha, false);
                if (pressed) {
                    DrawItem dim{DrawItem::Kind::fill, "", box.x, box.y, box.w, box.h};
                    dim.r = dim.g = dim.b = 0, dim.a = 80;
                    out.items.push_back(dim);
                }
            }
        }
        if (slider) {
            DrawItem track{DrawItem::Kind::fill, "",    box.x,
                           box.y + box.h * 0.4f, box.w, box.h * 0.2f};
            track.r = track.g = track.b = 150;
            out.items.push_back(track);
            const float f =
                drawlimits::clampFinite(slider->maxValue() > slider->minValue()
                                            ? (slider->value() - slider->minValue()) /
                                                  (slider->maxValue() - slider->minValue())
                                            : 0,
                                        0, 1);
            DrawItem knob{
                DrawItem::Kind::fill, "", box.x + f * box.w - box.h / 2, box.y, box.h, box.h};
            knob.r = 70, knob.g = 110, knob.b = 200;
            out.items.push_back(knob);
            targets.push_back({UiTarget::Kind::slider, slider->id(), box.x, box.y, box.w, box.h});
        }
        if (field) {
            DrawItem bg{DrawItem::Kind::fill, "", box.x, box.y, box.w, box.h};
            out.items.push_back(bg);
            DrawItem edge = bg;
            edge.kind = DrawItem::Kind::frame;
            const bool focused = field->id() == overlay.focusedField;
            edge.r = edge.g = focused ? 60 : 120, edge.b = focused ? 200 : 120;
            out.items.push_back(edge);
            const int px = drawlimits::fontPixels(std::floor(box.h * 0.5f));
            // What the child types is in logical order: shaped and ordered for display.
            std::string shown = shapedForDisplay(field->text());
            if (focused) shown = "|" + shown;  // the caret, where the next letter goes (the left)
            addText(out, text ? text->font() : "", px, shown, box, TextAlign::right, false, kInk,
                    false);
            // A text on the field's object is its hint, greyed, while nothing is typed.
            if (field->text().empty() && !focused && text && text->enabled() &&
                !text->text().empty()) {
                addText(out, text->font(), px,
                        text->rightToLeft() ? shapedForDisplay(text->text()) : text->text(), box,
                        TextAlign::right, false, kHint, false);
            }
            targets.push_back({UiTarget::Kind::field, field->id(), box.x, box.y, box.w, box.h});
        }
        if (text && text->enabled() && !field) {
            Color c = text->color();
            SDL_Color ink{byte(c.r * shade), byte(c.g * shade), byte(c.b * shade),
                          byte(c.a * pose.alpha)};
            SDL_FRect textBox = box;
            if (!layout && !image) {  // no box: centred on the object
                textBox = {box.x + box.w / 2, box.y + box.h / 2, 0, 0};
            }
            const int px = drawlimits::fontPixels(text->fontSize() * unit * pose.scale);
            addText(out, text->font(), px,
                    text->rightToLeft() ? shapedForDisplay(text->text()) : text->text(), textBox,
                    text->alignment(), text->wrap(), ink, false);
        }
        if (button && button->isActiveAndEnabled() && button->interactable())
            targets.push_back({UiTarget::Kind::button, button->id(), box.x, box.y, box.w, box.h});
    }

    if (Ink::alive() > 0) addInks(out, ui, poses, area);  // over the canvas (ink_drawing.h)

    // Immediate-mode labels (pixels from the game area's top left; logical-order text).
    for (const Engine::Label& label : engine.labels()) {
        SDL_FRect r{area.x + label.rect.x, area.y + label.rect.y, label.rect.width,
                    label.rect.height};
        addText(out, "", std::max(12, area.h / 30), shapedForDisplay(label.text), {r.x, r.y, 0, 0},
                TextAlign::left, false, kInk, false);
        if (!out.items.empty() && out.items.back().kind == DrawItem::Kind::text) {
            DrawItem& t = out.items.back();
            t.x = r.x;  // from the rectangle's corner
            t.y = r.y;
            DrawItem back{DrawItem::Kind::fill, "", t.x - 4, t.y - 2, t.w + 8, t.h + 4};
            back.r = back.g = back.b = 255, back.a = 210;
            out.items.insert(out.items.end() - 1, back);
        }
    }

    // Toasts: a short dark overlay near the bottom of the screen.
    float bottom = area.y + area.h * 0.9f;
    for (auto it = overlay.toasts.rbegin(); it != overlay.toasts.rend(); ++it) {
        const std::size_t before = out.items.size();
        addText(out, "", std::max(12, area.h / 24), shapedForDisplay(*it),
                {area.x + area.w / 2.0f, bottom, 0, 0}, TextAlign::center, false,
                {255, 255, 255, 255}, false);
        if (out.items.size() == before) continue;
        const DrawItem& t = out.items.back();
        DrawItem back{DrawItem::Kind::fill, "", t.x - 16, t.y - 8, t.w + 32, t.h + 16};
        back.r = back.g = back.b = 30, back.a = 220;
        bottom -= t.h + 24;  // before the insertion, which may move `t`
        out.items.insert(out.items.end() - 1, back);
    }
    dropHidden(out);
    evictTexts();
    markShown(out);
    if (engine.activeSceneName() != scene_) {
        if (!scene_.empty()) releaseLeftBehind();
        scene_ = engine.activeSceneName();
        readAheadHidden(engine, ppu, area.h / kCanvasHeight);
    }
}

// ---- what is held for speed, and what a scene leaves behind ---------------------------------

void Drawing::readAheadHidden(Engine& engine, float ppu, float unit) {
    // The big pictures of hidden sprites and images (a second page, a loading screen that shows
    // later) are decoded on other threads while the scene plays, at the size they will likely
    // be drawn, so that showing one costs no frame; as many as fit in a budget. The browser's
    // build has no threads: a future there would never be ready, so nothing is read ahead.
#ifdef __EMSCRIPTEN__
    (void)engine, (void)ppu, (void)unit;
    return;
#endif
    std::size_t bytes = 0;
    for (GameObject* o : engine.objects()) {
        if (o->activeInHierarchy()) continue;
        auto* sr = o->get<SpriteRenderer>();
        auto* image = o->get<Image>();
        const std::string& sprite = sr ? sr->sprite() : image ? image->sprite() : std::string();
        if (sprite.empty()) continue;
        auto file = content_.sprite(sprite);
        if (!file || pictures_.count(file->string()) || ahead_.count(file->string())) continue;
        auto size = pictureSize(*file);
        if (!size || static_cast<long>(size->x) * size->y <= kShrinkAbovePixels) continue;
        const Vec3 scale = o->transform().lossyScale();
        float k = 0;  // window pixels per picture pixel
        if (sr) {
            k = std::abs(scale.x) * ppu / kPixelsPerUnit;
        } else if (image->size().x > 0 && image->size().y > 0) {  // fitted into its box
            k = std::min(image->size().x * std::abs(scale.x) / size->x,
                         image->size().y * std::abs(scale.y) / size->y) *
                unit;
        } else {
            k = std::abs(scale.x) * unit;
        }
        const float held = heldScale(size->x, size->y, {size->x * k, size->y * k});
        const auto heldBytes = static_cast<std::size_t>(size->x * held * size->y * held * 4);
        if (held >= 1 || bytes + heldBytes > kReadAheadBudget) continue;
        bytes += heldBytes;
        ahead_[file->string()] = {held, std::async(std::launch::async, [path = *file, held] {
                                      return decodeShrunkPng(path, held);
                                  })};
    }
}

SDL_Surface* Drawing::readAhead(const std::string& file, float scale) {
    auto it = ahead_.find(file);
    if (it == ahead_.end()) return nullptr;
    SDL_Surface* s = it->second.surface.get();              // waits when it is not done yet
    if (s && std::abs(it->second.scale - scale) > 0.01f) {  // drawn at another size after all
        SDL_FreeSurface(s);
        s = nullptr;
    }
    ahead_.erase(it);
    return s;
}

void Drawing::dropReadAhead() {
    for (auto& [file, ahead] : ahead_)
        if (SDL_Surface* s = ahead.surface.get()) SDL_FreeSurface(s);
    ahead_.clear();
}

void Drawing::markShown(const DrawList& list) {
    for (const DrawItem& item : list.items)
        if (item.kind == DrawItem::Kind::picture)
            if (auto it = pictures_.find(item.key); it != pictures_.end())
                it->second.used = generation_;
}

bool Drawing::holdsPicture(const std::filesystem::path& file) const {
    auto it = pictures_.find(file.string());
    return it != pictures_.end() && it->second.texture;
}

std::size_t Drawing::heldBytes() const {
    std::size_t bytes = 0;
    for (const auto* cache : {&pictures_, &texts_})
        for (const auto& [key, t] : *cache) bytes += t.texture ? t.bytes : 0;
    return bytes;
}

void Drawing::releaseLeftBehind() {
    dropReadAhead();
    // Not shown now: kept, the most recently shown first, while they fit in the budget. A
    // picture not shown in the first frame of the scene comes back from its file when it is.
    struct Entry {
        std::unordered_map<std::string, Texture>* cache;
        std::string key;
        std::uint64_t used;
        std::size_t bytes;
    };
    std::vector<Entry> idle;
    for (auto* cache : {&pictures_, &texts_})
        for (auto& [key, t] : *cache)
            if (t.used < generation_) idle.push_back({cache, key, t.used, t.texture ? t.bytes : 0});
    std::sort(idle.begin(), idle.end(),
              [](const Entry& a, const Entry& b) { return a.used > b.used; });
    std::size_t kept = 0;
    for (const Entry& e : idle) {
        if (e.bytes == 0 || kept + e.bytes <= keepBudget_) {  // unreadable: remembered as such
            kept += e.bytes;
            continue;
        }
        auto it = e.cache->find(e.key);
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        e.cache->erase(it);
    }
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        if (fontUsed_[it->first] >= generation_) {
            ++it;
            continue;
        }
        if (it->second) TTF_CloseFont(it->second);
        fontUsed_.erase(it->first);
        it = fonts_.erase(it);
    }
#ifdef __GLIBC__
    malloc_trim(0);  // what was freed goes back to the system, not only to the heap
#endif
}

std::optional<Vec2> Drawing::spriteSize(const std::string& sprite) {
    auto file = content_.sprite(sprite);
    auto px = file ? pictureSize(*file) : std::nullopt;
    if (!px) return std::nullopt;
    return Vec2{static_cast<float>(px->x), static_cast<float>(px->y)};
}

void Drawing::evictTexts() {
    // Texts shown now or just before stay. Of the others the most recently shown are kept while
    // they fit in a small budget: a clock that writes a new text every frame would otherwise
    // hold hundreds of pictures of numbers nobody sees again.
    constexpr std::size_t kKeep = 512;
    constexpr std::size_t kIdleBytes = 1u << 20;
    std::vector<std::pair<std::uint64_t, std::string>> idle;
    std::size_t bytes = 0;
    for (const auto& [key, t] : texts_)
        if (t.used + 2 <= generation_) {
            idle.emplace_back(t.used, key);
            bytes += t.texture ? t.bytes : 0;
        }
    if (idle.size() <= kKeep && bytes <= kIdleBytes) return;
    std::sort(idle.begin(), idle.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::size_t kept = 0, keptBytes = 0;
    for (const auto& [used, key] : idle) {
        auto it = texts_.find(key);
        const std::size_t size = it->second.texture ? it->second.bytes : 0;
        if (kept < kKeep && keptBytes + size <= kIdleBytes) {
            ++kept, keptBytes += size;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        texts_.erase(it);
    }
}

// ---- drawing onto the window: all of it, or the regions that changed ----------------------

namespace {
using PartClock = std::chrono::steady_clock;

// Milliseconds since `from`, which moves on to now.
double lap(PartClock::time_point& from) {
    const auto now = PartClock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - from).count();
    from = now;
    return ms;
}

SDL_Rect overlap(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
    return r;
}

SDL_Rect areaRect(const DrawList& list) {
    return {list.area.x, list.area.y, list.area.w, list.area.h};
}
SDL_Rect cameraRect(const DrawList& list) {
    return overlap(areaRect(list), {list.camX, list.camY, list.camW, list.camH});
}

bool coversArea(const DrawList& list, const DrawItem& item) {
    const GameArea& a = list.area;
    return item.kind == DrawItem::Kind::picture && item.angle == 0 && item.x <= a.x &&
           item.y <= a.y && item.x + item.w >= a.x + a.w && item.y + item.h >= a.y + a.h;
}

std::size_t hashItem(const DrawItem& item) {
    std::size_t h = std::hash<std::string>{}(item.key);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    for (float f : {item.x, item.y, item.w, item.h, item.angle}) mix(std::hash<float>{}(f));
    mix((std::size_t{item.r} << 24) | (std::size_t{item.g} << 16) | (std::size_t{item.b} << 8) |
        item.a);
    mix(static_cast<std::size_t>(item.kind) * 2 + (item.world ? 1 : 0));
    return h;
}

long pixelsOf(const SDL_Rect& r) {
    return static_cast<long>(r.w) * r.h;
}
}  // namespace

SDL_Rect itemBounds(const DrawList& list, const DrawItem& item) {
    float x0 = item.x, y0 = item.y, x1 = item.x + item.w, y1 = item.y + item.h;
    if (item.angle != 0) {  // turned about its centre: within the circle through its corners
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const float r = std::hypot(item.w, item.h) / 2;
        x0 = cx - r, x1 = cx + r, y0 = cy - r, y1 = cy + r;
    }
    auto px = [](float v) {  // far outside any window (or no number at all): clipped below
        return drawlimits::clampFinite(v, -1048576.0f, 1048576.0f);
    };
    const int left = static_cast<int>(std::floor(px(x0))) - 1;
    const int top = static_cast<int>(std::floor(px(y0))) - 1;
    const int right = static_cast<int>(std::ceil(px(x1))) + 1;
    const int bottom = static_cast<int>(std::ceil(px(y1))) + 1;
    return overlap({left, top, right - left, bottom - top},
                   item.world ? cameraRect(list) : areaRect(list));
}

std::optional<std::vector<SDL_Rect>> changedRegions(const DrawList& before, const DrawList& after) {
    if (before.area != after.area || before.camX != after.camX || before.camY != after.camY ||
        before.camW != after.camW || before.camH != after.camH)
        return std::nullopt;
    // Each item of the new picture is paired with an equal one of the old, the earliest free
    // one; those that find none, and the old ones left over, are the changes.
    std::unordered_multimap<std::size_t, std::size_t> old;
    old.reserve(before.items.size());
    for (std::size_t i = 0; i < before.items.size(); ++i) old.emplace(hashItem(before.items[i]), i);
    std::vector<bool> paired(before.items.size(), false);
    std::vector<SDL_Rect> boxes;
    std::size_t last = 0;
    bool any = false;
    for (const DrawItem& item : after.items) {
        auto [from, to] = old.equal_range(hashItem(item));
        std::optional<std::size_t> best;
        for (auto it = from; it != to; ++it)
            if (!paired[it->second] && before.items[it->second] == item &&
                (!best || it->second < *best))
                best = it->second;
        if (!best) {
            boxes.push_back(itemBounds(after, item));
            continue;
        }
        if (any && *best < last) return std::nullopt;  // the same items in another order
        paired[*best] = true;
        last = *best;
        any = true;
    }
    for (std::size_t i = 0; i < before.items.size(); ++i)
        if (!paired[i]) boxes.push_back(itemBounds(before, before.items[i]));
    std::erase_if(boxes, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });

    // Overlapping or touching boxes become one; many small ones become their bounding box.
    constexpr std::size_t kMostRegions = 24;
    if (boxes.size() > kMostRegions) {
        SDL_Rect all = boxes.front();
        for (const SDL_Rect& b : boxes) SDL_UnionRect(&all, &b, &all);
        boxes = {all};
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const SDL_Rect grown{boxes[i].x - 4, boxes[i].y - 4, boxes[i].w + 8,
                                     boxes[i].h + 8};
                if (!SDL_HasIntersection(&grown, &boxes[j])) continue;
                SDL_UnionRect(&boxes[i], &boxes[j], &boxes[i]);
                boxes.erase(boxes.begin() + static_cast<long>(j));
                merged = true;
                break;
            }
    }
    long pixels = 0;
    for (const SDL_Rect& b : boxes) pixels += pixelsOf(b);
    if (pixels * 10 > pixelsOf(areaRect(after)) * 6) return std::nullopt;  // most of it: all
    return boxes;
}

std::vector<SDL_Rect> clipToWindow(const std::vector<SDL_Rect>& regions, int width, int height) {
    const SDL_Rect window{0, 0, std::max(width, 0), std::max(height, 0)};
    std::vector<SDL_Rect> inside;
    for (const SDL_Rect& r : regions)
        if (SDL_Rect part; SDL_IntersectRect(&r, &window, &part)) inside.push_back(part);
    return inside;
}

void Drawing::render(const DrawList& list) {
    parts_ = {};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    drawItems(list, {0, 0, w, h});
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Drawing::renderRegions(const DrawList& list, const std::vector<SDL_Rect>& regions) {
    parts_ = {};
    for (const SDL_Rect& r : regions) drawItems(list, r);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Drawing::drawItems(const DrawList& list, const SDL_Rect& clip) {
    auto clock = PartClock::now();
    const SDL_Rect area = overlap(clip, areaRect(list));
    const SDL_Rect cam = overlap(area, cameraRect(list));
    parts_.pixels += pixelsOf(clip);
    // The letterbox bands, then the camera's backdrop unless a full-screen opaque picture
    // covers it (the first item, drawn as it is).
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(renderer_, &clip);
    if (!SDL_RectEquals(&cam, &clip)) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &clip);
    }
    bool backdrop = true;
    if (!list.items.empty() && coversArea(list, list.items.front())) {
        const DrawItem& first = list.items.front();
        auto it = pictures_.find(first.key);
        backdrop =
            it == pictures_.end() || !it->second.texture || !it->second.opaque || first.a != 255;
    }
    if (backdrop && cam.w > 0 && cam.h > 0) {
        SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b, 255);
        SDL_RenderFillRect(renderer_, &cam);
    }
    SDL_RenderFlush(renderer_);
    parts_.clear += lap(clock);
    if (area.w <= 0 || area.h <= 0) return;

    std::optional<bool> worldClip;
    for (const DrawItem& item : list.items) {
        const SDL_Rect bounds = itemBounds(list, item);
        if (!SDL_HasIntersection(&bounds, &area)) continue;
        if (item.world != worldClip) {
            worldClip = item.world;
            SDL_RenderSetClipRect(renderer_, item.world ? &cam : &area);
        }
        drawItem(item, list.area, item.world ? cam : area);
        SDL_RenderFlush(renderer_);
        ++parts_.items;
        const double ms = lap(clock);
        if (item.kind == DrawItem::Kind::text)
            parts_.texts += ms;
        else if (coversArea(list, item))
            parts_.background += ms;
        else if (item.world)
            parts_.sprites += ms;
        else
            parts_.ui += ms;
    }
}

void Drawing::drawItem(const DrawItem& item, const GameArea& area, const SDL_Rect& clip) {
    const SDL_FRect dst = drawable(item);
    switch (item.kind) {
        case DrawItem::Kind::fill:
        case DrawItem::Kind::frame:
            SDL_SetRenderDrawBlendMode(renderer_,
                                       item.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, item.r, item.g, item.b, item.a);
            if (item.kind == DrawItem::Kind::fill)
                SDL_RenderFillRectF(renderer_, &dst);
            else
                SDL_RenderDrawRectF(renderer_, &dst);
            break;
        case DrawItem::Kind::disc:
            drawDisc(renderer_, brush_, item);
            break;
        case DrawItem::Kind::picture:
        case DrawItem::Kind::text: {
            const Texture* texture = nullptr;
            if (item.kind == DrawItem::Kind::picture) {
                texture = picture(item.key, {item.w, item.h});  // loaded when first seen
            } else if (auto it = texts_.find(item.key); it != texts_.end()) {
                texture = &it->second;
            }
            if (!texture || !texture->texture) break;
            SDL_Texture* t = texture->texture;
            SDL_SetTextureColorMod(t, item.r, item.g, item.b);
            SDL_SetTextureAlphaMod(t, item.a);
            SDL_SetTextureBlendMode(
                t, texture->opaque && item.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            // The software renderer scales a turned copy, or one that crosses the clip's edge,
            // through a scratch picture of the whole copy's size: an unturned copy far larger
            // than the game area is cut to the part that shows.
            if (const double angle = turn(item, area); angle != 0) {
                SDL_RenderCopyExF(renderer_, t, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
            } else if (std::fabs(dst.w) > 4.0f * area.w || std::fabs(dst.h) > 4.0f * area.h) {
                SDL_FRect shown = dst;
                SDL_Rect part;
                if (visiblePart(shown, part, clip, t)) SDL_RenderCopyF(renderer_, t, &part, &shown);
            } else {
                const SDL_FRect at = unscaledWhenClose(dst, t);
                SDL_RenderCopyF(renderer_, t, nullptr, &at);
            }
            break;
        }
    }
}

}  // namespace zorano::sdl
