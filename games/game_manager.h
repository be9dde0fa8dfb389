#pragma once
// The managers of the word puzzles. The pieces add one to `CurPuzzleCount` for every letter put
// in its place; at every fixed step the manager compares it with `PuzzleCount` and, when the word
// is complete, runs the win once: the parrot cheers, the dog runs off, the word plays its win,
// the music stops, and `animtime` seconds later the scene moves on to its next part by `move`.
//
// GameManager is the one the pieces point at and shows the coins at the win. GameManager2 runs
// the same win without coins as soon as the two counts its scene gives it are equal.
#include "platform/animator.h"
#include "platform/component.h"
#include "platform/piece_counter.h"
#include "platform/rig.h"

namespace zorano::games {

class PuzzleManager : public PieceCounter {
public:
    int move = 0;                     // the transition after the win: 1, 2, 3 or 4
    Animator* changescene = nullptr;  // "k1toj1", "j1tok2", "k2toj2"
    Animator* skeleharf = nullptr;    // the letter
    GameObject* QMark = nullptr;
    Animator* WinAnim = nullptr;  // the word's "Win"
    GameObject* skelewin = nullptr;
    GameObject* kamrangewin = nullptr;
    Animator* kalameewin = nullptr;  // the word, frozen at the win
    GameObject* winnn = nullptr;
    Rig* skeleUnit = nullptr;          // the word's rig
    Rig* tooti = nullptr;              // the parrot, with its voice on its object
    Rig* sagfarar = nullptr;           // the running dog
    GameObject* sagetaajob = nullptr;  // the surprised dog
    Rig* sagearrow = nullptr;          // the pointing dog
    GameObject* toot = nullptr;
    GameObject* kalame2 = nullptr;  // the second word
    GameObject* obj2 = nullptr;
    GameObject* reset = nullptr;
    GameObject* fast1 = nullptr;  // skip buttons
    GameObject* fast2 = nullptr;
    GameObject* newword = nullptr;
    GameObject* jiqjiqqq = nullptr;  // squeak
    GameObject* tarjome1 = nullptr;  // translation sounds
    GameObject* tarjome2 = nullptr;
    GameObject* backmusic = nullptr;
    bool win = false;    // the win has begun
    float animtime = 0;  // seconds from `wins` to `OpenMain`

    void start() override;
    void fixedUpdate() override;  // the completion check

    void wins();
    void OpenMain();
    void kalamekamel();
    void jiqjiq();
    void tootiidle();
    void tarjomeee1();
    void tarjomeee2();
    void sagbereidle();
    void fasting1();
    void fasting2();
    void playintro();
    void changer();

protected:
    // The coins shown at the win and hidden with the word-complete sound; none by default.
    virtual GameObject* coinsDisplay() const { return nullptr; }

    template <class T>
    static void describeManager(Describe<T>& d);
};

class GameManager : public PuzzleManager {
public:
    static void describe(Describe<GameManager>& d);
    GameObject* coins = nullptr;

protected:
    GameObject* coinsDisplay() const override { return coins; }
};

class GameManager2 : public PuzzleManager {
public:
    static void describe(Describe<GameManager2>& d);
};

}  // namespace zorano::games
