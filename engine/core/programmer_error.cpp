#include "engine/core/programmer_error.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/core/log.h"

namespace eng {

namespace {

// The one process-wide hook: a mistake can surface on any thread, outside any world.
std::mutex gHandlerMutex;
ProgrammerErrorHandler gHandler;

}  // namespace

void ProgrammerError(const char* what, SourceLocation where) {
    Log::Error(std::string("[ProgrammerError] ") + what + " (" + where.file + ":" +
               std::to_string(where.line) + ")");
    ProgrammerErrorHandler handler;
    {
        std::lock_guard<std::mutex> guard(gHandlerMutex);
        handler = gHandler;
    }
    if (handler) handler(ProgrammerErrorInfo{what, where});
    // Also straight to stderr: a headless run may have silenced the log.
    std::fprintf(stderr, "programmer error: %s (%s:%u)\n", what, where.file, where.line);
    std::abort();
}

ProgrammerErrorHandler SetProgrammerErrorHandler(ProgrammerErrorHandler handler) {
    std::lock_guard<std::mutex> guard(gHandlerMutex);
    ProgrammerErrorHandler previous = std::move(gHandler);
    gHandler = std::move(handler);
    return previous;
}

}  // namespace eng
