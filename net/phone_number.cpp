#include "net/phone_number.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/rtl_text.h"

namespace zorano::net {

namespace {

constexpr const char* kMobilePattern = R"(^(\+98|0)?9\d{9}$)";

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Compiled once for the process: UTF-8 text, Unicode properties for \d, "$" at the very end.
const pcre2_code* mobilePattern() {
    static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* compiled =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kMobilePattern), PCRE2_ZERO_TERMINATED,
                          PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
        if (!compiled) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(error, message, sizeof message);
            devlog::error(std::string("mobile number pattern: ") +
                          reinterpret_cast<const char*>(message));
        }
        return std::unique_ptr<pcre2_code, CodeDeleter>(compiled);
    }();
    return code.get();
}

}  // namespace

bool matchesMobileNumber(std::string_view text) {
    const pcre2_code* code = mobilePattern();
    if (!code) return false;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(code, nullptr));
    if (!data) return false;
    // Invalid UTF-8 is reported as a negative result, like no match.
    const int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                   0, data.get(), nullptr);
    return result >= 0;
}

std::size_t characterCount(std::string_view text) {
    return codepointCount(text);
}

std::string_view firstCharacter(std::string_view text) {
    if (text.empty()) return text;
    std::size_t end = 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return text.substr(0, end);
}

}  // namespace zorano::net
