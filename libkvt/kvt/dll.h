#pragma once

#include <string>

// Loads the plug-in "lib<name>.so" from the directory of the running
// program. Returns the library handle, or null after writing the reason to
// standard error.
void* loadDll(const char* name);

// Unloads *library when both pointers are set, and clears it.
void releaseDll(void** library);

// The directory of the running program, with its trailing '/'; empty when
// it cannot be read. Plug-ins and the files they read lie there.
std::string kvtProgramDirectory();
