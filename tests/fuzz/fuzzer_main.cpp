// One fuzzer program a target: the build names the target's body.

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) { return SKRIB_FUZZ_BODY(data, size); }
