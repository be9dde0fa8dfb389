#include "online/leaderboard.h"

#include <system_error>

#include "net/connectivity.h"
#include "net/requests.h"
#include "net/service_settings.h"
#include "net/web_request.h"
#include "online/rtl_label.h"
#include "online/solar_hijri.h"
#include "online/user_box_manager.h"
#include "platform/animator.h"
#include "platform/cxx_compat.h"  // <charconv> (on every standard library)
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "shell/parents_gate.h"

namespace zorano::online {

namespace {

constexpr const char* kYearsOldFrom = " ساله از ";  // "years old, from"
constexpr const char* kCompleteProfile =
    "اطلاعات کاربری را تکمیل کنید";  // "complete the user information"
// The child's own row without a parent's choice to show the name.
constexpr const char* kNickname = "دوست زورانو";  // "Zorano's friend"
constexpr const char* kOfflineToast =
    "برای دیدن رتبه خود در نفرات برتر اینترنت خود را روشن کنید";  // "turn on the internet to see
                                                                  // your rank"

constexpr std::size_t kPlaceSlots[3][2] = {{0, 1}, {2, 3}, {4, 5}};  // description, score
constexpr std::size_t kOwnPlace = 6, kOwnDescription = 7, kOwnScore = 8, kDate = 9, kMessage = 10;

// A whole decimal integer that fits in 32 bits, with an optional "-".
bool parseScore(const std::string& text, int& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [stop, error] = std::from_chars(begin, end, out);
    return !text.empty() && error == std::errc() && stop == end;
}

bool topPlace(const std::string& place) {
    return place == "1" || place == "2" || place == "3";
}

}  // namespace

std::string childDescription(const std::string& name, const std::string& age,
                             const std::string& city) {
    return name + " " + age + kYearsOldFrom + city;
}

// Lengths of 45 characters and more take the smallest size.
int placeDescriptionFontSize(std::size_t characters) {
    if (characters < 16) return 30;
    if (characters < 30) return 22;
    if (characters < 45) return 20;
    return 13;
}

int ownDescriptionFontSize(std::size_t characters) {
    if (characters < 16) return 35;
    if (characters < 30) return 30;
    if (characters < 45) return 22;
    return 15;
}

double coinCounterStep(int coins) {
    if (coins < 100) return 0.002;
    if (coins < 500) return 0.0001;
    return 0.00005;
}

void leaderBoardManager::describe(Describe<leaderBoardManager>& d) {
    d.setting("justSetData", &leaderBoardManager::justSetData);
    d.setting("menuUI", &leaderBoardManager::menuUI);
    d.setting("noor", &leaderBoardManager::noor);
    d.setting("thisUser", &leaderBoardManager::thisUser);
    d.setting("littleBox", &leaderBoardManager::littleBox);
    d.setting("userLevels", &leaderBoardManager::userLevels);
    d.setting("users", &leaderBoardManager::users);
    d.setting("scoreUI", &leaderBoardManager::scoreUI);
    d.setting("info", &leaderBoardManager::info);
    d.setting("giftImage", &leaderBoardManager::giftImage);
    d.setting("fileName", &leaderBoardManager::fileName);
    d.op("OpenLeaderBoard", &leaderBoardManager::OpenLeaderBoard);
    d.op("getCityName", &leaderBoardManager::getCityName);
    d.op("SetData", &leaderBoardManager::SetData);
    d.op("GoHome", &leaderBoardManager::GoHome);
    d.op("openCoinBox", &leaderBoardManager::openCoinBox);
    d.op("toast", &leaderBoardManager::toast);
    d.op("OnLoadImage", &leaderBoardManager::OnLoadImage);
    d.op("OnSaveImageButtonClick", &leaderBoardManager::OnSaveImageButtonClick);
    d.op("OnLoadImageFromDiskButtonClick", &leaderBoardManager::OnLoadImageFromDiskButtonClick);
    d.op("OnBlankImageButtonClick", &leaderBoardManager::OnBlankImageButtonClick);
}

// Without a parent's agreement nothing personal is sent: the menu syncs nothing, and the board
// is asked for without the child, so it shows without the child's own row.
void leaderBoardManager::start() {
    const bool agreed = shell::consent::given(engine());
    const bool complete = profileComplete(engine().prefs());
    if (!agreed && !justSetData) {
        showThisUser = false;
        startSequence(InitUserData());
    } else if (complete && agreed) {
        startSequence(InitUserData());
    }
    if (justSetData) {
        if (noor) noor->setActive(!complete);
    } else {
        startSequence(menuManager());
        engine().system().setOrientation(Orientation::landscapeLeft);
        if (menuUI) {
            menuUI->play(engine().device().screenWidth <= 2300 ? "leader menu 1920"
                                                               : "leader menu 2400");
        }
    }
    openCoinBox();
}

void leaderBoardProbe::describe(Describe<leaderBoardProbe>& /*d*/) {}

void leaderBoardProbe::begin(Engine& engine) {
    GameObject& holder = engine.createObject("leaderboard probe");
    engine.keepAcrossLoads(holder);
    auto& probe = engine.addComponent<leaderBoardProbe>(holder);
    probe.startSequence(probe.run());
}

Task leaderBoardProbe::run() {
    WebRequest check = startConnectivityProbe(engine());
    co_await check;
    if (!probeConnected(check)) engine().system().toast(kOfflineToast);
    engine().destroy(object());
}

void leaderBoardManager::OpenLeaderBoard() {
    leaderBoardProbe::begin(engine());
    if (profileComplete(engine().prefs())) {
        engine().loadScene("leader board");
    } else if (auto* box = engine().sharedInstance<UserBoxManager>()) {
        box->userBtn();
    } else {
        devlog::error("leaderBoardManager: no profile panel in the scene to ask for the profile");
    }
}

void leaderBoardManager::getCityName() {
    shell::ParentsGate::askWithConsent(*this, "profile", [this] { saveProfileAndSend(); });
}

void leaderBoardManager::saveProfileAndSend() {
    const char* keys[] = {"childName", "childAge", "city"};
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < info.size() && info[i]) {
            engine().prefs().setString(keys[i], info[i]->text());
        } else {
            devlog::error(std::string("leaderBoardManager: no input field for ") + keys[i]);
        }
    }
    startSequence(InitUserData());
}

