#pragma once

#include <functional>

class AnnotationManager;

// A call that asks the store to save the global state once the edits pause, while the store
// lives; nothing once it is gone, or without a store. For panels whose own state (pinned,
// expanded, placed) is saved with the global state and which may outlive the store.
std::function<void()> stateSaveRequest(AnnotationManager* store);
