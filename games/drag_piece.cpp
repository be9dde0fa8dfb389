#include "games/drag_piece.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "games/pointer_follow.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/scene_refs.h"
#include "shell/progress.h"

namespace zorano::games {

// ---- the shared behaviour ------------------------------------------------------------------

// The piece says its name once it is picked up, to the end of the name: letting go does not
// cut it, and picking it up again while it speaks starts no second copy.
void DragPiece::onPointerDown() {
    held_ = true;
    if (AudioSource* own = get<AudioSource>(); own && !own->isPlaying()) own->play();
}

void DragPiece::onDrag() {
    prepareDrag();
    isRightPlace = false;
    followPointer(object());  // the pivot right under the pointer
    showDragged();
}

void DragPiece::onPointerUp() {
    held_ = false;
    isRightPlace = true;
    missCounted_ = false;
    showReleased();
}

// Only a let-go piece over the place of its own name is placed. Its collider goes off, so it
// is counted once and can never be picked up again.
void DragPiece::onTrigger(Collider2D& other) {
    if (!isRightPlace) return;
    if (other.object().name() != object().name()) {
        // Let go over another letter's place: once a release, the letter taken for that one.
        const bool aPlace = other.object().parent() != object().parent();  // not a piece
        if (aPlace && !missCounted_ && recordPlacement(other.object().name())) missCounted_ = true;
        return;
    }
    recordPlacement(object().name());
    object().transform().snapTo(other.object().transform().position());
    if (auto* own = get<Collider2D>()) own->setEnabled(false);
    if (gm) ++gm->CurPuzzleCount;
    placed_ = true;
    showPlaced();
}

namespace {
// "letter-be" -> "be"; "" for any other clip.
std::string letterOfClip(const AudioSource* source) {
    constexpr std::string_view prefix = "letter-";
    if (!source || source->clip().rfind(prefix, 0) != 0) return "";
    return source->clip().substr(prefix.size());
}
}  // namespace

// The pieces of a word stand side by side, "1" to "n", each sounding its letter: what the
// child did goes into the letter record. `placeName` is the place the piece was let go over;
// false when that is no place of this word's letters.
bool DragPiece::recordPlacement(const std::string& placeName) {
    GameObject* pieces = object().parent();
    if (!pieces) return false;
    std::vector<std::string> word;  // letter names in piece order
    std::string placeLetter;
    for (size_t i = 1;; ++i) {
        GameObject* piece = nullptr;
        for (GameObject* c : pieces->children())
            if (c->name() == std::to_string(i)) piece = c;
        if (!piece) break;
        word.push_back(letterOfClip(piece->get<AudioSource>()));
        if (piece->name() == placeName) placeLetter = word.back();
    }
    const std::string own = letterOfClip(get<AudioSource>());
    size_t index = 0;
    while (index < word.size() && std::to_string(index + 1) != object().name()) ++index;
    if (own.empty() || placeLetter.empty() || index == word.size()) return false;
    const bool right = placeName == object().name();
    shell::LetterResult result{own, shell::formInWord(word, index), right,
                               right || placeLetter == own ? "" : placeLetter,
                               shell::dayNumber(engine().device().localTime)};
    // Two pieces of the same letter change places without a mistake.
    if (!right && placeLetter == own) return true;
    shell::recordForCurrentChild(engine().prefs(), result, engine().time());
    return true;
}

// ---- pieces with a rig ---------------------------------------------------------------------

std::string endAnimation(const EndAnimations& table, std::string_view pieceName) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] != 0 && pieceName == std::to_string(i + 1))
            return "end" + std::to_string(table[i]);
    return "";
}

Rig* RigDragPiece::pieceRig() {
    if (!skeleAnim) skeleAnim = get<Rig>();
    return skeleAnim;
}

void RigDragPiece::prepareDrag() {
    skeleAnim = get<Rig>();
}

void RigDragPiece::showDragged() {
    animate(pieceRig(), true, "play");
}

void RigDragPiece::showReleased() {
    animate(pieceRig(), false, "idle");
}

void RigDragPiece::showPlaced() {
    if (Rig* rig = pieceRig()) rig->setLoop(false);
    playEndAnimation();
}

void RigDragPiece::playEndAnimation() {
    std::string end = endAnimation(placementTable(), object().name());
    if (end.empty()) return;
    animate(pieceRig(), end);
    play(snd);
    if (skeleUnit) skeleUnit->setSortingOrder(object().name() == "1" ? -2 : -1);
}

// ---- the word pieces -----------------------------------------------------------------------

