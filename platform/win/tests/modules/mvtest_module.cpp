// A plain run-time module for the module-loading tests. Its state resets only when it is really unloaded.
namespace {
int g_value = 0;
}

extern "C" int mvtest_answer() {
    return 42;
}
extern "C" void mvtest_set_value(int value) {
    g_value = value;
}
extern "C" int mvtest_get_value() {
    return g_value;
}
