// A run-time module that imports a function nothing provides, so loading it must fail.
extern "C" int mvtest_symbol_nobody_defines();
extern "C" int mvtest_call_missing() {
    return mvtest_symbol_nobody_defines();
}
