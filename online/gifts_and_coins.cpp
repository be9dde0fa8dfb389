#include "online/gifts_and_coins.h"

#include "net/requests.h"
#include "net/service_settings.h"
#include "net/web_request.h"
#include "online/links_and_texts.h"
#include "online/rtl_label.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/draw_limits.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "shell/client_id.h"
#include "shell/parents_gate.h"

namespace zorano::online {

// --- Gift box ----------------------------------------------------------------------------

void GiftController::describe(Describe<GiftController>& d) {
    d.setting("Gift", &GiftController::Gift);
    d.setting("GiftText", &GiftController::GiftText);
    d.setting("giftBtnText", &GiftController::giftBtnText);
    d.op("openLinkGift", &GiftController::openLinkGift);
}

void GiftController::start() {
    const std::string& host = serviceSettings().LegacyServiceHost;
    startSequence(fetchFlag(host + "service/Gift.php"));
    startSequence(fetchLink(host + "service/GiftLink.php"));
    startSequence(fetchText(host + "service/GiftText.php", false));
    startSequence(fetchText(host + "service/GiftBtnText.php", true));
}

void GiftController::openLinkGift() {
    openAddress(*this, LinkFromWWW, "the gift");
}

// A number equal to 1 shows the box, any other number hides it; a word changes nothing.
Task GiftController::fetchFlag(std::string url) {
    WebRequest request = startPlainFetch(engine(), std::move(url));
    co_await request;
    if (request.failed()) co_return;
    const std::optional<double> flag = bodyAsDecimal(request.text());
    if (!flag) {
        devlog::info("gift flag is not a number: " + drawlimits::serviceText(request.text()));
        co_return;
    }
    if (Gift) Gift->setActive(*flag == 1.0);
}

Task GiftController::fetchLink(std::string url) {
    WebRequest request = startPlainFetch(engine(), std::move(url));
    co_await request;
    if (request.failed()) co_return;
    // "…\n" is the same address; no address is longer than a text box shows.
    const bool bounded = request.text().size() <= drawlimits::kLongestServiceText;
    const std::string address(bounded ? trimWhitespace(request.text()) : std::string_view());
    if (!isWebAddress(address)) {
        devlog::warning("gift link refused, not a web address: " +
                        drawlimits::serviceText(request.text()));
        co_return;
    }
    LinkFromWWW = address;
    devlog::info("gift link: " + LinkFromWWW);
}

// Whatever the service answered goes on the box, an error page's text included, cut to what a
// box shows before anything else touches it; when no answer came at all the scene's text
// stays. The service's texts are logical-order Persian: a text that carries a right-to-left
// text is shaped through it.
Task GiftController::fetchText(std::string url, bool buttonCaption) {
    WebRequest request = startPlainFetch(engine(), std::move(url));
    co_await request;
    if (request.exchange().networkError) co_return;
    const std::string text = drawlimits::serviceText(request.text());
    Text* target = buttonCaption ? giftBtnText : GiftText;
    if (!target) co_return;
    if (auto* shaped = target->object().get<RtlText>()) {
        shaped->setText(text);
    } else {
        target->setText(text);
    }
}

// --- Coin counter ------------------------------------------------------------------------

void coinController::describe(Describe<coinController>& d) {
    d.setting("dakheli", &coinController::dakheli);
    d.setting("download", &coinController::download);
    d.setting("addresult", &coinController::addresult);
    d.op("play", &coinController::play);
    d.op("getcoin", &coinController::getcoin);
}

void coinController::start() {
    Preferences& prefs = engine().prefs();
    if (dakheli) {
        const int coins = prefs.getInt("coins");
        if (coins < kRewardCap) prefs.setInt("coins", coins + kReward);
        return;
    }
    showCoins();
    invoke("play", 1.0);
    if (engine().device().online() && download) {
        if (addresult) addresult->setActive(true);  // the reporter reports as it starts
        invoke("getcoin", 2.0);
    }
}

void coinController::play() {
    if (auto* sound = get<AudioSource>()) sound->play();
    showCoins();
    if (dakheli) {
        if (auto* animator = get<Animator>()) animator->setEnabled(true);
    }
}

void coinController::getcoin() {
    Preferences& prefs = engine().prefs();
    std::string url =
        buildAddress(serviceSettings().LegacyServiceHost, "service/checkCoin.php",
                     {{"mobile", shell::consent::personal(engine(), prefs.getString("myphone"))},
                      {"clientid", clientIdentifier(engine().device().uniqueId, prefs)}});
    startSequence(coinCheck(std::move(url)));
}

void coinController::showCoins() {
    if (auto* text = get<Text>())
        text->setText(persianDigits(std::to_string(engine().prefs().getInt("coins"))));
}

Task coinController::coinCheck(std::string url) {
    WebRequest request = startPlainFetch(engine(), std::move(url));
    co_await request;
    if (request.failed()) co_return;
    const std::string answer = drawlimits::serviceText(request.text());
    if (auto* text = get<Text>()) text->setText(persianDigits(answer));
    devlog::info("coin check: " + answer);
    if (const std::optional<int> coins = decimalInt(request.text())) {
        engine().prefs().setInt("coins", *coins);
    }
    invoke("play", 1.0);
}

// --- User data ---------------------------------------------------------------------------

void getdata::describe(Describe<getdata>& d) {
    d.setting("sending", &getdata::sending);
}

void getdata::start() {
    devlog::info("get data");
    const std::string& deviceId = engine().device().uniqueId;
    if (deviceId.empty()) {
        // "SN" alone would name no device, or every device without an identifier: nothing
        // of this child is on the service to restore.
        devlog::info("get data: the device reports no identifier, nothing to restore");
        if (sending) sending->setActive(true);
        return;
    }
    startSequence(restore(
        buildAddress(legacySecureHost(), "service/getdata.php", {{"clientid", "SN" + deviceId}})));
}

// Fields: 0 the phone number, 1 reserved, 2 the ads count, 3 the coin count. A missing field
// ends the restore there, without the report; an empty or non-numeric count is skipped.
Task getdata::restore(std::string url) {
    WebRequest request = startBuffered(engine(), std::move(url));
    co_await request;
    if (!noNetworkOrHttpError(request.exchange())) {
        devlog::info("erooooooorrrrr");
    } else {
        const std::string answer = drawlimits::serviceText(request.body());
        devlog::info("get data: " + answer);
        const std::vector<std::string> fields = splitFields(answer);
        Preferences& prefs = engine().prefs();
        prefs.setString("m-phone", std::string(trimWhitespace(fields[0])));
        const char* countKeys[] = {"adscount", "coins"};
        for (std::size_t i = 0; i < 2; ++i) {
            const std::size_t field = 2 + i;
            if (fields.size() <= field) {
                devlog::info("get data: the answer has no field " + std::to_string(field));
                co_return;
            }
            if (const std::optional<int> count = decimalInt(fields[field])) {
                prefs.setInt(countKeys[i], *count);
            }
        }
    }
    if (sending) sending->setActive(true);
}

// --- Remote settings record --------------------------------------------------------------

void ReadJsonFile::describe(Describe<ReadJsonFile>& d) {
    d.setting("MyJsonUrl", &ReadJsonFile::MyJsonUrl);
}

void ReadJsonFile::start() {
    startSequence(fetch(MyJsonUrl));
}

namespace {

// One entry of "interData", each value under the key it is stored by.
struct InAppMessageData {
    std::string status, matn, matn2, matn3, inappmessage, TitleInappMessage, PhoneNumberWhatsapp;
    int until = 0, fontSize = 0, ShowAd = 0, fromAlphabet = 0, inappmessageTime = 0;

