/*
 * Binds the names that scene files use for the lessons' components to their classes, so that a
 * scene can ask for a component by its text name.
 */
#include "platform/registry.h"
#include "lessons/child_screens.h"
#include "lessons/countdown.h"
#include "lessons/intros.h"
#include "lessons/menu_panels.h"
#include "lessons/poem_exercise.h"
#include "lessons/poem_player.h"
#include "lessons/practice.h"
#include "lessons/sound.h"

namespace zorano::lessons {

// The components of this subsystem that scene files may name. Keep sorted.
void registerComponents(ComponentRegistry& r) {
    // The text is what scene files hold, so renaming a class must leave it as it is or change the
    // scenes too. The order ignores upper and lower case, which puts changerIntro between
    // AudioController and ChildPicture.
    r.add<AudioController>("AudioController");
    r.add<changerIntro>("changerIntro");
    r.add<ChildPicture>("ChildPicture");
    r.add<CountdownScript>("CountdownScript");
    r.add<HoldToRemove>("HoldToRemove");
    r.add<int1>("int1");
    r.add<intro>("intro");
    r.add<intro2>("intro2");
    r.add<LetterSuggestion>("LetterSuggestion");
    r.add<mypoemplayer>("mypoemplayer");
    r.add<player>("player");
    r.add<poemIntro>("poemIntro");
    r.add<PoemManager>("PoemManager");
    r.add<PracticeWord>("PracticeWord");
    r.add<ProfilePicker>("ProfilePicker");
    r.add<ProgressBoard>("ProgressBoard");
    r.add<QuizManager>("QuizManager");
    r.add<quizQuestion>("quizQuestion");
    r.add<skipint>("skipint");
    r.add<soundManager>("soundManager");
    r.add<timer>("timer");
    r.add<timerbazi>("timerbazi");
}

}  // namespace zorano::lessons
