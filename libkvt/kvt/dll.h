#pragma once

// Loads the plug-in "lib<name>.so" from the directory of the running
// program. Returns the library handle, or null after writing the reason to
// standard error.
void* loadDll(const char* name);

// Unloads *library when both pointers are set, and clears it.
void releaseDll(void** library);
