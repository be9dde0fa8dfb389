#include "lessons/child_screens.h"

#include <algorithm>
#include <sstream>

#include "lessons/countdown.h"  // persianNumber
#include "platform/data_folder.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "shell/parents_gate.h"
#include "shell/profiles.h"
#include "shell/progress.h"

namespace zorano::lessons {

namespace {
// The animals' names in Persian, logical order: a new child's nickname until a parent gives
// another. In the order of profilePictures().
const char* const kAnimalNames[] = {"جوجه", "روباه", "زنبور", "گاو", "بز", "سوسک"};

std::string nicknameOf(const shell::Profile& p) {
    if (!p.nickname.empty()) return p.nickname;
    const auto& pictures = shell::profilePictures();
    for (size_t i = 0; i < pictures.size() && i < std::size(kAnimalNames); ++i)
        if (pictures[i] == p.picture) return kAnimalNames[i];
    return "";
}

void setShown(GameObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

// ---- the home menu's picture ---------------------------------------------------------------

void ChildPicture::describe(Describe<ChildPicture>& d) {
    d.setting("picture", &ChildPicture::picture);
    d.setting("nickname", &ChildPicture::nickname);
}

void ChildPicture::start() {
    shell::Profiles profiles(engine().prefs());
    const auto child = profiles.find(profiles.current());
    if (!child) return;
    if (picture) picture->setSprite(child->picture);
    if (nickname) nickname->setText(displayOrder(nicknameOf(*child)));
}

// ---- the scene "profiles" ------------------------------------------------------------------

void ProfilePicker::describe(Describe<ProfilePicker>& d) {
    d.setting("places", &ProfilePicker::places);
    d.setting("pictures", &ProfilePicker::pictures);
    d.setting("choices", &ProfilePicker::choices);
    d.setting("removers", &ProfilePicker::removers);
    d.setting("home", &ProfilePicker::home);
    d.op("choose", &ProfilePicker::choose);
    d.op("pick", &ProfilePicker::pick);
    d.op("removeAt", &ProfilePicker::removeAt);
}

void ProfilePicker::start() {
    setShown(pictures, false);
    show();
}

// Each child in its place, the current one lit; the first free place is "+".
void ProfilePicker::show() {
    shell::Profiles profiles(engine().prefs());
    const auto children = profiles.list();
    for (size_t i = 0; i < places.size(); ++i) {
        GameObject* place = places[i];
        if (!place) continue;
        const bool child = i < children.size();
        const bool plus = i == children.size();
        place->setActive(child || plus);
        auto* image = place->get<Image>();
        if (image) {
            image->setSprite(child ? children[i].picture : "");
            const bool current = child && children[i].id == profiles.current();
            image->setColor(child ? Color::white() : Color{1, 1, 1, 0.55f});
            for (GameObject* c : place->children()) {
                if (c->name() == "name" && c->get<Text>())
                    c->get<Text>()->setText(child ? displayOrder(nicknameOf(children[i])) : "");
                if (c->name() == "plus") c->setActive(plus);
                if (c->name() == "playing") c->setActive(current);
            }
        }
        if (i < removers.size()) setShown(removers[i], child && children.size() > 1);
    }
}

void ProfilePicker::choose(int place) {
    shell::Profiles profiles(engine().prefs());
    const auto children = profiles.list();
    if (place < 0) return;
    if (static_cast<size_t>(place) < children.size()) {
        profiles.switchTo(children[static_cast<size_t>(place)].id);
        devlog::info("playing as child " + std::to_string(profiles.current()));
        engine().loadScene(home);
        return;
    }
    if (static_cast<int>(children.size()) < shell::kMaxProfiles) setShown(pictures, true);
}

void ProfilePicker::pick(int picture) {
    const auto& all = shell::profilePictures();
    if (picture < 0 || static_cast<size_t>(picture) >= all.size()) return;
    shell::Profiles profiles(engine().prefs());
    if (!profiles.add(all[static_cast<size_t>(picture)], "")) {
        setShown(pictures, false);  // four already, or the stored children not known yet
        show();
        return;
    }
    devlog::info("a new child: " + std::to_string(profiles.current()));
    engine().loadScene(home);
}

void ProfilePicker::removeAt(int place) {
    shell::Profiles profiles(engine().prefs());
    const auto children = profiles.list();
    if (place < 0 || static_cast<size_t>(place) >= children.size()) return;
    profiles.remove(children[static_cast<size_t>(place)].id);
    devlog::info("removed the child of place " + std::to_string(place + 1));
    show();
}

void HoldToRemove::describe(Describe<HoldToRemove>& d) {
    d.setting("picker", &HoldToRemove::picker);
    d.setting("place", &HoldToRemove::place);
    d.setting("seconds", &HoldToRemove::seconds);
}

void HoldToRemove::onPointerDown() {
    held_ = true;
    heldFor_ = 0;
}

void HoldToRemove::onPointerUp() {
    held_ = false;
}

void HoldToRemove::update() {
    if (!held_) return;
    heldFor_ += engine().deltaTime();
    if (heldFor_ < seconds) return;
    held_ = false;
    // Held long enough not to be a child's stray tap; a parent then answers the gate.
    shell::ParentsGate::ask(*this, "remove a child", [this] {
        if (picker) picker->removeAt(place);
    });
}

// ---- the scene "progress" ------------------------------------------------------------------

void ProgressBoard::describe(Describe<ProgressBoard>& d) {
    d.setting("letters", &ProgressBoard::letters);
    d.setting("pairs", &ProgressBoard::pairs);
    d.setting("bars", &ProgressBoard::bars);
    d.setting("barHeight", &ProgressBoard::barHeight);
    d.setting("title", &ProgressBoard::title);
    d.setting("total", &ProgressBoard::total);
    d.setting("noPairs", &ProgressBoard::noPairs);
    d.setting("children", &ProgressBoard::children);
    d.setting("board", &ProgressBoard::board);
    d.setting("unreadable", &ProgressBoard::unreadable);
    d.op("showChild", &ProgressBoard::showChild);
}

Color ProgressBoard::colourOf(int level) {
    switch (static_cast<shell::Mastery>(level)) {
        case shell::Mastery::known:
            return {0.30f, 0.74f, 0.36f, 1};  // green
        case shell::Mastery::learning:
            return {1.00f, 0.70f, 0.20f, 1};  // orange
        case shell::Mastery::notYetMet:
            break;
    }
    return {0.80f, 0.80f, 0.80f, 1};  // grey
}

void ProgressBoard::start() {
    // A store that could not be read was moved aside and a fresh one took its place: what it
    // holds now is not the child's, and the board says so rather than show an empty child.
    const bool lost =
        !engine().dataFolder().empty() && movedAsideThisRun(preferencesFile(engine().dataFolder()));
    setShown(unreadable, lost);
    setShown(board, !lost);
    if (lost) return;
    shell::Profiles profiles(engine().prefs());
    const auto all = profiles.list();
    int place = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].id == profiles.current()) place = static_cast<int>(i);
    showChild(place);
}

void ProgressBoard::showChild(int place) {
    shell::Profiles profiles(engine().prefs());
    const auto all = profiles.list();
    if (place < 0 || static_cast<size_t>(place) >= all.size()) return;
    const shell::Profile& child = all[static_cast<size_t>(place)];
    shownChild_ = child.id;
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject* c = children[i];
        if (!c) continue;
        c->setActive(i < all.size());
        if (i >= all.size()) continue;
        if (auto* image = c->get<Image>()) {
            image->setSprite(all[i].picture);
            // The child shown stands out; the others are paler.
            image->setColor(static_cast<int>(i) == place ? Color::white() : Color{1, 1, 1, 0.45f});
        }
    }
    if (title) title->setText(displayOrder("پیشرفت " + nicknameOf(child)));

