#pragma once

// Closes a descriptor on a short-lived thread of its own, for a close that may wait for the
// disk: the last reference to a file that was renamed over or removed frees its blocks, and a
// file system mounted to discard freed blocks waits for each discard (tens of milliseconds for
// a file of many megabytes). Where no thread can be started, the descriptor is closed at once.
//
//   FileDescriptor old(::open(path, O_PATH | O_CLOEXEC));
//   ::rename(temporary, path); // the old file lives on through `old`
//   closeInBackground(old.release());
void closeInBackground(int fd);
