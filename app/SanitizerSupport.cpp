// Only in AddressSanitizer builds: libraries are never unloaded, so the leak
// check at exit can still name the library a leak comes from (the GL driver
// and the sound system unload theirs before it runs) and the suppressions in
// scripts/lsan.supp can match third-party leaks by library, leaving leak
// checks on for the game's own code.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int dlclose(void*) { return 0; }
#endif
