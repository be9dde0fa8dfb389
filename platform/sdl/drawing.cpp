#include "platform/sdl/drawing.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <span>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/rig.h"
#include "platform/rtl_text.h"

namespace zorano::sdl {

namespace {
constexpr float kPixelsPerUnit = 100;  // of a sprite's picture
constexpr SDL_Color kBackground{244, 236, 214, 255};
constexpr SDL_Color kInk{40, 40, 40, 255};

// Fonts of the machine, for texts whose font the content lacks (Persian first) and for the
// labels of placeholders (Latin: the names of missing pictures).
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
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255));
}

// A friendly pale colour per name, so that neighbouring placeholders can be told apart.
SDL_Color paleColour(const std::string& name) {
    std::size_t h = std::hash<std::string>{}(name);
    auto part = [&](int shift) { return static_cast<std::uint8_t>(170 + ((h >> shift) & 63)); };
    return {part(0), part(8), part(16), 255};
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
    a.h = std::max(1, static_cast<int>(std::lround(a.h * r)));
    a.y = (windowHeight - a.h) / 2;
    return a;
}

Drawing::Drawing(SDL_Renderer* renderer, const ContentFolder& content)
    : renderer_(renderer), content_(content) {
    if (!TTF_WasInit()) TTF_Init();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Drawing::~Drawing() {
    for (auto& [k, t] : pictures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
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
        if (number(16) > 0 && number(20) > 0)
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

const Drawing::Texture* Drawing::picture(const std::filesystem::path& file, SDL_FPoint drawn) {
    auto [it, fresh] = pictures_.try_emplace(file.string());
    if (fresh) {
        if (SDL_Surface* s = IMG_Load(file.c_str())) {
            const int w = s->w, h = s->h;  // its size in the scene stays the picture's own
            // A big picture is held at the size it is first drawn (then copied without
            // scaling), or at the window's density when that is larger.
            const float scale = std::max(density_, std::max(drawn.x / static_cast<float>(w),
                                                            drawn.y / static_cast<float>(h)));
            if (scale < 0.98f && static_cast<long>(w) * h > kShrinkAbovePixels)
                s = shrunk(s, scale);
            it->second = {SDL_CreateTextureFromSurface(renderer_, s), w, h, 0, opaque(s)};
            SDL_FreeSurface(s);
        }
        if (!it->second.texture)
            devlog::warning("content: cannot read the picture " + file.string() + ": " +
                            IMG_GetError());
    }
    return it->second.texture ? &it->second : nullptr;
}

TTF_Font* Drawing::font(const std::string& name, int px) {
    auto [f, fresh] = fontFiles_.try_emplace(name);
    if (fresh) {
        std::optional<std::filesystem::path> file;
        if (name != kLabelFont) {
            file = content_.font(name);
            if (!file && !name.empty()) file = content_.font("");
        }
        if (file) {
            f->second = file->string();
        } else if (name == kLabelFont) {
            for (const char* system : kLabelFonts)
                if (std::filesystem::exists(system)) {
                    f->second = system;
                    break;
                }
        } else {
            for (const char* system : kSystemFonts)
                if (std::filesystem::exists(system)) {
                    f->second = system;
                    break;
                }
            devlog::info("content: no font \"" + name + "\", drawing with " +
                         (f->second.empty() ? std::string("none") : f->second));
        }
    }
    if (f->second.empty()) return nullptr;
    return fontFile(f->second, px);
}

TTF_Font* Drawing::fontFile(const std::string& file, int px) {
    px = std::clamp(px, 4, 400);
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
    for (const auto& list : {std::span(kSystemFonts), std::span(kLabelFonts)})
        for (const char* system : list)
            if (std::filesystem::exists(system) && covers(fontFile(system, px))) return system;
    return own;  // none has them all: the text's own font, with its gaps
}

void Drawing::addText(DrawList& out, const std::string& fontName, int px, const std::string& stored,
                      SDL_FRect box, TextAlign align, bool wrap, SDL_Color color, bool world) {
    if (stored.empty() || px <= 0) return;
    if (!font(fontName, px)) return;
    const int wrapWidth = wrap && box.w > 0 ? static_cast<int>(box.w) : 0;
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
    const int px = static_cast<int>(std::clamp(rect.h / 5, 10.0f, 28.0f));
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
    out.area = area;
    out.items.clear();
    targets.clear();

    Camera& camera = engine.camera();
    const Rect vp = camera.viewportRect();
    out.camX = area.x + static_cast<int>(std::lround(vp.x * area.w));
    out.camW = static_cast<int>(std::lround(vp.width * area.w));
    out.camH = static_cast<int>(std::lround(vp.height * area.h));
    out.camY = area.y + area.h - static_cast<int>(std::lround(vp.y * area.h)) - out.camH;
    const float ppu = camera.orthographicSize() > 0
                          ? area.h * vp.height / (2 * camera.orthographicSize())
                          : kPixelsPerUnit;
    auto toWindow = [&](Vec3 world) {
        Vec3 s = camera.worldToScreen(world);
        return SDL_FPoint{area.x + s.x, area.y + area.h - s.y};
    };

    // Poses: each object's motion on top of its parents' (objects come parents first).
    std::vector<GameObject*> objects = engine.objects();
    std::unordered_map<const GameObject*, Pose> poses;
    poses.reserve(objects.size());
    auto motion = [&](const std::string& name, double t, float length) {
        if (!knownMotion(name) && unknownMotions_.insert(name).second)
            devlog::warning("window: no motion is called \"" + name +
                            "\" (see docs/scene-format.md); the picture stands still");
        return motionPose(name, t, length);
    };
    auto ownPose = [&](const GameObject& o) {
        Pose p;
        if (auto* rig = o.get<Rig>()) {
            auto it = rig->motions().find(rig->shownAnimation());
            if (it != rig->motions().end())
                p = compose(p, motion(it->second, rig->animationTime(),
                                      rig->length(rig->shownAnimation())));
        }
        if (auto* an = o.get<Animator>()) {
            auto it = an->motions().find(an->state());
            if (it != an->motions().end()) {
                float len = an->length(an->state());
                double t = an->normalizedTime() * (len > 0 ? len : 1);
                p = compose(p, motion(it->second, t, len));
            }
        }
        return p;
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
        poses[o] = compose(parent, ownPose(*o));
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
        SDL_FRect r{c.x - w / 2, c.y - h / 2, w, h};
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
        SDL_FRect box = canvasRect(r);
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
            const float f = slider->maxValue() > slider->minValue()
                                ? (slider->value() - slider->minValue()) /
                                      (slider->maxValue() - slider->minValue())
                                : 0;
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
            const int px = static_cast<int>(box.h * 0.5f);
            // What the child types is in logical order: shaped and ordered for display.
            std::string shown = displayOrder(field->text());
            if (focused) shown = "|" + shown;  // the caret, where the next letter goes (the left)
            addText(out, text ? text->font() : "", px, shown, box, TextAlign::right, false, kInk,
                    false);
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
            const int px = static_cast<int>(std::lround(text->fontSize() * unit * pose.scale));
            addText(out, text->font(), px,
                    text->rightToLeft() ? displayOrder(text->text()) : text->text(), textBox,
                    text->alignment(), text->wrap(), ink, false);
        }
        if (button && button->isActiveAndEnabled() && button->interactable())
            targets.push_back({UiTarget::Kind::button, button->id(), box.x, box.y, box.w, box.h});
    }

    // Immediate-mode labels (pixels from the game area's top left; logical-order text).
    for (const Engine::Label& label : engine.labels()) {
        SDL_FRect r{area.x + label.rect.x, area.y + label.rect.y, label.rect.width,
                    label.rect.height};
        addText(out, "", std::max(12, area.h / 30), displayOrder(label.text), {r.x, r.y, 0, 0},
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
        addText(out, "", std::max(12, area.h / 24), displayOrder(*it),
                {area.x + area.w / 2.0f, bottom, 0, 0}, TextAlign::center, false,
                {255, 255, 255, 255}, false);
        if (out.items.size() == before) continue;
        DrawItem& t = out.items.back();
        DrawItem back{DrawItem::Kind::fill, "", t.x - 16, t.y - 8, t.w + 32, t.h + 16};
        back.r = back.g = back.b = 30, back.a = 220;
        out.items.insert(out.items.end() - 1, back);
        bottom -= t.h + 24;
    }
    dropHidden(out);
    evictTexts();
}

std::optional<Vec2> Drawing::spriteSize(const std::string& sprite) {
    auto file = content_.sprite(sprite);
    auto px = file ? pictureSize(*file) : std::nullopt;
    if (!px) return std::nullopt;
    return Vec2{static_cast<float>(px->x), static_cast<float>(px->y)};
}

void Drawing::evictTexts() {
    constexpr std::size_t kKeep = 512;
    if (texts_.size() <= kKeep) return;
    std::erase_if(texts_, [&](auto& entry) {
        if (entry.second.used + 2 > generation_) return false;  // shown now or just before
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

void Drawing::render(const DrawList& list) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the letterbox bands
    SDL_RenderClear(renderer_);
    const SDL_Rect area{list.area.x, list.area.y, list.area.w, list.area.h};
    const SDL_Rect cam{list.camX, list.camY, list.camW, list.camH};
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b, 255);
    SDL_RenderFillRect(renderer_, &cam);
    bool worldClip = false;
    for (const DrawItem& item : list.items) {
        if (item.world != worldClip) {
            worldClip = item.world;
            SDL_RenderSetClipRect(renderer_, worldClip ? &cam : &area);
        }
        SDL_FRect dst{item.x, item.y, item.w, item.h};
        switch (item.kind) {
            case DrawItem::Kind::fill:
            case DrawItem::Kind::frame:
                SDL_SetRenderDrawColor(renderer_, item.r, item.g, item.b, item.a);
                if (item.kind == DrawItem::Kind::fill)
                    SDL_RenderFillRectF(renderer_, &dst);
                else
                    SDL_RenderDrawRectF(renderer_, &dst);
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
                SDL_RenderCopyExF(renderer_, t, nullptr, &dst, item.angle, nullptr, SDL_FLIP_NONE);
                break;
            }
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace zorano::sdl
