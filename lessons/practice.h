#pragma once
// Words that come back for practice: after a lesson's last word, the way on offers a few words
// already taught, chosen by the child's letter record (shell/progress.h) so that its weak and
// confused letters come back; then it goes on to the next lesson. A child without a mistake on
// the taught letters goes straight on, in the lessons' order.
#include <random>
#include <string>
#include <vector>

#include "platform/component.h"

namespace zorano::shell {
class LetterBook;
}

namespace zorano::lessons {

// A word as a scene lists it: "L2-3 sin vav te" is the word of the scene "L2-3" (or, in the
// quiz, of the word key "soot") with its letters' names.
struct TaughtWord {
    std::string name;
    std::vector<std::string> letters;
};
std::vector<TaughtWord> readTaughtWords(const std::vector<std::string>& lines);

// The next `count` practice words among `words`, each once (at most as many as there are words),
// favouring the child's weak letters; none when the child has made no mistake on any of their
// letters (nothing to practise).
std::vector<size_t> choosePractice(const std::vector<TaughtWord>& words,
                                   const shell::LetterBook& book, int today, int count,
                                   std::mt19937& rng);

// On every lesson word scene, beside its way on: chooses where the way on (and the buttons that
// skip the sentence) lead. A word the practice round chose leads to the round's next word, or
// after the last one to the lesson the round came before; a lesson's last word (the one that
// lists `words`) begins a round of `count` practice words when the child has had a letter of
// them wrong; the round is kept in the store under "practiceRound" until it ends or is left;
// every other word leads to `next`, the next word in the lessons' order. The choice is traced
// ("practice").
class PracticeWord : public Component {
public:
    static void describe(Describe<PracticeWord>& d);

    std::string next;                // the next scene in the lessons' order
    GameObject* wayOn = nullptr;     // its OpenLevel and splash are pointed at the choice
    std::vector<std::string> words;  // the words taught so far, at a lesson's end
    int count = 3;                   // practice words in a round

    std::string chosen;  // where the way on leads

    void start() override;
    void skip();  // the sentence skipped: straight to the chosen scene
};

}  // namespace zorano::lessons
