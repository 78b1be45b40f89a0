#include "engine/profile/worker_settings.h"

namespace {

// The copy the worker on this thread took; a scope inside a scope (a worker
// that runs another worker's steps on its own thread) puts the outer one back.
thread_local const SettingsHolder* threadCopy = nullptr;

} // namespace

WorkerSettings takeWorkerSettings() {
    if (settingsHolder == nullptr)
        return nullptr;
    return std::make_shared<const SettingsHolder>(*settingsHolder);
}

WorkerSettingsScope::WorkerSettingsScope(WorkerSettings settings)
    : settings_(std::move(settings)), outer_(threadCopy) {
    if (settings_ != nullptr)
        threadCopy = settings_.get();
}

WorkerSettingsScope::~WorkerSettingsScope() {
    threadCopy = outer_;
}

const SettingsHolder* currentSettings() {
    return threadCopy != nullptr ? threadCopy : settingsHolder;
}
