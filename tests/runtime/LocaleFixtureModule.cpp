// A module with nothing but a function to find it by.
extern "C" int LocaleFixtureModuleMarker() {
    return 1;
}
