/*
 * Sends each log line first to the registered captures and then, if the quiet flag and print level
 * allow it, to stderr. A capture registers its own address on construction and removes it on
 * destruction, which is why it cannot be copied.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace eng {
namespace {
// Created on first use, so logging works even during static initialisation.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
LogLevel g_printLevel = LogLevel::Info;
bool g_quiet = false;
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warn] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    for (LogCapture* c : Captures()) c->lines_.push_back({level, std::string(text)});
    // Tested after the captures are fed, so silenced lines can still be checked. The comparison
    // relies on LogLevel being declared from least to most severe.
    if (g_quiet || level < g_printLevel) return;
    // The explicit length is needed because a string_view need not end in a null byte.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::SetPrintLevel(LogLevel level) { g_printLevel = level; }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() { std::erase(Captures(), this); }

bool LogCapture::Contains(std::string_view needle) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(needle) != std::string::npos; });
}
bool LogCapture::Contains(LogLevel level, std::string_view needle) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(needle) != std::string::npos;
    });
}
int LogCapture::Count(std::string_view needle) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(needle) != std::string::npos;
    }));
}

}  // namespace eng
