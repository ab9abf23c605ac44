#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace eng {

/// A shared library opened the first time something needs it rather than by the loader at
/// start-up. Libraries the first frame does not use (the web client's TLS stack, the mixer's
/// codecs) then cost nothing until then: each one linked at start-up is loaded, relocated and
/// initialised before main runs. Once opened it stays for the rest of the run.
class SharedLibrary final {
public:
    /// `what` names it in log lines ("the web client"); `files` are tried in order (sonames).
    SharedLibrary(std::string what, std::vector<std::string> files);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    /// Opens it once; later calls give the first answer. False, with one log line, when none of
    /// the files can be opened. Safe on any thread.
    bool Open();
    /// The address of `symbol` in the opened library, or null (with a log line).
    void* Symbol(const char* symbol) const;
    /// Sets `out` to the function `symbol`; false when the library lacks it.
    template <class Fn>
    bool Bind(Fn*& out, const char* symbol) const {
        out = reinterpret_cast<Fn*>(Symbol(symbol));
        return out != nullptr;
    }

private:
    std::string what_;
    std::vector<std::string> files_;
    std::once_flag once_;
    void* handle_ = nullptr;
};

}  // namespace eng
