#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

using Bytes = std::vector<std::uint8_t>;

/// The app's persistent data folder and the file operations the game does in it. Names are relative
/// to the data folder and may hold sub-folders ("Pics/a-b.png"); a name that is empty, absolute or
/// climbs out with ".." is refused with a log line, so text from assets or the network can never
/// reach a file outside. Writes go to a temporary file that is synced and renamed over the target,
/// so a crash leaves the old file or the new one, never half of one.
class Files final {
public:
    /// Uses `path` as the data folder from now on, creating it when missing. False (logged, the
    /// folder unchanged) when it cannot be created.
    static bool SetDataFolder(const std::string& path);
    /// The data folder without a trailing "/": the one set, else SDL's preference folder of
    /// "Atelier". "" (logged once) when none can be created; every operation then fails.
    static const std::string& DataFolder();
    /// Forgets the folder set (test fixtures).
    static void Reset();

    /// DataFolder() + "/" + name, or "" (logged) when the name is refused.
    static std::string PathOf(std::string_view name);
    static bool IsSafeName(std::string_view name);

    /// The file's bytes; nullopt when it does not exist (no log) or cannot be read (logged).
    static std::optional<Bytes> Read(std::string_view name);
    static std::optional<std::string> ReadText(std::string_view name);
    /// Replaces the file atomically, creating missing sub-folders. False (logged) on failure, in
    /// which case the old file is untouched.
    static bool Write(std::string_view name, const void* data, std::size_t size);
    static bool Write(std::string_view name, const Bytes& bytes) { return Write(name, bytes.data(), bytes.size()); }
    static bool WriteText(std::string_view name, std::string_view text) {
        return Write(name, text.data(), text.size());
    }
    /// Deleting a missing file succeeds. False (logged) when the file stays.
    static bool Delete(std::string_view name);
    static bool Exists(std::string_view name);
    /// Names of the regular files directly in `folder` (relative to the data folder; "" for the
    /// folder itself), sorted. Empty when the folder does not exist.
    static std::vector<std::string> List(std::string_view folder = "");

    /// The same operations at a full path (the camera folder lies outside the data folder).
    static std::optional<Bytes> ReadAt(const std::string& path);
    static bool WriteAt(const std::string& path, const void* data, std::size_t size);
    static bool WriteAt(const std::string& path, const Bytes& bytes) {
        return WriteAt(path, bytes.data(), bytes.size());
    }
    static bool DeleteAt(const std::string& path);
    static bool ExistsAt(const std::string& path);
    /// Creates the folder and its parents; true when it exists afterwards.
    static bool MakeFolders(const std::string& path);

    /// Appends `line` and a line break to the log file `name` and syncs it before returning. A torn
    /// last line left by a crash is cut off first, so it never merges with the new one. Lines may
    /// not contain a line break (refused, logged).
    static bool AppendLine(std::string_view name, std::string_view line);
    /// Every complete line of the log file, oldest first; a torn last line is skipped (logged).
    /// Empty when the file does not exist.
    static std::vector<std::string> ReadLines(std::string_view name);
    static bool AppendLineAt(const std::string& path, std::string_view line);
    static std::vector<std::string> ReadLinesAt(const std::string& path);
};

/// A line log in the data folder kept open for appending, for files that take a line at a time for
/// the whole run: the same guarantees as Files::AppendLine (a torn last line is cut when it is
/// opened; each line is synced before Append returns; a failed write leaves no part of its line)
/// without opening the file again for every line.
class AppendFile final {
public:
    /// Opens (creating it and its folders) the file `name` of the data folder. ok() is false (logged)
    /// when it cannot be opened; every Append then fails.
    explicit AppendFile(std::string_view name);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    /// Appends `line` and a line break and syncs. Lines may not contain a line break (refused, logged).
    bool Append(std::string_view line);

private:
    int fd_ = -1;
    long long size_ = 0;
    std::string path_;
    std::string buffer_;
};

}  // namespace eng
