#pragma once
// Download buttons and the reward video, whose addresses the maker keeps on the legacy service
// so that they can be re-pointed without a release.
//
// GetLinks      eight download buttons: each asks "service/downloadApps/N/mylinks.php" as the
//               scene starts, stores the answer under "linkN" and opens it on openurl(N); a
//               button whose request failed opens its scene value.
// downloadLink  one download button: getlink() asks `link`; OpenURL() opens the answer, or
//               `BackUpLink` while none has come.
// downVideoLink the reward video: one of three addresses answers with the video's address;
//               watching it to the end adds 20 coins, once per visit. play() (the watch
//               button) shows it, or says why there is none to show.
//
// Every press answers: offline the buttons say that the internet is needed; getlink() says
// when it has found the newest version's address, or none.
//
// A fetched body is used as an address only when it is an http or https address.
#include <array>
#include <string>

#include "platform/component.h"

namespace zorano {
class VideoPlayer;
}

namespace zorano::online {

// What getlink() says online (logical order: toasts are shaped for display).
inline constexpr const char* kNewVersionReady =
    "نسخه‌ی تازه آماده است";  // the new version is ready
inline constexpr const char* kNoNewVersion =
    "نسخه‌ی تازه‌ای پیدا نشد";  // no new version found

class GetLinks : public Component {
public:
    static constexpr int kLinks = 8;

    static void describe(Describe<GetLinks>& d);
    void start() override;  // the eight requests, side by side
    void openurl(int n);    // 1 to 8; anything else does nothing

    std::string& field(int n);  // LinkDown1 .. LinkDown8

    std::string LinkDown1, LinkDown2, LinkDown3, LinkDown4, LinkDown5, LinkDown6, LinkDown7,
        LinkDown8;

private:
    Task fetch(int n);
};

class downloadLink : public Component {
public:
    static void describe(Describe<downloadLink>& d);
    void getlink();
    void OpenURL();

    std::string link;         // answers with the download address
    std::string BackUpLink;   // opened while no address has been fetched
    std::string textFromWWW;  // internal: the fetched address

private:
    Task fetch(std::string url);
};

class downVideoLink : public Component {
public:
    static constexpr int kReward = 20;

    static void describe(Describe<downVideoLink>& d);
    void start() override;   // picks one address and asks it
    void update() override;  // watches the playback and pays the reward
    void play();             // the watch button

    std::string linkdownload1, linkdownload2, linkdownload3;
    GameObject* video = nullptr;  // the video screen
    GameObject* text = nullptr;   // carries the message
    GameObject* myBut = nullptr;  // hidden when the video is over
    VideoPlayer* myvideo = nullptr;
    int getcoin = 0;          // internal: 1 once the reward was paid in this visit
    std::string textFromWWW;  // internal: the fetched video address

private:
    Task fetch(int which, std::string url);
};

}  // namespace zorano::online
