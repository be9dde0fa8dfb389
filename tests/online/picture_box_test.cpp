// The board's picture box: pictures downloaded through the real client from the loopback
// server, pictures that must be refused, and the saved picture in the data folder.
#include "online/picture_box.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "online/leaderboard.h"
#include "platform/image_codec.h"
#include "tests/online/board_fixture.h"

namespace zorano::testing {
namespace {

using online::leaderBoardManager;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr const char* kPicturePath = "/picture.png";
constexpr const char* kSavedName =
    "leaderboard-picture.png";  // the scene's "/leaderboard-picture.png"

Picture gradient(int width, int height) {
    Picture p{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        p.rgba.insert(p.rgba.end(), {static_cast<std::uint8_t>(i * 40), 0x80,
                                     static_cast<std::uint8_t>(255 - i), 0xFF});
    }
    return p;
}

std::string png(const Picture& p) {
    return encodePng(p).value();
}

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class PictureBoxTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        storeProfile("سارا", "5", "تهران");
        nlohmann::json body = {{"interData",
                                {{{"status", "200"},
                                  {"mySelf", "4"},
                                  {"date", "1403-10"},
                                  {"showImageBox", true},
                                  {"ImageUrl", server.httpUrl(kPicturePath)}}}}};
        server.answer(kScoresPath, {.body = body.dump()});
        server.answer(kPicturePath, {.body = png(shown)});
        game.loadScene("leader board");
        settle();
    }
    leaderBoardManager& board() { return game.get<leaderBoardManager>("leaderboard"); }
    Image& box() { return game.get<Image>("Canvas/picture"); }
    const Picture* held() { return board().pictureBox().picture(); }
    void download(Answer answer) {
        server.answer(kPicturePath, std::move(answer));
        board().OnLoadImage();
        settle();
    }
    std::filesystem::path saved() { return game.dataDir() / kSavedName; }

    Picture shown = gradient(3, 2);
};

TEST_F(PictureBoxTest, TheAnswersPictureShowsAtItsNativeSizeWhenTheEntranceEnds) {
    EXPECT_EQ(box().sprite(), "picture 3x2");
    EXPECT_EQ(box().size(), (Vec2{3, 2}));
    ASSERT_NE(held(), nullptr);
    EXPECT_EQ(held()->rgba, shown.rgba);
    EXPECT_FALSE(game.shown("Canvas/picture"));
    game.advance(4.3);
    EXPECT_TRUE(game.shown("Canvas/picture"));
}

TEST_F(PictureBoxTest, AFailedOrRefusedDownloadKeepsTheBoxAsItWas) {
    const std::string whole = png(shown);
    struct Case {
        const char* what;
        Answer answer;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"not an image", {.body = "<html>no picture here</html>"}, "Error: not a PNG picture"},
        {"cut off", {.body = whole.substr(0, whole.size() / 2)}, "Error: unreadable PNG"},
        {"wider than 4096", {.body = png(gradient(4097, 1))}, "larger than 4096x4096"},
        {"taller than 4096", {.body = png(gradient(1, 4097))}, "larger than 4096x4096"},
        {"no such picture", {.status = 404, .body = "missing"}, "Error: HTTP 404"},
        {"dropped midway", {.body = whole, .dropMidway = true}, "Error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = game.traced(c.logged).size();
        download(c.answer);
        EXPECT_THAT(game.traced(c.logged), SizeIs(before + 1));
        EXPECT_EQ(box().sprite(), "picture 3x2");
        ASSERT_NE(held(), nullptr);
        EXPECT_EQ(held()->rgba, shown.rgba);
    }
    // The largest allowed picture still shows.
    download({.body = png(gradient(4096, 1))});
    EXPECT_EQ(box().sprite(), "picture 4096x1");
}

