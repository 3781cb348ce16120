// Linked into every libFuzzer target that has a length limit (SCENARA_FUZZ_MAX_LEN, the length its
// seed replay also feeds): the limit applies as -max_len unless the command line gives one, so a
// plain run, a script and CI all explore inputs of the same size.
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
#ifdef SCENARA_FUZZ_MAX_LEN
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
  }
  static std::string option = "-max_len=" + std::to_string(SCENARA_FUZZ_MAX_LEN);
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, option.data());
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
#else
  (void)argc;
  (void)argv;
#endif
  return 0;
}
