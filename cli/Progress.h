// A progress line for long transfers on stderr: percent, throughput and time
// left. Drawn only when stderr is a terminal (or --progress asks), so logs
// and pipes stay clean; it fits the terminal's width, never wrapping.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace zxft::cli {

// The line for done of total units at rate bytes a second with secondsLeft
// to go, at most columns - 1 characters wide (a line that filled the last
// column would wrap on some terminals): the bar shrinks first, down to 10
// places, then the time left goes, then the rate; the percentage stays.
std::string ProgressBarLine(uint64_t done, uint64_t total, double rate, long secondsLeft, int columns);

// The width a line is drawn in when the terminal does not say its own.
inline constexpr int kDefaultColumns = 80;

class ProgressLine {
public:
    // bytesPerUnit: bytes one counted unit (a sector) stands for; columns:
    // the terminal's width, 0 when unknown.
    ProgressLine(bool enabled, uint64_t bytesPerUnit, int columns = 0)
        : enabled_(enabled), unit_(bytesPerUnit), columns_(columns > 0 ? columns : kDefaultColumns) {}
    ~ProgressLine() { Finish(); }
    void Update(uint64_t done, uint64_t total);
    // Clears the line, so that the end text stands on its own.
    void Finish();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    uint64_t unit_;
    int columns_;
    std::size_t drawnWidth_ = 0;
    bool started_ = false;
    Clock::time_point start_{};
    Clock::time_point last_{};
};

}  // namespace zxft::cli
