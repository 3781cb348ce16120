// Replays every file under the given folders through the fuzz entry point, so that a normal
// test run keeps the seed corpus (and any past crash inputs) passing. With a length limit
// (SCENARA_FUZZ_MAX_LEN, the target's -max_len) a longer file is also fed cut to that length,
// which is the form the fuzzer starts from.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    if (!std::filesystem::exists(argv[i], ec)) {
      std::fprintf(stderr, "no corpus folder: %s\n", argv[i]);
      return 1;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++count;
#ifdef SCENARA_FUZZ_MAX_LEN
      if (bytes.size() > SCENARA_FUZZ_MAX_LEN) {
        LLVMFuzzerTestOneInput(bytes.data(), SCENARA_FUZZ_MAX_LEN);
        ++count;
      }
#endif
    }
  }
  std::printf("replayed %zu inputs\n", count);
  return count > 0 ? 0 : 1;
}
