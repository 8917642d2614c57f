// Closes the AVX2 part of a source file that Avx2RegionBegin.h opened.
// No include guard: each region opens and closes once per file.
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
