#pragma once
// The children of one device: up to four profiles, each a picture the child picked and a
// nickname. No real name, age or phone is needed for one.
//
// Every scene reads and writes the current child's values under the keys it always used
// ("coins", "lastLesson", "childName" ...). A switch puts the leaving child's values aside
// under "child <id> <key>" and brings the next child's in, and saves it all at once: the store
// saves in one transaction, so a kill leaves either the one child or the other, never a mix.
// Device-wide settings (the music switches, the market, the rate prompt, "Mute" in the flag
// file) are not touched by a switch. The keys kept per child are the table childKeys().
//
// The store from before profiles existed becomes the first child's, as it is: its values stay
// where they are and it gets the first picture. A store that holds no profile list is such a
// store (or a fresh one).
//
// Keys of its own: "profiles" (the ids in order, "1 3 4"), "profile" (the current id), "child
// <id> picture" and "child <id> nickname".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorano {
class Preferences;
}

namespace zorano::shell {

inline constexpr int kMaxProfiles = 4;

// A key kept per child, with the type the scenes read it with.
struct ChildKey {
    const char* name;
    bool text;  // false: an integer
};

// coins; the lesson «ادامه» goes on from and the help scene seen once; the player's name;
// the leaderboard's profile; the phone registration and the user data it brings back.
const std::vector<ChildKey>& childKeys();

// The pictures a child picks from: the game's own animal pictures (sprite names).
const std::vector<std::string>& profilePictures();

struct Profile {
    int id = 0;
    std::string picture;   // one of profilePictures()
    std::string nickname;  // may be empty
};

class Profiles {
public:
    // Reads the profile list; a store without one (today's single child, or a fresh store)
    // becomes the first profile, its values kept, and is saved.
    explicit Profiles(Preferences& prefs);

    std::vector<Profile> list() const;  // in the order they were added
    int current() const;                // the id of the child playing now
    std::optional<Profile> find(int id) const;

    // These three change nothing while the store cannot be read (another program has held it
    // since the game started): the children it holds, and what is kept for them, are not
    // known yet, and a child worked out from the defaults would take a stored child's place.
    //
    // A new child (the next child plays at once, see switchTo). Nothing when four are there.
    std::optional<int> add(std::string_view picture, std::string_view nickname);
    // The current child's values go aside and `id`'s come in; one save. False for an unknown
    // id; true (and nothing written) for the current one.
    bool switchTo(int id);
    // Forgets a child and everything kept for it (its letter record too). The last one cannot
    // be removed; removing the current child switches to the first other. One save.
    bool remove(int id);

    static std::string asideKey(int id, std::string_view key);  // "child 2 coins"

private:
    void upgrade();
    void writeList(const std::vector<int>& ids);
    std::vector<int> ids() const;
    void putAside(int id);  // the plain keys into id's aside keys
    void bringIn(int id);   // id's aside keys into the plain keys

    Preferences& prefs_;
};

}  // namespace zorano::shell
