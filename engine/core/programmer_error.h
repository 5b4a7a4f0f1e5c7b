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
#include <cstddef>
#include <functional>

namespace eng {

// Where a call was written: the compiler's __builtin_FILE / __builtin_LINE as default arguments name
// the caller. (std::source_location is missing from some of the standard libraries we build with:
// clang 14 over libstdc++, emscripten's libc++.)
struct SourceLocation {
    static constexpr SourceLocation Here(const char* file = __builtin_FILE(),
                                         unsigned line = __builtin_LINE()) {
        return {file, line};
    }
    const char* file = "";
    unsigned line = 0;
};

struct ProgrammerErrorInfo {
    const char* what;  // what was broken, e.g. "dereferencing an absent Ref"
    SourceLocation where;
};

using ProgrammerErrorHandler = std::function<void(const ProgrammerErrorInfo&)>;

// Logs "[ProgrammerError] <what> (<file>:<line>)" and runs the handler. If the handler returns, the
// process aborts all the same: the caller cannot go on.
[[noreturn]] void ProgrammerError(const char* what, SourceLocation where = SourceLocation::Here());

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
inline size_t CheckedIndex(size_t index, size_t size, SourceLocation where = SourceLocation::Here()) {
    if (index >= size) ProgrammerError("index out of range", where);
    return index;
}

}  // namespace eng
