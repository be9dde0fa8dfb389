#include "shell/save_notice.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace zorano::shell {

const char* saveProblemText(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::none:
            return nullptr;
        case SaveProblem::diskFull:  // "not saved: the device's free space has run out"
            return "ذخیره نمی‌شود: جای خالی دستگاه تمام شده "
                   "است";
        case SaveProblem::notWritable:  // "not saved: the game's folder cannot be written to"
            return "ذخیره نمی‌شود: در پوشه بازی نمی‌توان نوشت";
        case SaveProblem::busy:  // "not saved: another program is using the game's data"
            return "ذخیره نمی‌شود: برنامه دیگری داده‌های بازی را در دست "
                   "دارد";
        case SaveProblem::storageError:  // "not saved: the device's memory reports an error"
            return "ذخیره نمی‌شود: حافظه دستگاه خطا می‌دهد";
    }
    return nullptr;
}

void SaveNotice::describe(Describe<SaveNotice>& d) {
    d.setting("notice", &SaveNotice::notice);
    d.setting("message", &SaveNotice::message);
    d.op("retry", &SaveNotice::retry);
}

void SaveNotice::start() {
    if (notice) notice->setActive(false);
    update();
    invokeRepeating("retry", kRetrySeconds, kRetrySeconds);
}

void SaveNotice::update() {
    const SaveProblem problem = engine().prefs().saveProblem();
    if (problem != shown_) show(problem);
}

void SaveNotice::retry() {
    Preferences& prefs = engine().prefs();
    if (prefs.saveProblem() == SaveProblem::none) return;
    prefs.save();
    update();
}

void SaveNotice::show(SaveProblem problem) {
    shown_ = problem;
    const char* text = saveProblemText(problem);
    if (message && text) message->setText(text);
    if (notice) notice->setActive(text != nullptr);
}

}  // namespace zorano::shell