TEST_F(PictureBoxTest, ASavedPictureComesBackAfterClearingAndInTheNextRun) {
    game.click("Canvas/picture/save");  // hidden until the entrance ends
    EXPECT_FALSE(std::filesystem::exists(saved()));
    game.advance(4.3);
    game.click("Canvas/picture/save");
    ASSERT_TRUE(std::filesystem::exists(saved()));
    EXPECT_FALSE(game.traced("File Written On Disk!").empty());
    DecodeResult onDisk;
    {
        std::ifstream in(saved(), std::ios::binary);
        onDisk = decodePng(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    ASSERT_TRUE(onDisk.picture) << onDisk.error;
    EXPECT_EQ(onDisk.picture->rgba, shown.rgba);

    game.click("Canvas/picture/clear");
    EXPECT_EQ(box().sprite(), "");
    EXPECT_EQ(held(), nullptr);
    game.click("Canvas/picture/load");
    EXPECT_EQ(box().sprite(), "picture 3x2");
    ASSERT_NE(held(), nullptr);
    EXPECT_EQ(held()->rgba, shown.rgba);

    // A second save replaces the file whole and leaves no temporary file behind.
    download({.body = png(gradient(2, 2))});
    game.click("Canvas/picture/save");
    EXPECT_THAT(filesIn(game.dataDir()), ::testing::Contains(kSavedName));
    for (const std::string& name : filesIn(game.dataDir()))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;

    server.answer(kScoresPath, {.status = 503, .body = ""});
    game.restart("leader board");
    settle();
    board().OnLoadImageFromDiskButtonClick();
    EXPECT_EQ(box().sprite(), "picture 2x2");
}

TEST_F(PictureBoxTest, NothingToSaveOrLoadIsLoggedAndChangesNothing) {
    board().OnBlankImageButtonClick();
    board().OnSaveImageButtonClick();
    EXPECT_FALSE(game.traced("No Image to Save!").empty());
    EXPECT_FALSE(std::filesystem::exists(saved()));

    board().OnLoadImageFromDiskButtonClick();
    EXPECT_FALSE(game.traced("File Not Exist!").empty());
    EXPECT_EQ(box().sprite(), "");

    // A file that is not a picture, and one over 16 MiB, leave the box as it was.
    download({.body = png(shown)});
    for (std::size_t size : {std::size_t{100}, std::size_t{16 * 1024 * 1024 + 1}}) {
        SCOPED_TRACE(size);
        std::ofstream(saved(), std::ios::binary | std::ios::trunc) << std::string(size, 'x');
        const std::size_t before = game.traced("Error: ").size();
        board().OnLoadImageFromDiskButtonClick();
        EXPECT_THAT(game.traced("Error: "), SizeIs(before + 1));
        EXPECT_EQ(box().sprite(), "picture 3x2");
    }
}

// The picture's file is one plain name inside the data folder.
TEST_F(PictureBoxTest, ANameThatWouldLeaveTheDataFolderIsRefused) {
    const std::filesystem::path outside = game.dataDir().parent_path() / "escape.png";
    std::filesystem::remove(outside);
    for (const char* name : {"../escape.png", "/../escape.png", "sub/escape.png", "..", "", "/",
                             "a\\b.png", "//escape.png"}) {
        SCOPED_TRACE(name);
        board().fileName = name;
        const std::size_t before = game.traced("not saved").size();
        board().OnSaveImageButtonClick();
        EXPECT_THAT(game.traced("not saved"), SizeIs(before + 1));
        EXPECT_THAT(filesIn(game.dataDir()), ::testing::Not(::testing::Contains("escape.png")));
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(std::filesystem::exists(game.dataDir() / "sub"));

    for (const char* name : {"/plain.png", "plain.png"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove(game.dataDir() / "plain.png");
        board().fileName = name;
        board().OnSaveImageButtonClick();
        EXPECT_TRUE(std::filesystem::exists(game.dataDir() / "plain.png"));
    }
}

}  // namespace
}  // namespace zorano::testing
