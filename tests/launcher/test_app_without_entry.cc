// A shared library that loads fine but lacks the entry point appMain.
extern "C" __attribute__((visibility("default"))) int notTheEntryPoint() { return 0; }
