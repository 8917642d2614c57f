// Opens the part of a source file that is compiled for AVX2: the functions
// defined until Avx2RegionEnd.h may use AVX2 instructions, while the rest of
// the program keeps to the baseline. Include the headers that other units
// share before this one, so none of their inline functions is compiled for
// AVX2 here. No include guard: each region opens and closes once per file.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
