// Leaks inside system libraries that a fuzz target cannot free, built into every libFuzzer target
// and its seed replay: libFuzzer's own leak check reads no suppression file. Every target has
// fontconfig's caches, made on its first use and kept for the process; a target that reaches a
// library leak no other target meets names it in SCENARA_FUZZ_LEAK (fuzz/CMakeLists.txt), so
// that the suppression holds for that target alone.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n"
#ifdef SCENARA_FUZZ_LEAK
         "leak:" SCENARA_FUZZ_LEAK "\n"
#endif
      ;
}
