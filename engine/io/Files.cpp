/*
 * Reads, replaces, lists and appends to files, by a name below one data folder or, in the variants
 * ending in At, by path. Named calls go through PathOf, which returns an empty path for a name it
 * refuses, and then share the code of the path variants. A whole-file write fills a temporary file
 * beside the target, syncs it and renames it over the target, so readers find the old content or
 * the new. Appended records end in a line break; a last line without one counts as torn, is
 * skipped on reading and cut off before new lines are added.
 */
#include "engine/io/Files.hpp"

#include "engine/core/Log.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace eng {
namespace {

namespace fs = std::filesystem;
constexpr const char* kTag = "Files";
// Temporary files of atomic writes carry this prefix; one left by a crash is removed when the data
// folder is set and never listed.
constexpr std::string_view kTempPrefix = ".atelier-tmp-";

// The data folder shared by all named calls. `resolved` with an empty folder means the lookup was
// tried and failed, so it is not repeated on each call.
struct State {
    std::string folder;
    bool resolved = false;
};

State& S() {
    static State state;
    return state;
}

// Call this before anything else that may set errno, such as close, unlink or ftruncate.
std::string Errno() { return std::strerror(errno); }

/// A refused name comes from outside: control characters are shown escaped so it cannot forge lines.
std::string Printable(std::string_view text) {
    std::string out;
    // Unsigned, so bytes of 0x80 and above (UTF-8 text) pass through instead of comparing as
    // negative, below 0x20. A line break comes out as \x0a.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += char(c);
    }
    return out;
}

// Textual only: "a/b.txt" gives "a", "/x" gives "/" and a bare "x" gives ".", so the result can be
// opened as a folder.
std::string ParentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// One write may take only part of the data, so it loops over the rest and retries when a signal
// interrupts. On false, errno still holds the reason and part of the data may already be in the
// file; the callers clean that up.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Best effort: by now the file's own content has been written, so a failure here is not reported
// to the caller.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Searches subfolders too, because WriteAt puts its temporary file next to each target. The paths
// are collected first and removed afterwards, so the folders do not change under the iterator.
void RemoveStaleTemps(const std::string& folder) {
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(kTempPrefix, 0) == 0) stale.push_back(it->path());
    }
    for (const auto& path : stale) {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    if (!stale.empty()) Log::Info(kTag, fmt::format("removed {} unfinished writes of an earlier run", stale.size()));
}

// Gives nullopt for an empty path, a missing file or a failed read, but empty Bytes for an empty
// file, so callers can tell the two apart. A missing file is logged only if `logMissing` is set;
// other errors are logged regardless.
std::optional<Bytes> ReadFile(const std::string& path, bool logMissing) {
    if (path.empty()) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT || logMissing) Log::Error(kTag, fmt::format("cannot read {}: {}", path, Errno()));
        return std::nullopt;
    }
    Bytes bytes;
    struct stat st {};
    // The size is only a hint for reserving memory. The loop reads until end of file, so a file
    // that grows or reports size 0 is still read in full.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(std::size_t(st.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Log::Error(kTag, fmt::format("cannot read {}: {}", path, Errno()));
            ::close(fd);
            // What was read so far is dropped, so a caller does not mistake part of a file for the
            // whole.
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

/// Cuts a torn last line (no line break at the end) off the open file; returns the new size.
off_t CutTornTail(int fd, off_t size, const std::string& path) {
    if (size <= 0) return size;
    char last = 0;
    if (::pread(fd, &last, 1, size - 1) != 1 || last == '\n') return size;
    // The kept size is the offset just after the last line break, so it is at least 1 once one is
    // found, and 0 can stand for "not found yet". For "a\nbc" of 4 bytes, the break at offset 1
    // gives 2 and "bc" is cut. With no break at all the file is emptied.
    off_t keep = 0;
    char buffer[4096];
    // Walks backwards in blocks of up to 4096 bytes, so a long log with a short torn tail costs
    // one or two reads.
    for (off_t end = size; end > 0 && keep == 0;) {
        off_t start = std::max<off_t>(0, end - off_t(sizeof buffer));
        ssize_t n = ::pread(fd, buffer, std::size_t(end - start), start);
        if (n <= 0) return size;
        for (ssize_t i = n - 1; i >= 0; --i) {
            if (buffer[i] == '\n') {
                keep = start + i + 1;
                break;
            }
        }
        end = start;
    }
    if (::ftruncate(fd, keep) != 0) return size;
    Log::Warn(kTag, fmt::format("{}: cut off a torn last line of {} bytes", path, size - keep));
    return keep;
}

}  // namespace

bool Files::SetDataFolder(const std::string& path) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The shared state changes only after the folder is known to exist; on failure an earlier data
    // folder stays in use.
    if (folder.empty() || !MakeFolders(folder)) {
        Log::Error(kTag, fmt::format("cannot use {} as the data folder", path));
        return false;
    }
    auto& s = S();
    s.folder = folder;
    s.resolved = true;
    RemoveStaleTemps(folder);
    return true;
}

