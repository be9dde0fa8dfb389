#include "platform/sdl/text_drawing.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/draw_limits.h"
#include "platform/log.h"
#include "platform/rtl_text.h"
#include "platform/sdl/drawing.h"

namespace zorano::sdl {

namespace {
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
// The width in pixels of logical-order `line` shaped, as the font draws it.
int shownWidth(TTF_Font* font, std::string_view line) {
    int w = 0;
    if (TTF_SizeUTF8(font, withoutLigatures(displayOrder(line)).c_str(), &w, nullptr) != 0)
        return 0;
    return w;
}

// Where the code points of UTF-8 `text` start, and its size last.
std::vector<std::size_t> codepointStarts(std::string_view text) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) at.push_back(i);
    at.push_back(text.size());
    return at;
}

// The code points a line's first letter takes: 2 after the joiner a break leaves.
std::size_t firstLetters(std::string_view line) {
    return line.starts_with("\u200D") ? 2 : 1;
}

// An Arabic-script vowel mark, drawn on the letter before it.
bool vowelMark(std::uint32_t cp) {
    return (cp >= 0x064B && cp <= 0x065F) || cp == 0x0670;
}

// A word wider than `width`: its longest first part that fits (one letter at least) and the
// rest, joined across the break by zero-width joiners where the letters join.
std::pair<std::string, std::string> brokenWord(TTF_Font* font, std::string_view word, int width) {
    const std::vector<std::size_t> at = codepointStarts(word);
    const std::size_t letters = at.size() - 1;
    std::size_t fit = firstLetters(word);  // letters that fit, found by halving
    for (std::size_t lo = fit + 1, hi = letters - 1; lo <= hi;) {
        const std::size_t mid = (lo + hi) / 2;
        if (shownWidth(font, word.substr(0, at[mid])) <= width)
            fit = mid, lo = mid + 1;
        else
            hi = mid - 1;
    }
    // Never between a letter and its vowel marks.
    auto markAt = [&](std::size_t i) {
        bool mark = false;
        forEachCodepoint(std::string(word.substr(at[i], at[i + 1] - at[i])),
                         [&](std::uint32_t cp, std::string_view) { mark = vowelMark(cp); });
        return mark;
    };
    while (fit > firstLetters(word) && markAt(fit)) --fit;
    std::string head(word.substr(0, at[fit])), tail(word.substr(at[fit]));
    bool joins = false;
    forEachCodepoint(head, [&](std::uint32_t cp, std::string_view) {
        if (!vowelMark(cp)) joins = joinsToNext(cp);  // a mark takes its letter's joining
    });
    if (joins) {
        head += "\u200D";
        tail = "\u200D" + tail;
    }
    return {std::move(head), std::move(tail)};
}

// The `width` pixels of a rendered line on its left or right (`s` itself when it is no wider);
// takes `s`.
SDL_Surface* cutTo(SDL_Surface* s, int width, bool keepLeft) {
    if (width <= 0 || s->w <= width) return s;
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, width, s->h, 32, s->format->format);
    if (!part) return s;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_Rect from{keepLeft ? 0 : s->w - width, 0, width, s->h};
    SDL_BlitSurface(s, &from, part, nullptr);
    SDL_FreeSurface(s);
    return part;
}
}  // namespace

std::vector<std::string> fittedLines(TTF_Font* font, std::string_view text, int width,
                                     std::size_t most) {
    std::vector<std::string> lines;
    auto add = [&](const std::string& line) {  // false once there are enough
        lines.push_back(displayOrder(line));
        return lines.size() < most;
    };
    for (std::size_t start = 0;;) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        bool any = false;  // the line has a word
        for (std::size_t from = 0;;) {
            std::size_t to = paragraph.find(' ', from);
            if (to == std::string_view::npos) to = paragraph.size();
            const std::string_view word = paragraph.substr(from, to - from);
            if (std::string longer = line + " " + std::string(word);
                any && shownWidth(font, longer) <= width) {
                line = std::move(longer);
            } else {
                if (any && !add(line)) return lines;
                line = word, any = true;
                while (codepointCount(line) > firstLetters(line) &&
                       shownWidth(font, line) > width) {
                    auto [head, tail] = brokenWord(font, line, width);
                    if (!add(head)) return lines;
                    line = std::move(tail);
                }
            }
            if (to >= paragraph.size()) break;
            from = to + 1;
        }
        if (!add(line) || end >= text.size()) return lines;
        start = end + 1;
    }
}