void leaderBoardManager::SetData() {
    if (shell::consent::given(engine())) startSequence(InitUserData());
}

void leaderBoardManager::GoHome() {
    engine().loadScene("intro2");
}

void leaderBoardManager::openCoinBox() {
    score = engine().prefs().getInt("coins");
    scoreTimer = coinCounterStep(score);
    displayScore = 0;
    if (scoreUI) scoreUI->setText(persianDigits("0"));
    // One counter at a time: opening the box again restarts it rather than adding a second.
    ++counterGeneration_;
    counterRunning_ = false;
    if (score > 0) {
        counterRunning_ = true;
        startSequence(ScoreUpdater(counterGeneration_));
    }
}

void leaderBoardManager::toast() {
    engine().system().toast(kOfflineToast);
}

void leaderBoardManager::OnLoadImage() {
    startSequence(loadImage(imageURL));
}

void leaderBoardManager::OnSaveImageButtonClick() {
    picture_.save(engine().dataFolder(), fileName);
}

void leaderBoardManager::OnLoadImageFromDiskButtonClick() {
    picture_.load(giftImage, engine().dataFolder(), fileName);
}

void leaderBoardManager::OnBlankImageButtonClick() {
    picture_.clear(giftImage);
}

Task leaderBoardManager::InitUserData() {
    Preferences& prefs = engine().prefs();
    auto personal = [this, &prefs](const char* key) {
        return shell::consent::personal(engine(), prefs.getString(key));
    };
    std::string address = buildAddress(serviceSettings().AccountApiHost, "/api/scores",
                                       {{"mobile", personal("phoneNumber")},
                                        {"name", personal("childName")},
                                        {"age", personal("childAge")},
                                        {"city", personal("city")},
                                        {"score", std::to_string(prefs.getInt("coins"))},
                                        {"application_id", "1"}});
    WebRequest request = startBuffered(engine(), std::move(address));  // logs the address
    co_await request;                                                  // logs the answer
    // Whatever came is read: a failed request hands on no usable entries. The body is read
    // where it lies (it can be megabytes).
    static const std::string none;
    const HttpExchange& exchange = request.exchange();
    processResponse(noNetworkError(exchange) ? exchange.body : none);
}

