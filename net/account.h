#pragma once
// The account API: the client's announcement at every start (account init) and the
// registration of a phone number (set-phone), with the texts the phone slide shows.
//
// Account init is a GET of AccountApiHost + "/service/account/init" with client_id, the
// application id, the device name, the app version and the market. Its answer is handled
// whatever happened: "interData" holds records with a "status" ("200" is success); for every
// record, the "applicationsData" record of this application stores the contact links, the gift
// and video switches and the update level "forceupdate". A record that does not report success
// sets "send" back to 0, so that the second phone form reports again.
//
// Set-phone is a GET of AccountApiHost + "/service/account/set-phone" with client_id, the
// mobile number as typed and acquaintanceship_id 1. Every "interData" record marks the number
// registered ("init phone" 1), whatever its status, and ends the send button's wait; a record
// with status "200" also shows the thanks and the phone slide's second next button.
#include <string>
#include <string_view>

#include "platform/math.h"

namespace zorano {
class Engine;
class Preferences;
}  // namespace zorano

namespace zorano::net {

// Shown in "response" while a registration runs (in red), when it has brought no answer after
// 6.5 s, and when the number has been registered. In logical order, shaped for display when shown.
extern const char* const kRegistrationWaitingText;
extern const char* const kRegistrationTimeoutText;
extern const char* const kRegistrationThanksText;

std::string accountInitAddress(Engine& engine, int applicationId);

struct AccountInitOutcome {
    bool mapped = false;          // the body was a JSON object
    int records = 0;              // "interData" records walked
    int applicationsApplied = 0;  // this application's record, once per "interData" record
};

// Applies an account-init body to the store. A body that is empty or not JSON stores nothing.
AccountInitOutcome applyAccountInit(Preferences& prefs, std::string_view body, int applicationId);

std::string setPhoneAddress(Preferences& prefs, const std::string& mobile);

// Applies a set-phone body: the store, the keypad's send button and wait indicator, the
// "response" text in `thanksColor` and the next buttons of the slide "login 1". Returns the
// number of records; 0 changes nothing.
int applySetPhone(Engine& engine, std::string_view body, Color thanksColor);

}  // namespace zorano::net
