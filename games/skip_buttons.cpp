#include "games/skip_buttons.h"

#include "platform/scene_refs.h"

namespace zorano::games {

void fastchange::describe(Describe<fastchange>& d) {
    d.setting("changescene", &fastchange::changescene);
    d.setting("skeleharf", &fastchange::skeleharf);
    d.setting("kalame2", &fastchange::kalame2);
    d.setting("GameManager", &fastchange::GameManager);
    d.setting("obj2", &fastchange::obj2);
    d.setting("skeleUnit", &fastchange::skeleUnit);
    d.setting("tooti", &fastchange::tooti);
    d.op("faaast", &fastchange::faaast);
}

// The manager's move to the second word, without the running dog and the first skip button;
// then the manager is hidden, so it gets no more fixed steps and its puzzle can no longer win.
void fastchange::faaast() {
    switchTo(changescene, "j1tok2");
    show(obj2);
    animate(skeleUnit, "idle");
    switchTo(skeleharf, "idle");
    show(kalame2);
    hide(GameManager);
}

void sagrangkar::describe(Describe<sagrangkar>& d) {
    d.setting("sagrangkarr", &sagrangkar::sagrangkarr);
    d.setting("sagkabab", &sagrangkar::sagkabab);
    d.setting("fast2", &sagrangkar::fast2);
    d.op("rangkari", &sagrangkar::rangkari);
    d.op("sagkababi", &sagrangkar::sagkababi);
}

void sagrangkar::rangkari() {
    animate(sagrangkarr, "play");
    animate(sagkabab, "raftan");
    invoke("sagkababi", 0.5);
    hide(fast2);
}

void sagrangkar::sagkababi() {
    animate(sagkabab, "mondan");
}

}  // namespace zorano::games
