// A run-time module that carries RCDATA resources and no code of interest.
extern "C" int mvtest_resources_present() {
    return 1;
}
