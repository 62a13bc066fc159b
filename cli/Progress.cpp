#include "cli/Progress.h"

#include <algorithm>
#include <cstdio>

namespace zxft::cli {

namespace {
constexpr int kFullBar = 30;
constexpr int kShortestBar = 10;
}  // namespace

std::string ProgressBarLine(uint64_t done, uint64_t total, double rate, long secondsLeft, int columns) {
    const int room = std::max(columns - 1, 0);
    char percent[8], speed[24], left[32];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(total ? done * 100 / total : 0));
    std::snprintf(speed, sizeof speed, "  %7.1f MB/s", rate / 1e6);
    std::snprintf(left, sizeof left, "  %ld:%02ld:%02ld left", secondsLeft / 3600,
                  secondsLeft / 60 % 60, secondsLeft % 60);
    std::string tail = std::string(" ") + percent + speed + left;
    // What the bar leaves room for, the least needed part last to go.
    for (const std::string& shorter : {std::string(" ") + percent + speed, std::string(" ") + percent}) {
        if (static_cast<int>(tail.size()) + 2 + kShortestBar <= room) break;
        tail = shorter;
    }
    const int bar = std::min(kFullBar, room - 2 - static_cast<int>(tail.size()));
    if (bar < kShortestBar) return std::string(percent).substr(0, static_cast<std::size_t>(room));
    const int filled = static_cast<int>(total ? done * static_cast<uint64_t>(bar) / total : 0);
    std::string line = "[";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(bar - filled), '.');
    return line + "]" + tail;
}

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
    const std::string text = ProgressBarLine(done, total, rate, static_cast<long>(left + 0.5), columns_);
    // A shorter line than the last leaves none of the last behind.
    const std::size_t pad = drawnWidth_ > text.size() ? drawnWidth_ - text.size() : 0;
    std::fprintf(stderr, "\r%s%*s", text.c_str(), static_cast<int>(pad), "");
    std::fflush(stderr);
    drawnWidth_ = std::max(drawnWidth_, text.size());
}

void ProgressLine::Finish() {
    if (drawnWidth_ == 0) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(drawnWidth_), "");
    std::fflush(stderr);
    drawnWidth_ = 0;
}

}  // namespace zxft::cli
