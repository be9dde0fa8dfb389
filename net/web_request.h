#pragma once
// What every request to the maker's services shares: building the address, judging whether
// the exchange succeeded, and reading text and JSON bodies into values.
//
// Two kinds of request go out. A plain fetch reports an error text or the body; a buffered
// request reports network error, HTTP error status and done separately. Both are one GET on
// the HttpTransport; the owner of a request picks the success test that fits it.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/http.h"

namespace zorano {

// --- Addresses ---------------------------------------------------------------------------

// UTF-8 bytes as a query value: unreserved characters (A-Z a-z 0-9 - . _ ~) stay, every
// other byte becomes %XX in upper-case hex (" " -> "%20", "+" -> "%2B", "&" -> "%26").
std::string percentEncode(std::string_view value);

// base + path + "?" + k1=v1 + "&" + k2=v2 ... in the order given. Keys are written exactly as
// given; every value is percent-encoded, so that no value can add or change a parameter.
// No query pairs: base + path alone.
std::string buildAddress(std::string_view base, std::string_view path,
                         std::initializer_list<std::pair<std::string_view, std::string>> query);

// --- Success tests -----------------------------------------------------------------------

// "no error": the plain fetch is over and reported neither a network error nor an HTTP error.
bool plainFetchOk(const HttpExchange& exchange);
// "no network error": an answer came; an HTTP error status still counts, its body goes on.
bool noNetworkError(const HttpExchange& exchange);
// "no network or HTTP error": an answer came and its status is below 400.
bool noNetworkOrHttpError(const HttpExchange& exchange);
// "none": the body whatever happened; empty when no answer came.
std::string handedBody(const HttpExchange& exchange);

// --- Text bodies -------------------------------------------------------------------------

std::string_view trimWhitespace(std::string_view text);  // drops ASCII space, \t \n \v \f \r
// The body, trimmed, equals `word` exactly (case-sensitive): "ok\r\n" equals "ok".
bool trimmedEquals(std::string_view body, std::string_view word);
// The whole trimmed body as a 32-bit decimal integer with an optional sign; 0 when it is
// anything else (empty, other characters, out of range).
int bodyAsInt(std::string_view body);
// The whole trimmed body as a decimal number with "." as separator, whatever the process
// locale; nothing when it does not parse or is not finite.
std::optional<double> bodyAsDecimal(std::string_view body);
// The body split at every "/": "a//b" gives "a", "", "b"; an empty body gives one empty field.
std::vector<std::string> splitFields(std::string_view body);

// --- JSON bodies -------------------------------------------------------------------------

// The body as a JSON object; nothing (and a log line) when it is empty, not JSON or not an
// object. Nothing must then be stored by the caller.
std::optional<nlohmann::json> parseJsonObject(std::string_view body);

// Copies record[name] into `field` when the member is there with the field's type; otherwise
// `field` keeps its value. Names are case-sensitive. An int member must fit in 32 bits.
void readMember(const nlohmann::json& record, const char* name, std::string& field);
void readMember(const nlohmann::json& record, const char* name, int& field);
void readMember(const nlohmann::json& record, const char* name, bool& field);

// Calls f(record) for each object in the array obj[listName], in order, so that a later
// record overwrites what an earlier one stored. A missing or non-array list walks nothing;
// entries that are not objects are skipped.
template <typename F>
void forEachRecord(const nlohmann::json& obj, const char* listName, F f) {
    if (!obj.is_object()) return;
    const auto list = obj.find(listName);
    if (list == obj.end() || !list->is_array()) return;
    for (const nlohmann::json& record : *list) {
        if (record.is_object()) f(record);
    }
}

}  // namespace zorano