    const shell::LetterBook book(engine().prefs(), child.id);
    const int today = shell::dayNumber(engine().device().localTime);
    const auto& alphabet = shell::alphabet();
    for (size_t i = 0; i < letters.size() && i < alphabet.size(); ++i)
        if (letters[i])
            letters[i]->setColor(colourOf(static_cast<int>(book.level(alphabet[i].name, today))));

    // The letters taken for another most often, each pair once.
    struct Pair {
        std::string a, b;
        int count;
    };
    std::vector<Pair> found;
    for (const auto& l : alphabet)
        for (const auto& [taken, count] : book.confusions(l.name)) {
            const std::string& other = taken;  // a structured binding is no lambda capture
            auto same = std::find_if(found.begin(), found.end(), [&](const Pair& p) {
                return (p.a == other && p.b == l.name) || (p.a == l.name && p.b == other);
            });
            if (same != found.end())
                same->count += count;
            else
                found.push_back({l.name, other, count});
        }
    std::stable_sort(found.begin(), found.end(),
                     [](const Pair& x, const Pair& y) { return x.count > y.count; });
    for (size_t i = 0; i < pairs.size(); ++i) {
        GameObject* slot = pairs[i];
        if (!slot) continue;
        slot->setActive(i < found.size());
        if (i >= found.size()) continue;
        for (GameObject* c : slot->children()) {
            auto* image = c->get<Image>();
            if (!image) continue;
            if (c->name() == "a") image->setSprite("letter-" + found[i].a);
            if (c->name() == "b") image->setSprite("letter-" + found[i].b);
        }
    }
    if (noPairs) noPairs->object().setActive(found.empty());

