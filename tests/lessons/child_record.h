#pragma once
// The letter record of the child playing now, for the tests that play as a child with a
// history: its book, today's day number, and one result written into it.
#include <string>

#include "shell/profiles.h"
#include "shell/progress.h"
#include "tests/support/harness.h"

namespace zorano::testing {

inline shell::LetterBook bookOf(Game& game) {
    return shell::LetterBook(game.prefs(), shell::Profiles(game.prefs()).current());
}
inline int today(Game& game) {
    return shell::dayNumber(game.device().localTime);
}
inline void record(Game& game, const std::string& letter, bool right,
                   const std::string& takenFor = "") {
    bookOf(game).record(
        {letter, shell::LetterForm::alone, right, right ? "" : takenFor, today(game)}, 0);
}

}  // namespace zorano::testing