void leaderBoardManager::processResponse(const std::string& body) {
    try {
        const std::optional<nlohmann::json> answer = parseJsonObject(body);
        if (!answer) return;
        apply(*answer);
    } catch (const std::exception& e) {
        devlog::error(std::string("leaderBoardManager: the board's answer was not handled: ") +
                      e.what());
    }
}

// Entries are applied in order; the first one that cannot be used ends the handling, and what
// was applied before it stays.
void leaderBoardManager::apply(const nlohmann::json& answer) {
    bool stopped = false;
    if (!justSetData) {
        forEachRecord(answer, "interData", [&](const nlohmann::json& entry) {
            if (stopped) return;
            std::string status, mySelf, message, date, url;
            bool box = false, imageBox = false;
            int messageFont = 0;
            readMember(entry, "status", status);
            if (status != "200") return;
            readMember(entry, "mySelf", mySelf);
            readMember(entry, "date", date);
            readMember(entry, "message", message);
            readMember(entry, "messageFont", messageFont);
            readMember(entry, "showBox", box);
            readMember(entry, "showImageBox", imageBox);
            readMember(entry, "ImageUrl", url);

            setSlot(kOwnPlace, mySelf);
            if (topPlace(mySelf)) {
                showThisUser = false;
                mySelfLevel = mySelf;
            }
            const std::optional<std::string> dateYear = solarHijriYear(date);
            if (!dateYear) {
                devlog::warning("leaderBoardManager: the board's date \"" + date +
                                "\" has no year; the rest of the answer is left");
                stopped = true;
                return;
            }
            year = *dateYear;
            devlog::info("leaderBoardManager: board date " + date);
            if (const auto month = solarHijriMonthName(date)) mounth = std::string(*month);
            setSlot(kDate, mounth + " " + year);
            setSlot(kMessage, message);
            // A size of 0 or less would hide the message: the slot keeps its size then.
            if (RtlText* text = slot(kMessage); text && messageFont > 0) {
                text->setFontSize(messageFont);
            }
            showBox = box;
            showimageBox = imageBox;
            if (showimageBox) {
                imageURL = url;
                OnLoadImage();
            }
        });
    }
    forEachRecord(answer, "user", [&](const nlohmann::json& entry) {
        if (stopped) return;
        std::string name, age, city, points;
        readMember(entry, "name", name);
        readMember(entry, "age", age);
        readMember(entry, "city", city);
        readMember(entry, "score", points);
        devlog::info("leaderBoardManager: server score " + points);
        if (!shell::consent::given(engine())) return;  // no child asked for: no own row
        if (!justSetData) {
            setSlot(kOwnDescription, shell::consent::showName(engine())
                                         ? childDescription(name, age, city)
                                         : std::string(kNickname));
            setSlot(kOwnScore, points);
        }
        int coins = 0;
        if (!parseScore(points, coins)) {
            devlog::warning("leaderBoardManager: the server's score \"" + points +
                            "\" is not a whole number; the coins stay as they were");
            stopped = true;
            return;
        }
        takeServerScore(coins);
    });
    if (justSetData) return;
    forEachRecord(answer, "data", [&](const nlohmann::json& entry) {
        if (stopped) return;
        int num = 0;
        std::string name, age, city, points;
        readMember(entry, "num", num);
        if (num < 1 || num > 3) return;
        readMember(entry, "name", name);
        readMember(entry, "age", age);
        readMember(entry, "city", city);
        readMember(entry, "score", points);
        const auto [descriptionSlot, scoreSlot] = kPlaceSlots[num - 1];
        setSlot(scoreSlot, points);
        setSlot(descriptionSlot, childDescription(name, age, city));
        if (RtlText* text = slot(descriptionSlot)) {
            text->setFontSize(placeDescriptionFontSize(text->length()));
        }
    });
}

