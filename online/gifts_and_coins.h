#pragma once
// Gifts, coins and the remote settings record: four components that ask the legacy service
// for a plain-text or JSON answer and turn it into something on screen or into stored keys.
//
// GiftController  the gift box: whether it shows, its text, its button's caption and its link
//                 come from "service/Gift.php", "GiftText.php", "GiftBtnText.php" and
//                 "GiftLink.php", four requests side by side.
// coinController  a coin counter: gives the 10-coin reward where `dakheli` is set; where
//                 `download` is set and the device is online it shows the result reporter
//                 `addresult` and then takes the server's count from "service/checkCoin.php".
// getdata         restores "coins" and "adscount" from "service/getdata.php" over https by the
//                 device's "SN" identifier, then shows the result reporter `sending`.
// ReadJsonFile    stores the values of the remote settings record at `MyJsonUrl`.
//
// Every failure leaves the stored keys and the scene as they were and is only logged.
#include <string>

#include "platform/component.h"

namespace zorano {
class Text;
}

namespace zorano::online {

class GiftController : public Component {
public:
    static void describe(Describe<GiftController>& d);
    void start() override;  // the four gift requests
    void openLinkGift();    // the gift's button: LinkFromWWW, when one has arrived

    GameObject* Gift = nullptr;
    Text* GiftText = nullptr;
    Text* giftBtnText = nullptr;
    std::string LinkFromWWW;  // internal: the link the service sent

private:
    Task fetchFlag(std::string url);
    Task fetchLink(std::string url);
    Task fetchText(std::string url, bool buttonCaption);
};

class coinController : public Component {
public:
    static constexpr int kRewardCap = 99999;  // the reward is given only below this
    static constexpr int kReward = 10;

    static void describe(Describe<coinController>& d);
    void start() override;
    void play();     // the coin sound, and the count shown again
    void getcoin();  // the coin check

    bool dakheli = false;   // this counter gives the coin reward
    bool download = false;  // this counter has the result reported and checks the server
    GameObject* addresult = nullptr;

private:
    void showCoins();
    Task coinCheck(std::string url);
};

class getdata : public Component {
public:
    static void describe(Describe<getdata>& d);
    void start() override;

    GameObject* sending = nullptr;  // carries the result reporter

private:
    Task restore(std::string url);
};

class ReadJsonFile : public Component {
public:
    static void describe(Describe<ReadJsonFile>& d);
    void start() override;

    std::string MyJsonUrl;

private:
    Task fetch(std::string url);
};

}  // namespace zorano::online
