#include "platform/registry.h"
#include "shell/back_key.h"
#include "shell/dont_destroy.h"
#include "shell/level_openers.h"
#include "shell/main_app_controller.h"
#include "shell/name_form.h"
#include "shell/parents_gate.h"
#include "shell/progress_loaders.h"
#include "shell/save_notice.h"
#include "shell/screen_adaptation.h"
#include "shell/slides.h"
#include "shell/timed_loaders.h"
#include "shell/transitions.h"

namespace zorano::shell {

// The components of this subsystem that scene files may name. Keep sorted.
void registerComponents(ComponentRegistry& r) {
    r.add<ApplicationManager>("ApplicationManager");
    r.add<BackAndroid>("BackAndroid");
    r.add<backformain>("backformain");
    r.add<bk>("bk");
    r.add<bk2>("bk2");
    r.add<ClickAgainForExit>("ClickAgainForExit");
    r.add<controlerForIos>("controlerForIos");
    r.add<deactiveme>("deactiveme");
    r.add<DifferentAspectRatio>("DifferentAspectRatio");
    r.add<DontDestroy>("DontDestroy");
    r.add<GoAnimLayoutMain>("GoAnimLayoutMain");
    r.add<golayout>("golayout");
    r.add<GoLayoutWithHelp>("GoLayoutWithHelp");
    r.add<gotoint>("gotoint");
    r.add<goToLevel>("goToLevel");
    r.add<LessonBookmark>("LessonBookmark");
    r.add<LevelLoader>("LevelLoader");
    r.add<loading>("loading");
    r.add<loadscene>("loadscene");
    r.add<MainAppController>("MainAppController");
    r.add<OpenLevel>("OpenLevel");
    r.add<ParentsGate>("ParentsGate");
    r.add<parentsBox>("parentsBox");
    r.add<playatfirst>("playatfirst");
    r.add<resetscene>("resetscene");
    r.add<savename>("savename");
    r.add<SaveNotice>("SaveNotice");
    r.add<SceneLoader>("SceneLoader");
    r.add<ShowTextForAFewSeconds>("ShowTextForAFewSeconds");
    r.add<SlideManager>("SlideManager");
    r.add<splash>("splash");
    r.add<sytemTime>("sytemTime");
}

}  // namespace zorano::shell
