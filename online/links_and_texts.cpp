#include "online/links_and_texts.h"

#include <cctype>
#include <limits>

#include "net/requests.h"
#include "net/web_request.h"
#include "platform/cxx_compat.h"  // <charconv> (on every standard library)
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "shell/parents_gate.h"

namespace zorano::online {

bool isWebAddress(std::string_view address) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (address.size() <= scheme.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < scheme.size() && same; ++i) {
            same = std::tolower(static_cast<unsigned char>(address[i])) == scheme[i];
        }
        if (same) return true;
    }
    return false;
}

std::string typedText(const GameObject* object) {
    if (!object) return {};
    if (const auto* field = object->get<InputField>()) return field->text();
    if (const auto* text = object->get<Text>()) return text->text();
    return {};
}

void showText(Text* text, const std::string& value) {
    if (text && text->text() != value) text->setText(value);
}

std::optional<int> decimalInt(std::string_view body) {
    std::string_view digits = trimWhitespace(body);
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> phoneDigits(std::string_view stored) {
    std::string_view digits = trimWhitespace(stored);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits.front()))) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

void openAddress(Component& asker, const std::string& address, std::string_view what) {
    if (address.empty()) {
        devlog::info("nothing to open for " + std::string(what));
        return;
    }
    Engine& engine = asker.engine();
    shell::ParentsGate::ask(asker, what, [&engine, address] { engine.system().openUrl(address); });
}

}  // namespace zorano::online
