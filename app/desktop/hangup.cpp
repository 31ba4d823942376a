/*
 * Keeps the signal handler to one sig_atomic_t store, which is async-signal-safe; hangups that
 * repeat before the flag is taken count once.
 */
#include "app/desktop/hangup.h"

#include <signal.h>

#include <csignal>

namespace rf::app {

namespace {
volatile std::sig_atomic_t hung_up = 0;
void on_hangup(int) { hung_up = 1; }
}  // namespace

void catch_hangup() {
    struct sigaction a {};
    a.sa_handler = on_hangup;
    sigemptyset(&a.sa_mask);
    ::sigaction(SIGHUP, &a, nullptr);
}

bool take_hangup() {
    if (hung_up == 0) return false;
    hung_up = 0;
    return true;
}

}  // namespace rf::app
