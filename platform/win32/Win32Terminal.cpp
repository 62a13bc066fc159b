#include "platform/Terminal.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/CommandLineWords.h"

namespace zxft {

namespace {
std::atomic<bool> interrupted{false};
extern "C" void OnInterrupt(int) { interrupted = true; }

UINT consoleOutputBefore = 0;
extern "C" void RestoreConsoleOutput() { SetConsoleOutputCP(consoleOutputBefore); }

std::wstring Wide(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), n, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(n - 1));
    return narrow;
}

// The names a pattern matches, in the order of the system's directory
// listings (NTFS keeps names in the order of their upper case), each behind
// the pattern's folder. The folders "." and ".." are no match.
std::vector<std::string> Expand(const std::string& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(Wide(pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return {};
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    });
    const std::string folder = PatternFolder(pattern);
    std::vector<std::string> paths;
    for (const std::wstring& name : names) paths.push_back(folder + Utf8(name.c_str()));
    return paths;
}
}  // namespace

bool StdinIsTerminal() { return _isatty(_fileno(stdin)) != 0; }
bool StdinIsCharacterDevice() { return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR; }
bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
bool StdoutIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

int StderrColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    // The window's width, not the buffer's, which may be far wider.
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void InstallInterruptHandler() { std::signal(SIGINT, OnInterrupt); }
bool InterruptRequested() { return interrupted.load(); }
// Windows raises no signal for a closed pipe: the write fails.
void IgnoreBrokenPipe() {}

void SetBinaryStdio() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

void UseUtf8Console() {
    consoleOutputBefore = GetConsoleOutputCP();
    if (consoleOutputBefore == 0 || consoleOutputBefore == CP_UTF8) return;  // no console, or UTF-8 already
    if (SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreConsoleOutput);
}

// From the wide command line, so that every name arrives whole whatever the
// code page argv was made in.
std::vector<std::string> ProgramArguments(int, char**) {
    std::vector<std::string> arguments;
    for (CommandLineWord& word : SplitCommandLine(Utf8(GetCommandLineW()))) {
        std::vector<std::string> names;
        if (word.wildcard) names = Expand(word.text);
        if (names.empty()) {
            arguments.push_back(std::move(word.text));
        } else {
            for (std::string& name : names) arguments.push_back(std::move(name));
        }
    }
    return arguments;
}

}  // namespace zxft
