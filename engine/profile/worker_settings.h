#pragma once
#include "engine/profile/settings_holder.h"

#include <memory>

// The settings a worker reads. The user-interface thread writes the record
// (`settingsHolder`) whenever the user applies the notebook, picks a search
// text or minimizes the window, also while a worker runs; a worker's thread
// never reads the record. Each starter, on the user-interface thread, takes a
// copy of it for its worker (takeWorkerSettings), and the worker's entry puts
// that copy in place for its own thread (WorkerSettingsScope) before it does
// anything else. Code that runs on either kind of thread reads
// currentSettings().
//
// The priorities are not taken: a change of them reaches every running
// worker through the worker table (applyPriority, on the user-interface
// thread, reads the record).
using WorkerSettings = std::shared_ptr<const SettingsHolder>;

// A copy of the record as it stands now; nullptr when there is none (the
// engine's own tests). User-interface thread only.
WorkerSettings takeWorkerSettings();

// While it lives, currentSettings() on this thread is the given copy.
class WorkerSettingsScope {
public:
    explicit WorkerSettingsScope(WorkerSettings settings);
    ~WorkerSettingsScope();
    WorkerSettingsScope(const WorkerSettingsScope&) = delete;
    WorkerSettingsScope& operator=(const WorkerSettingsScope&) = delete;

private:
    WorkerSettings settings_;
    const SettingsHolder* outer_;
};

// The copy of the worker that runs on this thread, or else (the
// user-interface thread, a test calling the engine directly) the record;
// nullptr when there is neither.
const SettingsHolder* currentSettings();