const std::string& Files::DataFolder() {
    auto& s = S();
    if (!s.resolved) {
        // Set before the lookup, so a failure is logged once and later calls return the empty
        // string until SetDataFolder or Reset.
        s.resolved = true;
        char* pref = SDL_GetPrefPath("Atelier", "Atelier");
        if (!pref) {
            Log::Error(kTag, fmt::format("no data folder: {}", SDL_GetError()));
        } else {
            // Trailing slashes go, since PathOf adds its own separator.
            s.folder = pref;
            SDL_free(pref);
            while (s.folder.size() > 1 && s.folder.back() == '/') s.folder.pop_back();
            RemoveStaleTemps(s.folder);
        }
    }
    return s.folder;
}

void Files::Reset() {
    auto& s = S();
    s.folder.clear();
    s.resolved = false;
}

// Checks the text alone, without touching the disk. An embedded null is refused because the C
// calls would end the path there. Only a whole component equal to ".." is refused: "a/../b" fails
// while "a..b" passes.
bool Files::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // With `<=`, a name ending in a slash yields one last empty component, and then `start` passes
    // the size and the loop ends.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// An empty result means failure, already logged here or in DataFolder. Callers must test for it
// before using the path.
std::string Files::PathOf(std::string_view name) {
    if (!IsSafeName(name)) {
        Log::Error(kTag, fmt::format("refused the file name \"{}\"", Printable(name)));
        return "";
    }
    const std::string& folder = DataFolder();
    if (folder.empty()) return "";
    return folder + "/" + std::string(name);
}

std::optional<Bytes> Files::Read(std::string_view name) { return ReadFile(PathOf(name), false); }

