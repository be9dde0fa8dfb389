#include "online/download_links.h"

#include <limits>
#include <optional>

#include "net/requests.h"
#include "net/service_settings.h"
#include "net/web_request.h"
#include "online/links_and_texts.h"
#include "online/offline_notice.h"
#include "platform/draw_limits.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"

namespace zorano::online {

namespace {

constexpr const char* kOffline = "اینترنت شما متصل نیست";  // your internet is not connected
constexpr const char* kRewarded =
    "تبریک! ۲۰ سکه به حساب شما افزوده شد";  // logical order, shaped when shown
// Online, when the video's address has not come (yet).
constexpr const char* kNoVideoYet = "ویدیو هنوز نرسیده است";

// The fetched body without the blanks and line ends around it, when it may be opened or
// played; nothing (and a log line) otherwise.
std::optional<std::string> usableAddress(const WebRequest& request, std::string_view what) {
    if (request.failed()) return std::nullopt;
    // No address is longer than a text box shows: a longer body is refused, not cut.
    const std::string_view body = request.text();
    if (body.size() <= drawlimits::kLongestServiceText) {
        std::string address(trimWhitespace(body));
        if (isWebAddress(address)) return address;
    }
    devlog::warning(std::string(what) +
                    " refused, not a web address: " + drawlimits::serviceText(body));
    return std::nullopt;
}

}  // namespace

// --- Eight download buttons --------------------------------------------------------------

void GetLinks::describe(Describe<GetLinks>& d) {
    d.setting("LinkDown1", &GetLinks::LinkDown1);
    d.setting("LinkDown2", &GetLinks::LinkDown2);
    d.setting("LinkDown3", &GetLinks::LinkDown3);
    d.setting("LinkDown4", &GetLinks::LinkDown4);
    d.setting("LinkDown5", &GetLinks::LinkDown5);
    d.setting("LinkDown6", &GetLinks::LinkDown6);
    d.setting("LinkDown7", &GetLinks::LinkDown7);
    d.setting("LinkDown8", &GetLinks::LinkDown8);
    d.op("openurl", &GetLinks::openurl);
}

std::string& GetLinks::field(int n) {
    std::array<std::string*, kLinks> fields = {&LinkDown1, &LinkDown2, &LinkDown3, &LinkDown4,
                                               &LinkDown5, &LinkDown6, &LinkDown7, &LinkDown8};
    return *fields.at(static_cast<std::size_t>(n - 1));
}

void GetLinks::start() {
    for (int n = 1; n <= kLinks; ++n) startSequence(fetch(n));
}

void GetLinks::openurl(int n) {
    if (n < 1 || n > kLinks) return;
    sayWhenOffline(engine());
    openAddress(*this, field(n), "download button " + std::to_string(n));
}

// A failed request keeps the scene's value: a link stored by an earlier run is not used.
Task GetLinks::fetch(int n) {
    const std::string number = std::to_string(n);
    WebRequest request =
        startPlainFetch(engine(), serviceSettings().LegacyServiceHost + "service/downloadApps/" +
                                      number + "/mylinks.php");
    co_await request;
    const std::optional<std::string> address = usableAddress(request, "download link " + number);
    if (!address) co_return;
    const std::string key = "link" + number;
    engine().prefs().setString(key, *address);
    field(n) = engine().prefs().getString(key);
}

// --- One download button -----------------------------------------------------------------

void downloadLink::describe(Describe<downloadLink>& d) {
    d.setting("link", &downloadLink::link);
    d.setting("BackUpLink", &downloadLink::BackUpLink);
    d.op("getlink", &downloadLink::getlink);
    d.op("OpenURL", &downloadLink::OpenURL);
}

void downloadLink::getlink() {
    sayWhenOffline(engine());
    startSequence(fetch(link));
}

void downloadLink::OpenURL() {
    sayWhenOffline(engine());
    openAddress(*this, textFromWWW.empty() ? BackUpLink : textFromWWW, "the download button");
}

Task downloadLink::fetch(std::string url) {
    WebRequest request = startPlainFetch(engine(), std::move(url));
    co_await request;
    const std::optional<std::string> address = usableAddress(request, "download link");
    if (address) textFromWWW = *address;
    // The press is answered: the newest version is ready to get, or none was found (offline
    // the press has said so already).
    if (engine().device().online())
        engine().system().toast(address ? kNewVersionReady : kNoNewVersion);
}

// --- Reward video ------------------------------------------------------------------------

void downVideoLink::describe(Describe<downVideoLink>& d) {
    d.setting("linkdownload1", &downVideoLink::linkdownload1);
    d.setting("linkdownload2", &downVideoLink::linkdownload2);
    d.setting("linkdownload3", &downVideoLink::linkdownload3);
    d.setting("video", &downVideoLink::video);
    d.setting("text", &downVideoLink::text);
    d.setting("myBut", &downVideoLink::myBut);
    d.setting("myvideo", &downVideoLink::myvideo);
    d.op("play", &downVideoLink::play);
}

void downVideoLink::start() {
    getcoin = 0;
    const int which = engine().randomRange(1, 4);
    const std::string& url = which == 1   ? linkdownload1
                             : which == 2 ? linkdownload2
                                          : linkdownload3;
    startSequence(fetch(which, url));
}

void downVideoLink::play() {
    if (!textFromWWW.empty()) {
        if (video) video->setActive(true);  // it plays as it shows
        return;
    }
    sayWhenOffline(engine());
    if (!text) return;
    showText(text->get<Text>(), displayOrder(engine().device().online() ? kNoVideoYet : kOffline));
    text->setActive(true);
}

// The first address tells the child when it cannot be reached; the two others fail quietly
// and show the video screen when they answer.
Task downVideoLink::fetch(int which, std::string url) {
    WebRequest request = startPlainFetch(engine(), std::move(url));
    co_await request;
    const std::optional<std::string> address = usableAddress(request, "video address");
    if (!address) {
        if (which == 1 && text) {
            showText(text->get<Text>(), displayOrder(kOffline));
            text->setActive(true);
        }
        co_return;
    }
    textFromWWW = *address;
    if (myvideo) myvideo->setUrl(textFromWWW);
    if (which != 1 && video) video->setActive(true);
}

void downVideoLink::update() {
    // A player that was given no address plays nothing, whatever its frame count says.
    if (!myvideo || textFromWWW.empty()) return;
    const int frame = myvideo->frame();
    const int count = myvideo->frameCount();
    if (frame == 0) return;  // not started
    if (frame < count) {
        if (text) text->setActive(false);
        return;
    }
    if (count <= 0) return;  // a video of unknown length is never taken as watched
    if (video) video->setActive(false);
    if (text) {
        showText(text->get<Text>(), displayOrder(kRewarded));
        text->setActive(true);
    }
    if (myBut) myBut->setActive(false);
    if (getcoin == 0) {
        Preferences& prefs = engine().prefs();
        // A count near the largest the store holds stops there rather than turning negative.
        const int coins = prefs.getInt("coins");
        prefs.setInt("coins", coins > std::numeric_limits<int>::max() - kReward
                                  ? std::numeric_limits<int>::max()
                                  : coins + kReward);
        getcoin = 1;
    }
}

}  // namespace zorano::online
