#pragma once
// Engine log: levelled lines to stderr, and a capture sink tests push to read what was logged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are not printed to stderr (captures still see every line).
    static void SetPrintLevel(LogLevel level);
    // Silences stderr entirely (benchmarks, headless runs that print their own summary).
    static void SetQuiet(bool quiet);
};

// Collects every line logged while it lives; captures nest (the innermost and all outer ones see it).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    // True when some line contains `needle` (at any level, or the given one).
    bool Contains(std::string_view needle) const;
    bool Contains(LogLevel level, std::string_view needle) const;
    // How many lines contain `needle`.
    int Count(std::string_view needle) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

}  // namespace eng
