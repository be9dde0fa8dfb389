#pragma once
// Where a traced letter's result is kept: the preference store, under
// "tracing/<letter name>/<form>/..." (the names of content/letters.tsv):
//
//   times     how many times the child has traced it to the end (int)
//   tries     the touches the last tracing took, one a stroke and one more a slip (int)
//   mistakes  the slips of the last tracing: out of the band, backwards, a wrong start (int)
//   seconds   how long the last tracing took, from the letter showing to its last stroke (float)
//
// Everything that records a tracing goes through recordTracing().
#include <string>

#include "platform/preferences.h"

namespace zorano::games {

struct TracingResult {
    std::string letterName;  // "be"
    std::string form;        // "isolated"
    int tries = 0;
    int mistakes = 0;
    float seconds = 0;
};

std::string tracingKey(const std::string& letterName, const std::string& form, const char* field);
void recordTracing(Preferences& prefs, const TracingResult& result);

}  // namespace zorano::games
