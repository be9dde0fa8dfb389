// A browser starts no programs: the desktop's address opener (platform/sdl/system.cpp) links
// against posix_spawnp, which the web's C library lacks. The web edition opens addresses
// through the page instead (web_system.cpp), so this only ever says that it cannot.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
    return ENOSYS;
}
