// The rushfield executable: a window by default, or the headless script runner.

#include <iostream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/options.h"
#include "app/desktop/realtime.h"
#include "app/runner/runner.h"

int main(int argc, char** argv) {
    using namespace rf::app;
#if defined(__GLIBC__)
    // Start-up reads whole files (a music clip is several megabytes) and decodes large sheets
    // into buffers that are freed at once. A fixed threshold keeps every such block in memory
    // of its own that goes back to the system when freed; by default the threshold rises to
    // the largest block freed so far, and later ones stay in the heap for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    Options options;
    std::string error;
    switch (parse_options(argc, argv, options, error)) {
        case ParseOutcome::Help:
            std::cout << usage();
            return kExitOk;
        case ParseOutcome::Version:
            std::cout << "rushfield " << version() << '\n';
            return kExitOk;
        case ParseOutcome::Error:
            std::cerr << "rushfield: " << error << "\n(rushfield --help lists the arguments)\n";
            return kExitBadInput;
        case ParseOutcome::Run:
            break;
    }
    if (options.mode == Options::Mode::Window) {
#if RUSHFIELD_HAVE_SDL
        return run_realtime(options);
#else
        std::cerr << "rushfield: this build has no window (configured with RUSHFIELD_SDL=OFF); "
                     "use --headless\n";
        return kExitEnvironment;
#endif
    }
    return run_headless(options, std::cout, std::cerr);
}
