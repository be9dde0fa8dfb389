#include "games/tracing_record.h"

namespace zorano::games {

std::string tracingKey(const std::string& letterName, const std::string& form, const char* field) {
    return "tracing/" + letterName + "/" + form + "/" + field;
}

void recordTracing(Preferences& prefs, const TracingResult& r) {
    auto key = [&](const char* field) { return tracingKey(r.letterName, r.form, field); };
    prefs.setInt(key("times"), prefs.getInt(key("times")) + 1);
    prefs.setInt(key("tries"), r.tries);
    prefs.setInt(key("mistakes"), r.mistakes);
    prefs.setFloat(key("seconds"), r.seconds);
    prefs.saveSoon();  // on the store's writer thread: the board's frame goes on
}

}  // namespace zorano::games
