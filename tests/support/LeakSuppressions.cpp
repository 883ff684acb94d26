// Linked into every test executable (see runner_tests). Mesa's software
// rasteriser keeps internal allocations that it never frees (shader caches,
// per-context state); they are not ours to fix. Without a GL context, or
// without LeakSanitizer, the list is never consulted.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libLLVM\nleak:libgallium\nleak:libEGL_mesa\n";
}
