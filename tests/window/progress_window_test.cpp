// The parents' screen in the real window on a private X server, with the game's own scenes and
// content: from a store with known results, a picture of the screen shows each letter in the
// colour of what the child knows; from a store that cannot be read, it says so instead.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "platform/sqlite_preferences.h"
#include "shell/profiles.h"
#include "shell/progress.h"
#include "tests/support/harness.h"
#include "tests/window/x_session.h"

namespace zorano::testing {
namespace {

namespace fs = std::filesystem;

struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const fs::path& file) {
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() { SDL_FreeSurface(s); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    SDL_Color at(int x, int y) const {
        auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

class ProgressWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup.sh installs it)";
    }
    // The screen at 1280x720, half a second in; the process's trace beside it.
    std::string screenshot(const fs::path& file) {
        ZoranoProcess game(display,
                           {"--window", "--scenes", fs::path(ZORANO_SOURCE_DIR) / "scenes",
                            "--content", ZORANO_CONTENT_DIR, "--first", "progress", "--data",
                            data.path().string(), "--no-network", "--size", "1280x720",
                            "--screenshot", "0.5", file.string(), "--time-limit", "0.6"},
                           temp.path() / "trace.txt");
        EXPECT_EQ(game.wait(), 0) << game.trace();
        return game.trace();
    }
    PrivateDisplay display;
    TempFolder temp, data;
};

// The corner of a letter's tile, beside its round letter picture: the alphabet stands in rows
// of eleven from the right, 140 canvas units apart (the canvas is 1920x1080, drawn at 2/3).
SDL_Point tileCorner(const char* letter) {
    const auto& all = shell::alphabet();
    size_t i = 0;
    while (i < all.size() && std::string(all[i].name) != letter) ++i;
    const int col = static_cast<int>(i % 11), row = static_cast<int>(i / 11);
    const int cx = 700 - 140 * col + 54, cy = 300 - 140 * row - 54;
    return {640 + cx * 2 / 3, 360 - cy * 2 / 3};
}

TEST_F(ProgressWindow, EachLetterShowsInTheColourOfWhatTheChildKnows) {
    {
        SqlitePreferences prefs(preferencesFile(data.path()));
        shell::Profiles profiles(prefs);
        const int today = shell::dayNumber(LocalTime{});  // the window's date, as the game has it
        shell::LetterBook book(prefs, profiles.current());
        for (int i = 0; i < 8; ++i)
            book.record({"be", shell::LetterForm::first, true, "", today}, 40);
        book.record({"zhe", shell::LetterForm::alone, false, "ze", today}, 40);
        book.record({"zhe", shell::LetterForm::alone, true, "", today}, 40);
        prefs.save();
    }
    const fs::path file = temp.path() / "progress.png";
    const std::string trace = screenshot(file);
    Picture shot(file);
    ASSERT_NE(shot.s, nullptr) << trace;
    struct Case {
        const char* letter;
        SDL_Color colour;
    };
    const Case cases[] = {
        {"be", {76, 189, 92, 255}},    // known: green
        {"zhe", {255, 179, 51, 255}},  // learning: orange
        {"ye", {204, 204, 204, 255}},  // not yet met: grey
        {"alef", {204, 204, 204, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        const SDL_Point p = tileCorner(c.letter);
        const SDL_Color got = shot.at(p.x, p.y);
        EXPECT_NEAR(got.r, c.colour.r, 12) << p.x << "," << p.y;
        EXPECT_NEAR(got.g, c.colour.g, 12) << p.x << "," << p.y;
        EXPECT_NEAR(got.b, c.colour.b, 12) << p.x << "," << p.y;
    }
    if (const char* keep = std::getenv("ZORANO_KEEP_SCREENSHOT"))
        fs::copy_file(file, keep, fs::copy_options::overwrite_existing);
}

TEST_F(ProgressWindow, AStoreThatCannotBeReadIsSaidSoInsteadOfAnEmptyChild) {
    {
        std::ofstream out(preferencesFile(data.path()), std::ios::binary);
        out << std::string("\x01\xfe not a store \x00\xff", 17);
    }
    const fs::path file = temp.path() / "unreadable.png";
    const std::string trace = screenshot(file);
    EXPECT_NE(trace.find("show Canvas/unreadable"), std::string::npos) << trace;
    EXPECT_NE(trace.find("hide Canvas/board"), std::string::npos) << trace;
    Picture shot(file);
    ASSERT_NE(shot.s, nullptr) << trace;
    const SDL_Point p = tileCorner("ye");
    const SDL_Color got = shot.at(p.x, p.y);
    EXPECT_FALSE(got.r == 204 && got.g == 204 && got.b == 204) << "the alphabet is drawn";
}

}  // namespace
}  // namespace zorano::testing
