#include "platform/component.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace zorano {

Engine& Component::engine() const {
    return *engine_;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    onEnabledChanged();
}

void Component::invoke(std::string_view op, double delay) {
    const OpInfo* info = type_->findOp(op);
    if (!info || info->arg != ArgKind::none)
        throw SceneError(type_->name + " has no operation \"" + std::string(op) +
                         "\" without arguments to schedule");
    engine_->scheduler().schedule(id_, info, engine_->time() + delay, engine_->frameCount());
}

void Component::invokeRepeating(std::string_view op, double firstDelay, double period) {
    const OpInfo* info = type_->findOp(op);
    if (!info || info->arg != ArgKind::none)
        throw SceneError(type_->name + " has no operation \"" + std::string(op) +
                         "\" without arguments to schedule");
    engine_->scheduler().schedule(id_, info, engine_->time() + firstDelay, engine_->frameCount(),
                                  period);
}

void Component::cancelInvoke(std::string_view op) {
    engine_->scheduler().cancel(id_, std::string(op));
}

bool Component::isInvoking(std::string_view op) const {
    return engine_->scheduler().pending(id_, std::string(op));
}

void Component::startSequence(Task task) {
    engine_->sequences().start(id_, std::move(task));
}

}  // namespace zorano
