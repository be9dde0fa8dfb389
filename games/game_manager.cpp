#include "games/game_manager.h"

#include "platform/scene_refs.h"

namespace zorano::games {

template <class T>
void PuzzleManager::describeManager(Describe<T>& d) {
    d.setting("PuzzleCount", &PuzzleManager::PuzzleCount);
    d.setting("move", &PuzzleManager::move);
    d.setting("CurPuzzleCount", &PuzzleManager::CurPuzzleCount);
    d.setting("changescene", &PuzzleManager::changescene);
    d.setting("skeleharf", &PuzzleManager::skeleharf);
    d.setting("QMark", &PuzzleManager::QMark);
    d.setting("WinAnim", &PuzzleManager::WinAnim);
    d.setting("skelewin", &PuzzleManager::skelewin);
    d.setting("kamrangewin", &PuzzleManager::kamrangewin);
    d.setting("kalameewin", &PuzzleManager::kalameewin);
    d.setting("winnn", &PuzzleManager::winnn);
    d.setting("skeleUnit", &PuzzleManager::skeleUnit);
    d.setting("tooti", &PuzzleManager::tooti);
    d.setting("sagfarar", &PuzzleManager::sagfarar);
    d.setting("sagetaajob", &PuzzleManager::sagetaajob);
    d.setting("sagearrow", &PuzzleManager::sagearrow);
    d.setting("toot", &PuzzleManager::toot);
    d.setting("kalame2", &PuzzleManager::kalame2);
    d.setting("obj2", &PuzzleManager::obj2);
    d.setting("reset", &PuzzleManager::reset);
    d.setting("fast1", &PuzzleManager::fast1);
    d.setting("fast2", &PuzzleManager::fast2);
    d.setting("newword", &PuzzleManager::newword);
    d.setting("jiqjiqqq", &PuzzleManager::jiqjiqqq);
    d.setting("tarjome1", &PuzzleManager::tarjome1);
    d.setting("tarjome2", &PuzzleManager::tarjome2);
    d.setting("backmusic", &PuzzleManager::backmusic);
    d.setting("animtime", &PuzzleManager::animtime);
    d.op("wins", &PuzzleManager::wins);
    d.op("OpenMain", &PuzzleManager::OpenMain);
    d.op("kalamekamel", &PuzzleManager::kalamekamel);
    d.op("jiqjiq", &PuzzleManager::jiqjiq);
    d.op("tootiidle", &PuzzleManager::tootiidle);
    d.op("tarjomeee1", &PuzzleManager::tarjomeee1);
    d.op("tarjomeee2", &PuzzleManager::tarjomeee2);
    d.op("sagbereidle", &PuzzleManager::sagbereidle);
    d.op("fasting1", &PuzzleManager::fasting1);
    d.op("fasting2", &PuzzleManager::fasting2);
    d.op("playintro", &PuzzleManager::playintro);
    d.op("changer", &PuzzleManager::changer);
}

void GameManager::describe(Describe<GameManager>& d) {
    describeManager(d);
    d.setting("coins", &GameManager::coins);
}

void GameManager2::describe(Describe<GameManager2>& d) {
    describeManager(d);
}

void PuzzleManager::start() {
    win = false;
}

// Equal counts only: a counter that runs past PuzzleCount does not complete again.
void PuzzleManager::fixedUpdate() {
    if (win || CurPuzzleCount != PuzzleCount) return;
    win = true;
    play(soundOf(tooti));
    invoke("wins", 1.5);
    show(toot);
    animate(tooti, false, "win");
    hide(sagetaajob);
    animate(sagfarar, "play");
}

void PuzzleManager::wins() {
    win = true;
    hide(QMark);
    switchTo(WinAnim, "Win");
    hide(skelewin);
    hide(kamrangewin);
    if (kalameewin) kalameewin->setEnabled(false);
    show(coinsDisplay());
    invoke("kalamekamel", 4);
    show(winnn);
    invoke("OpenMain", animtime);
    hide(backmusic);
}

// The word is complete: its sound, and the coins go away.
void PuzzleManager::kalamekamel() {
    play(get<AudioSource>());
    hide(coinsDisplay());
}

// On to the scene's next part.
void PuzzleManager::OpenMain() {
    switch (move) {
        case 1:  // first word to its sentence
            switchTo(changescene, "k1toj1");
            show(obj2);
            switchTo(skeleharf, "idle");
            animate(skeleUnit, "idle");
            show(toot);
            animate(tooti, false, "omadan");
            invoke("jiqjiq", 1);
            invoke("tootiidle", 2.1);
            invoke("tarjomeee1", 2.5);
            invoke("fasting1", 9);
            play(soundOf(tooti));
            show(kalame2);
            break;
        case 2:  // first sentence to the second word
            switchTo(changescene, "j1tok2");
            show(obj2);
            animate(skeleUnit, "idle");
            animate(sagfarar, "idle");
            switchTo(skeleharf, "idle");
            show(kalame2);
            hide(fast1);
            break;
        case 3:  // second word to its sentence
            switchTo(changescene, "k2toj2");
            show(toot);
            show(obj2);
            animate(tooti, false, "omadan");
            animate(skeleUnit, "idle");
            invoke("jiqjiq", 1);
            invoke("tootiidle", 2.1);
            invoke("tarjomeee2", 2.5);
            invoke("fasting2", 9);
            play(soundOf(tooti));
            break;
        case 4:  // the end of the lesson
            show(reset);
            break;
        default:
            break;
    }
}

void PuzzleManager::jiqjiq() {
    play(soundOf(jiqjiqqq));
    hide(backmusic);
}

void PuzzleManager::tootiidle() {
    animate(tooti, true, "idle");
}

void PuzzleManager::tarjomeee1() {
    play(soundOf(tarjome1));
    animate(sagearrow, "arrow");
    invoke("sagbereidle", 9);
}

void PuzzleManager::tarjomeee2() {
    play(soundOf(tarjome2));
    animate(sagearrow, "arrow");
    invoke("sagbereidle", 9);
}

void PuzzleManager::sagbereidle() {
    animate(sagearrow, "idle");
}

void PuzzleManager::fasting1() {
    show(fast1);
}

void PuzzleManager::fasting2() {
    show(fast2);
}

void PuzzleManager::playintro() {
    animate(skeleUnit, "play");
}

void PuzzleManager::changer() {}

}  // namespace zorano::games