std::optional<std::string> Files::ReadText(std::string_view name) {
    auto bytes = Read(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Files::Write(std::string_view name, const void* data, std::size_t size) {
    std::string path = PathOf(name);
    return !path.empty() && WriteAt(path, data, size);
}

bool Files::Delete(std::string_view name) {
    std::string path = PathOf(name);
    return !path.empty() && DeleteAt(path);
}

bool Files::Exists(std::string_view name) {
    std::string path = PathOf(name);
    return !path.empty() && ExistsAt(path);
}

// Returns bare names, without `folder` in front, of the regular files directly inside it. A
// missing folder gives an empty list.
std::vector<std::string> Files::List(std::string_view folder) {
    std::vector<std::string> names;
    std::string path = folder.empty() ? DataFolder() : PathOf(folder);
    if (path.empty()) return names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (name.rfind(kTempPrefix, 0) == 0) continue;
        names.push_back(std::move(name));
    }
    // Folder iteration has no defined order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<Bytes> Files::ReadAt(const std::string& path) { return ReadFile(path, false); }

// Order matters here: write, sync, close, rename, then sync the folder. Renaming before the data
// is synced could leave the new name on incomplete content after a power loss. The target takes on
// the temporary file's permissions, not those of the file it replaces.
bool Files::WriteAt(const std::string& path, const void* data, std::size_t size) {
    static std::atomic<unsigned> counter{0};
    if (path.empty() || path.back() == '/') {
        Log::Error(kTag, fmt::format("cannot write \"{}\": not a file path", path));
        return false;
    }
    std::string folder = ParentOf(path);
    if (!MakeFolders(folder)) {
        Log::Error(kTag, fmt::format("cannot write {}: folder {} cannot be created", path, folder));
        return false;
    }
    // In the target's own folder, since rename cannot cross file systems. The process id and
    // counter keep concurrent writers apart, and O_EXCL refuses a name that already exists.
    std::string temp = fmt::format("{}/{}{}-{}", folder, kTempPrefix, ::getpid(), counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error(kTag, fmt::format("cannot write {}: {}", path, Errno()));
        return false;
    }
    const char* what = nullptr;
    if (!WriteAll(fd, static_cast<const char*>(data), size))
        what = "write";
    else if (::fsync(fd) != 0)
        what = "sync";
    // Saved now because close may overwrite errno. Close still runs after a failure, to release
    // the descriptor.
    std::string error = what ? Errno() : "";
    if (::close(fd) != 0 && !what) {
        what = "close";
        error = Errno();
    }
    if (!what && ::rename(temp.c_str(), path.c_str()) != 0) {
        what = "rename";
        error = Errno();
    }
    if (what) {
        ::unlink(temp.c_str());
        Log::Error(kTag, fmt::format("cannot write {} ({} failed: {}); the old file is kept", path, what, error));
        return false;
    }
    // The rename itself is durable only once the folder is synced.
    SyncFolder(folder);
    return true;
}

bool Files::DeleteAt(const std::string& path) {
    if (path.empty()) return false;
    // A file that is already gone counts as deleted, so repeating the call succeeds.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    Log::Error(kTag, fmt::format("cannot delete {}: {}", path, Errno()));
    return false;
}

// True for folders as well as files. A stat that fails for another reason, such as no permission,
// also reads as false.
bool Files::ExistsAt(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool Files::MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // The answer comes from this check, as create_directories returns false for a folder that
    // already exists. A plain file at `path` gives false.
    return fs::is_directory(path, ec);
}

bool Files::AppendLine(std::string_view name, std::string_view line) {
    std::string path = PathOf(name);
    return !path.empty() && AppendLineAt(path, line);
}

std::vector<std::string> Files::ReadLines(std::string_view name) {
    std::string path = PathOf(name);
    if (path.empty()) return {};
    return ReadLinesAt(path);
}

bool Files::AppendLineAt(const std::string& path, std::string_view line) {
    // A break inside would turn one record into two when read back.
    if (line.find('\n') != std::string_view::npos) {
        Log::Error(kTag, fmt::format("{}: refused a line that holds a line break", path));
        return false;
    }
    if (path.empty() || !MakeFolders(ParentOf(path))) {
        Log::Error(kTag, fmt::format("cannot append to \"{}\": no such folder", path));
        return false;
    }
    // Read access is for CutTornTail, which inspects the tail. O_APPEND makes the write land at
    // the end as it is after the cut.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error(kTag, fmt::format("cannot append to {}: {}", path, Errno()));
        return false;
    }
    struct stat st {};
    off_t size = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
    // Pipes and devices cannot be truncated or synced like files, so those steps are skipped for
    // them. If fstat failed, the zeroed mode also reads as not regular.
    bool regular = S_ISREG(st.st_mode);
    if (regular) size = CutTornTail(fd, size, path);
    std::string buffer;
    buffer.reserve(line.size() + 1);
    buffer.append(line);
    buffer.push_back('\n');
    bool ok = WriteAll(fd, buffer.data(), buffer.size()) && (!regular || ::fdatasync(fd) == 0);
    if (!ok) {
        std::string error = Errno();
        // Leave no torn line of our own behind (a full disk writes part of it).
        if (regular && ::ftruncate(fd, size) != 0) error += ", and the torn line could not be cut";
        Log::Error(kTag, fmt::format("cannot append to {}: {}", path, error));
    }
    ::close(fd);
    // Size 0 before the write may mean the file was just created, so its folder entry is synced
    // too.
    if (ok && regular && size == 0) SyncFolder(ParentOf(path));
    return ok;
}

// Returns complete lines only, without their breaks; blank lines are kept as empty strings.
// "a\n\nb" gives "a" and "", and "b" is skipped with a warning. The file itself is left unchanged.
std::vector<std::string> Files::ReadLinesAt(const std::string& path) {
    std::vector<std::string> lines;
    auto bytes = ReadFile(path, false);
    if (!bytes) return lines;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            Log::Warn(kTag, fmt::format("{}: skipped a torn last line of {} bytes", path, text.size() - start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Does the checks of AppendLineAt once and keeps the file open, so each Append costs just a write
// and a sync. If opening fails, fd_ is negative, Append returns false and the destructor closes
// nothing.
AppendFile::AppendFile(std::string_view name) : path_(Files::PathOf(name)) {
    if (path_.empty() || !Files::MakeFolders(ParentOf(path_))) {
        Log::Error(kTag, fmt::format("cannot append to \"{}\": no such folder", path_));
        return;
    }
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        Log::Error(kTag, fmt::format("cannot append to {}: {}", path_, Errno()));
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        Log::Error(kTag, fmt::format("cannot append to {}: not a regular file", path_));
        ::close(fd_);
        fd_ = -1;
        return;
    }
    // size_ marks the end of the last complete line, the point Append returns to when a write
    // fails. It counts only this object's lines, so nothing else may append to the file meanwhile.
    size_ = CutTornTail(fd_, st.st_size, path_);
    // A new file's name is durable only once its folder is synced.
    if (size_ == 0) SyncFolder(ParentOf(path_));
}

AppendFile::~AppendFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool AppendFile::Append(std::string_view line) {
    if (fd_ < 0) return false;
    if (line.find('\n') != std::string_view::npos) {
        Log::Error(kTag, fmt::format("{}: refused a line that holds a line break", path_));
        return false;
    }
    buffer_.assign(line);
    buffer_.push_back('\n');
    // size_ grows only after the sync succeeds. A line that was written but not synced is cut
    // again, so one reported as failed does not turn up later as a record.
    if (WriteAll(fd_, buffer_.data(), buffer_.size()) && ::fdatasync(fd_) == 0) {
        size_ += static_cast<long long>(buffer_.size());
        return true;
    }
    std::string error = Errno();
    if (::ftruncate(fd_, off_t(size_)) != 0) error += ", and the torn line could not be cut";
    Log::Error(kTag, fmt::format("cannot append to {}: {}", path_, error));
    return false;
}

}  // namespace eng