    // Minutes a day, the last two weeks, today on the right.
    const auto played = book.played();
    int longest = 0, seconds = 0;
    for (const auto& [day, s] : played)
        if (day > today - shell::kPlayedDays && day <= today) {
            longest = std::max(longest, s);
            seconds += s;
        }
    for (size_t i = 0; i < bars.size(); ++i) {
        Image* bar = bars[i];
        if (!bar) continue;
        const int day = today - static_cast<int>(bars.size() - 1 - i);
        auto it = played.find(day);
        const int s = it == played.end() ? 0 : it->second;
        const float h =
            longest > 0
                ? std::max(4.0f, barHeight * static_cast<float>(s) / static_cast<float>(longest))
                : 4.0f;
        Vec3 at = bar->object().transform().localPosition();
        const float bottom = at.y - bar->size().y / 2;
        bar->setSize({bar->size().x, h});
        bar->object().transform().setLocalPosition({at.x, bottom + h / 2, at.z});
    }
    if (total)
        total->setText(
            displayOrder(persianNumber((seconds + 59) / 60) + " دقیقه در دو هفتهٔ گذشته"));
}

// ---- the letter menu's suggestion ----------------------------------------------------------

void LetterSuggestion::describe(Describe<LetterSuggestion>& d) {
    d.setting("levels", &LetterSuggestion::levels);
    d.setting("levelLetters", &LetterSuggestion::levelLetters);
    d.setting("marker", &LetterSuggestion::marker);
    d.setting("offset", &LetterSuggestion::offset);
}

void LetterSuggestion::start() {
    setShown(marker, false);
    const shell::LetterBook book(engine().prefs(), shell::Profiles(engine().prefs()).current());
    const int today = shell::dayNumber(engine().device().localTime);
    // The level whose hardest letter met so far is the hardest of all; the first on a tie.
    double heaviest = 0;
    for (size_t i = 0; i < levels.size() && i < levelLetters.size(); ++i) {
        std::istringstream in(levelLetters[i]);
        for (std::string l; in >> l;) {
            if (!levels[i] || book.letter(l).tries == 0) continue;
            const double w = book.weight(l, today);
            if (w > heaviest) {
                heaviest = w;
                suggested = static_cast<int>(i);
            }
        }
    }
    if (suggested < 0 || !marker) return;
    const Vec3 at = levels[static_cast<size_t>(suggested)]->transform().position();
    marker->transform().setPosition({at.x + offset.x, at.y + offset.y, at.z});
    marker->setActive(true);
}

}  // namespace zorano::lessons