std::string shapedForDisplay(std::string_view logical) {
    return displayOrder(drawlimits::firstCodepoints(logical, 2 * drawlimits::kLongestText));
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
    const auto latin = content_.font("latin");
    auto latinCovers = [&] {
        return latin && std::filesystem::exists(*latin) && covers(fontFile(latin->string(), px));
    };
    // A text of the default font in Latin letters alone takes the Latin font where it has them
    // all: its lines are as tall as Latin needs, without the room the Persian font keeps for
    // marks above and below. A font a text names keeps its own look (the typed phone number's
    // ASCII digits drawn as Persian ones).
    bool persian = false;
    forEachCodepoint(text, [&](std::uint32_t cp, std::string_view) {
        persian = persian || (cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0xFB50 && cp <= 0xFEFF);
    });
    if ((name.empty() || name == "default") && !persian && latinCovers()) return latin->string();
    if (covers(fontFile(own, px))) return own;
    if (latinCovers()) return latin->string();
    for (const auto& list : {std::span(kSystemFonts), std::span(kLabelFonts)})
        for (const char* system : list)
            if (std::filesystem::exists(system) && covers(fontFile(system, px))) return system;
    return own;  // none has them all: the text's own font, with its gaps
}

void Drawing::addText(DrawList& out, const std::string& fontName, int px, const std::string& whole,
                      SDL_FRect box, TextAlign align, bool wrap, SDL_Color color, bool world,
                      bool logical, bool keepLeft) {
    if (whole.empty() || px <= 0) return;
    if (!font(fontName, px)) return;
    // The text's budget: lines that break no wider than a few game areas, and no more than the
    // game area can show in letters of this size (a line that does not wrap: across it).
    const int wrapWidth =
        wrap && box.w >= 1 ? std::min(drawlimits::pixels(box.w), 4 * std::max(area_.w, 1)) : 0;
    const drawlimits::TextBudget budget = drawlimits::textBudget(px, area_.w, area_.h);
    // Logical-order text that wraps is broken into lines first and each line shaped on its own,
    // so that its lines read top to bottom (once per text and box: the lines are kept).
    const bool laidOut = logical && wrapWidth > 0;
    std::string shown;
    if (laidOut) {
        const std::string_view kept =
            drawlimits::firstCodepoints(whole, 2 * drawlimits::kLongestText);
        const std::string lineKey = fontName + "|" + std::to_string(px) + "|" +
                                    std::to_string(wrapWidth) + "|" + std::to_string(budget.lines) +
                                    "|" + std::string(kept);
        auto [lines, fresh] = laidOut_.try_emplace(lineKey);
        if (fresh) {
            if (laidOut_.size() > kKeptLayouts) {  // a text that changes every frame: start over
                laidOut_.clear();
                lines = laidOut_.try_emplace(lineKey).first;
            }
            TTF_Font* f = fontFile(fileFor(fontName, px, withoutLigatures(displayOrder(kept))), px);
            for (const std::string& line :
                 f ? fittedLines(f, kept, wrapWidth, budget.lines + 1) : std::vector<std::string>{})
                lines->second += (lines->second.empty() ? "" : "\n") + line;
        }
        shown = lines->second;
    } else {
        shown = logical ? shapedForDisplay(whole) : whole;
    }
    const std::string stored = drawlimits::cutText(
        shown, budget.codepoints, budget.lines, wrapWidth > 0 ? budget.codepoints : budget.columns);
    // A line that does not wrap, set against a side of its box, shows what fits in the box: the
    // part on that side (or on the left, where a field's caret is).
    const int boxWidth =
        wrapWidth == 0 && box.w >= 1 && align != TextAlign::center ? drawlimits::pixels(box.w) : 0;
    keepLeft = keepLeft || align == TextAlign::left;
    std::string key = fontName + "|" + std::to_string(px) + "|" +
                      std::to_string(static_cast<int>(align)) + "|" + (laidOut ? "lines " : "") +
                      (boxWidth > 0 ? "in " + std::to_string(boxWidth) + (keepLeft ? "L " : "R ")
                                    : std::string()) +
                      std::to_string(wrapWidth) + "|" + stored;
    auto [it, fresh] = texts_.try_emplace(key);
    if (fresh) {  // the font for its letters and the lam-alef guard, once per text
        const std::string text = withoutLigatures(stored);
        TTF_Font* f = fontFile(fileFor(fontName, px, text), px);
        if (f)
            TTF_SetFontWrappedAlign(f, align == TextAlign::left    ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == TextAlign::right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                   : TTF_WRAPPED_ALIGN_CENTER);
        if (SDL_Surface* s = f ? TTF_RenderUTF8_Blended_Wrapped(
                                     f, text.c_str(), {255, 255, 255, 255}, laidOut ? 0 : wrapWidth)
                               : nullptr) {
            s = cutTo(s, boxWidth, keepLeft);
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

}  // namespace zorano::sdl
