#include "platform/sdl/drawing.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "platform/animator.h"
#include "platform/draw_limits.h"
#include "platform/engine.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/rig.h"
#include "platform/sdl/ink_drawing.h"
#include "platform/sdl/text_drawing.h"

namespace zorano::sdl {

namespace {
constexpr SDL_Color kInk{40, 40, 40, 255};
constexpr SDL_Color kHint{135, 135, 135, 255};  // an empty input field's hint

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(drawlimits::clampFinite(v, 0, 1) * 255));
}

// A friendly pale colour per name, so that neighbouring placeholders can be told apart.
SDL_Color paleColour(const std::string& name) {
    std::size_t h = std::hash<std::string>{}(name);
    auto part = [&](int shift) { return static_cast<std::uint8_t>(170 + ((h >> shift) & 63)); };
    return {part(0), part(8), part(16), 255};
}

// The largest rectangle of a picture's proportions inside the box, centred in it.
SDL_FRect fitted(SDL_FRect box, int w, int h) {
    if (w <= 0 || h <= 0 || box.w <= 0 || box.h <= 0) return box;
    const float k = std::min(box.w / w, box.h / h);
    const float fw = w * k, fh = h * k;
    return {box.x + (box.w - fw) / 2, box.y + (box.h - fh) / 2, fw, fh};
}

bool isUi(const GameObject& o) {
    return o.get<Image>() || o.get<Text>() || o.get<Button>() || o.get<Slider>() ||
           o.get<InputField>() || o.get<VideoPlayer>();
}
}  // namespace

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
    std::vector<const Popup*> popups;  // the shown pop-ups, in scene order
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
        if (const Popup* p = o->get<Popup>(); p && p->enabled()) popups.push_back(p);
    }
    // A shown pop-up, with all it holds (its `also` objects too), is drawn over the rest of the
    // canvas, as it takes the taps over it (several in their order: the parents' gate over the
    // profile panel); its shade lies between the two. held[i]: 0 for ui[i] held by none, else
    // 1 + the index of the last shown pop-up that holds it.
    std::vector<int> held(ui.size(), 0);
    if (!popups.empty()) {
        std::vector<std::pair<int, GameObject*>> ranked;
        ranked.reserve(ui.size());
        for (GameObject* o : ui) {
            int rank = static_cast<int>(popups.size());
            while (rank > 0 && !popups[static_cast<std::size_t>(rank - 1)]->holds(*o)) --rank;
            ranked.emplace_back(rank, o);
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < ui.size(); ++i) std::tie(held[i], ui[i]) = ranked[i];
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
    int shaded = 0;  // the pop-up whose shade was laid last (1 + its index)
    for (std::size_t u = 0; u < ui.size(); ++u) {
        GameObject* o = ui[u];
        if (held[u] != shaded) {  // the first thing a pop-up holds: its shade under it
            shaded = held[u];
            const Popup& popup = *popups[static_cast<std::size_t>(shaded - 1)];
            const float alpha = poses[&popup.object()].alpha;
            if (const Color c = popup.shade(); c.a > 0 && alpha > 0) {
                DrawItem dim{DrawItem::Kind::fill,       "",
                             static_cast<float>(area.x), static_cast<float>(area.y),
                             static_cast<float>(area.w), static_cast<float>(area.h)};
                dim.r = byte(c.r), dim.g = byte(c.g), dim.b = byte(c.b);
                dim.a = byte(c.a * alpha);
                out.items.push_back(std::move(dim));
            }
        }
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
            // Longer than the field, it shows its left part: the caret and the last letters.
            addText(out, text ? text->font() : "", px, shown, box, TextAlign::right, false, kInk,
                    false, false, /*keepLeft=*/true);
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
            addText(out, text->font(), px, text->text(), textBox, text->alignment(), text->wrap(),
                    ink, false, text->rightToLeft());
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
        hiddenLeft_ = readAheadHidden(engine, ppu, area.h / kCanvasHeight);
    } else if (hiddenLeft_) {
        hiddenLeft_ = readAheadHidden(engine, ppu, area.h / kCanvasHeight);
    }
}

}  // namespace zorano::sdl
