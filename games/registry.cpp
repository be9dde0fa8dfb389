#include "platform/registry.h"
#include "games/apple_pieces.h"
#include "games/decorations.h"
#include "games/drag_piece.h"
#include "games/game_manager.h"
#include "games/picture_pieces.h"
#include "games/section_scroll.h"
#include "games/sentence_pieces.h"
#include "games/skip_buttons.h"
#include "games/tap_characters.h"
#include "games/tracing.h"
#include "games/win_the_test.h"

namespace zorano::games {

// The components of this subsystem that scene files may name. Keep sorted.
void registerComponents(ComponentRegistry& r) {
    r.add<barg>("barg");
    r.add<barg22>("barg22");
    r.add<brggg>("brggg");
    addWordPieces(r);  // the 55 word pieces, Drag ... Dragzhakat and dragmah
    r.add<Dragapple>("Dragapple");
    r.add<DragappleHelp>("DragappleHelp");
    r.add<Dragjomle>("Dragjomle");
    r.add<Dragjomle2>("Dragjomle2");
    r.add<fastchange>("fastchange");
    r.add<GameManager>("GameManager");
    r.add<GameManager2>("GameManager2");
    r.add<ori>("ori");
    r.add<PlaceHint>("PlaceHint");
    r.add<sagrangkar>("sagrangkar");
    r.add<touchboyjomle>("touchboyjomle");
    r.add<touchmain>("touchmain");
    r.add<touchPic>("touchPic");
    r.add<touchSprit>("touchSprit");
    r.add<TracingBoard>("TracingBoard");
    r.add<TracingOpener>("TracingOpener");
    r.add<waaal>("waaal");
    r.add<winapple>("winapple");
    r.add<WinTheTest>("WinTheTest");
    r.add<witch>("witch");
}

}  // namespace zorano::games
