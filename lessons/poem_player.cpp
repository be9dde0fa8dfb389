#include "lessons/poem_player.h"

#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace zorano::lessons {

// ---- mypoemplayer -----------------------------------------------------------------------

template <int... K>
void mypoemplayer::describeSteps(Describe<mypoemplayer>& d, std::integer_sequence<int, K...>) {
    (d.op(("poem" + std::to_string(K + 1)).c_str(), &mypoemplayer::poem<K + 1>), ...);
}

void mypoemplayer::describe(Describe<mypoemplayer>& d) {
    d.setting("poemLetter", &mypoemplayer::poemLetter);
    d.setting("poemTime", &mypoemplayer::poemTime);
    d.setting("poemAnim", &mypoemplayer::poemAnim);
    d.setting("home", &mypoemplayer::home);
    d.setting("waitForPlay", &mypoemplayer::waitForPlay);
    d.op("startPictures", &mypoemplayer::startPictures);
    d.op("stopPictures", &mypoemplayer::stopPictures);
    describeSteps(d, std::make_integer_sequence<int, kSteps>{});
}

void mypoemplayer::start() {
    if (poemLetter.size() < kIllustrations || poemAnim.size() < kIllustrations ||
        poemTime.size() < kSteps) {
        devlog::error(object().path() + ": a poem needs 20 illustrations, 20 states and 21 times");
    }
    if (!waitForPlay) scheduleSteps();
}

void mypoemplayer::startPictures() {
    stopPictures();
    scheduleSteps();
}

void mypoemplayer::stopPictures() {
    for (int k = 1; k <= kSteps; ++k) cancelInvoke("poem" + std::to_string(k));
    for (int i = 0; i < static_cast<int>(poemLetter.size()); ++i) {
        if (poemLetter[i] && poemLetter[i]->activeSelf()) showIllustration(i, false);
    }
}

void mypoemplayer::scheduleSteps() {
    int steps = std::min<int>(kSteps, static_cast<int>(poemTime.size()));
    for (int k = 1; k <= steps; ++k) invoke("poem" + std::to_string(k), poemTime[k - 1]);
}

void mypoemplayer::step(int k) {
    if (k > 1) showIllustration(k - 2, false);
    if (k == kSteps) {
        if (home) home->play("home poem2");
        return;
    }
    showIllustration(k - 1, true);
}

void mypoemplayer::showIllustration(int index, bool on) {
    // A short timetable in the scene is an authoring fault: the missing steps show nothing.
    if (index >= static_cast<int>(poemLetter.size()) || !poemLetter[index]) return;
    GameObject& illustration = *poemLetter[index];
    illustration.setActive(on);
    if (!on || index >= static_cast<int>(poemAnim.size())) return;
    if (auto* animator = illustration.get<Animator>()) animator->play(poemAnim[index]);
}

// ---- player -----------------------------------------------------------------------------

namespace {
// The colours a poem's lines may get, drawn with equal chance.
constexpr Color kLineColours[] = {Color::magenta(), Color::blue(), Color::black()};
}  // namespace

void player::describe(Describe<player>& d) {
    d.setting("poem", &player::poem);
    d.setting("bksound", &player::bksound);
    d.setting("playy", &player::playy);
    d.setting("pouse", &player::pouse);
    d.setting("textanim", &player::textanim);
    d.setting("textcolor", &player::textcolor);
    d.op("play", &player::play);
    d.op("pousee", &player::pousee);
}

void player::start() {
    Color colour = kLineColours[engine().randomRange(0, 3)];
    for (Text* line : textcolor) {
        if (refs_.given(*this, line, "textcolor")) line->setColor(colour);
    }
}

void player::update() {
    // Before the first press, and when the poem has ended by itself, the buttons come back.
    if (!refs_.given(*this, poem, "poem") || poem->isPlaying()) return;
    showButtons(false);
    if (refs_.given(*this, textanim, "textanim")) textanim->setBool("anim", false);
}

void player::play() {
    if (refs_.given(*this, textanim, "textanim")) textanim->setBool("anim", true);
    if (refs_.given(*this, poem, "poem")) poem->play();
    showButtons(true);
    if (refs_.given(*this, bksound, "bksound")) bksound->pause();
}

void player::pousee() {
    if (refs_.given(*this, poem, "poem")) poem->stop();  // the next play starts from the top
    showButtons(false);
    if (refs_.given(*this, textanim, "textanim")) textanim->play("text-poem-animation");
    if (refs_.given(*this, bksound, "bksound")) bksound->play();
}

void player::showButtons(bool reciting) {
    if (refs_.given(*this, playy, "playy")) playy->setActive(!reciting);
    if (refs_.given(*this, pouse, "pouse")) pouse->setActive(reciting);
}

}  // namespace zorano::lessons
