#include "shell/profiles.h"

#include <algorithm>
#include <sstream>

#include "platform/preferences.h"
#include "shell/progress.h"

namespace zorano::shell {

namespace {
constexpr const char* kListKey = "profiles";
constexpr const char* kCurrentKey = "profile";
}  // namespace

const std::vector<ChildKey>& childKeys() {
    static const std::vector<ChildKey> keys = {
        {"coins", false},      {"lastLesson", true}, {"helpquiz", false},
        {"savedName", true},   {"frun", false},      {"childName", true},
        {"childAge", true},    {"city", true},       {"comeFromLeaderBoard", false},
        {"phoneNumber", true}, {"myphone", true},    {"init phone", false},
        {"send", false},       {"phoneee", false},   {"m-phone", true},
        {"adscount", false},
    };
    return keys;
}

const std::vector<std::string>& profilePictures() {
    static const std::vector<std::string> pictures = {
        "joje-picture", "roobah-picture", "zanbor-picture",
        "gav-picture",  "boz-picture",    "sosk-picture",
    };
    return pictures;
}

std::string Profiles::asideKey(int id, std::string_view key) {
    return "child " + std::to_string(id) + " " + std::string(key);
}

Profiles::Profiles(Preferences& prefs) : prefs_(prefs) {
    if (!prefs_.hasKey(kListKey) || ids().empty()) upgrade();
}

// The store as it was before profiles: its values are the first child's where they stand.
// Only what is missing is set up: a key the store holds, or has not been able to read yet,
// keeps its own value.
void Profiles::upgrade() {
    writeList({1});
    if (!prefs_.hasKey(kCurrentKey)) prefs_.setInt(kCurrentKey, 1);
    if (!prefs_.hasKey(asideKey(1, "picture")))
        prefs_.setString(asideKey(1, "picture"), profilePictures().front());
    if (!prefs_.hasKey(asideKey(1, "nickname"))) prefs_.setString(asideKey(1, "nickname"), "");
    prefs_.saveSoon();  // the store writes it behind the game
}

std::vector<int> Profiles::ids() const {
    std::vector<int> out;
    std::istringstream in(prefs_.getString(kListKey));
    int id = 0;
    while (in >> id)
        if (id >= 1 && id <= kMaxProfiles && std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
    return out;
}

void Profiles::writeList(const std::vector<int>& list) {
    std::string text;
    for (int id : list) text += (text.empty() ? "" : " ") + std::to_string(id);
    prefs_.setString(kListKey, text);
}

std::vector<Profile> Profiles::list() const {
    std::vector<Profile> out;
    for (int id : ids())
        out.push_back({id, prefs_.getString(asideKey(id, "picture")),
                       prefs_.getString(asideKey(id, "nickname"))});
    return out;
}

int Profiles::current() const {
    const std::vector<int> known = ids();
    const int id = prefs_.getInt(kCurrentKey);
    if (std::find(known.begin(), known.end(), id) != known.end()) return id;
    return known.empty() ? 1 : known.front();
}

std::optional<Profile> Profiles::find(int id) const {
    for (const Profile& p : list())
        if (p.id == id) return p;
    return std::nullopt;
}

std::optional<int> Profiles::add(std::string_view picture, std::string_view nickname) {
    if (!prefs_.readEverything()) return std::nullopt;  // the file may hold another child there
    std::vector<int> known = ids();
    if (static_cast<int>(known.size()) >= kMaxProfiles) return std::nullopt;
    int id = 1;
    while (std::find(known.begin(), known.end(), id) != known.end()) ++id;
    known.push_back(id);
    writeList(known);
    prefs_.setString(asideKey(id, "picture"), picture);
    prefs_.setString(asideKey(id, "nickname"), nickname);
    for (const ChildKey& key : childKeys()) prefs_.deleteKey(asideKey(id, key.name));
    forgetLetterRecord(prefs_, id);
    if (!switchTo(id)) prefs_.save();
    return id;
}

void Profiles::putAside(int id) {
    for (const ChildKey& key : childKeys()) {
        const std::string aside = asideKey(id, key.name);
        if (!prefs_.hasKey(key.name))
            prefs_.deleteKey(aside);
        else if (key.text)
            prefs_.setString(aside, prefs_.getString(key.name));
        else
            prefs_.setInt(aside, prefs_.getInt(key.name));
    }
}

void Profiles::bringIn(int id) {
    for (const ChildKey& key : childKeys()) {
        const std::string aside = asideKey(id, key.name);
        if (!prefs_.hasKey(aside))
            prefs_.deleteKey(key.name);
        else if (key.text)
            prefs_.setString(key.name, prefs_.getString(aside));
        else
            prefs_.setInt(key.name, prefs_.getInt(aside));
        prefs_.deleteKey(aside);
    }
}

bool Profiles::switchTo(int id) {
    if (!prefs_.readEverything()) return false;  // the values moved aside are not known yet
    const std::vector<int> known = ids();
    if (std::find(known.begin(), known.end(), id) == known.end()) return false;
    const int leaving = current();
    if (leaving == id) return true;
    putAside(leaving);
    bringIn(id);
    prefs_.setInt(kCurrentKey, id);
    prefs_.save();  // one transaction: the one child or the other
    return true;
}

bool Profiles::remove(int id) {
    if (!prefs_.readEverything()) return false;
    std::vector<int> known = ids();
    auto it = std::find(known.begin(), known.end(), id);
    if (it == known.end() || known.size() == 1) return false;
    known.erase(it);
    if (current() == id) {
        // The removed child's values are the plain ones: the next child's replace them.
        putAside(id);
        bringIn(known.front());
        prefs_.setInt(kCurrentKey, known.front());
    }
    writeList(known);
    for (const ChildKey& key : childKeys()) prefs_.deleteKey(asideKey(id, key.name));
    prefs_.deleteKey(asideKey(id, "picture"));
    prefs_.deleteKey(asideKey(id, "nickname"));
    forgetLetterRecord(prefs_, id);
    prefs_.save();
    return true;
}

}  // namespace zorano::shell
