// A progress line for long transfers on stderr: percent, throughput and time
// left. Drawn only when stderr is a terminal, so logs and pipes stay clean.
#pragma once
#include <chrono>
#include <cstdint>

namespace zxft::cli {

class ProgressLine {
public:
    // bytesPerUnit: bytes one counted unit (a sector) stands for.
    ProgressLine(bool enabled, uint64_t bytesPerUnit) : enabled_(enabled), unit_(bytesPerUnit) {}
    ~ProgressLine() { Finish(); }
    void Update(uint64_t done, uint64_t total);
    // Clears the line, so that the end text stands on its own.
    void Finish();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    uint64_t unit_;
    bool started_ = false;
    bool drawn_ = false;
    Clock::time_point start_{};
    Clock::time_point last_{};
};

}  // namespace zxft::cli
