// What a command printed must have reached its standard output: a listing
// cut short by a full disk or a closed pipe is no listing, and a script
// must not take it for one.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include "cli/Cli.h"

namespace zxft::cli {

namespace {

// Passes everything on to std::cout's own buffer and keeps the system's
// cause of the first write that failed: later writes and the last flush
// may no longer tell it.
class WatchedOutput : public std::streambuf {
public:
    explicit WatchedOutput(std::streambuf* inner) : inner_(inner) {}
    bool failed = false;
    int cause = 0;

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return 0;
        errno = 0;
        if (inner_->sputc(static_cast<char>(c)) == traits_type::eof()) Note();
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        errno = 0;
        if (inner_->sputn(s, n) < n) Note();
        return n;
    }
    int sync() override {
        errno = 0;
        if (inner_->pubsync() == -1) Note();
        return 0;
    }

private:
    void Note() {
        if (!failed) cause = errno;
        failed = true;
    }
    std::streambuf* inner_;
};

bool changeMade = false;

}  // namespace

void NoteChangeMade() { changeMade = true; }

int WithStandardOutputChecked(int (*run)(int, char**), int argc, char** argv) {
    changeMade = false;
    WatchedOutput watched(std::cout.rdbuf());
    std::streambuf* original = std::cout.rdbuf(&watched);
    int rc = run(argc, argv);
    std::cout.flush();
    std::cout.rdbuf(original);
    errno = 0;
    if (std::fflush(stdout) != 0 && !watched.failed) {
        watched.failed = true;
        watched.cause = errno;
    }
    if (!watched.failed && !std::ferror(stdout)) return rc;
    std::string text = "cannot write standard output";
    if (watched.cause != 0) text += std::string(": ") + std::strerror(watched.cause);
    std::cerr << CommandPrefix() << ": " << text << std::endl;
    // A failed run has said what it did not do; a successful one whose
    // lines were lost would otherwise leave a script to guess, and to
    // repeat an import or an erase that already happened.
    if (rc == kExitOk && changeMade)
        std::cerr << CommandPrefix()
                  << ": the change was made; only its report could not be written" << std::endl;
    return rc == kExitOk ? kExitFailed : rc;
}

}  // namespace zxft::cli
