#pragma once

#include <string>

// Loads the plug-in "lib<name>.so" from the directory of the running
// program. Returns the library handle, or null after writing the reason to
// standard error.
void* loadDll(const char* name);

// Loads the plug-in "lib<name>.so" as loadDll does, writing nothing: when
// it cannot, problem (when given) receives why, in words for a message that
// names the file: "libpictures.so is missing beside the program, in
// /opt/vantorel/bin/", or "libpictures.so beside the program, in
// /opt/vantorel/bin/, cannot be loaded: " and the loader's reason.
void* kvtOpenPlugin(const char* name, std::string* problem);

// Why the plug-in "lib<name>.so" cannot be loaded now, in the words of
// kvtOpenPlugin; empty when it can.
std::string kvtPluginProblem(const char* name);

// Unloads *library when both pointers are set, and clears it.
void releaseDll(void** library);

// The directory of the running program, with its trailing '/'; empty when
// it cannot be read. Plug-ins and the files they read lie there.
std::string kvtProgramDirectory();
