/*
 * Drives a poem scene on two separate timelines, one for pictures and one for voices. The picture
 * side books its steps together as delayed calls, and each step hides one illustration and shows
 * the next. The voice side plays a single recitation or walks through lines, where each line books
 * the one after it. The buttons and the text animation are not told when the voice ends: a check
 * in update notices it and resets them. Delayed calls use the names registered in describe, so
 * those strings must stay in step.
 */
#include "lessons/poem_player.h"

#include <algorithm>
#include <string>

#include "lessons/sound.h"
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
    // The sequence 0 to 20 becomes the names poem1 to poem21, bound to poem<1> to poem<21>, the
    // same names that scheduleSteps books.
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
    // Calls still pending from an earlier press would otherwise run beside the new ones and mix
    // two timetables.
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
    // Each delay counts from this moment, not from the step before, so times 2, 5 and 9 bring
    // pictures 3 and then 4 seconds apart.
    for (int k = 1; k <= steps; ++k) invoke("poem" + std::to_string(k), poemTime[k - 1]);
}

void mypoemplayer::step(int k) {
    // Step 5 hides index 3 and shows index 4. Step 1 has nothing to hide, and step 21 hides index
    // 19 and returns before it could show index 20.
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
    d.setting("lines", &player::lines);
    d.setting("lineTimes", &player::lineTimes);
    d.op("play", &player::play);
    d.op("pousee", &player::pousee);
    d.op("nextLine", &player::nextLine);
}

void player::start() {
    // Four lines take four times, or five when the last one marks the end. A mismatch is only
    // logged and the scene goes on.
    if (!lines.empty() && lineTimes.size() != lines.size() &&
        lineTimes.size() != lines.size() + 1) {
        devlog::error(object().path() + ": a poem said line by line needs a time for each line");
    }
    // Drawn once, before the loop, so that all lines of the poem share one colour.
    Color colour = kLineColours[engine().randomRange(0, 3)];
    for (Text* line : textcolor) {
        if (refs_.given(*this, line, "textcolor")) line->setColor(colour);
    }
}

// A pending nextLine counts as reciting; without that, update would bring the play button back
// during the silence before or between lines.
bool player::reciting() const {
    if (poem && poem->isPlaying()) return true;
    if (isInvoking("nextLine")) return true;  // between two lines
    return std::any_of(lines.begin(), lines.end(),
                       [](const AudioSource* line) { return line && line->isPlaying(); });
}

void player::update() {
    // Before the first press, and when the poem has ended by itself, the buttons come back.
    if (lines.empty() && !refs_.given(*this, poem, "poem")) return;
    if (reciting()) return;
    showButtons(false);
    if (refs_.given(*this, textanim, "textanim")) textanim->setBool("anim", false);
}

void player::play() {
    if (refs_.given(*this, textanim, "textanim")) textanim->setBool("anim", true);
    stopVoices();
    if (!lines.empty()) {
        nextLine_ = 0;
        if (lineTimes.empty() || lineTimes[0] <= 0) {
            nextLine();
        } else {
            invoke("nextLine", lineTimes[0]);
        }
    } else if (refs_.given(*this, poem, "poem")) {
        poem->play();
    }
    showButtons(true);
    if (refs_.given(*this, bksound, "bksound")) bksound->pause();
}

void player::nextLine() {
    const int count = static_cast<int>(lines.size());
    // When an end time is given, this last call books nothing, so reciting() turns false and
    // update brings the play button back.
    if (nextLine_ >= count) return;  // the end of the recitation: nothing more to say
    const int k = nextLine_++;
    if (AudioSource* line = lines[k]) line->play();
    // The next line, or the recitation's end when the scene gives one time more than lines.
    // A line without its time (an authoring fault) follows the one before when it is said.
    if (nextLine_ < static_cast<int>(lineTimes.size())) {
        // The table counts from play but invoke counts from now, hence the difference: times 1, 4
        // and 9 give waits of 3 and 5 seconds. A time smaller than the one before gives no wait.
        invoke("nextLine", std::max(0.0f, lineTimes[nextLine_] - lineTimes[k]));
    } else if (nextLine_ < count) {
        invoke("nextLine", lines[k] ? lines[k]->clipLength() : 0.0);
    }
}

void player::stopVoices() {
    // A call left pending would start the next voice after the stop and keep reciting() true.
    cancelInvoke("nextLine");
    for (AudioSource* line : lines) {
        if (line) line->stop();
    }
    if (poem) poem->stop();
}

void player::pousee() {
    stopVoices();  // the next play starts from the top
    showButtons(false);
    if (refs_.given(*this, textanim, "textanim")) textanim->play("text-poem-animation");
    if (refs_.given(*this, bksound, "bksound") && gameMusicAllowed(engine())) bksound->play();
}

void player::showButtons(bool reciting) {
    if (refs_.given(*this, playy, "playy")) playy->setActive(!reciting);
    if (refs_.given(*this, pouse, "pouse")) pouse->setActive(reciting);
}

}  // namespace zorano::lessons
