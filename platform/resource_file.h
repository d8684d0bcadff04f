#pragma once
// Read-only access to data files, by the editor's own path names ("data\qarn.pal").
#include <cstddef>
#include <cstdint>

using VirtualFile = int32_t; // a file descriptor, -1 for failure

VirtualFile openVirtualFile(const char* path);
int32_t readVirtualFile(VirtualFile file, void* buffer, uint32_t count);
int32_t seekVirtualFile(VirtualFile file, int32_t offset, int32_t origin);
void closeVirtualFile(VirtualFile file);

// Turns an editor path into a host path: backslashes become '/', and each component that does not
// exist as written is matched case-insensitively against its directory. Components that match
// nothing are kept as written, so a path for a new file comes out usable for creating it.
// Returns false when the result does not fit in capacity bytes (or path is null).
bool hostPathFor(const char* path, char* out, size_t capacity);
