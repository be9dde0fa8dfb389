#pragma once
// The screens of the children of one device: the home menu's picture of the child playing now,
// the scene "profiles" where a child picks who plays (or adds a new child), and the parents'
// scene "progress", the alphabet of one child coloured by how well it knows each letter, the
// letters it takes for one another, and its time played on each of the last two weeks.
//
// What they show comes from shell/profiles.h and shell/progress.h; they keep nothing.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace zorano {
class Image;
class Text;
}  // namespace zorano

namespace zorano::lessons {

// The home menu's picture of the child playing now; its button opens "profiles".
class ChildPicture : public Component {
public:
    static void describe(Describe<ChildPicture>& d);
    void start() override;

    Image* picture = nullptr;
    Text* nickname = nullptr;  // may be none
};

// The scene "profiles". `places` are the four places for children, each an image with a
// button (choose) and a text child "name"; the first free place is the "+" that shows
// `pictures`, the animals a new child picks from (pick). Choosing or picking goes home at once,
// the chosen child playing. `removers` are the press-and-hold buttons that remove a child.
class ProfilePicker : public Component {
public:
    static void describe(Describe<ProfilePicker>& d);
    void start() override;

    std::vector<GameObject*> places;
    GameObject* pictures = nullptr;     // the row of animals, shown after a tap on "+"
    std::vector<GameObject*> choices;   // its animals, one a picture of profilePictures()
    std::vector<GameObject*> removers;  // one a place
    std::string home = "intro2";

    void choose(int place);    // a child's picture, or "+"
    void pick(int picture);    // an animal for the new child
    void removeAt(int place);  // the press-and-hold of that place's remover

private:
    void show();
};

// A button that acts only when held down for `seconds`: a parents' task the child does not do
// by a stray tap. Calls `picker`'s removeAt(place).
class HoldToRemove : public Component {
public:
    static void describe(Describe<HoldToRemove>& d);
    void onPointerDown() override;
    void onPointerUp() override;
    void update() override;

    ProfilePicker* picker = nullptr;
    int place = 0;
    float seconds = 2;

private:
    bool held_ = false;
    float heldFor_ = 0;
};

// The parents' scene "progress" for one child (the one playing, or one of `children` tapped).
class ProgressBoard : public Component {
public:
    static void describe(Describe<ProgressBoard>& d);
    void start() override;

    std::vector<Image*> letters;        // one tile a letter, in alphabet order
    std::vector<GameObject*> pairs;     // each with two letter images "a" and "b"
    std::vector<Image*> bars;           // the days, oldest first, today last
    float barHeight = 220;              // canvas units of the longest day
    Text* title = nullptr;              // the child's nickname
    Text* total = nullptr;              // minutes in the two weeks
    Text* noPairs = nullptr;            // shown when no letter was taken for another
    std::vector<GameObject*> children;  // the device's children, a picture and a button each
    GameObject* board = nullptr;        // everything above
    GameObject* unreadable = nullptr;   // shown instead when the saved state could not be read

    void showChild(int place);

    static Color colourOf(int level);  // by shell::Mastery: not yet met, learning, known

private:
    int shownChild_ = 0;
};

// The letter menu's suggestion: a pointing hand by the level the child would do well to play
// again, the one holding the letter it finds hardest of those it has met (the weight the
// chooser gives it, shell/progress.h). Hidden while the child has no record.
class LetterSuggestion : public Component {
public:
    static void describe(Describe<LetterSuggestion>& d);
    void start() override;

    std::vector<GameObject*> levels;        // the level tiles
    std::vector<std::string> levelLetters;  // each level's letters by name, "be dal"
    GameObject* marker = nullptr;           // put beside the suggested tile
    Vec2 offset{0.9f, -0.9f};               // from the tile's middle, world units

    int suggested = -1;  // the level suggested, -1 for none
};

}  // namespace zorano::lessons