namespace {

struct WordTable {
    const char* component;
    EndAnimations ends;  // 1, 2, 3: "end1", "end2", "end3" for pieces "1", "2" ...
};

// One word piece per lesson word (the name says the word), with its placement table.
// clang-format off
constexpr WordTable kWordPieces[] = {
    {"Drag",               {2, 3, 2, 1}},
    {"Drag31",             {2, 2, 3, 1}},
    {"Dragachar",          {2, 2, 3, 3}},              // spanner
    {"Dragasa",            {3, 2, 2}},                 // walking stick
    {"Dragasasss",         {3, 3, 2, 2}},
    {"Dragash",            {3, 2}},                    // thick soup
    {"Dragbadbadakkkk",    {2, 3, 3, 2, 3, 1, 1}},     // kite
    {"Dragbalot",          {2, 3, 1, 2}},              // acorn
    {"Dragboz",            {2, 3}},                    // goat
    {"Dragchay",           {2, 3, 2}},                 // tea
    {"Dragcheshm",         {3, 2, 2}},                 // eye
    {"Dragdandoon",        {3, 2, 2, 1, 2}},           // tooth
    {"Drageynak",          {1, 2, 3, 2}},              // glasses
    {"Dragfanar",          {2, 3, 2}},                 // coil spring
    {"Draggandom",         {2, 3, 3, 2}},              // wheat
    {"Draggav",            {3, 1, 2}},                 // cow
    {"Dragghori",          {3, 2, 3, 2}},              // teapot
    {"Draggoldon",         {3, 2, 1, 3, 2}},           // flowerpot
    {"Draghalazon",        {2, 1, 2, 3, 2}},           // snail
    {"Draghamsaye",        {2, 2, 3, 3, 2, 1}},        // neighbour
    {"Draghovz",           {2, 3, 2}},                 // pond
    {"Dragjoje",           {2, 2, 3, 3}},              // chick
    {"Dragkabotar",        {2, 1, 2, 3, 3}},           // pigeon
    {"Dragkaqaz",          {3, 3, 2, 2}},              // paper
    {"Dragkebrit",         {3, 2, 3, 2, 3}},           // matches
    {"Dragkharboze",       {3, 1, 2, 3, 2}},           // melon
    {"Dragkhiyar",         {1, 2, 3, 2}},              // cucumber
    {"Draglahaf",          {2, 2, 1, 3}},              // quilt
    {"Draglamp",           {3, 2, 3, 2}},              // light bulb
    {"Draglane",           {3, 3, 2, 2}},              // nest
    {"dragmah",            {2, 3, 2}},                 // moon
    {"Dragmalakh",         {2, 3, 2}},                 // grasshopper
    {"Dragmazhik",         {2, 2, 3, 3, 1}},           // marker pen
    {"Dragmedadrangiiiii", {2, 1, 3, 2, 3, 3, 2, 2}},  // coloured pencil
    {"Dragmovz",           {2, 3, 2}},                 // banana
    {"Dragnardeban",       {3, 3, 3, 2, 2, 2}},        // ladder
    {"Dragnonvayii",       {2, 2, 1, 3, 3, 3, 2}},     // bakery
    {"Dragotobos",         {2, 3, 2, 2, 3, 3}},        // bus
    {"Dragparvane",        {2, 3, 2, 1, 2, 3}},        // butterfly
    {"Dragqayeq",          {3, 1, 2, 2}},              // boat
    {"Dragroobah",         {2, 3, 2, 3, 1}},           // fox
    {"Dragsabon",          {2, 1, 2, 3, 3}},           // soap
    {"Dragsham",           {3, 2, 2}},                 // candle
    {"Dragshirini",        {2, 2, 3, 3, 2, 2}},        // sweets
    {"Dragsib",            {1, 3, 2}},                 // apple
    {"Dragsoot",           {2, 1, 3}},                 // whistle
    {"Dragsosk",           {2, 3, 3, 2}},              // beetle
    {"Dragtofang",         {2, 3, 2, 3}},              // rifle
    {"Dragtoop",           {2, 3, 2}},                 // ball
    {"Dragvanet",          {3, 2, 3, 2}},              // pick-up truck
    {"Dragyakhchal",       {2, 2, 1, 3, 3}},           // refrigerator
    {"Dragyooz",           {3, 3, 1, 2, 3, 2, 3}},     // cheetah
    {"Dragzabtsovt",       {2, 3, 2, 3, 2, 1}},        // tape recorder
    {"Dragzanbor",         {3, 2, 3, 2, 1}},           // bee
    {"Dragzhakat",         {2, 2, 3, 3}},              // jacket
};
// clang-format on

// A table takes the names "1" up to the number of letters of its word, two to eight of them.
constexpr bool wellFormed(const WordTable& w) {
    size_t letters = 0;
    while (letters < w.ends.size() && w.ends[letters] != 0) ++letters;
    for (size_t i = 0; i < w.ends.size(); ++i)
        if ((i < letters && w.ends[i] > 3) || (i >= letters && w.ends[i] != 0)) return false;
    return letters >= 2 && letters <= 8;
}
static_assert(std::size(kWordPieces) == 55);
static_assert(std::all_of(std::begin(kWordPieces), std::end(kWordPieces), wellFormed));

template <size_t I>
class WordPiece final : public RigDragPiece {
public:
    static void describe(Describe<WordPiece>& d) { describeRigPiece(d); }
    const EndAnimations& placementTable() const override { return kWordPieces[I].ends; }
};

template <size_t... I>
void addEach(ComponentRegistry& r, std::index_sequence<I...>) {
    (r.add<WordPiece<I>>(kWordPieces[I].component), ...);
}

}  // namespace

void addWordPieces(ComponentRegistry& r) {
    addEach(r, std::make_index_sequence<std::size(kWordPieces)>{});
}

}  // namespace zorano::games
