// Another program may shrink a file while we hold it mapped (a log being rotated).
// Reading a mapped page past the file's new end raises SIGBUS on Linux; for the views
// registered here the page is replaced by a page of zeros instead, and a notice is kept
// so the editor can tell the user.
#pragma once

#include <cstddef>

namespace yve {

// Installs the SIGBUS handler once; later calls do nothing.
void InstallMapGuard();
// A mapped view whose missing pages read as zeros. False when no slot is free (the view
// then behaves as before).
bool RegisterMappedView(const void* base, std::size_t size);
void UnregisterMappedView(const void* base);
// True once after any registered view had a page replaced.
bool TakeShrunkViewNotice();

}  // namespace yve
