/*
 * Checks a component's scene references and remembers which empty settings were logged.
 */
#include "platform/scene_refs.h"

#include <algorithm>
#include <string_view>

#include "platform/log.h"

namespace zorano {

bool MissingRefs::given(const Component& owner, const void* ref, const char* setting) {
    if (ref != nullptr) return true;
    const auto same = [setting](const char* logged) {
        // Compares text, since equal literals may have different addresses.
        return std::string_view(logged) == std::string_view(setting);
    };
    if (std::none_of(logged_.begin(), logged_.end(), same)) {
        // Stores the pointer, not a copy: `setting` must outlive this object, as a literal does.
        logged_.push_back(setting);
        const std::string where = owner.attached() ? owner.object().path() : std::string("-");
        devlog::warning(where + ": " + owner.type().name + " has no \"" + setting +
                        "\" in its scene; what needs it is skipped");
    }
    return false;
}

}  // namespace zorano