    void read(const nlohmann::json& record) {
        readMember(record, "status", status);
        readMember(record, "matn", matn);
        readMember(record, "matn2", matn2);
        readMember(record, "matn3", matn3);
        readMember(record, "until", until);
        readMember(record, "fontSize", fontSize);
        readMember(record, "ShowAd", ShowAd);
        readMember(record, "fromAlphabet", fromAlphabet);
        readMember(record, "inappmessageTime", inappmessageTime);
        readMember(record, "inappmessage", inappmessage);
        readMember(record, "TitleInappMessage", TitleInappMessage);
        readMember(record, "PhoneNumberWhatsapp", PhoneNumberWhatsapp);
    }
    void store(Preferences& prefs) const {
        prefs.setString("matn", matn);
        prefs.setString("matn2", matn2);
        prefs.setString("matn3", matn3);
        prefs.setInt("until", until);
        prefs.setInt("fontSize", fontSize);
        prefs.setInt("ShowAd", ShowAd);
        prefs.setInt("fromAlphabet", fromAlphabet);
        prefs.setInt("inappmessageTime", inappmessageTime);
        prefs.setString("inappmessage", inappmessage);
        prefs.setString("titleinappmessage", TitleInappMessage);
        prefs.setString("PhoneNumberWhatsapp", PhoneNumberWhatsapp);
    }
};

}  // namespace

Task ReadJsonFile::fetch(std::string url) {
    WebRequest request = startPlainFetch(engine(), std::move(url));
    co_await request;
    if (request.failed()) co_return;
    const std::optional<nlohmann::json> record = parseJsonObject(request.text());
    if (!record) co_return;
    forEachRecord(*record, "interData", [&](const nlohmann::json& entry) {
        InAppMessageData data;  // members the entry lacks store their initial value
        data.read(entry);
        if (data.status == "200") data.store(engine().prefs());
    });
    devlog::info("my readed json : " + drawlimits::serviceText(request.text()));
}

}  // namespace zorano::online
