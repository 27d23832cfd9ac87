// A module registered as a COM server that lacks DllGetClassObject.
extern "C" int MvTestNotAServer() {
    return 1;
}
