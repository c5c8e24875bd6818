// A library with a thread-local variable, loaded at run time by the end-of-program tests
// (tests/platform/ThreadsAtEndTest.cpp): each thread that asks for the variable's address gets a
// block of its own, allocated then, as for the libraries Qt's plugins bring in.
namespace {
thread_local int probe = 0;
}

extern "C" __attribute__((visibility("default"))) int *qmxTlsProbeAddress()
{
    return &probe;
}