// The server's score is the child's coins; the counter on screen follows it.
void leaderBoardManager::takeServerScore(int coins) {
    engine().prefs().setInt("coins", coins);
    score = coins;
    if (displayScore > score) {
        displayScore = score;
        if (scoreUI) scoreUI->setText(persianDigits(std::to_string(displayScore)));
    }
    if (!counterRunning_ && score > 0) {
        scoreTimer = coinCounterStep(score);
        counterRunning_ = true;
        startSequence(ScoreUpdater(counterGeneration_));
    }
}

Task leaderBoardManager::menuManager() {
    co_await seconds(1.2);
    if (noor) noor->setActive(true);
    co_await seconds(1.5);
    if (showThisUser && thisUser) thisUser->setActive(true);
    if (!showThisUser) {
        // the child's own row is not on the board: nothing to complete
    } else if (!profileComplete(engine().prefs())) {
        setSlot(kOwnPlace, "0");
        setSlot(kOwnScore, "0");
        setSlot(kOwnDescription, kCompleteProfile);
        if (Button* button = thisUser ? thisUser->get<Button>() : nullptr) {
            button->setInteractable(true);
        }
        engine().prefs().setInt("comeFromLeaderBoard", 1);
    } else if (RtlText* own = slot(kOwnDescription)) {
        own->setFontSize(ownDescriptionFontSize(own->length()));
    }
    co_await seconds(1.5);
    auto playLevel = [&](std::size_t index, const char* state) {
        if (index < userLevels.size() && userLevels[index]) {
            userLevels[index]->play(state);
        } else {
            devlog::error("leaderBoardManager: no row animator " + std::to_string(index));
        }
    };
    if (showThisUser) playLevel(3, "GoToGreen4");
    if (mySelfLevel == "1") playLevel(0, "GoToGreen1");
    if (mySelfLevel == "2") playLevel(1, "GoToGreen2");
    if (mySelfLevel == "3") playLevel(2, "GoToGreen3");
    if (showBox && littleBox) littleBox->setActive(true);
    if (showimageBox && giftImage) giftImage->object().setActive(true);
}

Task leaderBoardManager::ScoreUpdater(unsigned generation) {
    // A wait shorter than a frame lasts one frame: at most one step per frame. At the score the
    // counter stops (and asks for no more frames); a higher score starts it again.
    while (generation == counterGeneration_ && displayScore < score) {
        ++displayScore;
        if (scoreUI) scoreUI->setText(persianDigits(std::to_string(displayScore)));
        co_await seconds(scoreTimer);
    }
    if (generation == counterGeneration_) counterRunning_ = false;
}

Task leaderBoardManager::loadImage(std::string url) {
    WebRequest request = startBuffered(engine(), std::move(url));
    co_await request;
    if (!noNetworkOrHttpError(request.exchange())) {
        devlog::error("Error: " + request.exchange().error);
        co_return;
    }
    picture_.showBytes(giftImage, request.body());
}

RtlText* leaderBoardManager::slot(std::size_t index) {
    if (index < users.size() && users[index]) return users[index];
    devlog::error("leaderBoardManager: the board has no text slot " + std::to_string(index));
    return nullptr;
}

void leaderBoardManager::setSlot(std::size_t index, const std::string& text) {
    if (RtlText* t = slot(index)) t->setText(text);
}

}  // namespace zorano::online
