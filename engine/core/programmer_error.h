#pragma once
// Programmer errors: a broken promise between two parts of the code (an absent Ref dereferenced, an
// index outside its table), never bad input. They are reported the same way in every build: one log
// line, then the handler, which by default aborts. Bad runtime input is not one of these: it logs
// and takes a safe default where it is read.
//
// A test installs a handler that throws to check that a mistake is caught:
//   eng::ScopedProgrammerErrorHandler h([](const eng::ProgrammerErrorInfo& e) {
//       throw std::logic_error(e.what);
//   });
#include <functional>
#include <source_location>

namespace eng {

struct ProgrammerErrorInfo {
    const char* what;  // what was broken, e.g. "dereferencing an absent Ref"
    std::source_location where;
};

using ProgrammerErrorHandler = std::function<void(const ProgrammerErrorInfo&)>;

// Logs "[ProgrammerError] <what> (<file>:<line>)" and runs the handler. If the handler returns, the
// process aborts all the same: the caller cannot go on.
[[noreturn]] void ProgrammerError(const char* what,
                                  std::source_location where = std::source_location::current());

// Replaces the handler and answers the previous one; an empty handler restores the default (abort).
ProgrammerErrorHandler SetProgrammerErrorHandler(ProgrammerErrorHandler handler);

// Installs a handler for its lifetime.
class ScopedProgrammerErrorHandler {
  public:
    explicit ScopedProgrammerErrorHandler(ProgrammerErrorHandler handler)
        : previous_(SetProgrammerErrorHandler(std::move(handler))) {}
    ~ScopedProgrammerErrorHandler() { SetProgrammerErrorHandler(std::move(previous_)); }
    ScopedProgrammerErrorHandler(const ScopedProgrammerErrorHandler&) = delete;
    ScopedProgrammerErrorHandler& operator=(const ScopedProgrammerErrorHandler&) = delete;

  private:
    ProgrammerErrorHandler previous_;
};

// `index` must lie in [0, size): answers it, or reports a programmer error.
inline size_t CheckedIndex(size_t index, size_t size,
                           std::source_location where = std::source_location::current()) {
    if (index >= size) ProgrammerError("index out of range", where);
    return index;
}

}  // namespace eng
