#include "cli/Progress.h"

#include <cstdio>

namespace zxft::cli {

void ProgressLine::Update(uint64_t done, uint64_t total) {
    if (!enabled_ || total == 0) return;
    const auto now = Clock::now();
    if (!started_) {
        started_ = true;
        start_ = last_ = now;
        return;
    }
    // A few redraws a second are enough to read, and cost nothing.
    if (done < total && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double bytes = static_cast<double>(done) * static_cast<double>(unit_);
    const double rate = seconds > 0 ? bytes / seconds : 0;
    const double left = rate > 0 ? static_cast<double>(total - done) * unit_ / rate : 0;
    const int percent = static_cast<int>(done * 100 / total);
    const int width = 30;
    const int filled = static_cast<int>(done * width / total);
    char bar[width + 1];
    for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
    bar[width] = '\0';
    const long secs = static_cast<long>(left + 0.5);
    std::fprintf(stderr, "\r[%s] %3d%%  %7.1f MB/s  %ld:%02ld:%02ld left ", bar, percent,
                 rate / 1e6, secs / 3600, secs / 60 % 60, secs % 60);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressLine::Finish() {
    if (!drawn_) return;
    std::fprintf(stderr, "\r%72s\r", "");
    std::fflush(stderr);
    drawn_ = false;
}

}  // namespace zxft::cli
