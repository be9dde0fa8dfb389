#include "net/web_request.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/cxx_compat.h"  // <charconv> (on every standard library)
#include "platform/draw_limits.h"
#include "platform/log.h"

namespace zorano {

namespace {

bool isUnreserved(unsigned char c) {
    // Plain ASCII ranges do not depend on the locale, and they leave out the bytes from 0x80 up,
    // so every byte of a multi-byte UTF-8 character gets encoded.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// from_chars takes no "+"; a sign followed by another sign must not slip through.
std::string_view withoutPlus(std::string_view text) {
    // "+5" becomes "5". "+-5" keeps its plus so that from_chars refuses it; without the plus it
    // would be read as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

}  // namespace

std::string percentEncode(std::string_view value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The worst case is three characters for one byte, so the string does not have to grow in the
    // loop.
    out.reserve(value.size() * 3);
    for (char ch : value) {
        // char may be signed; a negative value would index outside the hex table. As unsigned,
        // 0xD8 gives hex[13] and hex[8], so "%D8".
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string buildAddress(std::string_view base, std::string_view path,
                         std::initializer_list<std::pair<std::string_view, std::string>> query) {
    std::string address;
    address.reserve(base.size() + path.size() + 64);
    address.append(base).append(path);
    char separator = '?';
    for (const auto& [key, value] : query) {
        address += separator;
        address.append(key);
        address += '=';
        address += percentEncode(value);
        separator = '&';
    }
    return address;
}

bool plainFetchOk(const HttpExchange& exchange) {
    // False while the exchange is running, so a caller that wants to know about failure has to
    // test done as well.
    return exchange.done && !exchange.networkError && exchange.status < 400;
}

bool noNetworkError(const HttpExchange& exchange) {
    return exchange.done && !exchange.networkError;
}

bool noNetworkOrHttpError(const HttpExchange& exchange) {
    return exchange.done && !exchange.networkError && !exchange.httpError();
}

std::string handedBody(const HttpExchange& exchange) {
    // Also empty while the exchange is running. The result is a copy and does not depend on the
    // exchange staying alive.
    return noNetworkError(exchange) ? exchange.body : std::string();
}

// Returns a view into the caller's text, which must outlive it.
std::string_view trimWhitespace(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool trimmedEquals(std::string_view body, std::string_view word) {
    return trimWhitespace(body) == word;
}

int bodyAsInt(std::string_view body) {
    const std::string_view text = withoutPlus(trimWhitespace(body));
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "99999999999" sets the error, while "12a" parses as 12 and is caught
    // because end stops before the "a". A result of 0 may also be a real "0".
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

std::optional<double> bodyAsDecimal(std::string_view body) {
    const std::string_view text = withoutPlus(trimWhitespace(body));
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts words such as "inf" and "nan", so finiteness is tested separately. An
    // exponent is allowed: "1e3" gives 1000.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string> splitFields(std::string_view body) {
    std::vector<std::string> fields;
    for (;;) {
        const std::size_t slash = body.find('/');
        // Without a further "/" slash is npos and substr() takes the rest, so the last field is
        // stored before the return. "a/" gives "a" and an empty field.
        fields.emplace_back(body.substr(0, slash));
        if (slash == std::string_view::npos) return fields;
        body.remove_prefix(slash + 1);
    }
}

namespace {

// The bytes of a JSON string's content (from just after its opening quote) that can hold
// `codepoints` code points however they are written (an escape "\\uXXXX" takes six bytes), cut
// where no escape or UTF-8 sequence is split.
std::size_t stringPrefix(std::string_view content, std::size_t codepoints) {
    const std::size_t most = codepoints * 6;
    std::size_t i = 0;
    while (i < content.size() && i < most) i += content[i] == '\\' ? 2 : 1;
    if (i >= content.size()) return content.size();
    while (i > 0 && (static_cast<unsigned char>(content[i]) & 0xC0) == 0x80) --i;
    return i;
}

// A first, cheap pass over a JSON text that keeps its shape but only the first `entries`
// entries of each list and the beginning of each long string, so that the parser never sees
// more than the game keeps. Not a validator: what it cannot follow it copies, and the parser
// judges the rest. Costs one pass over the bytes and never more memory than the text.
std::string keptJson(std::string_view in, std::size_t entries, std::size_t codepoints) {
    struct Level {
        bool list;
        std::size_t taken = 0;
        bool expectEntry = true;
    };
    std::vector<Level> levels;
    std::size_t dropAt = 0;  // while dropping: the depth of the list whose entries are dropped
    bool dropping = false;
    std::string out;
    out.reserve(std::min<std::size_t>(in.size(), 1 << 16));
    for (std::size_t i = 0; i < in.size();) {
        const char c = in[i];
        if (!dropping && !levels.empty() && levels.back().list && levels.back().expectEntry &&
            c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != ']') {
            levels.back().expectEntry = false;
            if (++levels.back().taken > entries) {
                dropping = true;
                dropAt = levels.size();
                if (!out.empty() && out.back() == ',') out.pop_back();
            }
        }
        if (c == '"') {
            // Its closing quote: the next one that no backslash escapes.
            std::size_t end = in.size();
            for (std::size_t from = i + 1; from < in.size();) {
                const auto* quote =
                    static_cast<const char*>(std::memchr(in.data() + from, '"', in.size() - from));
                if (quote == nullptr) break;
                const auto at = static_cast<std::size_t>(quote - in.data());
                std::size_t escapes = 0;
                while (at - escapes > i + 1 && in[at - escapes - 1] == '\\') ++escapes;
                if (escapes % 2 == 0) {
                    end = at;
                    break;
                }
                from = at + 1;
            }
            if (!dropping) {
                const std::string_view content = in.substr(i + 1, end - i - 1);
                out += '"';
                out += content.substr(0, stringPrefix(content, codepoints));
                out += '"';
            }
            i = end + 1;
            continue;
        }
        ++i;
        if (c == '[' || c == '{') {
            levels.push_back({c == '['});
        } else if ((c == ']' || c == '}') && !levels.empty()) {
            if (dropping && levels.size() == dropAt) dropping = false;  // the list ends here
            levels.pop_back();
        } else if (c == ',' && !levels.empty() && levels.back().list && !dropping) {
            levels.back().expectEntry = true;
        }
        if (!dropping) out += c;
    }
    return out;
}

}  // namespace

std::optional<nlohmann::json> parseJsonObject(std::string_view body) {
    if (trimWhitespace(body).empty()) {
        devlog::info("json: empty body, nothing to read");
        return std::nullopt;
    }
    // Bounded as it is read: every string cut to what a text box shows, every list to its
    // first entries, so that a huge answer never becomes a huge record. `level` holds, for each
    // open container, the entries its list has taken so far, or kObject, or kDropped.
    constexpr long kObject = -1, kDropped = -2;
    std::vector<long> level;
    auto bound = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        level.resize(static_cast<std::size_t>(depth));  // containers that ended are gone
        if (event == Event::key || event == Event::object_end || event == Event::array_end) {
            return true;
        }
        // A value or the start of a container: an entry of the container around it.
        bool keep = true;
        if (!level.empty() && level.back() == kDropped) keep = false;
        if (keep && !level.empty() && level.back() >= 0) {
            keep = ++level.back() <= static_cast<long>(drawlimits::kLongestServiceList);
        }
        if (event == Event::object_start || event == Event::array_start) {
            level.push_back(!keep ? kDropped : event == Event::array_start ? 0 : kObject);
        } else if (keep && parsed.is_string()) {
            std::string& text = parsed.get_ref<std::string&>();
            text.resize(drawlimits::firstCodepoints(text, drawlimits::kLongestServiceText).size());
        }
        return keep;
    };
    const std::string kept =
        keptJson(body, drawlimits::kLongestServiceList, drawlimits::kLongestServiceText);
    nlohmann::json parsed = nlohmann::json::parse(kept, bound, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        devlog::info("json: body is not JSON: " + std::string(body.substr(0, 200)));
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        devlog::info("json: body is JSON but not an object: " + std::string(body.substr(0, 200)));
        return std::nullopt;
    }
    return parsed;
}

// A member of another type, null included, counts as absent, so the caller should give the field
// its default beforehand. The overloads below follow the same rule.
void readMember(const nlohmann::json& record, const char* name, std::string& field) {
    if (!record.is_object()) return;
    const auto member = record.find(name);
    if (member != record.end() && member->is_string()) field = member->get<std::string>();
}

void readMember(const nlohmann::json& record, const char* name, int& field) {
    if (!record.is_object()) return;
    const auto member = record.find(name);
    if (member == record.end()) return;
    // Tested first because is_number_integer() is true for unsigned values too. Read as int64,
    // 18446744073709551615 would turn into -1 and pass the range test.
    if (member->is_number_unsigned()) {
        const auto value = member->get<std::uint64_t>();
        // 2147483647 is stored; 2147483648 leaves the field as it was.
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            field = static_cast<int>(value);
        }
    } else if (member->is_number_integer()) {
        // In parsed text these are the negative numbers. A number with a fraction or exponent,
        // such as 5.0, fits neither branch and is not stored.
        const auto value = member->get<std::int64_t>();
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            field = static_cast<int>(value);
        }
    }
}

void readMember(const nlohmann::json& record, const char* name, bool& field) {
    if (!record.is_object()) return;
    const auto member = record.find(name);
    // No conversion takes place: 1 and "true" are not booleans and leave the field unchanged.
    if (member != record.end() && member->is_boolean()) field = member->get<bool>();
}

}  // namespace zorano
