// LeakSanitizer's suppressions for the window tests and the sanitizer build of ORVA:
// fontconfig keeps its font caches for the life of the process (FLTK never releases them),
// which is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
