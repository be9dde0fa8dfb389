#pragma once
// The leaderboard: the child's coins become a score on the account and score API, and the
// server answers with the three best children, the child's own place and score, the board's
// date and an optional message with a picture.
//
// leaderBoardManager stands in two places, chosen by justSetData:
// - display mode (the scene "leader board"): shows the board with its entrance, the child's own
//   row, the message box and the picture box;
// - sync mode (the menu): only sends the score, takes the server's score as the child's coins
//   and counts the coin counter up; `noor` hints at the profile when there is none.
// In both modes a child with a complete profile sends "/api/scores" when the manager starts, and
// the server's score replaces "coins".
//
// Texts that come from the server or are put together here are logical-order Persian, shown
// through the right-to-left texts of `users`:
//   0, 1 place 1 (description, score)   6 the child's place      9  the board's date
//   2, 3 place 2                        7 the child's description 10 the server's message
//   4, 5 place 3                        8 the child's score
// A description is name, blank, age, " ساله از ", city.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/picture_box.h"
#include "platform/component.h"

namespace zorano {
class Animator;
class Image;
class InputField;
class Text;
}  // namespace zorano

namespace zorano::online {

class RtlText;

// The text the board shows for one child, in logical order.
std::string childDescription(const std::string& name, const std::string& age,
                             const std::string& city);
// Font sizes that follow a description's length in characters: a place row, the child's row.
int placeDescriptionFontSize(std::size_t characters);
int ownDescriptionFontSize(std::size_t characters);
// Seconds between two steps of the coin counter for a count.
double coinCounterStep(int coins);

// The connectivity check of the leaderboard button, on an object of its own that is kept
// across scene loads: the button loads the board at once, and the offline toast must still
// come when the probe is answered after the menu is gone. The object removes itself then.
class leaderBoardProbe : public Component {
public:
    static void describe(Describe<leaderBoardProbe>& d);
    static void begin(Engine& engine);  // makes the object and sends the probe

private:
    Task run();
};

class leaderBoardManager : public Component {
public:
    static void describe(Describe<leaderBoardManager>& d);

    void start() override;

    void OpenLeaderBoard();  // the menu's leaderboard button
    void getCityName();      // the board's own profile form, behind the gate: store it, then send
    void SetData();          // send the score and fetch the board
    void GoHome();           // back to the home menu
    void openCoinBox();      // the coin counter from 0 up to "coins"
    void toast();            // the offline toast
    void OnLoadImage();      // the picture at imageURL
    void OnSaveImageButtonClick();
    void OnLoadImageFromDiskButtonClick();
    void OnBlankImageButtonClick();

    // The answer of "/api/scores" (logged and handled as InitUserData does).
    void processResponse(const std::string& body);

    // Scene settings.
    bool justSetData = false;  // true: sync mode
    Animator* menuUI = nullptr;
    GameObject* noor = nullptr;
    GameObject* thisUser = nullptr;
    GameObject* littleBox = nullptr;
    std::vector<Animator*> userLevels;  // places 1, 2, 3, then the child's own row
    std::vector<RtlText*> users;        // the 11 text slots
    Text* scoreUI = nullptr;
    std::vector<InputField*> info;  // name, age, city
    Image* giftImage = nullptr;
    std::string fileName;  // the saved picture's file in the data folder

    // State.
    bool showThisUser = true;
    std::string mySelfLevel;
    bool showBox = false;
    bool showimageBox = false;
    std::string mounth;
    std::string year;
    std::string imageURL;
    int score = 0;
    int displayScore = 0;
    double scoreTimer = 0.02;

    const PictureBox& pictureBox() const { return picture_; }

private:
    void saveProfileAndSend();
    Task InitUserData();
    Task menuManager();
    Task ScoreUpdater(unsigned generation);
    Task loadImage(std::string url);
    void apply(const nlohmann::json& answer);
    RtlText* slot(std::size_t index);
    void setSlot(std::size_t index, const std::string& text);
    void takeServerScore(int coins);

    PictureBox picture_;
    unsigned counterGeneration_ = 0;
    bool counterRunning_ = false;
};

}  // namespace zorano::online
